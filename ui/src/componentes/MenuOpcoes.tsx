import { useEffect, useRef, useState, type ComponentType } from 'react';
import { EllipsisVertical } from 'lucide-react';

export interface OpcaoMenu {
  rotulo: string;
  icone: ComponentType<{ size?: number; className?: string }>;
  acao: () => void;
  perigo?: boolean;
}

export interface PropsMenuOpcoes {
  // Empty entries let callers write `condicao && {...}`.
  opcoes: (OpcaoMenu | null | undefined | false)[];
}

export function MenuOpcoes({ opcoes }: PropsMenuOpcoes) {
  const [aberto, setAberto] = useState(false);
  const raiz = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!aberto) return;
    const aoPressionar = (e: MouseEvent) => {
      if (raiz.current && !raiz.current.contains(e.target as Node)) setAberto(false);
    };
    // Captured first, so Escape closes the list and not a window behind it.
    const aoTeclar = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      setAberto(false);
    };
    document.addEventListener('mousedown', aoPressionar);
    window.addEventListener('keydown', aoTeclar, true);
    return () => {
      document.removeEventListener('mousedown', aoPressionar);
      window.removeEventListener('keydown', aoTeclar, true);
    };
  }, [aberto]);

  const validas = opcoes.filter((o): o is OpcaoMenu => !!o);

  return (
    // Rows open their client on click: nothing inside the menu may reach them.
    <div
      ref={raiz}
      className="relative inline-block"
      onClick={(e) => e.stopPropagation()}
      onDoubleClick={(e) => e.stopPropagation()}
      onMouseDown={(e) => e.stopPropagation()}
    >
      <button
        type="button"
        className="btn-icone"
        title="Mais opções"
        aria-haspopup="menu"
        aria-expanded={aberto}
        onClick={() => setAberto((a) => !a)}
      >
        <EllipsisVertical size={16} />
      </button>
      {aberto && (
        <div
          role="menu"
          className="absolute top-full right-0 z-30 mt-1 w-48 overflow-hidden rounded-md border border-slate-200 bg-white py-1 shadow-lg"
        >
          {validas.map((o, i) => {
            const Icone = o.icone;
            return (
              <button
                key={i}
                type="button"
                role="menuitem"
                className={`flex w-full items-center gap-2 px-3 py-2 text-left text-sm ${
                  o.perigo ? 'text-red-600 hover:bg-red-50' : 'text-slate-700 hover:bg-slate-50'
                }`}
                onClick={() => {
                  setAberto(false);
                  o.acao();
                }}
              >
                <Icone size={15} className="shrink-0" />
                {o.rotulo}
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}
