import { useState, type FormEvent } from 'react';
import { Trash2 } from 'lucide-react';
import { CampoData, CampoDinheiro, CampoRotulado, Modal } from '../../componentes';
import { formatar_data, formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import type { CreditosFornecedor, Fornecedor } from '../cadastros/tipos';

export interface PropsDialogoCreditos {
  fornecedor: Fornecedor;
  aoFechar: () => void;
}

function Fato({ rotulo, valor, detalhe }: { rotulo: string; valor: string; detalhe: string }) {
  return (
    <div className="min-w-0 rounded-lg border border-slate-200 px-3 py-2.5" data-fato={rotulo}>
      <div className="text-xs text-slate-500">{rotulo}</div>
      <div className="font-semibold break-words text-slate-900">{valor}</div>
      <div className="mt-0.5 text-xs text-slate-500">{detalhe}</div>
    </div>
  );
}

// The balance of a supplier that sells credits, its purchases and uses, and a new purchase.
export function DialogoCreditos({ fornecedor, aoFechar }: PropsDialogoCreditos) {
  const { versao, recarregar } = useAplicacao();
  const { executar_e_avisar, erro_nao_tratado, confirmar } = useRetorno();
  const [dados, setDados] = useState<CreditosFornecedor | null>(null);
  const [data, setData] = useState<string | null>(null);
  const [quantidade, setQuantidade] = useState('');
  const [valor, setValor] = useState(0);

  useLeitura(
    () => invocar('creditos_fornecedor', { fornecedor: fornecedor.id }),
    (d) => {
      setDados(d);
      setData((atual) => atual ?? d.hoje);
    },
    erro_nao_tratado,
    [
      versao,
      fornecedor.id,
    ],
  );

  const comprar = async (e: FormEvent) => {
    e.preventDefault();
    const q = quantidade.trim();
    const ok = await executar_e_avisar(
      () =>
        invocar('registrar_compra_creditos', {
          fornecedor: fornecedor.id,
          data: data ?? '',
          quantidade: /^\d+$/.test(q) ? Number(q) : 0,
          valor,
        }),
      'Compra de créditos registrada.',
    );
    if (ok) {
      setQuantidade('');
      setValor(0);
      recarregar();
    }
  };

  const excluir = async (id: number, quantos: number) => {
    const sim = await confirmar({
      titulo: 'Excluir compra de créditos',
      texto: `Excluir a compra de ${quantos} crédito(s)? O saldo diminui.`,
      acao: 'Excluir',
      perigo: true,
    });
    if (sim && (await executar_e_avisar(() => invocar('excluir_compra_creditos', { id }), 'Compra excluída.')))
      recarregar();
  };

  return (
    <Modal titulo={'Créditos de ' + fornecedor.nome} largura="44rem" aoFechar={aoFechar}>
      {dados && data != null && (
        <div className="space-y-4">
          <div className="grid grid-cols-3 gap-3">
            <Fato
              rotulo="Saldo"
              valor={dados.saldo + ' crédito(s)'}
              detalhe={dados.saldo < 0 ? 'Renovações sem crédito: compre para cobrir.' : '1 crédito = 30 dias de uma tela'}
            />
            <Fato rotulo="Custo médio" valor={formatar_moeda(dados.custo_medio)} detalhe="por crédito comprado" />
            <Fato
              rotulo="Dura"
              valor={dados.dias_restantes == null ? '—' : dados.dias_restantes + ' dia(s)'}
              detalhe={dados.dias_restantes == null ? 'Sem uso nos últimos 30 dias' : 'no ritmo dos últimos 30 dias'}
            />
          </div>

          <form onSubmit={comprar} className="rounded-lg border border-slate-200 bg-slate-50 p-3">
            <div className="titulo-secao mb-2">Registrar compra</div>
            <div className="grid grid-cols-[minmax(0,1fr)_minmax(0,1fr)_minmax(0,1fr)_auto] items-end gap-3">
              <CampoRotulado rotulo="Data">
                <CampoData name="data" valor={data ?? ''} aoMudar={setData} />
              </CampoRotulado>
              <CampoRotulado rotulo="Quantidade">
                <input
                  name="quantidade"
                  className="campo"
                  inputMode="numeric"
                  value={quantidade}
                  onChange={(e) => setQuantidade(e.target.value)}
                />
              </CampoRotulado>
              <CampoRotulado rotulo="Valor pago">
                <CampoDinheiro name="valor" valor={valor} aoMudar={setValor} />
              </CampoRotulado>
              <button type="submit" className="btn-primario">
                Registrar
              </button>
            </div>
          </form>

          {dados.movimentos.length === 0 ? (
            <p className="text-sm text-slate-500">Nenhuma compra ou uso de créditos.</p>
          ) : (
            <div className="max-h-64 overflow-y-auto rounded-lg border border-slate-200">
              <table className="tabela w-full text-sm">
                <thead>
                  <tr>
                    <th>Data</th>
                    <th>Movimento</th>
                    <th className="text-right">Créditos</th>
                    <th className="text-right">Valor</th>
                    <th className="w-px text-right">Ações</th>
                  </tr>
                </thead>
                <tbody>
                  {dados.movimentos.map((m) => (
                    <tr key={m.id} data-movimento={m.id}>
                      <td className="whitespace-nowrap">{formatar_data(m.data)}</td>
                      <td className="max-w-0 truncate" title={m.cliente_nome || undefined}>
                        {m.quantidade > 0 ? 'Compra' : 'Renovação · ' + m.cliente_nome}
                      </td>
                      <td className="text-right tabular-nums">{m.quantidade > 0 ? '+' + m.quantidade : m.quantidade}</td>
                      <td className="text-right tabular-nums">{m.quantidade > 0 ? formatar_moeda(m.valor) : '—'}</td>
                      <td className="text-right">
                        {m.pagamento_id == null && (
                          <button
                            type="button"
                            className="btn-icone"
                            title="Excluir compra"
                            aria-label="Excluir compra"
                            onClick={() => void excluir(m.id, m.quantidade)}
                          >
                            <Trash2 size={16} />
                          </button>
                        )}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
      )}
    </Modal>
  );
}
