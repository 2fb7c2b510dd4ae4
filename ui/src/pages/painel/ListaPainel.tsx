import { useEffect, useRef, type ComponentType, type ReactNode } from 'react';
import { Cortado, Quantia, SeloSituacao } from '../../componentes';
import { useClientes } from '../../clientes/acoes';
import { BotaoRenovar, BotaoWhatsApp } from '../../clientes/BotoesDaLinha';
import type { Cliente } from '../../clientes/tipos';
import { formatar_data } from '../../lib/formatos';

export interface PropsListaPainel {
  titulo: ReactNode;
  icone: ComponentType<{ size?: number; className?: string }>;
  corIcone: string;
  clientes: Cliente[]; // the rows drawn so far
  quantidade: number; // of the whole list
  aoChegarAoFim: (desenhadas: number) => void; // asks for the next part
  vazio: string;
  aoVerTodos: () => void;
}

// One of the dashboard's two lists: every client in it, with its quick actions. Long
// lists arrive in parts; the next one is asked for as the end of the drawn rows nears.
export function ListaPainel({
  titulo,
  icone: Icone,
  corIcone,
  clientes,
  quantidade,
  aoChegarAoFim,
  vazio,
  aoVerTodos,
}: PropsListaPainel) {
  const acoes = useClientes();
  const caixa = useRef<HTMLUListElement>(null);
  const fim = useRef<HTMLLIElement>(null);
  const desenhadas = clientes.length;
  const faltam = desenhadas < quantidade;
  useEffect(() => {
    if (!faltam || !fim.current) return;
    const observador = new IntersectionObserver(
      (entradas) => {
        if (entradas.some((e) => e.isIntersecting)) aoChegarAoFim(desenhadas);
      },
      { root: caixa.current, rootMargin: '400px 0px' },
    );
    observador.observe(fim.current);
    return () => observador.disconnect();
  }, [faltam, desenhadas, aoChegarAoFim]);
  return (
    <section className="cartao flex min-w-0 flex-col">
      <header className="flex items-center gap-2 border-b border-slate-200 px-4 py-3">
        <Icone size={16} className={`shrink-0 ${corIcone}`} />
        <h2 className="truncate font-semibold text-slate-900" title={typeof titulo === 'string' ? titulo : undefined}>
          {titulo}
        </h2>
        <span className="text-slate-500 tabular-nums">{quantidade}</span>
        <button
          type="button"
          className="ml-auto shrink-0 text-xs font-medium text-marca-600 hover:underline"
          onClick={aoVerTodos}
        >
          Ver todos
        </button>
      </header>
      {quantidade === 0 ? (
        <p className="py-10 text-center text-slate-500">{vazio}</p>
      ) : (
        <ul ref={caixa} className="max-h-[420px] divide-y divide-slate-100 overflow-y-auto">
          {clientes.map((c) => (
            <li key={c.id} className="flex items-center gap-2 px-4 py-2.5 hover:bg-slate-50">
              <button type="button" className="min-w-0 flex-1 text-left" onClick={() => acoes.historico(c.id)}>
                <Cortado texto={c.nome} className="font-medium text-slate-900" />
                {/* Date and amount whole (a narrow list wraps them); only the plan's name is cut. */}
                <div className="text-xs text-slate-500">
                  {/* The space outside the unbreakable date, so a long amount may go to the next line. */}
                  <span className="whitespace-nowrap">{formatar_data(c.vencimento)} ·</span>{' '}
                  <Quantia valor={c.valor} />
                  {c.plano && (
                    <>
                      {' · '}
                      <span className="inline-block max-w-full truncate align-bottom" title={c.plano}>
                        {c.plano}
                      </span>
                    </>
                  )}
                </div>
              </button>
              <SeloSituacao cliente={c} />
              <BotaoWhatsApp acoes={acoes} cliente={c} titulo="Avisar pelo WhatsApp" rotulo="Avisar pelo WhatsApp" />
              <BotaoRenovar acoes={acoes} id={c.id} soIcone />
            </li>
          ))}
          {faltam && <li ref={fim} className="py-3" aria-hidden="true" />}
        </ul>
      )}
    </section>
  );
}
