import { useEffect, useRef, useState, type ComponentType, type KeyboardEvent as TeclaReact } from 'react';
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
  const botao = useRef<HTMLButtonElement>(null);
  const lista = useRef<HTMLDivElement>(null);
  // Which item takes the focus once the list shows: the first, or the last (arrow up).
  const [inicio, setInicio] = useState<'primeiro' | 'ultimo'>('primeiro');

  const itens = () => Array.from(lista.current?.querySelectorAll<HTMLElement>('[role=menuitem]') ?? []);
  const fecharNoBotao = () => {
    setAberto(false);
    botao.current?.focus();
  };

  useEffect(() => {
    if (!aberto) return;
    const todos = itens();
    (inicio === 'ultimo' ? todos[todos.length - 1] : todos[0])?.focus();
  }, [aberto, inicio]);

  const aoTeclarLista = (e: TeclaReact) => {
    const todos = itens();
    const i = todos.indexOf(document.activeElement as HTMLElement);
    const ir = (n: number) => {
      e.preventDefault();
      todos[(n + todos.length) % todos.length]?.focus();
    };
    if (e.key === 'ArrowDown') ir(i + 1);
    else if (e.key === 'ArrowUp') ir(i - 1);
    else if (e.key === 'Home') ir(0);
    else if (e.key === 'End') ir(todos.length - 1);
    else if (e.key === 'Tab') setAberto(false);
  };

  useEffect(() => {
    if (!aberto) return;
    const aoPressionar = (e: MouseEvent) => {
      if (raiz.current && !raiz.current.contains(e.target as Node)) setAberto(false);
    };
    // Captured first, so Escape closes the list and not a window behind it.
    const aoTeclar = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      fecharNoBotao();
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
        ref={botao}
        type="button"
        className="btn-icone"
        title="Mais opções"
        aria-label="Mais opções"
        aria-haspopup="menu"
        aria-expanded={aberto}
        onClick={() => {
          setInicio('primeiro');
          setAberto((a) => !a);
        }}
        onKeyDown={(e) => {
          if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
          e.preventDefault();
          setInicio(e.key === 'ArrowUp' ? 'ultimo' : 'primeiro');
          setAberto(true);
        }}
      >
        <EllipsisVertical size={16} />
      </button>
      {aberto && (
        <div
          ref={lista}
          role="menu"
          aria-label="Mais opções"
          onKeyDown={aoTeclarLista}
          className="absolute top-full right-0 z-30 mt-1 w-48 overflow-hidden rounded-md border border-slate-200 bg-white py-1 shadow-lg"
        >
          {validas.map((o, i) => {
            const Icone = o.icone;
            return (
              <button
                key={i}
                type="button"
                role="menuitem"
                tabIndex={-1}
                className={`flex w-full items-center gap-2 px-3 py-2 text-left text-sm outline-none ${
                  o.perigo ? 'text-red-600 hover:bg-red-50 focus:bg-red-50' : 'text-slate-700 hover:bg-slate-50 focus:bg-slate-100'
                }`}
                onClick={() => {
                  // The window the choice opens gives the focus back to "⋮".
                  fecharNoBotao();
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
