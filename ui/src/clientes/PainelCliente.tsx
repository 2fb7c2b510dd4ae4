import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { desfazer_renovacao } from './desfazer';
import { CalendarCheck, Pause, Play, RotateCw } from 'lucide-react';
import { AcoesPagamento, Modal, Quantia, SeloSituacao } from '../componentes';
import { rotulo_ciclo, rotulo_forma } from '../lib/ciclo';
import { formatar_data, formatar_moeda } from '../lib/formatos';
import { invocar } from '../lib/ponte';
import { useAplicacao } from '../shell/contexto';
import { useLeitura } from '../shell/leitura';
import { opcao_ligada } from '../shell/opcoes';
import { useRetorno } from '../shell/retorno';
import { useClientes } from './acoes';
import { AvisosEnviados } from './AvisosEnviados';
import { TarefasFeitas } from './TarefasFeitas';
import { acesso_ligado, DadosAcessoDoCliente } from './DadosAcesso';
import { DialogoPromessa } from './DialogoPromessa';
import { BotaoPix } from './Pix';
import type { Cliente, Pagamento } from './tipos';

export interface DadosPainel {
  cliente: Cliente;
  pagamentos: Pagamento[]; // the first part: newest payment date first; within a date, the last recorded first
  total_pago: number;
  lucro_gerado: number;
  quantidade: number; // of every payment
  indicado_por: { id: number; nome: string } | null;
  indicacoes: number; // clients this one referred
}

// Payments of the history asked of the core at a time.
const LOTE = 50;

function CartaoFato({ rotulo, valor, detalhe }: { rotulo: string; valor: string; detalhe: ReactNode }) {
  return (
    <div className="min-w-0 rounded-lg border border-slate-200 px-3 py-2.5">
      <div className="text-xs text-slate-500">{rotulo}</div>
      {/* Wrapped, not cut: an amount shows whole in a narrow card. */}
      <div className="line-clamp-2 font-semibold break-words text-slate-900" title={valor}>
        {valor}
      </div>
      <div className="mt-0.5 text-xs break-words text-slate-500" title={typeof detalhe === 'string' ? detalhe : undefined}>
        {detalhe}
      </div>
    </div>
  );
}

const CLIENTE_SUMIU = 'Este cliente não existe mais (pode ter sido excluído em outra janela).';

export interface PropsPainelCliente {
  id: number;
  aoFechar: () => void;
}

