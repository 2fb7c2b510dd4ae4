import { useState } from 'react';
import { FileText } from 'lucide-react';
import { EstadoVazio, Modal } from '../../componentes';
import { formatar_data } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { falhaQueFecha, useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { periodo } from './ConciliarExtrato';
import type { ExtratoImportado } from './tipos';

// "Extratos importados": every statement conciliated, newest first, each undone by its
// own button.
export function ExtratosImportados({ aoFechar }: { aoFechar: () => void }) {
  const { versao, recarregar } = useAplicacao();
  const { executar_e_avisar, confirmar, erro_nao_tratado } = useRetorno();
  const [lista, setLista] = useState<ExtratoImportado[] | null>(null);

  useLeitura(() => invocar('listar_extratos'), setLista, falhaQueFecha(erro_nao_tratado, aoFechar), [versao]);

  const desfazer = async (e: ExtratoImportado) => {
    const sim = await confirmar({
      titulo: 'Desfazer ' + e.arquivo,
      texto:
        'As ' + e.renovados + ' renovação(ões) feitas com este extrato serão desfeitas, pelas mesmas regras de desfazer uma renovação. Os lançamentos poderão ser conciliados de novo.',
      acao: 'Desfazer',
      perigo: true,
    });
    if (!sim) return;
    if (
      await executar_e_avisar(
        () => invocar('desfazer_conciliacao', { extrato: e.id }),
        'Renovações do extrato desfeitas. Os vencimentos voltaram aos anteriores.',
      )
    )
      recarregar();
  };

  return (
    <Modal titulo="Extratos importados" aoFechar={aoFechar} largura="min(60rem, 96vw)">
      {lista && lista.length === 0 ? (
        <EstadoVazio icone={FileText} texto="Nenhum extrato conciliado ainda." />
      ) : (
        <table className="tabela" data-extratos>
          <thead>
            <tr>
              <th>Arquivo</th>
              <th>Banco</th>
              <th>Período</th>
              <th>Importado em</th>
              <th className="text-right">Renovados</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {(lista ?? []).map((e) => (
              <tr key={e.id} data-extrato={e.id}>
                <td className="w-full max-w-0 truncate" title={e.arquivo}>
                  {e.arquivo}
                </td>
                <td className="whitespace-nowrap">{e.banco}</td>
                <td className="whitespace-nowrap">{periodo(e.inicio, e.fim)}</td>
                <td className="whitespace-nowrap">
                  {formatar_data(e.importado_em.slice(0, 10)) + ' ' + e.importado_em.slice(11, 16)}
                </td>
                <td className="text-right tabular-nums">{e.renovados}</td>
                <td className="text-right whitespace-nowrap">
                  {e.desfeito_em ? (
                    <span className="text-xs text-slate-500">Desfeito</span>
                  ) : (
                    e.renovados > 0 && (
                      <button type="button" className="btn-perigo px-2.5 py-1 text-xs" onClick={() => desfazer(e)}>
                        Desfazer
                      </button>
                    )
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Modal>
  );
}
