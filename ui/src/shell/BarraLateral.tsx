import { Lock } from 'lucide-react';
import type { Configuracoes, Empresa, Pagina, Rota } from './contexto';
import { GRUPOS_MENU, ITEM_CONFIGURACOES, type ItemMenu } from './rotas';
import { opcao_ligada } from './opcoes';
import { Logo } from '../componentes/Logo';

interface PropsBarraLateral {
  cfg: Configuracoes;
  empresa: Empresa | null;
  pagina: Pagina;
  navegar: (rota: Rota) => void;
  // Shown while a password is set.
  aoBloquear?: () => void;
}

export function BarraLateral({ cfg, empresa, pagina, navegar, aoBloquear }: PropsBarraLateral) {
  const item = (i: ItemMenu) => {
    const Icone = i.icone;
    const marcado = i.rota === pagina;
    return (
      <button
        key={i.rota}
        type="button"
        aria-current={marcado ? 'page' : undefined}
        className={`flex w-full items-center gap-2.5 rounded-md px-3 py-2 text-left font-medium ${
          marcado ? 'bg-white/10 text-white' : 'hover:bg-white/5 hover:text-white'
        }`}
        onClick={() => navegar({ pagina: i.rota })}
      >
        <Icone size={16} strokeWidth={1.75} className={`shrink-0 ${marcado ? 'text-destaque' : ''}`} />
        {i.rotulo}
      </button>
    );
  };

  const nome = empresa?.nome ?? '';

  // A little narrower in a small window, so the pages' tables keep their room.
  return (
    <aside className="flex w-52 shrink-0 flex-col bg-marca-900 text-slate-300 xl:w-60">
      <div className="flex items-center gap-3 px-4 pt-5 pb-4">
        <Logo tamanho={36} />
        <div className="min-w-0">
          <div className="font-semibold text-white">
            Vencora <span className="text-destaque">Pro</span>
          </div>
          <div className="truncate text-xs text-slate-400" title={nome}>
            {nome}
          </div>
        </div>
      </div>
      <nav className="flex-1 space-y-5 overflow-y-auto px-3 py-2">
        {GRUPOS_MENU.map((grupo, g) => {
          const itens = grupo.itens.filter((i) => !i.config || opcao_ligada(cfg, i.config));
          return (
            <div key={g}>
              {grupo.titulo && (
                <div className="mb-1 px-3 text-[11px] font-semibold tracking-wider text-slate-400 uppercase">
                  {grupo.titulo}
                </div>
              )}
              <div className="space-y-0.5">{itens.map(item)}</div>
            </div>
          );
        })}
      </nav>
      <div className="space-y-0.5 border-t border-white/10 px-3 py-3">
        {item(ITEM_CONFIGURACOES)}
        {aoBloquear && (
          <button
            type="button"
            title="Bloquear agora (Ctrl+L)"
            aria-keyshortcuts="Control+L"
            className="flex w-full items-center gap-2.5 rounded-md px-3 py-2 text-left font-medium hover:bg-white/5 hover:text-white"
            onClick={aoBloquear}
          >
            <Lock size={16} strokeWidth={1.75} className="shrink-0" />
            Bloquear agora
          </button>
        )}
      </div>
    </aside>
  );
}
