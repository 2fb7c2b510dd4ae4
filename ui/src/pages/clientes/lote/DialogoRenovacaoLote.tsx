import { useState, type FormEvent } from 'react';
import { CampoData, CampoDinheiro, CampoRotulado, Modal } from '../../../componentes';
import { useGravacao } from '../../../clientes/gravacao';
import { formas_pagamento } from '../../../lib/ciclo';
import { formatar_data, formatar_moeda, plural } from '../../../lib/formatos';
import { invocar } from '../../../lib/ponte';
import { useAplicacao } from '../../../shell/contexto';
import { falhaQueFecha, useLeitura } from '../../../shell/leitura';
import { useRetorno } from '../../../shell/retorno';
import { desfazer_lote } from './desfazerLote';

type Base = 'vencimento' | 'hoje';

// The fine and interest inside the proposed amount, in centavos.
const encargos = (i: ItemPropostaLote) => Math.round(i.valor * 100) - Math.round(i.mensalidade * 100);

export interface ItemPropostaLote {
  id: number;
  nome: string;
  vencimento: string;
  propostas: Record<Base, string>;
  dias_atraso: number;
  valor: number;
  mensalidade: number; // valor without fine and interest
  custo: number;
}

export interface PropostasLote {
  hoje: string;
  base: Base;
  forma: string;
  itens: ItemPropostaLote[];
}

interface Item extends ItemPropostaLote {
  valorRecebido: number;
  vencimentoNovo: string;
}

export interface PropsDialogoRenovacaoLote {
  ids: number[];
  aoFechar: () => void;
  // After the renewals were recorded.
  aoRenovar: () => void;
}

