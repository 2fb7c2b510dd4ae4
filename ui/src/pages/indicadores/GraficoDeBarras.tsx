import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Group } from '@visx/group';
import { scaleBand, scaleLinear } from '@visx/scale';
import { Bar } from '@visx/shape';

// One series of bars: its caption, colour (a fill class) and how its figures read.
export interface Serie {
  chave: string;
  rotulo: string;
  cor: string;
  formato: (n: number) => string;
  soNaTabela?: boolean; // a figure for the tooltip and the table, drawn as no bar
}

// One position on the axis: its short caption, its full name (tooltip, table) and its figures.
export interface ItemDoGrafico {
  id: string;
  rotulo: string;
  nome: string;
  valores: Record<string, number>;
  aoEscolher?: () => void; // the whole column leads somewhere
  acoes?: Record<string, () => void>; // each series' bar leads somewhere of its own (by `chave`)
}

// What a click or Enter on the chart opens: a column, or one series' bar in it.
interface Alvo {
  chave: string;
  x: number;
  largura: number;
  item: ItemDoGrafico;
  rotulo: string;
  abrir: () => void;
}

interface Props {
  titulo: string;
  descricao: string; // what the figure shows, read by a screen reader in place of the bars
  series: Serie[];
  itens: ItemDoGrafico[];
  acao?: string; // the button text for an item or bar that leads somewhere ("Ver clientes")
  altura?: number;
  extra?: ReactNode;
}

const MARGEM = { topo: 8, base: 22, esquerda: 8, direita: 8 };

// A caption cut to about `caracteres` (10px text is about 6px a character); the whole
// name is in the tooltip and the table.
const cortar = (texto: string, caracteres: number) => {
  const n = Math.max(3, Math.floor(caracteres) - 1);
  return texto.length <= n ? texto : texto.slice(0, n - 1) + '…';
};

function useLargura<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  const [largura, setLargura] = useState(0);
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const obs = new ResizeObserver(() => setLargura(el.clientWidth));
    obs.observe(el);
    setLargura(el.clientWidth);
    return () => obs.disconnect();
  }, []);
  return [ref, largura] as const;
}

