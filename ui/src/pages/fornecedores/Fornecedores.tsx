import { useEffect, useState } from 'react';
import { Pencil, Plus, Power, Trash2, Truck } from 'lucide-react';
import { CabecalhoPagina, Cortado, EstadoVazio, MenuOpcoes, Quantia } from '../../componentes';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno } from '../../shell/retorno';
import { SeloInativo } from '../planos/SeloInativo';
import { FormularioFornecedor } from './FormularioFornecedor';
import type { Fornecedor } from './tipos';

// No form, the empty form (new supplier) or the form on one supplier.
type Formulario = { fornecedor: Fornecedor | null } | null;

export function Fornecedores() {
  const { versao, recarregar } = useAplicacao();
  const { confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [fornecedores, setFornecedores] = useState<Fornecedor[] | null>(null);
  const [formulario, setFormulario] = useState<Formulario>(null);

  useEffect(() => {
    let atual = true;
    invocar('listar_fornecedores')
      .then((f) => {
        if (atual) setFornecedores(f);
      })
      .catch(erro_nao_tratado);
    return () => {
      atual = false;
    };
  }, [versao, erro_nao_tratado]);

  const novo = () => setFormulario({ fornecedor: null });

  const alternar = async (f: Fornecedor) => {
    if (await executar_e_avisar(() => invocar(f.ativo ? 'desativar_fornecedor' : 'ativar_fornecedor', { id: f.id })))
      recarregar();
  };

  const excluir = async (f: Fornecedor) => {
    const sim = await confirmar({
      titulo: 'Excluir ' + f.nome,
      texto: 'Os clientes ligados a ele ficam sem fornecedor (o custo deles não muda). Pagamentos antigos continuam no faturamento.',
      acao: 'Excluir',
      perigo: true,
    });
    if (!sim) return;
    if (await executar_e_avisar(() => invocar('excluir_fornecedor', { id: f.id }), 'Fornecedor excluído.')) recarregar();
  };

  return (
    <>
      <CabecalhoPagina
        titulo="Fornecedores"
        subtitulo="De quem você compra o serviço. O custo é sugerido no cadastro do cliente e entra no lucro."
        acoes={
          <button type="button" className="btn-primario" onClick={novo}>
            <Plus size={16} />
            Novo fornecedor
          </button>
        }
      />
      <div className="px-8 py-6">
        {fornecedores != null && fornecedores.length === 0 && (
          <EstadoVazio
            icone={Truck}
            texto="Nenhum fornecedor cadastrado. É opcional: use se você revende um serviço e quer acompanhar o lucro."
            acao={
              <button type="button" className="btn-primario" onClick={novo}>
                Cadastrar fornecedor
              </button>
            }
          />
        )}
        {fornecedores != null && fornecedores.length > 0 && (
          <div className="cartao @container">
            <table className="tabela tabela-compacta">
              <thead>
                <tr>
                  <th className="rounded-tl-lg" style={{ width: '60%' }}>
                    Fornecedor
                  </th>
                  <th style={{ width: '40%' }}>Contato</th>
                  <th className="text-right">Custo por renovação</th>
                  <th className="text-right">Clientes ativos</th>
                  <th className="w-px rounded-tr-lg text-right">Ações</th>
                </tr>
              </thead>
              <tbody>
                {fornecedores.map((f) => (
                  <tr key={f.id} className={f.ativo ? undefined : 'opacity-55'} data-fornecedor={f.id}>
                    <td className="max-w-0">
                      <div className="flex min-w-0 items-center">
                        <span className="truncate font-medium text-slate-900" title={f.nome}>
                          {f.nome}
                        </span>
                        {!f.ativo && <SeloInativo />}
                      </div>
                      {f.observacao !== '' && <Cortado texto={f.observacao} className="mt-0.5 text-xs text-slate-500" />}
                    </td>
                    <td className="max-w-0">
                      <Cortado texto={f.contato !== '' ? f.contato : '—'} />
                    </td>
                    <td className="text-right tabular-nums">
                      <Quantia valor={f.custo} />
                    </td>
                    <td className="text-right tabular-nums">{f.clientes}</td>
                    <td>
                      <div className="flex items-center justify-end gap-1">
                        <button
                          type="button"
                          className="btn-icone"
                          title="Editar"
                          aria-label="Editar"
                          onClick={() => setFormulario({ fornecedor: f })}
                        >
                          <Pencil size={16} />
                        </button>
                        <MenuOpcoes
                          opcoes={[
                            { rotulo: f.ativo ? 'Desativar' : 'Ativar', icone: Power, acao: () => void alternar(f) },
                            { rotulo: 'Excluir', icone: Trash2, perigo: true, acao: () => void excluir(f) },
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
      {formulario && (
        <FormularioFornecedor
          fornecedor={formulario.fornecedor}
          aoFechar={() => setFormulario(null)}
          aoSalvar={() => {
            recarregar();
            setFormulario(null);
          }}
        />
      )}
    </>
  );
}
