import { useEffect, useMemo, useRef, useState } from 'react';
import { desfazer_renovacao } from '../../clientes/desfazer';
import { ChevronLeft, ChevronRight, Download } from 'lucide-react';
import { BotoesExtrato } from '../extratos/BotoesExtrato';
import { AcoesPagamento, CabecalhoPagina, CartaoNumero, Cortado, DuasLinhas, Quantia } from '../../componentes';
import { formatar_data, formatar_moeda, nomes_meses } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { opcao_ligada } from '../../shell/opcoes';
import { useRetorno } from '../../shell/retorno';
import { GraficoDoAno } from './GraficoDoAno';
import { TabelaGrupos } from './TabelaGrupos';
import type { Pagamento, Periodo, Relatorio } from './tipos';

// In a narrow table (the smallest window) the cost goes under the amount, so every
// amount shows whole and the names keep some room.
const SO_LARGO = '@max-[56rem]:hidden';
const SO_ESTREITO = '@min-[56rem]:hidden';

// `mesInicial` (AAAA-MM): the month to open on, when another page leads here.
export function Faturamento({ mesInicial }: { mesInicial?: string } = {}) {
  const { cfg, versao, recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  // Nothing until the core says which month today is.
  const [periodo, setPeriodo] = useState<Periodo | null>(() =>
    mesInicial ? { ano: Number(mesInicial.slice(0, 4)), mes: Number(mesInicial.slice(5, 7)) } : null,
  );
  const [relatorio, setRelatorio] = useState<Relatorio | null>(null);
  // The table's rows after the report's first part, asked for as the end nears.
  const [mais, setMais] = useState<Pagamento[]>([]);
  const [esgotado, setEsgotado] = useState(false);
  const lido = useRef('');

  useLeitura(
    () => {
      const marca = periodo ? `${periodo.ano}-${periodo.mes}-${versao}` : '';
      if (periodo && marca === lido.current) return null;
      return invocar('relatorio_faturamento', periodo ? { ano: periodo.ano, mes: periodo.mes } : {});
    },
    (r) => {
      lido.current = `${r.ano}-${r.mes}-${versao}`;
      setRelatorio(r);
      setMais([]);
      setEsgotado(false);
      if (!periodo) setPeriodo({ ano: r.ano, mes: r.mes });
    },
    erro_nao_tratado,
    [periodo, versao, erro_nao_tratado],
  );

  const linhas = useMemo(
    () => (relatorio ? (mais.length ? relatorio.pagamentos.concat(mais) : relatorio.pagamentos) : []),
    [relatorio, mais],
  );
  const faltamLinhas = relatorio != null && !esgotado && linhas.length > 0 && linhas.length < relatorio.totais.qtd;
  const fimDasLinhas = useRef<HTMLTableRowElement>(null);
  const pedindo = useRef(false);
  const vigente = useRef(relatorio);
  vigente.current = relatorio;
  useEffect(() => {
    const fim = fimDasLinhas.current;
    if (!faltamLinhas || !fim || !relatorio) return;
    const ultima = linhas[linhas.length - 1];
    const observador = new IntersectionObserver(
      (entradas) => {
        if (!entradas.some((e) => e.isIntersecting) || pedindo.current) return;
        pedindo.current = true;
        invocar('pagamentos_do_periodo', {
          ano: relatorio.ano,
          mes: relatorio.mes,
          depois_data: ultima.data,
          depois_id: ultima.id,
        })
          .then((parte) => {
            // A part of a report no longer shown is dropped.
            if (vigente.current !== relatorio) return;
            // Rows deleted meanwhile: the table ends where the data ends.
            if (parte.pagamentos.length === 0) setEsgotado(true);
            else setMais((m) => m.concat(parte.pagamentos));
          })
          .catch(erro_nao_tratado)
          .finally(() => {
            pedindo.current = false;
          });
      },
      { root: document.getElementById('conteudo'), rootMargin: '800px 0px' },
    );
    observador.observe(fim);
    return () => observador.disconnect();
  }, [faltamLinhas, relatorio, linhas, erro_nao_tratado]);

  const exportar = async () => {
    if (!periodo) return;
    let salvo = false;
    const ok = await executar_e_avisar(async () => {
      salvo = (await invocar('exportar_faturamento', { ano: periodo.ano, mes: periodo.mes })) != null;
    });
    // A cancelled dialog ends the export without a word.
    if (ok && salvo) avisar('Planilha exportada.');
  };

  const recibo = (p: Pagamento) => executar_e_avisar(() => invocar('gerar_recibo', { id: p.id }));

  const excluir = async (p: Pagamento) => {
    const sim = await confirmar({
      titulo: 'Excluir renovação',
      texto:
        'Excluir o pagamento de ' +
        p.cliente_nome +
        ' (' +
        formatar_moeda(p.valor) +
        ', ' +
        formatar_data(p.data) +
        ')? Se for a última renovação dele, o vencimento volta para ' +
        formatar_data(p.vencimento_anterior) +
        '.',
      acao: 'Excluir',
      perigo: true,
    });
    if (!sim) return;
    if (await executar_e_avisar(() => desfazer_renovacao(p.id, avisar), 'Renovação excluída.')) recarregar();
  };

  const r = relatorio;
  const usarRecibo = opcao_ligada(cfg, 'usar_recibo');

  return (
    <>
      <CabecalhoPagina
        titulo="Faturamento"
        subtitulo="Demonstrativo de receitas, custos e lucro por plano, fornecedor e forma de pagamento."
        acoes={
          periodo &&
          r && (
            <>
              <div className="flex items-center rounded-md border border-slate-300 bg-white shadow-xs" data-periodo>
                <button
                  type="button"
                  className="btn-icone rounded-r-none"
                  title="Anterior"
                  aria-label="Anterior"
                  onClick={() => setPeriodo(r.anterior)}
                >
                  <ChevronLeft size={16} />
                </button>
                <select
                  className="h-8 cursor-pointer border-x border-slate-200 bg-transparent px-2 font-medium text-slate-800 outline-none"
                  aria-label="Mês"
                  value={periodo.mes}
                  onChange={(e) => setPeriodo({ ano: periodo.ano, mes: Number(e.target.value) })}
                >
                  <option value={0}>Ano inteiro</option>
                  {nomes_meses.map((nome, i) => (
                    <option key={nome} value={i + 1}>
                      {nome}
                    </option>
                  ))}
                </select>
                <select
                  className="h-8 cursor-pointer border-r border-slate-200 bg-transparent px-2 font-medium text-slate-800 outline-none"
                  aria-label="Ano"
                  value={periodo.ano}
                  onChange={(e) => setPeriodo({ ano: Number(e.target.value), mes: periodo.mes })}
                >
                  {(r.anos.includes(periodo.ano) ? r.anos : [periodo.ano, ...r.anos]).map((a) => (
                    <option key={a} value={a}>
                      {a}
                    </option>
                  ))}
                </select>
                <button
                  type="button"
                  className="btn-icone rounded-l-none"
                  title="Próximo"
                  aria-label="Próximo"
                  onClick={() => setPeriodo(r.proximo)}
                >
                  <ChevronRight size={16} />
                </button>
              </div>
              <button
                type="button"
                className="btn-secundario"
                disabled={r.pagamentos.length === 0}
                onClick={exportar}
              >
                <Download size={16} />
                Exportar
              </button>
              <BotoesExtrato />
            </>
          )
        }
      />
      {r && (
        <div className="space-y-6 px-8 py-6">
          <div className="grid grid-cols-4 gap-4" data-cartoes>
            <CartaoNumero
              rotulo="Receita"
              valor={formatar_moeda(r.totais.receita)}
              cor="text-emerald-700"
              detalhe={r.totais.qtd + ' renovação(ões) · ' + r.nome}
            />
            <CartaoNumero rotulo="Custos (fornecedores)" valor={formatar_moeda(r.totais.custos)} cor="text-red-700" />
            <CartaoNumero
              rotulo="Lucro"
              valor={formatar_moeda(r.totais.lucro)}
              detalhe={r.totais.margem == null ? undefined : 'Margem de ' + r.totais.margem + '%'}
            />
            <CartaoNumero rotulo="Ticket médio" valor={formatar_moeda(r.totais.ticket_medio)} />
          </div>

          {r.pendencias && (
            <div className="grid grid-cols-2 gap-4" data-pendencias>
              <div className="cartao p-4">
                <div className="text-xs font-medium text-slate-500">Previsto a receber no período</div>
                <div className="mt-1">
                  <span className="text-xl font-semibold text-slate-900 tabular-nums">
                    {formatar_moeda(r.pendencias.previsto)}
                  </span>
                  <span className="text-xs text-slate-500 tabular-nums">
                    {' · lucro previsto ' + formatar_moeda(r.pendencias.lucro_previsto)}
                  </span>
                </div>
                <div className="mt-0.5 text-xs text-slate-500">
                  {r.pendencias.qtd_previsto +
                    ' cliente(s) ativo(s) ainda vão vencer · total do período, se todos pagarem: ' +
                    formatar_moeda(r.pendencias.total_se_todos_pagarem)}
                </div>
              </div>
              <div className="cartao p-4">
                <div className="text-xs font-medium text-slate-500">Vencidos no período e não renovados</div>
                <div
                  className={
                    'mt-1 text-xl font-semibold tabular-nums ' +
                    (r.pendencias.qtd_vencidos > 0 ? 'text-red-700' : 'text-slate-900')
                  }
                >
                  {formatar_moeda(r.pendencias.vencidos)}
                </div>
                <div className="mt-0.5 text-xs text-slate-500">{r.pendencias.qtd_vencidos + ' cliente(s)'}</div>
              </div>
            </div>
          )}

          {r.grafico && <GraficoDoAno meses={r.grafico} aoEscolher={(mes) => setPeriodo({ ano: r.ano, mes })} />}

          {/* Three in a row when they fit, two in a narrow window. */}
          <div className="grid grid-cols-[repeat(auto-fit,minmax(22rem,1fr))] items-start gap-4">
            <TabelaGrupos titulo="Por plano" grupos={r.por_plano} comLucro />
            <TabelaGrupos titulo="Por fornecedor" grupos={r.por_fornecedor} comLucro />
            <TabelaGrupos titulo="Por forma de pagamento" grupos={r.por_forma} />
          </div>

          <section className="cartao @container" data-renovacoes>
            <h2 className="titulo-secao border-b border-slate-200 px-4 py-3">{'Renovações registradas · ' + r.nome}</h2>
            {r.pagamentos.length === 0 ? (
              <p className="px-4 py-10 text-center text-slate-500">Nenhum pagamento neste período.</p>
            ) : (
              <table className="tabela tabela-compacta">
                <thead>
                  <tr>
                    <th>Data</th>
                    <th style={{ width: '34%' }}>Cliente</th>
                    <th style={{ width: '26%' }}>Plano</th>
                    <th className={SO_LARGO} style={{ width: '26%' }}>
                      Fornecedor
                    </th>
                    <th>Forma</th>
                    <th className="text-right">Valor</th>
                    <th className={'text-right ' + SO_LARGO}>Custo</th>
                    <th className="text-right">Lucro</th>
                    <th className="w-px text-right">Ações</th>
                  </tr>
                </thead>
                <tbody>
                  {linhas.map((p) => (
                    <tr key={p.id} data-pagamento={p.id}>
                      <td className="whitespace-nowrap tabular-nums">{formatar_data(p.data)}</td>
                      <td className="max-w-0">
                        <DuasLinhas texto={p.cliente_nome} className="font-medium text-slate-900" />
                      </td>
                      <td className="max-w-0">
                        <Cortado texto={p.plano_nome || '—'} />
                        {/* Narrow: the supplier under the plan, so the names keep the room. */}
                        <Cortado texto={p.fornecedor_nome || '—'} className={'text-xs text-slate-500 ' + SO_ESTREITO} />
                      </td>
                      <td className={'max-w-0 ' + SO_LARGO}>
                        <Cortado texto={p.fornecedor_nome || '—'} />
                      </td>
                      <td className="max-w-0" style={{ width: '14%' }}>
                        <Cortado texto={p.forma_rotulo} />
                      </td>
                      <td className="text-right tabular-nums">
                        <Quantia valor={p.valor} />
                        <div className={'text-xs whitespace-nowrap text-slate-500 ' + SO_ESTREITO}>
                          custo <Quantia valor={p.custo} />
                        </div>
                      </td>
                      <td className={'text-right tabular-nums ' + SO_LARGO}>
                        <Quantia valor={p.custo} />
                      </td>
                      <td className="text-right tabular-nums">
                        <Quantia valor={p.lucro} />
                      </td>
                      <td>
                        <AcoesPagamento
                            comRecibo={usarRecibo}
                            tituloExcluir="Excluir renovação"
                            aoRecibo={() => recibo(p)}
                            aoExcluir={() => excluir(p)}
                          />
                      </td>
                    </tr>
                  ))}
                  {faltamLinhas && (
                    <tr ref={fimDasLinhas} aria-hidden="true">
                      <td colSpan={9} className="py-6" />
                    </tr>
                  )}
                </tbody>
                <tfoot>
                  <tr className="border-t border-slate-200 bg-slate-50 font-semibold text-slate-900" data-total>
                    <td colSpan={5} className={'px-4 py-3 ' + SO_LARGO}>
                      Total
                    </td>
                    <td colSpan={4} className={'px-4 py-3 ' + SO_ESTREITO}>
                      Total
                    </td>
                    <td className="py-3 text-right tabular-nums">
                      <Quantia valor={r.totais.receita} />
                      <div className={'text-xs font-normal whitespace-nowrap text-slate-500 ' + SO_ESTREITO}>
                        custo <Quantia valor={r.totais.custos} />
                      </div>
                    </td>
                    <td className={'py-3 text-right tabular-nums ' + SO_LARGO}>
                      <Quantia valor={r.totais.custos} />
                    </td>
                    <td className="py-3 text-right tabular-nums">
                      <Quantia valor={r.totais.lucro} />
                    </td>
                    <td />
                  </tr>
                </tfoot>
              </table>
            )}
          </section>
        </div>
      )}
    </>
  );
}
