import { useId, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { ciclarTab, focaveis, tornarInerteFora } from './foco';

// Open windows, oldest first: Escape and Tab act only on the one on top
// (a confirmation over a client panel must not close both).
const pilha: { id: symbol; janela: HTMLElement | null }[] = [];
// Where the last window that closed gave the focus back.
let devolvido: HTMLElement | null = null;
// Space above a window, less on a short screen.
const ALTO = 'min(8vh, 3rem)';

export interface PropsModal {
  titulo: ReactNode;
  aoFechar: () => void;
  largura?: string;
  children?: ReactNode;
  // Buttons kept in sight below the body, which scrolls when the window is short.
  rodape?: ReactNode;
  // Closed only by its own buttons: no Escape, no close button (what must be read first).
  fixo?: boolean;
}

export function Modal({ titulo, aoFechar, largura = '42rem', children, rodape, fixo = false }: PropsModal) {
  const preso = useRef(fixo);
  preso.current = fixo;
  const fechar = useRef(aoFechar);
  fechar.current = aoFechar;
  const janela = useRef<HTMLDivElement>(null);
  const corpo = useRef<HTMLDivElement>(null);
  const idTitulo = useId();
  // Read while rendering: a field marked autoFocus inside takes the focus before any effect runs.
  const [lido] = useState(() =>
    document.activeElement instanceof HTMLElement && document.activeElement !== document.body ? document.activeElement : null,
  );
  const abridor = useRef(lido);

  // Before the window is painted: a key pressed the moment it appears already reaches it.
  useLayoutEffect(() => {
    // A window that replaces another (the client panel's "Renovar") was opened from a
    // button that is gone: it gives the focus back where the one it replaced did.
    if (!abridor.current?.isConnected) abridor.current = devolvido?.isConnected ? devolvido : null;
    const id = Symbol('modal');
    const entrada = { id, janela: janela.current };
    pilha.push(entrada);
    tornarInerteFora(janela.current);

    // Focus goes in: a field marked autoFocus keeps it, else the first thing of the body.
    const j = janela.current;
    if (j && !j.contains(document.activeElement)) {
      const alvo = (corpo.current && focaveis(corpo.current)[0]) ?? focaveis(j)[0] ?? j;
      alvo.focus();
    }

    const aoTeclar = (e: KeyboardEvent) => {
      if (pilha[pilha.length - 1] !== entrada) return;
      if (e.key === 'Tab' && janela.current) {
        ciclarTab(janela.current, e);
        return;
      }
      if (e.key !== 'Escape') return;
      e.preventDefault();
      if (!preso.current) fechar.current();
    };
    window.addEventListener('keydown', aoTeclar);
    return () => {
      window.removeEventListener('keydown', aoTeclar);
      const estava = janela.current?.contains(document.activeElement) || document.activeElement === document.body
        || document.activeElement == null;
      pilha.splice(pilha.indexOf(entrada), 1);
      tornarInerteFora(pilha.length > 0 ? pilha[pilha.length - 1].janela : null);
      // Back to the button that opened it, unless another window took the focus since.
      const destino = abridor.current;
      if (estava && destino?.isConnected) destino.focus();
      devolvido = destino;
    };
  }, []);

  return createPortal(
    <div className="fixed inset-0 z-40 flex items-start justify-center bg-slate-900/40 p-4" role="presentation">
      {/* Never taller than the window: the body scrolls inside, title and buttons stay in sight. */}
      <div
        ref={janela}
        role="dialog"
        aria-modal="true"
        aria-labelledby={idTitulo}
        tabIndex={-1}
        className="cartao flex w-full min-w-0 flex-col shadow-2xl outline-none"
        style={{ maxWidth: largura, marginTop: ALTO, maxHeight: `calc(100vh - 2rem - ${ALTO})` }}
      >
        <div className="flex shrink-0 items-center justify-between gap-3 border-b border-slate-200 px-5 py-3">
          <h2 id={idTitulo} className="min-w-0 truncate text-base font-semibold text-slate-900" title={typeof titulo === 'string' ? titulo : undefined}>
            {titulo}
          </h2>
          {!fixo && (
            <button type="button" className="btn-icone shrink-0" title="Fechar (Esc)" aria-label="Fechar" onClick={aoFechar}>
              <X size={18} />
            </button>
          )}
        </div>
        <div ref={corpo} className="min-h-0 overflow-y-auto p-5">
          {children}
        </div>
        {rodape != null && (
          <div className="flex shrink-0 justify-end gap-2 border-t border-slate-200 px-5 py-3">{rodape}</div>
        )}
      </div>
    </div>,
    document.body,
  );
}
