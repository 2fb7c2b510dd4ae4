import { useCallback, useRef, useState } from 'react';

// Marks or unmarks `id`; with `faixa` (Shift held), every row from the last one
// marked or unmarked down or up to it takes the same state, in the order shown.
export function marcar_na_lista(
  selecionados: ReadonlySet<number>,
  mostrados: readonly number[],
  ancora: number | null,
  id: number,
  faixa: boolean,
): Set<number> {
  const novo = new Set(selecionados);
  const marcar = !selecionados.has(id);
  const de = ancora == null ? -1 : mostrados.indexOf(ancora);
  const ate = mostrados.indexOf(id);
  if (faixa && de >= 0 && ate >= 0) {
    for (let i = Math.min(de, ate); i <= Math.max(de, ate); i++) {
      if (marcar) novo.add(mostrados[i]);
      else novo.delete(mostrados[i]);
    }
  } else if (marcar) novo.add(id);
  else novo.delete(id);
  return novo;
}

export interface Selecao {
  selecionados: ReadonlySet<number>;
  marcar: (id: number, faixa: boolean) => void;
  definir: (ids: Iterable<number>) => void;
  limpar: () => void;
}

// `mostrados`: the ids of the rows in the table, in its order (read at each mark).
export function useSelecao(mostrados: () => readonly number[]): Selecao {
  const [selecionados, setSelecionados] = useState<ReadonlySet<number>>(() => new Set());
  const ancora = useRef<number | null>(null);
  const lerMostrados = useRef(mostrados);
  lerMostrados.current = mostrados;
  const marcar = useCallback((id: number, faixa: boolean) => {
    const de = ancora.current;
    const mostrados = lerMostrados.current();
    setSelecionados((s) => marcar_na_lista(s, mostrados, de, id, faixa));
    ancora.current = id;
  }, []);
  const definir = useCallback((ids: Iterable<number>) => setSelecionados(new Set(ids)), []);
  const limpar = useCallback(() => {
    ancora.current = null;
    setSelecionados(new Set());
  }, []);
  return { selecionados, marcar, definir, limpar };
}
