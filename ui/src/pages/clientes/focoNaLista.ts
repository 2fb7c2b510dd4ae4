import { useEffect, useRef, type RefObject } from 'react';

// When the row that had the focus leaves the list (paused, cancelled or deleted from its
// menu), the focus goes to the row now in its place, or the last one, and never falls to
// the page's body. `ids`: the rows drawn, in order.
export function useFocoQueFica(corpo: RefObject<HTMLTableSectionElement | null>, ids: readonly number[]): void {
  const ultima = useRef<{ id: number; indice: number } | null>(null);

  useEffect(() => {
    const el = corpo.current;
    if (!el) return;
    const aoFocar = (e: FocusEvent) => {
      const linha = (e.target as HTMLElement).closest<HTMLElement>('tr[data-cliente]');
      if (!linha) return;
      const id = Number(linha.dataset.cliente);
      ultima.current = { id, indice: Array.from(el.querySelectorAll('tr[data-cliente]')).indexOf(linha) };
    };
    el.addEventListener('focusin', aoFocar);
    return () => el.removeEventListener('focusin', aoFocar);
  });

  useEffect(() => {
    const u = ultima.current;
    if (!u || ids.includes(u.id)) return;
    ultima.current = null;
    const ativo = document.activeElement;
    // Only a focus that was lost with the row: one the user moved elsewhere stays there.
    if (ativo && ativo !== document.body && ativo.isConnected) return;
    const linhas = corpo.current?.querySelectorAll<HTMLElement>('tr[data-cliente]');
    const destino = linhas && linhas.length > 0 ? linhas[Math.min(u.indice, linhas.length - 1)] : null;
    const alvo = destino?.querySelector<HTMLElement>('button') ?? corpo.current?.closest<HTMLElement>('table');
    alvo?.focus();
  }, [ids, corpo]);
}
