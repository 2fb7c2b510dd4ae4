import { Layers, Power, Trash2, Users } from 'lucide-react';
import { Quantia } from '../../componentes';
import { formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno } from '../../shell/retorno';
import { usePlanosEFornecedores } from '../cadastros/leitura';
import { CelulaAcoes, CelulaNome, PaginaCadastro, useCadastro } from '../cadastros/PaginaCadastro';
import type { PlanoDaLista } from '../cadastros/tipos';
import { FormularioPlano } from './FormularioPlano';

export function Planos() {
  const { navegar } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const { planos, fornecedores } = usePlanosEFornecedores();
  const cadastro = useCadastro<PlanoDaLista>({
    ativar: 'ativar_plano',
    desativar: 'desativar_plano',
    excluir: 'excluir_plano',
    excluido: 'Plano excluído.',
  });

  const verClientes = (p: PlanoDaLista, filtro: 'ativos' | 'todos') =>
    navegar({ pagina: 'clientes', planoId: p.id, filtro });

  const excluir = async (p: PlanoDaLista) => {
    let total: number;
    try {
      total = (await invocar('contar_clientes_do_plano', { id: p.id })).total;
    } catch (e) {
      erro_nao_tratado(e);
      return;
    }
    await cadastro.excluir(p, {
      titulo: 'Excluir o plano ' + p.nome,
      texto:
        total > 0
          ? total +
            ' cliente(s) usam este plano e ficarão “Sem plano” (valor e vencimento continuam iguais). Se só não quer mais vender este plano, prefira Desativar.'
          : 'O plano será excluído. Os pagamentos antigos continuam no faturamento com o nome do plano.',
      acao: 'Excluir plano',
      perigo: true,
    });
  };

  // The name gives way in a narrow column; the cost goes whole to the next line.
  const fornecedorPadrao = (p: PlanoDaLista) => {
    const f = p.fornecedor_id == null ? undefined : fornecedores.find((x) => x.id === p.fornecedor_id);
    if (!f) return '—';
    return (
      <>
        <span className="block max-w-full truncate" title={f.nome}>
          {f.nome}
        </span>
        <span className="sr-only"> · </span>
        <span className="block text-xs whitespace-nowrap text-slate-500">
          <Quantia valor={f.custo} />
        </span>
      </>
    );
  };

  return (
    <PaginaCadastro
      titulo="Planos"
      subtitulo="O plano define valor e duração padrão. Ao cadastrar o cliente, eles vêm preenchidos e podem ser ajustados."
      rotuloNovo="Novo plano"
      aoNovo={cadastro.novo}
      vazio={{
        icone: Layers,
        texto: 'Nenhum plano cadastrado. Crie seus planos (ex.: Mensal, Trimestral, 25 dias) para vincular aos clientes.',
        acao: 'Criar plano',
      }}
      itens={planos}
      cabecalho={
        <>
          <th className="rounded-tl-lg" style={{ width: '60%' }}>Plano</th>
          {/* In a narrow card duration and monthly equivalent go under the value, so names keep room. */}
          <th className="@max-[60rem]:hidden">Duração</th>
          <th className="text-right">Valor</th>
          <th className="text-right @max-[60rem]:hidden">Equivale/mês</th>
          <th style={{ width: '40%' }}>Fornecedor padrão</th>
          <th className="text-right">Clientes ativos</th>
          <th className="text-right">Receita/mês</th>
          <th className="w-px rounded-tr-lg text-right">Ações</th>
        </>
      }
      marcaDaLinha="data-plano"
      linha={(p) => (
        <>
          <CelulaNome nome={p.nome} ativo={p.ativo} detalhe={p.descricao} />
          <td className="whitespace-nowrap @max-[60rem]:hidden">{p.rotulo_ciclo}</td>
          {/* The second line (duration and monthly equivalent) is drawn only in a narrow card. */}
          <td
            className="text-right whitespace-nowrap tabular-nums @max-[60rem]:after:block @max-[60rem]:after:text-xs @max-[60rem]:after:text-slate-500 @max-[60rem]:after:content-[attr(data-segunda-linha)]"
            data-segunda-linha={
              p.rotulo_ciclo + (p.equivalente_mensal !== p.valor ? ' · ' + formatar_moeda(p.equivalente_mensal) + '/mês' : '')
            }
          >
            <Quantia valor={p.valor} />
            {p.por_tela === 1 && <span className="block text-xs text-slate-500">por tela</span>}
          </td>
          <td className="text-right text-slate-500 tabular-nums @max-[60rem]:hidden">
            <Quantia valor={p.equivalente_mensal} />
          </td>
          <td className="max-w-0">{fornecedorPadrao(p)}</td>
          <td className="text-right">
            <button type="button" className="link tabular-nums" onClick={() => verClientes(p, 'ativos')}>
              {p.clientes}
            </button>
          </td>
          <td className="text-right whitespace-nowrap tabular-nums">
            <Quantia valor={p.receita_mensal} />
          </td>
          <CelulaAcoes
            aoEditar={() => cadastro.editar(p)}
            opcoes={[
              { rotulo: 'Ver clientes', icone: Users, acao: () => verClientes(p, 'todos') },
              { rotulo: p.ativo ? 'Desativar' : 'Ativar', icone: Power, acao: () => void cadastro.alternar(p) },
              { rotulo: 'Excluir', icone: Trash2, perigo: true, acao: () => void excluir(p) },
            ]}
          />
        </>
      )}
      rodape={
        <p className="mt-3 text-xs text-slate-500">
          {
            '“Equivale/mês” converte cada plano para 30 dias, para comparar planos de durações diferentes. A receita/mês considera o valor do plano; clientes com valor personalizado aparecem certinhos no Faturamento.'
          }
        </p>
      }
      formulario={
        cadastro.formulario && (
          <FormularioPlano
            plano={cadastro.formulario.item}
            fornecedores={fornecedores}
            aoFechar={cadastro.fechar}
            aoSalvar={cadastro.salvo}
          />
        )
      }
    />
  );
}
