import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';

// Open windows, oldest first: Escape closes only the one on top
// (a confirmation over a client panel must not close both).
const pilha: symbol[] = [];
// Space above a window, less on a short screen.
const ALTO = 'min(8vh, 3rem)';

export interface PropsModal {
  titulo: ReactNode;
  aoFechar: () => void;
  largura?: string;
  children?: ReactNode;
  // Buttons kept in sight below the body, which scrolls when the window is short.
  rodape?: ReactNode;
}

export function Modal({ titulo, aoFechar, largura = '42rem', children, rodape }: PropsModal) {
  const fechar = useRef(aoFechar);
  fechar.current = aoFechar;

  // Before the window is painted: a key pressed the moment it appears already reaches it.
  useLayoutEffect(() => {
    const id = Symbol('modal');
    pilha.push(id);
    const aoTeclar = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || pilha[pilha.length - 1] !== id) return;
      e.preventDefault();
      fechar.current();
    };
    window.addEventListener('keydown', aoTeclar);
    return () => {
      window.removeEventListener('keydown', aoTeclar);
      pilha.splice(pilha.indexOf(id), 1);
    };
  }, []);

  return createPortal(
    <div className="fixed inset-0 z-40 flex items-start justify-center bg-slate-900/40 p-4" role="presentation">
      {/* Never taller than the window: the body scrolls inside, title and buttons stay in sight. */}
      <div
        role="dialog"
        aria-modal="true"
        className="cartao flex w-full min-w-0 flex-col shadow-2xl"
        style={{ maxWidth: largura, marginTop: ALTO, maxHeight: `calc(100vh - 2rem - ${ALTO})` }}
      >
        <div className="flex shrink-0 items-center justify-between gap-3 border-b border-slate-200 px-5 py-3">
          <h2 className="min-w-0 truncate text-base font-semibold text-slate-900" title={typeof titulo === 'string' ? titulo : undefined}>
            {titulo}
          </h2>
          <button type="button" className="btn-icone shrink-0" title="Fechar (Esc)" aria-label="Fechar" onClick={aoFechar}>
            <X size={18} />
          </button>
        </div>
        <div className="min-h-0 overflow-y-auto p-5">{children}</div>
        {rodape != null && (
          <div className="flex shrink-0 justify-end gap-2 border-t border-slate-200 px-5 py-3">{rodape}</div>
        )}
      </div>
    </div>,
    document.body,
  );
}