// Bars side by side per item, a tooltip with the exact figures, and the same figures as a
// table ("Ver como tabela") for the keyboard and screen readers.
export function GraficoDeBarras({ titulo, descricao, series, itens, acao, altura = 170, extra }: Props) {
  const [tabela, setTabela] = useState(false);
  const [sobre, setSobre] = useState<{ item: ItemDoGrafico; x: number } | null>(null);
  const [caixa, largura] = useLargura<HTMLDivElement>();
  // One tab stop for the chart; the arrows go from bar to bar (a roving tab index).
  const [foco, setFoco] = useState(0);
  const botoes = useRef<(HTMLButtonElement | null)[]>([]);
  const idTitulo = `grafico-${titulo.replace(/\W+/g, '-')}`;

  const barras = series.filter((s) => !s.soNaTabela);
  const maior = Math.max(1, ...itens.flatMap((i) => barras.map((s) => i.valores[s.chave] ?? 0)));
  const x = scaleBand({ domain: itens.map((i) => i.id), range: [MARGEM.esquerda, Math.max(largura - MARGEM.direita, 1)], padding: 0.2 });
  const xs = scaleBand({ domain: barras.map((s) => s.chave), range: [0, x.bandwidth()], padding: 0.08 });
  const y = scaleLinear({ domain: [0, maior], range: [altura - MARGEM.base, MARGEM.topo] });
  // Captions under the axis only as often as they fit.
  const passo = Math.max(1, Math.ceil(itens.length / Math.max(1, Math.floor(largura / 44))));
  const verClientes = (acao ?? 'Ver clientes').toLowerCase();
  const figuras = (i: ItemDoGrafico) => series.map((s) => `${s.rotulo}: ${s.formato(i.valores[s.chave] ?? 0)}`).join(', ');
  const alvos: Alvo[] = itens.flatMap((i): Alvo[] => {
    const x0 = x(i.id) ?? 0;
    if (i.aoEscolher)
      return [{ chave: i.id, x: x0, largura: x.bandwidth(), item: i, rotulo: `${i.nome} · ${figuras(i)} — ${verClientes}`, abrir: i.aoEscolher }];
    return barras.flatMap((s) => {
      const abrir = i.acoes?.[s.chave];
      if (!abrir) return [];
      const rotulo = `${i.nome} · ${s.rotulo}: ${s.formato(i.valores[s.chave] ?? 0)} — ${verClientes}`;
      return [{ chave: `${i.id}:${s.chave}`, x: x0 + (xs(s.chave) ?? 0), largura: xs.bandwidth(), item: i, rotulo, abrir }];
    });
  });
  const atual = Math.min(foco, Math.max(alvos.length - 1, 0));
  const mover = (k: number, e: KeyboardEvent) => {
    const destino = { ArrowRight: k + 1, ArrowDown: k + 1, ArrowLeft: k - 1, ArrowUp: k - 1, Home: 0, End: alvos.length - 1 }[e.key];
    if (destino == null) return;
    e.preventDefault();
    const n = Math.min(Math.max(destino, 0), alvos.length - 1);
    setFoco(n);
    botoes.current[n]?.focus();
  };

  return (
    <section className="cartao min-w-0 p-5" aria-labelledby={idTitulo} data-grafico={titulo}>
      <div className="flex items-center justify-between gap-3">
        <h2 id={idTitulo} className="titulo-secao">
          {titulo}
        </h2>
        <button type="button" className="btn-secundario py-1 text-xs" aria-pressed={tabela} onClick={() => setTabela((t) => !t)}>
          {tabela ? 'Ver como gráfico' : 'Ver como tabela'}
        </button>
      </div>
      {extra}
      {tabela ? (
        // Reachable by keyboard when it scrolls.
        <div className="mt-3 max-h-72 overflow-y-auto" tabIndex={0} role="region" aria-label={`${titulo} (tabela)`}>
          <table className="w-full text-sm">
            <caption className="sr-only">{titulo}</caption>
            <thead>
              <tr className="text-left text-xs text-slate-500">
                <th scope="col" className="py-1 font-medium">
                  Período
                </th>
                {series.map((s) => (
                  <th key={s.chave} scope="col" className="py-1 text-right font-medium">
                    {s.rotulo}
                  </th>
                ))}
                {acao && (
                  <th scope="col" className="py-1">
                    <span className="sr-only">Ações</span>
                  </th>
                )}
              </tr>
            </thead>
            <tbody>
              {itens.map((i) => (
                <tr key={i.id} className="border-t border-slate-100">
                  <th scope="row" className="py-1 text-left font-normal text-slate-700">
                    {i.nome}
                  </th>
                  {series.map((s) => {
                    const abrir = i.acoes?.[s.chave];
                    const texto = s.formato(i.valores[s.chave] ?? 0);
                    return (
                      <td key={s.chave} className="py-1 text-right tabular-nums">
                        {abrir ? (
                          <button type="button" className="font-medium text-sky-700 hover:underline" onClick={abrir}>
                            {texto}
                            <span className="sr-only">
                              {' '}
                              · {s.rotulo} · {i.nome} — {verClientes}
                            </span>
                          </button>
                        ) : (
                          texto
                        )}
                      </td>
                    );
                  })}
                  {acao && (
                    <td className="py-1 text-right">
                      {i.aoEscolher && (
                        <button type="button" className="text-xs font-medium text-sky-700 hover:underline" onClick={i.aoEscolher}>
                          {acao}
                          <span className="sr-only"> · {i.nome}</span>
                        </button>
                      )}
                    </td>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      ) : (
        <div ref={caixa} className="relative mt-3" onMouseLeave={() => setSobre(null)}>
          {largura > 0 && (
            <svg width={largura} height={altura} role="img" aria-label={descricao}>
              <line x1={MARGEM.esquerda} x2={largura - MARGEM.direita} y1={y(0)} y2={y(0)} className="stroke-slate-200" />
              {itens.map((i, k) => (
                <Group key={i.id} left={x(i.id) ?? 0}>
                  {/* The whole column answers the pointer, not only its bars. */}
                  <rect
                    x={0}
                    y={MARGEM.topo}
                    width={x.bandwidth()}
                    height={altura - MARGEM.base - MARGEM.topo}
                    className={`fill-transparent ${i.aoEscolher ? 'cursor-pointer' : ''}`}
                    data-coluna={i.id}
                    onMouseEnter={() => setSobre({ item: i, x: (x(i.id) ?? 0) + x.bandwidth() / 2 })}
                    onClick={i.aoEscolher}
                  />
                  {barras.map(
                    (s) =>
                      i.acoes?.[s.chave] && (
                        <rect
                          key={s.chave}
                          x={xs(s.chave) ?? 0}
                          y={MARGEM.topo}
                          width={xs.bandwidth()}
                          height={altura - MARGEM.base - MARGEM.topo}
                          className="cursor-pointer fill-transparent"
                          data-barra={`${i.id}:${s.chave}`}
                          onMouseEnter={() => setSobre({ item: i, x: (x(i.id) ?? 0) + x.bandwidth() / 2 })}
                          onClick={i.acoes[s.chave]}
                        />
                      ),
                  )}
                  {barras.map((s) => {
                    const v = i.valores[s.chave] ?? 0;
                    const topo = y(Math.max(v, 0));
                    return (
                      <Bar
                        key={s.chave}
                        x={xs(s.chave) ?? 0}
                        y={topo}
                        width={xs.bandwidth()}
                        height={Math.max(0, y(0) - topo)}
                        rx={2}
                        className={`pointer-events-none ${s.cor} ${sobre?.item.id === i.id ? 'opacity-80' : ''}`}
                      />
                    );
                  })}
                  {k % passo === 0 && (
                    <text x={x.bandwidth() / 2} y={altura - 6} textAnchor="middle" className="fill-slate-500 text-[10px]">
                      {cortar(i.rotulo, (x.step() * passo) / 6)}
                    </text>
                  )}
                </Group>
              ))}
            </svg>
          )}
          {largura > 0 && alvos.length > 0 && (
            // The bars for the keyboard: over them, letting the pointer through to the drawing.
            <div className="pointer-events-none absolute inset-x-0 top-0" style={{ height: altura }}>
              {alvos.map((a, k) => (
                <button
                  key={a.chave}
                  ref={(el) => {
                    botoes.current[k] = el;
                  }}
                  type="button"
                  tabIndex={k === atual ? 0 : -1}
                  aria-label={a.rotulo}
                  data-alvo={a.chave}
                  className="absolute rounded-sm bg-transparent outline-none focus-visible:ring-2 focus-visible:ring-sky-700"
                  style={{ left: a.x, width: a.largura, top: MARGEM.topo, height: altura - MARGEM.base - MARGEM.topo }}
                  onClick={a.abrir}
                  onKeyDown={(e) => mover(k, e)}
                  onFocus={() => {
                    setFoco(k);
                    setSobre({ item: a.item, x: (x(a.item.id) ?? 0) + x.bandwidth() / 2 });
                  }}
                  onBlur={() => setSobre(null)}
                />
              ))}
            </div>
          )}
          {sobre && (
            <div
              role="tooltip"
              className="pointer-events-none absolute top-0 z-10 -translate-x-1/2 rounded-md bg-slate-900 px-2.5 py-1.5 text-xs whitespace-nowrap text-white shadow"
              style={{ left: Math.min(Math.max(sobre.x, 90), Math.max(largura - 90, 90)) }}
            >
              <div className="font-semibold">{sobre.item.nome}</div>
              {series.map((s) => (
                <div key={s.chave}>
                  {s.rotulo}: {s.formato(sobre.item.valores[s.chave] ?? 0)}
                </div>
              ))}
            </div>
          )}
          <div className="mt-2 flex flex-wrap items-center gap-4 text-xs text-slate-500">
            {barras.map((s) => (
              <span key={s.chave} className="flex items-center gap-1.5">
                <svg width="12" height="12" aria-hidden="true">
                  <rect width="12" height="12" rx="2" className={s.cor} />
                </svg>
                {s.rotulo}
              </span>
            ))}
          </div>
        </div>
      )}
    </section>
  );
}
