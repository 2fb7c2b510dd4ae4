import { useEffect, type DependencyList } from 'react';

// Reads from the core whenever `deps` change (the shell's `versao` among them on a
// screen that follows reloads). An answer that arrives after a newer read began, or
// once the screen is gone, is dropped, so a slow earlier answer never covers a newer
// one. `ler` gives null when there is nothing to read this time; `aoFalhar` learns
// whether its read was still the newest.
export function useLeitura<T>(
  ler: () => Promise<T> | null,
  aoLer: (valor: T) => void,
  aoFalhar: (e: unknown, atual: boolean) => void,
  deps: DependencyList,
): void {
  useEffect(() => {
    const pedido = ler();
    if (!pedido) return;
    let atual = true;
    pedido
      .then((valor) => {
        if (atual) aoLer(valor);
      })
      .catch((e: unknown) => aoFalhar(e, atual));
    return () => {
      atual = false;
    };
    // The caller names what the read depends on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}

// For a window that cannot show without its read: a failure of the newest read is
// shown and closes it.
export function falhaQueFecha(erro_nao_tratado: (e: unknown) => void, aoFechar: () => void) {
  return (e: unknown, atual: boolean) => {
    if (!atual) return;
    erro_nao_tratado(e);
    aoFechar();
  };
}
