import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';

// Open windows, oldest first: Escape closes only the one on top
// (a confirmation over a client panel must not close both).
const pilha: symbol[] = [];

export interface PropsModal {
  titulo: ReactNode;
  aoFechar: () => void;
  largura?: string;
  children?: ReactNode;
}

export function Modal({ titulo, aoFechar, largura = '42rem', children }: PropsModal) {
  const fechar = useRef(aoFechar);
  fechar.current = aoFechar;

  useEffect(() => {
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
    <div className="fixed inset-0 z-40 overflow-y-auto bg-slate-900/40" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        className="cartao mx-auto mt-[8vh] mb-[8vh] w-[calc(100%-2rem)] shadow-2xl"
        style={{ maxWidth: largura }}
      >
        <div className="flex items-center justify-between gap-3 border-b border-slate-200 px-5 py-3">
          <h2 className="text-base font-semibold text-slate-900">{titulo}</h2>
          <button type="button" className="btn-icone" title="Fechar (Esc)" aria-label="Fechar" onClick={aoFechar}>
            <X size={18} />
          </button>
        </div>
        <div className="p-5">{children}</div>
      </div>
    </div>,
    document.body,
  );
}