export function PainelCliente({ id, aoFechar }: PropsPainelCliente) {
  const { cfg, versao, recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const acoes = useClientes();
  const [dados, setDados] = useState<DadosPainel | null>(null);
  // Asks the core again: after an action that failed, and when the window comes back to
  // the front (the client may have been changed or deleted from another window).
  const [conferencia, setConferencia] = useState(0);
  const conferir = () => setConferencia((n) => n + 1);
  // Payments asked of the core; grows as the end of the history nears.
  const [limite, setLimite] = useState(LOTE);
  const [promessa, setPromessa] = useState(false);

  // Follows every reload, so a change made from a confirmation above shows at once.
  useLeitura(
    () => invocar('painel_cliente', { id, limite }),
    (d) => {
      if (d) setDados(d);
      else {
        // The client no longer exists: no panel with what it was.
        aoFechar();
        avisar(CLIENTE_SUMIU, 'erro');
      }
    },
    erro_nao_tratado,
    [id, versao, conferencia, limite],
  );

  useEffect(() => {
    window.addEventListener('focus', conferir);
    return () => window.removeEventListener('focus', conferir);
  }, []);

  // The next part is asked for when the end of the drawn history comes near.
  const caixa = useRef<HTMLDivElement>(null);
  const fimDoHistorico = useRef<HTMLTableRowElement>(null);
  const desenhados = dados?.pagamentos.length ?? 0;
  const faltam = dados != null && desenhados < dados.quantidade;
  const pedirMais = useCallback(() => setLimite((l) => Math.max(l, desenhados + LOTE)), [desenhados]);
  useEffect(() => {
    const fim = fimDoHistorico.current;
    if (!faltam || !fim) return;
    const observador = new IntersectionObserver((e) => e.some((x) => x.isIntersecting) && pedirMais(), {
      root: caixa.current,
      rootMargin: '300px 0px',
    });
    observador.observe(fim);
    return () => observador.disconnect();
  }, [faltam, pedirMais]);

  if (!dados) return null;
  const { cliente: c, pagamentos } = dados;
  const comRecibo = opcao_ligada(cfg, 'usar_recibo');

  const gerarRecibo = async (p: Pagamento) => {
    if (!(await executar_e_avisar(() => invocar('gerar_recibo', { id: p.id })))) conferir();
  };

  const cancelarNovaMensalidade = async () => {
    const sim = await confirmar({
      titulo: 'Cancelar nova mensalidade',
      texto: `A mensalidade de ${c.nome} fica em ${formatar_moeda(c.valor)} também depois da próxima renovação.`,
      acao: 'Cancelar nova mensalidade',
    });
    if (!sim) return;
    if (await executar_e_avisar(() => invocar('cancelar_nova_mensalidade', { id: c.id }), 'Nova mensalidade cancelada.'))
      recarregar();
    else conferir();
  };

  const excluirPagamento = async (p: Pagamento) => {
    const sim = await confirmar({
      titulo: 'Excluir pagamento',
      texto: `Excluir o pagamento de ${formatar_moeda(p.valor)} de ${formatar_data(p.data)}? Se for a última renovação, o vencimento volta para ${formatar_data(p.vencimento_anterior)}.`,
      acao: 'Excluir',
      perigo: true,
    });
    if (!sim) return;
    if (await executar_e_avisar(() => desfazer_renovacao(p.id, avisar), 'Pagamento excluído.')) recarregar();
    else conferir();
  };

  return (
    <Modal titulo={c.nome} largura="48rem" aoFechar={aoFechar}>
      <div className="grid grid-cols-4 gap-3">
        <CartaoFato
          rotulo="Plano"
          valor={c.plano ?? 'Sem plano'}
          detalhe={`${rotulo_ciclo(c.ciclo_tipo, c.ciclo_qtd)} · ${c.rotulo_valor_atualizado ?? formatar_moeda(c.valor)}${
            c.telas > 1 ? ` · ${c.telas} telas` : ''
          }`}
        />
        <CartaoFato rotulo="Vencimento" valor={formatar_data(c.vencimento)} detalhe={<SeloSituacao cliente={c} />} />
        <CartaoFato
          rotulo="Total pago"
          valor={formatar_moeda(dados.total_pago)}
          detalhe={`${dados.quantidade} pagamento(s)`}
        />
        <CartaoFato
          rotulo="Lucro gerado"
          valor={formatar_moeda(dados.lucro_gerado)}
          detalhe={c.fornecedor ?? 'Sem fornecedor'}
        />
      </div>

      <div className="mt-4 grid grid-cols-3 gap-x-4 gap-y-1 text-xs text-slate-500">
        <div>
          Telefone: <span className="selecionavel text-slate-700">{c.telefone || '—'}</span>
          {c.telefone_problema && (
            <span className="block text-amber-700" data-testid="problema-telefone">
              {c.telefone_problema} Sem WhatsApp até corrigir.
            </span>
          )}
        </div>
        <div className="min-w-0 truncate" title={c.email ? 'E-mail: ' + c.email : undefined}>
          E-mail: <span className="selecionavel text-slate-700">{c.email || '—'}</span>
        </div>
        <div>Cliente desde {formatar_data(c.criado_em)}</div>
        {c.origem !== '' && (
          <div className="min-w-0 truncate" title={'Origem: ' + c.origem}>
            Origem: <span className="text-slate-700">{c.origem}</span>
          </div>
        )}
        {dados.indicado_por && (
          <div className="min-w-0 truncate" title={'Indicado por ' + dados.indicado_por.nome}>
            Indicado por <span className="text-slate-700">{dados.indicado_por.nome}</span>
          </div>
        )}
        {dados.indicacoes > 0 && <div>Indicou {dados.indicacoes} cliente(s)</div>}
        {c.ultimo_aviso && <div>Último aviso por WhatsApp: {formatar_data(c.ultimo_aviso)}</div>}
        {c.nova_mensalidade != null && (
          <div className="col-span-3 flex flex-wrap items-center gap-x-2 text-slate-700" data-testid="nova-mensalidade">
            Nova mensalidade a partir da próxima renovação: {formatar_moeda(c.nova_mensalidade)}
            <button type="button" className="link text-xs underline" onClick={() => void cancelarNovaMensalidade()}>
              Cancelar nova mensalidade
            </button>
          </div>
        )}
        {c.observacao !== '' && (
          <div className="selecionavel col-span-3 mt-1 whitespace-pre-wrap text-slate-700">{c.observacao}</div>
        )}
      </div>

      {acesso_ligado(cfg) && <DadosAcessoDoCliente id={c.id} versao={versao} />}

      <div className="mt-4 flex flex-wrap gap-2">
        {c.situacao === 'ativo' ? (
          <>
            <button type="button" className="btn-primario" onClick={() => acoes.renovar(c.id)}>
              <RotateCw size={16} />
              Renovar
            </button>
            <button type="button" className="btn-secundario" onClick={() => acoes.editarCliente(c.id)}>
              Editar cadastro
            </button>
            <button type="button" className="btn-secundario" onClick={async () => (await acoes.pausar(c)) || conferir()}>
              <Pause size={16} />
              Pausar
            </button>
            {(cfg.regua_ativa === '1' || c.promessa_pagamento) && (
              <button type="button" className="btn-secundario" onClick={() => setPromessa(true)}>
                <CalendarCheck size={16} />
                Prometeu pagar em…
              </button>
            )}
            <BotaoPix cliente={c} />
          </>
        ) : (
          <>
            <button type="button" className="btn-secundario" onClick={() => acoes.editarCliente(c.id)}>
              Editar cadastro
            </button>
            <button type="button" className="btn-secundario" onClick={() => acoes.reativar(c.id)}>
              <Play size={16} />
              Reativar
            </button>
          </>
        )}
      </div>

      <div className="titulo-secao mt-6 mb-2">Histórico de pagamentos</div>
      {dados.quantidade === 0 ? (
        <div className="rounded-lg border border-dashed border-slate-300 py-6 text-center text-slate-500">
          Nenhum pagamento registrado.
        </div>
      ) : (
        <div ref={caixa} className="@container max-h-80 overflow-y-auto rounded-lg border border-slate-200">
          <table className="tabela tabela-compacta">
            <thead>
              <tr>
                <th>Data</th>
                <th>Período</th>
                <th>Forma</th>
                <th className="text-right">Valor</th>
                <th className="text-right">Lucro</th>
                <th className="text-right">Ações</th>
              </tr>
            </thead>
            <tbody>
              {pagamentos.map((p) => (
                <tr key={p.id}>
                  <td className="whitespace-nowrap tabular-nums">{formatar_data(p.data)}</td>
                  <td className="whitespace-nowrap text-slate-500 tabular-nums">
                    {formatar_data(p.vencimento_anterior)} → {formatar_data(p.vencimento_novo)}
                  </td>
                  <td className="whitespace-nowrap">{rotulo_forma(p.forma)}</td>
                  <td className="text-right font-medium tabular-nums">
                    <Quantia valor={p.valor} />
                  </td>
                  <td className="text-right text-slate-500 tabular-nums">
                    <Quantia valor={p.valor - p.custo} />
                  </td>
                  <td>
                    <AcoesPagamento
                      comRecibo={comRecibo}
                      tituloExcluir="Excluir pagamento"
                      aoRecibo={() => gerarRecibo(p)}
                      aoExcluir={() => excluirPagamento(p)}
                    />
                  </td>
                </tr>
              ))}
              {faltam && (
                <tr ref={fimDoHistorico} aria-hidden="true">
                  <td colSpan={6} className="py-3" />
                </tr>
              )}
            </tbody>
          </table>
        </div>
      )}
      <AvisosEnviados id={c.id} versao={versao} />
      <TarefasFeitas id={c.id} versao={versao} />
      {promessa && <DialogoPromessa cliente={c} aoFechar={() => setPromessa(false)} />}
    </Modal>
  );
}
