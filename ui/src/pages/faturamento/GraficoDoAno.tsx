import type { MesDoGrafico } from './tipos';

// Twelve columns, January first; the heights come from the core as parts of the bar.
export function GraficoDoAno({ meses, aoEscolher }: { meses: MesDoGrafico[]; aoEscolher: (mes: number) => void }) {
  return (
    <section className="cartao p-5" data-grafico>
      <h2 className="titulo-secao">Receita e lucro por mês</h2>
      <div className="mt-4 flex gap-2">
        {meses.map((m, i) => (
          <button
            key={m.rotulo}
            type="button"
            title={m.dica}
            data-mes={i + 1}
            className="group flex min-w-0 flex-1 cursor-pointer flex-col items-center gap-1.5"
            onClick={() => aoEscolher(i + 1)}
          >
            <div className="flex h-36 w-full items-end justify-center">
              {m.altura > 0 && (
                <div
                  data-barra
                  className="relative w-full max-w-10 overflow-hidden rounded-t bg-slate-200 group-hover:bg-slate-300"
                  style={{ height: `${m.altura * 100}%` }}
                >
                  {m.parte_lucro > 0 && (
                    <div
                      data-lucro
                      className="absolute inset-x-0 bottom-0 bg-destaque"
                      style={{ height: `${m.parte_lucro * 100}%` }}
                    />
                  )}
                </div>
              )}
            </div>
            <span className="text-xs text-slate-500">{m.rotulo}</span>
          </button>
        ))}
      </div>
      <div className="mt-4 flex items-center gap-5 text-xs text-slate-500">
        <span className="flex items-center gap-1.5">
          <span className="inline-block size-3 rounded-sm bg-destaque" />
          Lucro
        </span>
        <span className="flex items-center gap-1.5">
          <span className="inline-block size-3 rounded-sm bg-slate-200" />
          Custo
        </span>
      </div>
    </section>
  );
}
