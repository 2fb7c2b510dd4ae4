import { useRef, useState } from 'react';
import { CabecalhoPagina, CartaoNumero } from '../../componentes';
import { formatar_data, formatar_moeda, nomes_meses } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { rotulo_origem } from '../../lib/origens';
import { useAplicacao, type GrupoDeClientes } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { GraficoDeBarras, type Serie } from './GraficoDeBarras';
import { limites, mes_curto, mes_longo, nome_do_periodo, type Periodo } from './periodo';
import type { Indicadores as Dados } from './tipos';

const quantidade = (n: number) => n.toLocaleString('pt-BR');
const porcento = (n: number) => n.toLocaleString('pt-BR', { minimumFractionDigits: 1, maximumFractionDigits: 1 }) + '%';
const FAIXAS: Record<string, string> = {
  '1-7': '1 a 7 dias',
  '8-15': '8 a 15 dias',
  '16-30': '16 a 30 dias',
  '31-60': '31 a 60 dias',
  '60+': 'Mais de 60 dias',
};

export default function Indicadores() {
  const { versao, navegar } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  // Nothing until the core says which day today is; then this month.
  const [periodo, setPeriodo] = useState<Periodo | null>(null);
  const [dados, setDados] = useState<Dados | null>(null);
  const hoje = useRef('');

  useLeitura(
    () => invocar('indicadores', periodo && hoje.current ? limites(periodo, hoje.current) : {}),
    (d) => {
      hoje.current = d.dia;
      setDados(d);
      if (!periodo) setPeriodo({ tipo: 'mes', ano: Number(d.dia.slice(0, 4)), mes: Number(d.dia.slice(5, 7)) });
    },
    erro_nao_tratado,
    [periodo, versao, erro_nao_tratado],
  );

  const d = dados;
  const anoDeHoje = Number((d?.dia ?? '2000').slice(0, 4));
  const anos = Array.from({ length: 8 }, (_, i) => anoDeHoje + 1 - i);
  const paraFaturamento = (mes: string) => () => navegar({ pagina: 'faturamento', mes });
  // The client list with only the clients a bar counted, named on its chip.
  const paraClientes = (tipo: GrupoDeClientes['tipo'], mes: string, rotulo: string) => () =>
    navegar({ pagina: 'clientes', filtro: 'todos', grupo: { tipo, mes, rotulo } });
  // A month inside a sentence: "em fevereiro de 2025".
  const doMes = (mes: string) => mes_longo(mes).toLowerCase();
  const noFimDe = (mes: string) =>
    d && mes === d.dia.slice(0, 7) ? `em ${formatar_data(d.dia)}` : `no fim de ${doMes(mes)}`;

  const dinheiro = (rotulo: string, cor: string, chave = rotulo.toLowerCase()): Serie => ({
    chave,
    rotulo,
    cor,
    formato: formatar_moeda,
  });
  const contagem = (chave: string, rotulo: string, cor: string): Serie => ({ chave, rotulo, cor, formato: quantidade });

  return (
    <>
      <CabecalhoPagina
        titulo="Indicadores"
        subtitulo="O negócio num relance: hoje, o mês, a tendência, quem sai e de onde vêm os clientes."
        acoes={
          periodo && (
            <div className="flex items-center gap-2" data-periodo>
              <select
                className="campo w-auto py-1.5"
                aria-label="Período"
                value={periodo.tipo === 'ultimos' ? `ultimos${periodo.dias}` : periodo.tipo}
                onChange={(e) => {
                  const v = e.target.value;
                  const ano = periodo.tipo === 'ultimos' ? anoDeHoje : periodo.ano;
                  if (v === 'mes') setPeriodo({ tipo: 'mes', ano, mes: Number((d?.dia ?? '').slice(5, 7)) || 1 });
                  else if (v === 'ano') setPeriodo({ tipo: 'ano', ano });
                  else setPeriodo({ tipo: 'ultimos', dias: v === 'ultimos90' ? 90 : 30 });
                }}
              >
                <option value="mes">Um mês</option>
                <option value="ano">Um ano</option>
                <option value="ultimos30">Últimos 30 dias</option>
                <option value="ultimos90">Últimos 90 dias</option>
              </select>
              {periodo.tipo === 'mes' && (
                <select
                  className="campo w-auto py-1.5"
                  aria-label="Mês"
                  value={periodo.mes}
                  onChange={(e) => setPeriodo({ ...periodo, mes: Number(e.target.value) })}
                >
                  {nomes_meses.map((nome, i) => (
                    <option key={nome} value={i + 1}>
                      {nome}
                    </option>
                  ))}
                </select>
              )}
              {periodo.tipo !== 'ultimos' && (
                <select
                  className="campo w-auto py-1.5"
                  aria-label="Ano"
                  value={periodo.ano}
                  onChange={(e) => setPeriodo({ ...periodo, ano: Number(e.target.value) })}
                >
                  {(anos.includes(periodo.ano) ? anos : [periodo.ano, ...anos]).map((a) => (
                    <option key={a} value={a}>
                      {a}
                    </option>
                  ))}
                </select>
              )}
            </div>
          )
        }
      />
      {d && periodo && (
        <div className="space-y-6 px-8 py-6">
          <div className="grid grid-cols-4 gap-4" data-cartoes>
            <CartaoNumero
              rotulo="Recebido hoje"
              valor={formatar_moeda(d.hoje.recebido)}
              cor="text-emerald-700"
              detalhe={
                `${d.hoje.renovacoes} renovação(ões) · ${d.hoje.novos} cliente(s) novo(s)` +
                (d.hoje.testes != null ? ` · ${d.hoje.testes} teste(s)` : '')
              }
            />
            <CartaoNumero
              rotulo="Recebido no mês"
              valor={formatar_moeda(d.mes.recebido)}
              detalhe={`No mês passado até hoje: ${formatar_moeda(d.mes.mes_passado_ate_hoje)}`}
            />
            <CartaoNumero
              rotulo="Previsto para o mês"
              valor={formatar_moeda(d.mes.previsto)}
              detalhe={`Recebido + ${formatar_moeda(d.mes.a_receber)} de ${d.mes.a_vencer} cliente(s) que ainda vencem no mês`}
            />
            <CartaoNumero
              rotulo="Receita recorrente mensal"
              valor={formatar_moeda(d.mrr)}
              detalhe={`${d.ativos} cliente(s) ativo(s) · ${d.variacao_ativos >= 0 ? '+' : ''}${d.variacao_ativos} no mês`}
            />
          </div>

          <GraficoDeBarras
            titulo={`Recebido por dia · ${nome_do_periodo(periodo)}`}
            descricao={`Recebido e renovações de cada dia de ${formatar_data(d.inicio)} a ${formatar_data(d.fim)}; veja como tabela para os valores.`}
            series={[dinheiro('Recebido', 'fill-emerald-600')]}
            acao="Ver renovações"
            itens={d.por_dia.map((x) => ({
              id: x.data,
              rotulo: x.data.slice(8, 10) + '/' + x.data.slice(5, 7),
              nome: `${formatar_data(x.data)} · ${x.renovacoes} renovação(ões) · ${x.novos} cliente(s) novo(s)`,
              valores: { recebido: x.recebido },
              aoEscolher: x.renovacoes > 0 ? paraFaturamento(x.data.slice(0, 7)) : undefined,
            }))}
          />

          <div className="grid grid-cols-2 gap-6">
            <GraficoDeBarras
              titulo="Receita e lucro por mês"
              descricao="Receita e lucro dos últimos doze meses; veja como tabela para os valores."
              series={[dinheiro('Receita', 'fill-slate-300'), dinheiro('Lucro', 'fill-destaque')]}
              acao="Ver renovações"
              itens={d.por_mes.map((m) => ({
                id: m.mes,
                rotulo: mes_curto(m.mes),
                nome: mes_longo(m.mes),
                valores: { receita: m.receita, lucro: m.lucro },
                aoEscolher: m.renovacoes > 0 ? paraFaturamento(m.mes) : undefined,
              }))}
            />
            <GraficoDeBarras
              titulo="Clientes novos por mês"
              descricao="Clientes cadastrados em cada um dos últimos doze meses; veja como tabela para os números."
              series={[contagem('novos', 'Novos', 'fill-sky-600')]}
              acao="Ver clientes"
              itens={d.por_mes.map((m) => ({
                id: m.mes,
                rotulo: mes_curto(m.mes),
                nome: mes_longo(m.mes),
                valores: { novos: m.novos },
                aoEscolher: m.novos > 0 ? paraClientes('criados', m.mes, `Cadastrados em ${doMes(m.mes)}`) : undefined,
              }))}
            />
          </div>

          <GraficoDeBarras
            titulo="Clientes ativos, perdidos e recuperados"
            descricao="Para cada um dos últimos doze meses: clientes ativos no fim do mês, perdidos e recuperados; veja como tabela para os números e a taxa de perda."
            series={[
              contagem('ativos', 'Ativos', 'fill-slate-400'),
              contagem('perdidos', 'Perdidos', 'fill-red-500'),
              contagem('recuperados', 'Recuperados', 'fill-emerald-500'),
              { chave: 'churn', rotulo: 'Taxa de perda', cor: '', formato: porcento, soNaTabela: true },
            ]}
            itens={d.clientes_por_mes.map((m) => ({
              id: m.mes,
              rotulo: mes_curto(m.mes),
              nome: mes_longo(m.mes),
              valores: { ativos: m.ativos, perdidos: m.perdidos, recuperados: m.recuperados, churn: m.churn },
              acoes: {
                ...(m.ativos > 0 && { ativos: paraClientes('ativos', m.mes, `Ativos ${noFimDe(m.mes)}`) }),
                ...(m.perdidos > 0 && { perdidos: paraClientes('perdidos', m.mes, `Perdidos em ${doMes(m.mes)}`) }),
                ...(m.recuperados > 0 && {
                  recuperados: paraClientes('recuperados', m.mes, `Recuperados em ${doMes(m.mes)}`),
                }),
              },
            }))}
            extra={
              <p className="mt-1 text-xs text-slate-500">
                Perdido: cancelou, pausou ou passou mais de 30 dias do vencimento sem renovar. Taxa de perda: perdidos ÷
                ativos no início do mês.
              </p>
            }
          />

          <div className="grid grid-cols-2 gap-6">
            <GraficoDeBarras
              titulo="Em atraso"
              descricao="Clientes ativos vencidos por faixa de dias de atraso, com os valores; veja como tabela para os números."
              series={[
                dinheiro(d.encargos_ligados ? 'Valor com multa e juros' : 'Valor', 'fill-red-500', 'valor'),
                { chave: 'clientes', rotulo: 'Clientes', cor: '', formato: quantidade, soNaTabela: true },
              ]}
              acao="Ver clientes"
              itens={d.atraso.map((f) => ({
                id: f.faixa,
                rotulo: f.faixa === '60+' ? '+60' : f.faixa,
                nome: FAIXAS[f.faixa],
                valores: { valor: f.valor, clientes: f.clientes },
                aoEscolher: f.clientes > 0 ? () => navegar({ pagina: 'clientes', filtro: 'vencido' }) : undefined,
              }))}
            />
            <GraficoDeBarras
              titulo="Clientes e receita por origem"
              descricao={`Clientes ativos e receita de ${nome_do_periodo(periodo)} por origem; veja como tabela para os números.`}
              series={[
                dinheiro('Receita', 'fill-destaque'),
                { chave: 'clientes', rotulo: 'Clientes ativos', cor: '', formato: quantidade, soNaTabela: true },
              ]}
              acao="Ver clientes"
              itens={d.origens.map((o) => ({
                id: o.origem || '(sem)',
                rotulo: rotulo_origem(o.origem),
                nome: rotulo_origem(o.origem),
                valores: { receita: o.receita, clientes: o.clientes },
                aoEscolher: () => navegar({ pagina: 'clientes', filtro: 'ativos', origem: o.origem }),
              }))}
            />
          </div>

          <div className="grid grid-cols-2 gap-6">
            <section className="cartao p-5" aria-labelledby="titulo-a-vencer">
              <h2 id="titulo-a-vencer" className="titulo-secao">
                A vencer
              </h2>
              <dl className="mt-3 grid grid-cols-2 gap-4">
                {d.a_vencer.map((v) => (
                  <div key={v.dias}>
                    <dt className="text-xs text-slate-500">Nos próximos {v.dias} dias</dt>
                    <dd className="text-lg font-semibold tabular-nums">{formatar_moeda(v.valor)}</dd>
                    <dd className="text-xs text-slate-500">{v.clientes} cliente(s)</dd>
                  </div>
                ))}
              </dl>
            </section>
            <section className="cartao p-5" aria-labelledby="titulo-indicacoes">
              <h2 id="titulo-indicacoes" className="titulo-secao">
                Quem mais indicou
              </h2>
              {d.quem_mais_indicou.length === 0 ? (
                <p className="mt-3 text-sm text-slate-500">Nenhuma indicação registrada.</p>
              ) : (
                <ol className="mt-3 space-y-1 text-sm">
                  {d.quem_mais_indicou.map((q) => (
                    <li key={q.id} className="flex items-center gap-3">
                      <button
                        type="button"
                        className="min-w-0 flex-1 truncate text-left font-medium text-sky-700 hover:underline"
                        title={`Ver os clientes indicados por ${q.nome}`}
                        onClick={() => navegar({ pagina: 'clientes', filtro: 'todos', indicadoPor: { id: q.id, nome: q.nome } })}
                      >
                        {q.nome}
                      </button>
                      <span className="text-xs text-slate-500 tabular-nums">
                        {q.indicados} indicação(ões) · {q.ativos} ativa(s)
                      </span>
                    </li>
                  ))}
                </ol>
              )}
            </section>
          </div>
        </div>
      )}
    </>
  );
}
