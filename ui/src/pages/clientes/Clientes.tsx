import { useEffect, useState } from 'react';
import { Plus } from 'lucide-react';
import { CabecalhoPagina, SeloSituacao } from '../../componentes';
import { useClientes } from '../../clientes/acoes';
import type { Cliente } from '../../clientes/tipos';
import { formatar_data } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno } from '../../shell/retorno';

export interface PropsClientes {
  filtroInicial?: string;
  planoInicial?: number;
}

// A plain list of the clients; a row opens the client's panel.
export function Clientes(_props: PropsClientes) {
  const { versao } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const acoes = useClientes();
  const [clientes, setClientes] = useState<Cliente[] | null>(null);

  useEffect(() => {
    invocar<Cliente[]>('listar_clientes').then(setClientes, erro_nao_tratado);
  }, [versao, erro_nao_tratado]);

  return (
    <>
      <CabecalhoPagina
        titulo="Clientes"
        acoes={
          <button type="button" className="btn-primario" onClick={acoes.novoCliente}>
            <Plus size={16} />
            Novo cliente
          </button>
        }
      />
      <div className="px-8 py-6">
        {clientes && clientes.length > 0 && (
          <div className="cartao overflow-hidden">
            <table className="tabela">
              <thead>
                <tr>
                  <th>Nome</th>
                  <th>Vencimento</th>
                  <th>Situação</th>
                </tr>
              </thead>
              <tbody>
                {clientes.map((c) => (
                  <tr key={c.id} className="cursor-pointer hover:bg-slate-50" onClick={() => acoes.historico(c.id)}>
                    <td className="font-medium text-slate-900">{c.nome}</td>
                    <td>{formatar_data(c.vencimento)}</td>
                    <td>
                      <SeloSituacao cliente={c} />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </div>
    </>
  );
}
