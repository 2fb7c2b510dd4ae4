import { useEffect, useState } from 'react';
import { Ban, Clock, MessageCircle, Pause, Pencil, Play, Plus, RotateCw, Trash2 } from 'lucide-react';
import { CabecalhoPagina, MenuOpcoes, SeloSituacao } from '../../componentes';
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

// A plain list of the clients with their actions; a row opens the client's panel.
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
                  <th />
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
                    <td onClick={(e) => e.stopPropagation()}>
                      <div className="flex items-center justify-end gap-1">
                        {c.situacao === 'ativo' ? (
                          <>
                            <button
                              type="button"
                              className="btn-icone text-emerald-600"
                              title={
                                c.pode_avisar
                                  ? 'WhatsApp: ' + c.situacao_vencimento.rotulo.toLowerCase()
                                  : 'Cliente sem telefone'
                              }
                              disabled={!c.pode_avisar}
                              onClick={() => acoes.whatsapp(c)}
                            >
                              <MessageCircle size={16} />
                            </button>
                            <button
                              type="button"
                              className="btn-secundario px-2.5 py-1 text-xs"
                              onClick={() => acoes.renovar(c.id)}
                            >
                              <RotateCw size={14} />
                              Renovar
                            </button>
                          </>
                        ) : (
                          <button
                            type="button"
                            className="btn-secundario px-2.5 py-1 text-xs"
                            onClick={() => acoes.reativar(c.id)}
                          >
                            <Play size={14} />
                            Reativar
                          </button>
                        )}
                        <MenuOpcoes
                          opcoes={[
                            { rotulo: 'Editar', icone: Pencil, acao: () => acoes.editarCliente(c.id) },
                            { rotulo: 'Histórico', icone: Clock, acao: () => acoes.historico(c.id) },
                            c.situacao === 'ativo' && { rotulo: 'Pausar', icone: Pause, acao: () => acoes.pausar(c) },
                            c.situacao !== 'cancelado' && {
                              rotulo: 'Cancelar',
                              icone: Ban,
                              acao: () => acoes.cancelar(c),
                            },
                            { rotulo: 'Excluir', icone: Trash2, acao: () => acoes.excluir(c), perigo: true },
                          ]}
                        />
                      </div>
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
