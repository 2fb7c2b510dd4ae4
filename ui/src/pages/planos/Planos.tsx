import { useEffect, useState } from 'react';
import { Layers, Pencil, Plus, Power, Trash2, Users } from 'lucide-react';
import { CabecalhoPagina, Cortado, EstadoVazio, MenuOpcoes, Quantia } from '../../componentes';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno } from '../../shell/retorno';
import type { Fornecedor } from '../fornecedores/tipos';
import { FormularioPlano } from './FormularioPlano';
import { SeloInativo } from './SeloInativo';
import type { Plano } from './tipos';

// No form, the empty form (new plan) or the form on one plan.
type Formulario = { plano: Plano | null } | null;

export function Planos() {
  const { versao, recarregar, navegar } = useAplicacao();
  const { confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [planos, setPlanos] = useState<Plano[] | null>(null);
  const [fornecedores, setFornecedores] = useState<Fornecedor[]>([]);
  const [formulario, setFormulario] = useState<Formulario>(null);

  useEffect(() => {
    let atual = true;
    Promise.all([invocar('listar_planos'), invocar('listar_fornecedores')])
      .then(([p, f]) => {
        if (!atual) return;
        setPlanos(p);
        setFornecedores(f);
      })
      .catch(erro_nao_tratado);
    return () => {
      atual = false;
    };
  }, [versao, erro_nao_tratado]);

  const novo = () => setFormulario({ plano: null });

  const verClientes = (p: Plano, filtro: 'ativos' | 'todos') =>
    navegar({ pagina: 'clientes', planoId: p.id, filtro });

  const alternar = async (p: Plano) => {
    if (await executar_e_avisar(() => invocar(p.ativo ? 'desativar_plano' : 'ativar_plano', { id: p.id }))) recarregar();
  };

  const excluir = async (p: Plano) => {
    let total: number;
    try {
      total = (await invocar('contar_clientes_do_plano', { id: p.id })).total;
    } catch (e) {
      erro_nao_tratado(e);
      return;
    }
    const sim = await confirmar({
      titulo: 'Excluir o plano ' + p.nome,
      texto:
        total > 0
          ? total +
            ' cliente(s) usam este plano e ficarão “Sem plano” (valor e vencimento continuam iguais). Se só não quer mais vender este plano, prefira Desativar.'
          : 'O plano será excluído. Os pagamentos antigos continuam no faturamento com o nome do plano.',
      acao: 'Excluir plano',
      perigo: true,
    });
    if (!sim) return;
    if (await executar_e_avisar(() => invocar('excluir_plano', { id: p.id }), 'Plano excluído.')) recarregar();
  };

  // The name gives way in a narrow column; the cost goes whole to the next line.
  const fornecedorPadrao = (p: Plano) => {
    const f = p.fornecedor_id == null ? undefined : fornecedores.find((x) => x.id === p.fornecedor_id);
    if (!f) return '—';
    return (
      <>
        <span className="inline-block max-w-full truncate align-bottom" title={f.nome}>
          {f.nome}
        </span>
        {' · '}
        <Quantia valor={f.custo} />
      </>
    );
  };

  return (
    <>
      <CabecalhoPagina
        titulo="Planos"
        subtitulo="O plano define valor e duração padrão. Ao cadastrar o cliente, eles vêm preenchidos e podem ser ajustados."
        acoes={
          <button type="button" className="btn-primario" onClick={novo}>
            <Plus size={16} />
            Novo plano
          </button>
        }
      />
      <div className="px-8 py-6">
        {planos != null && planos.length === 0 && (
          <EstadoVazio
            icone={Layers}
            texto="Nenhum plano cadastrado. Crie seus planos (ex.: Mensal, Trimestral, 25 dias) para vincular aos clientes."
            acao={
              <button type="button" className="btn-primario" onClick={novo}>
                Criar plano
              </button>
            }
          />
        )}
        {planos != null && planos.length > 0 && (
          <>
            <div className="cartao @container">
              <table className="tabela tabela-compacta">
                <thead>
                  <tr>
                    <th className="rounded-tl-lg" style={{ width: '60%' }}>Plano</th>
                    <th>Duração</th>
                    <th className="text-right">Valor</th>
                    <th className="text-right">Equivale/mês</th>
                    <th style={{ width: '40%' }}>Fornecedor padrão</th>
                    <th className="text-right">Clientes ativos</th>
                    <th className="text-right">Receita/mês</th>
                    <th className="w-px rounded-tr-lg text-right">Ações</th>
                  </tr>
                </thead>
                <tbody>
                  {planos.map((p) => (
                    <tr key={p.id} className={p.ativo ? undefined : 'opacity-55'} data-plano={p.id}>
                      <td className="max-w-0">
                        <div className="flex min-w-0 items-center">
                          <span className="truncate font-medium text-slate-900" title={p.nome}>
                            {p.nome}
                          </span>
                          {!p.ativo && <SeloInativo />}
                        </div>
                        {p.descricao !== '' && <Cortado texto={p.descricao} className="mt-0.5 text-xs text-slate-500" />}
                      </td>
                      <td className="whitespace-nowrap">{p.rotulo_ciclo}</td>
                      <td className="text-right tabular-nums">
                        <Quantia valor={p.valor} />
                      </td>
                      <td className="text-right text-slate-500 tabular-nums">
                        <Quantia valor={p.equivalente_mensal} />
                      </td>
                      <td className="max-w-0">
                        {fornecedorPadrao(p)}
                      </td>
                      <td className="text-right">
                        <button
                          type="button"
                          className="link tabular-nums"
                          onClick={() => verClientes(p, 'ativos')}
                        >
                          {p.clientes}
                        </button>
                      </td>
                      <td className="text-right tabular-nums">
                        <Quantia valor={p.receita_mensal} />
                      </td>
                      <td>
                        <div className="flex items-center justify-end gap-1">
                          <button
                            type="button"
                            className="btn-icone"
                            title="Editar"
                            aria-label="Editar"
                            onClick={() => setFormulario({ plano: p })}
                          >
                            <Pencil size={16} />
                          </button>
                          <MenuOpcoes
                            opcoes={[
                              { rotulo: 'Ver clientes', icone: Users, acao: () => verClientes(p, 'todos') },
                              { rotulo: p.ativo ? 'Desativar' : 'Ativar', icone: Power, acao: () => void alternar(p) },
                              { rotulo: 'Excluir', icone: Trash2, perigo: true, acao: () => void excluir(p) },
                            ]}
                          />
                        </div>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
            <p className="mt-3 text-xs text-slate-500">
              {
                '“Equivale/mês” converte cada plano para 30 dias, para comparar planos de durações diferentes. A receita/mês considera o valor do plano; clientes com valor personalizado aparecem certinhos no Faturamento.'
              }
            </p>
          </>
        )}
      </div>
      {formulario && (
        <FormularioPlano
          plano={formulario.plano}
          fornecedores={fornecedores}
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