// The same date, form and base for all; each client's amount and new due date as
// proposed for it, each editable. Recorded all together or not at all.
export function DialogoRenovacaoLote({ ids, aoFechar, aoRenovar }: PropsDialogoRenovacaoLote) {
  const { recarregar } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [proposta, setProposta] = useState<PropostasLote | null>(null);
  const [itens, setItens] = useState<Item[]>([]);
  const [forma, setForma] = useState('pix');
  const [data, setData] = useState('');
  const [base, setBase] = useState<Base>('vencimento');
  const [observacao, setObservacao] = useState('');
  const { gravando, gravar } = useGravacao();

  useLeitura(
    () => invocar('propostas_renovacao_lote', { ids }),
    (p) => {
      setProposta(p);
      setForma(p.forma);
      setData(p.hoje);
      setBase(p.base);
      setItens(p.itens.map((i) => ({ ...i, valorRecebido: i.valor, vencimentoNovo: i.propostas[p.base] })));
    },
    falhaQueFecha(erro_nao_tratado, aoFechar),
    [ids],
  );

  if (!proposta) return null;

  // Switching the base replaces every date typed with the new proposals.
  const escolherBase = (b: Base) => {
    setBase(b);
    setItens((lista) => lista.map((i) => ({ ...i, vencimentoNovo: i.propostas[b] })));
  };
  const mudar = (k: number, mudanca: Partial<Item>) =>
    setItens((lista) => lista.map((i, j) => (j === k ? { ...i, ...mudanca } : i)));

  const total = itens.reduce((s, i) => s + i.valorRecebido, 0);
  const totalEncargos = itens.reduce((s, i) => s + encargos(i), 0);
  const n = itens.length;

  const confirmar = (e: FormEvent) => {
    e.preventDefault();
    const semData = itens.find((i) => !i.vencimentoNovo);
    if (semData) {
      avisar(`${semData.nome}: informe o novo vencimento.`, 'erro');
      return;
    }
    void gravar(async () => {
      let lote = 0;
      const ok = await executar_e_avisar(async () => {
        const r = await invocar('renovar_lote', {
          data,
          forma,
          observacao: observacao.trim(),
          itens: itens.map((i) => ({
            cliente: i.id,
            valor: i.valorRecebido,
            custo: i.custo,
            vencimentoNovo: i.vencimentoNovo,
          })),
        });
        lote = r.lote;
      });
      if (!ok) return;
      recarregar();
      aoRenovar();
      aoFechar();
      avisar(`${n} renovação(ões) registrada(s), ${formatar_moeda(total)} no total.`, 'ok', {
        rotulo: 'Desfazer',
            desfaz: true,
        fazer: () =>
          void executar_e_avisar(() => desfazer_lote(lote, avisar)).then((feito) => feito && recarregar()),
      });
    });
  };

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
    <Modal
      titulo={`Renovar ${n} cliente(s)`}
      largura="52rem"
      aoFechar={aoFechar}
      rodape={
        <div className="flex items-center justify-between gap-3">
          <span className="text-sm text-slate-600">
            Total: <b className="text-slate-900 tabular-nums">{formatar_moeda(total)}</b>
          </span>
          <div className="flex gap-2">
            <button type="button" className="btn-secundario" onClick={aoFechar}>
              Cancelar
            </button>
            <button type="submit" form="renovacao-lote" className="btn-primario" disabled={gravando || n === 0}>
              Renovar {n} cliente(s)
            </button>
          </div>
        </div>
      }
    >
      <form id="renovacao-lote" onSubmit={confirmar} className="space-y-4">
        <p className="text-sm text-slate-600">
          Registra um pagamento para cada um dos {n} cliente(s) e move o vencimento de cada um. Tudo fica registrado
          de uma vez, e o aviso que aparece depois permite desfazer tudo.
        </p>
        <div className="grid grid-cols-3 gap-3">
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
          <CampoRotulado rotulo="Observação">
            <input
              className="campo"
              name="observacao"
              value={observacao}
              onChange={(e) => setObservacao(e.target.value)}
            />
          </CampoRotulado>
        </div>
        <div>
          <span className="rotulo">Contar o novo período a partir de</span>
          <div className="flex flex-wrap gap-2">
            {botaoBase('vencimento', 'Vencimento atual de cada um')}
            {botaoBase('hoje', `Hoje (${formatar_data(proposta.hoje)})`)}
          </div>
        </div>
        {totalEncargos > 0 && (
          <p className="text-sm text-slate-600" data-encargos>
            Os valores dos vencidos já incluem multa e juros ({formatar_moeda(totalEncargos / 100)} no total).
          </p>
        )}
        <table className="tabela tabela-compacta">
          <thead>
            <tr>
              <th>Cliente</th>
              <th style={{ width: '9rem' }}>Vencimento atual</th>
              <th style={{ width: '11rem' }}>Valor recebido</th>
              <th style={{ width: '11rem' }}>Novo vencimento</th>
            </tr>
          </thead>
          <tbody>
            {itens.map((i, k) => (
              <tr key={i.id} data-cliente={i.id}>
                <td className="max-w-0 truncate font-medium text-slate-900" title={i.nome}>
                  {i.nome}
                </td>
                <td className="whitespace-nowrap tabular-nums">
                  {formatar_data(i.vencimento)}
                  {i.dias_atraso > 0 && (
                    <span className="block text-xs text-amber-700">{plural(i.dias_atraso, 'dia', 'dias')} de atraso</span>
                  )}
                </td>
                <td>
                  <CampoDinheiro
                    name={`valor-${i.id}`}
                    aria-label={`Valor recebido de ${i.nome}`}
                    valor={i.valorRecebido}
                    aoMudar={(v) => mudar(k, { valorRecebido: v })}
                  />
                </td>
                <td>
                  <CampoData
                    name={`vencimento-${i.id}`}
                    aria-label={`Novo vencimento de ${i.nome}`}
                    required
                    valor={i.vencimentoNovo}
                    aoMudar={(v) => mudar(k, { vencimentoNovo: v })}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </form>
    </Modal>
  );
}
