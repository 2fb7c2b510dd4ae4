import { useState, type FormEvent } from 'react';
import { desfazer_renovacao } from './desfazer';
import { CircleCheck, FileText, MessageCircle, Paperclip } from 'lucide-react';
import { CampoData, CampoDinheiro, CampoRotulado, Modal, SeloSituacao } from '../componentes';
import { formas_pagamento, rotulo_ciclo } from '../lib/ciclo';
import { arredondar, formatar_data, formatar_moeda, plural } from '../lib/formatos';
import { invocar } from '../lib/ponte';
import { enviar_agradecimento } from '../lib/whatsapp';
import { useAplicacao } from '../shell/contexto';
import { falhaQueFecha, useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';
import type { Cliente, Pagamento } from './tipos';
import { useGravacao } from './gravacao';
import { usePerguntaMarcadores } from './marcadores';
import { useEnviarRecibo } from './recibo';

type Base = 'vencimento' | 'hoje';

// The core's proposal for this client, today.
export interface PropostaRenovacao {
  cliente: Cliente;
  hoje: string;
  base: Base;
  propostas: Record<Base, string>;
  dias_atraso: number;
  valor: number;
  custo: number;
  forma: string;
  agradecer: boolean;
  modo: string;
  pode_avisar: boolean;
  usar_recibo: boolean;
  // What the renewal uses of its supplier's credits, and the balance before it.
  creditos: { fornecedor: number; usados: number; saldo: number; custo: number } | null;
}

export interface PropsDialogoRenovacao {
  id: number;
  aoFechar: () => void;
}

export function DialogoRenovacao({ id, aoFechar }: PropsDialogoRenovacao) {
  const { recarregar } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const perguntarMarcadores = usePerguntaMarcadores();
  const [proposta, setProposta] = useState<PropostaRenovacao | null>(null);
  const [valor, setValor] = useState(0);
  const [custo, setCusto] = useState(0);
  const [forma, setForma] = useState('pix');
  const [data, setData] = useState('');
  const [base, setBase] = useState<Base>('vencimento');
  const [vencimentoNovo, setVencimentoNovo] = useState('');
  const [observacao, setObservacao] = useState('');
  const [agradecer, setAgradecer] = useState(true);
  const { gravando, gravar } = useGravacao();
  const [pagamento, setPagamento] = useState<Pagamento | null>(null);
  const recibo = useEnviarRecibo();

  useLeitura(
    () => invocar('proposta_renovacao', { id }),
    (p) => {
      setProposta(p);
      setValor(p.valor);
      setCusto(p.custo);
      setForma(p.forma);
      setData(p.hoje);
      setBase(p.base);
      setVencimentoNovo(p.propostas[p.base]);
      setAgradecer(p.agradecer);
    },
    falhaQueFecha(erro_nao_tratado, aoFechar),
    [id],
  );

  if (!proposta) return null;
  const c = proposta.cliente;
  const copiar = proposta.modo === 'copiar';
  const agradecerEfetivo = agradecer && proposta.pode_avisar;

  // Switching the base replaces whatever date was typed with the new proposal.
  const escolherBase = (b: Base) => {
    setBase(b);
    setVencimentoNovo(proposta.propostas[b]);
  };

  const agradecerAgora = async (idPagamento: number) => {
    let aviso: string | null = null;
    const ok = await executar_e_avisar(async () => {
      aviso = (await enviar_agradecimento(idPagamento, perguntarMarcadores)).aviso;
    });
    // With receipts on, the thank-you's notice offers the receipt for the same chat.
    if (ok && aviso) avisar(aviso, 'ok', proposta?.usar_recibo ? recibo.acao(idPagamento) : undefined);
  };

  const confirmar = (e: FormEvent) => {
    e.preventDefault();
    if (!vencimentoNovo) {
      avisar('Informe o novo vencimento.', 'erro');
      return;
    }
    // The button stays disabled until the result view replaces the form.
    void gravar(async () => {
      let idPagamento = 0;
      const ok = await executar_e_avisar(async () => {
        idPagamento = await invocar('registrar_renovacao', {
          cliente: c.id,
          data,
          valor,
          custo,
          forma,
          vencimentoNovo,
          observacao: observacao.trim(),
        });
      });
      if (!ok) return;
      recarregar();
      let p: Pagamento | null = null;
      try {
        p = await invocar('buscar_pagamento', { id: idPagamento });
      } catch (erro) {
        erro_nao_tratado(erro);
      }
      if (!p) {
        // Recorded, but it can't be shown: the pages already show it.
        aoFechar();
        return;
      }
      setPagamento(p);
      if (agradecerEfetivo) void agradecerAgora(idPagamento);
    });
  };

  if (pagamento) {
    const textoWhats = copiar
      ? agradecer
        ? 'Copiar agradecimento de novo'
        : 'Copiar agradecimento'
      : agradecer
        ? 'Abrir agradecimento de novo'
        : 'Enviar agradecimento';
    const desfazer = async () => {
      const ok = await executar_e_avisar(
        () => desfazer_renovacao(pagamento.id, avisar),
        'Renovação desfeita. O vencimento voltou ao anterior.',
      );
      if (ok) {
        recarregar();
        aoFechar();
      }
    };
    return (
      <Modal titulo="Renovação registrada" aoFechar={aoFechar}>
        <div className="flex flex-col items-center text-center">
          <CircleCheck size={44} className="text-emerald-600" />
          <div className="mt-2 text-base font-semibold text-slate-900">{c.nome}</div>
          <p className="mt-1 text-slate-600">
            {formatar_moeda(pagamento.valor)} recebido · próximo vencimento{' '}
            <b className="text-slate-900">{formatar_data(pagamento.vencimento_novo)}</b>
          </p>
        </div>
        <div className="mx-auto mt-5 flex max-w-sm flex-col gap-2">
          {proposta.pode_avisar && (
            <button type="button" className="btn-whats" onClick={() => agradecerAgora(pagamento.id)}>
              <MessageCircle size={16} />
              {textoWhats}
            </button>
          )}
          {proposta.usar_recibo && (
            <button type="button" className="btn-secundario" onClick={() => recibo.enviar(pagamento.id)}>
              <Paperclip size={16} />
              Enviar recibo
            </button>
          )}
          {proposta.usar_recibo && (
            <button
              type="button"
              className="btn-secundario"
              onClick={async () => {
                // The folder it really went to: Documents may be in OneDrive or on another drive.
                let pasta = '';
                const ok = await executar_e_avisar(async () => {
                  const { caminho } = await invocar('gerar_recibo', { id: pagamento.id });
                  pasta = caminho.slice(0, Math.max(caminho.lastIndexOf('/'), caminho.lastIndexOf('\\')));
                });
                if (ok) avisar(`Recibo salvo em ${pasta}.`);
              }}
            >
              <FileText size={16} />
              Gerar recibo em PDF
            </button>
          )}
          <div className="grid grid-cols-2 gap-2">
            <button type="button" className="btn-perigo" onClick={desfazer}>
              Desfazer
            </button>
            <button type="button" className="btn-primario" autoFocus onClick={aoFechar}>
              Concluir
            </button>
          </div>
        </div>
      </Modal>
    );
  }

  const atraso = base === 'vencimento' && proposta.dias_atraso > 0;
  const botaoBase = (b: Base, texto: string) => (
    <button
      type="button"
      aria-pressed={base === b}
      className={`rounded-md border px-3 py-2 text-sm font-medium ${
        base === b
          ? 'border-marca-600 bg-marca-600 text-white'
          : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'
      }`}
      onClick={() => escolherBase(b)}
    >
      {texto}
    </button>
  );

  return (
    <Modal titulo="Confirmar renovação" aoFechar={aoFechar}>
      <form onSubmit={confirmar} className="space-y-4">
        <div className="flex items-start justify-between gap-4 rounded-lg border border-slate-200 bg-slate-50 px-4 py-3">
          <div className="min-w-0">
            <div className="truncate font-semibold text-slate-900" title={c.nome}>
              {c.nome}
            </div>
            <div className="text-xs text-slate-500">
              {c.plano ?? 'Sem plano'} · {rotulo_ciclo(c.ciclo_tipo, c.ciclo_qtd)}
              {c.fornecedor ? ` · ${c.fornecedor}` : ''}
            </div>
          </div>
          <div className="shrink-0 text-right">
            <div className="text-xs text-slate-500">Vencimento atual</div>
            <div className="font-medium text-slate-900">{formatar_data(c.vencimento)}</div>
            <div className="mt-1">
              <SeloSituacao cliente={c} />
            </div>
          </div>
        </div>

        <div className="grid grid-cols-3 gap-3">
          <CampoRotulado
            rotulo="Valor recebido"
            // The proposed amount of an overdue client with fees on says what it holds.
            // A fee marked for this renewal is said too: the renewal makes it the client's.
            dica={
              proposta.cliente.nova_mensalidade != null
                ? 'Nova mensalidade a partir desta renovação: ' + formatar_moeda(proposta.cliente.nova_mensalidade) + '.'
                : proposta.cliente.rotulo_valor_atualizado && valor === proposta.valor
                  ? 'Com multa e juros: ' + proposta.cliente.rotulo_valor_atualizado + '.'
                  : undefined
            }
          >
            <CampoDinheiro name="valor" valor={valor} aoMudar={setValor} />
          </CampoRotulado>
          <CampoRotulado rotulo="Forma de pagamento">
            <select className="campo" name="forma" value={forma} onChange={(e) => setForma(e.target.value)}>
              {formas_pagamento.map((f) => (
                <option key={f.chave} value={f.chave}>
                  {f.rotulo}
                </option>
              ))}
            </select>
          </CampoRotulado>
          <CampoRotulado rotulo="Data do pagamento">
            <CampoData name="data" required valor={data} aoMudar={setData} />
          </CampoRotulado>
        </div>

        <div>
          <span className="rotulo">Contar o novo período a partir de</span>
          <div className="flex flex-wrap gap-2">
            {botaoBase('vencimento', `Vencimento atual (${formatar_data(c.vencimento)})`)}
            {botaoBase('hoje', `Hoje (${formatar_data(proposta.hoje)})`)}
          </div>
          {atraso && (
            <p className="mt-2 text-xs text-amber-700">
              O cliente está {plural(proposta.dias_atraso, 'dia', 'dias')} atrasado. Contando do vencimento, o dia fixo é mantido e os
              dias de atraso já fazem parte do novo período.
            </p>
          )}
        </div>

        <div className="grid grid-cols-3 gap-3">
          <CampoRotulado rotulo="Novo vencimento">
            <CampoData name="vencimentoNovo" required valor={vencimentoNovo} aoMudar={setVencimentoNovo} />
          </CampoRotulado>
          <CampoRotulado rotulo="Custo do fornecedor" dica={'Lucro: ' + formatar_moeda(valor - custo)}>
            <CampoDinheiro name="custo" valor={custo} aoMudar={setCusto} />
          </CampoRotulado>
          <CampoRotulado rotulo="Observação">
            <input
              className="campo"
              name="observacao"
              value={observacao}
              onChange={(e) => setObservacao(e.target.value)}
            />
          </CampoRotulado>
        </div>

        {proposta.creditos && (
          <p
            className={proposta.creditos.saldo < proposta.creditos.usados ? 'text-amber-700' : 'text-slate-600'}
            data-creditos
          >
            {`Usa ${proposta.creditos.usados} crédito(s) do fornecedor (saldo: ${proposta.creditos.saldo}).`}
            {proposta.creditos.saldo < proposta.creditos.usados &&
              ' O saldo não basta: a renovação é registrada assim mesmo e o saldo fica negativo.'}{' '}
            {proposta.creditos.custo > 0 && arredondar(custo) !== proposta.creditos.custo && (
              <button type="button" className="link" onClick={() => setCusto(proposta.creditos!.custo)}>
                {'Usar o custo dos créditos (' + formatar_moeda(proposta.creditos.custo) + ')'}
              </button>
            )}
          </p>
        )}

        <label className={`flex items-center gap-2 ${proposta.pode_avisar ? 'text-slate-700' : 'text-slate-500'}`}>
          <input
            type="checkbox"
            name="agradecer"
            checked={agradecerEfetivo}
            disabled={!proposta.pode_avisar}
            onChange={(e) => setAgradecer(e.target.checked)}
          />
          {copiar ? 'Copiar mensagem de agradecimento para o WhatsApp' : 'Enviar mensagem de agradecimento pelo WhatsApp'}
          {!proposta.pode_avisar && <span>(cliente sem telefone)</span>}
        </label>

        <div className="flex flex-wrap items-center justify-between gap-3 border-t border-slate-200 pt-4">
          <p className="text-slate-600">
            Renova até <b className="text-slate-900">{formatar_data(vencimentoNovo)}</b> por{' '}
            <b className="text-slate-900">{formatar_moeda(valor)}</b>
          </p>
          <div className="flex gap-2">
            <button type="button" className="btn-secundario" onClick={aoFechar}>
              Cancelar
            </button>
            <button type="submit" className="btn-primario" autoFocus disabled={gravando}>
              Confirmar renovação
            </button>
          </div>
        </div>
      </form>
    </Modal>
  );
}
