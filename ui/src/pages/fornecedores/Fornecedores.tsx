import { useState } from 'react';
import { Coins, ListChecks, Power, Trash2, Truck } from 'lucide-react';
import { Cortado, Quantia } from '../../componentes';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { CelulaAcoes, CelulaNome, PaginaCadastro, useCadastro } from '../cadastros/PaginaCadastro';
import type { Fornecedor } from '../cadastros/tipos';
import { DialogoCreditos } from './DialogoCreditos';
import { FormularioFornecedor } from './FormularioFornecedor';

export function Fornecedores() {
  const { versao, navegar } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const [fornecedores, setFornecedores] = useState<Fornecedor[] | null>(null);
  const [creditosDe, setCreditosDe] = useState<Fornecedor | null>(null);
  const cadastro = useCadastro<Fornecedor>({
    ativar: 'ativar_fornecedor',
    desativar: 'desativar_fornecedor',
    excluir: 'excluir_fornecedor',
    excluido: 'Fornecedor excluído.',
  });

  useLeitura(() => invocar('listar_fornecedores'), setFornecedores, erro_nao_tratado, [versao, erro_nao_tratado]);

  const excluir = (f: Fornecedor) =>
    cadastro.excluir(f, {
      titulo: 'Excluir ' + f.nome,
      texto: 'Os clientes ligados a ele ficam sem fornecedor (o custo deles não muda). Pagamentos antigos continuam no faturamento.',
      acao: 'Excluir',
      perigo: true,
    });

  return (
    <PaginaCadastro
      titulo="Fornecedores"
      subtitulo="De quem você compra o serviço. O custo é sugerido no cadastro do cliente e entra no lucro."
      rotuloNovo="Novo fornecedor"
      aoNovo={cadastro.novo}
      acoes={
        // The panels' to-do list, once there is a supplier to have one.
        fornecedores != null &&
        fornecedores.length > 0 && (
          <button type="button" className="btn-secundario" onClick={() => navegar({ pagina: 'painel_fornecedor' })}>
            <ListChecks size={16} />
            Painel do fornecedor
          </button>
        )
      }
      vazio={{
        icone: Truck,
        texto: 'Nenhum fornecedor cadastrado. É opcional: use se você revende um serviço e quer acompanhar o lucro.',
        acao: 'Cadastrar fornecedor',
      }}
      itens={fornecedores}
      cabecalho={
        <>
          <th className="rounded-tl-lg" style={{ width: '60%' }}>
            Fornecedor
          </th>
          <th style={{ width: '40%' }}>Contato</th>
          <th className="text-right">Custo por renovação</th>
          <th className="text-right">Clientes ativos</th>
          <th className="w-px rounded-tr-lg text-right">Ações</th>
        </>
      }
      marcaDaLinha="data-fornecedor"
      linha={(f) => (
        <>
          <CelulaNome nome={f.nome} ativo={f.ativo} detalhe={f.observacao} />
          <td className="max-w-0">
            <Cortado texto={f.contato !== '' ? f.contato : '—'} />
          </td>
          <td className="text-right tabular-nums">
            <Quantia valor={f.custo} />
          </td>
          <td className="text-right tabular-nums">{f.clientes}</td>
          <CelulaAcoes
            aoEditar={() => cadastro.editar(f)}
            opcoes={[
              ...(f.por_creditos === 1 ? [{ rotulo: 'Créditos', icone: Coins, acao: () => setCreditosDe(f) }] : []),
              { rotulo: f.ativo ? 'Desativar' : 'Ativar', icone: Power, acao: () => void cadastro.alternar(f) },
              { rotulo: 'Excluir', icone: Trash2, perigo: true, acao: () => void excluir(f) },
            ]}
          />
        </>
      )}
      formulario={
        <>
          {cadastro.formulario && (
            <FormularioFornecedor
              fornecedor={cadastro.formulario.item}
              aoFechar={cadastro.fechar}
              aoSalvar={cadastro.salvo}
            />
          )}
          {creditosDe && <DialogoCreditos fornecedor={creditosDe} aoFechar={() => setCreditosDe(null)} />}
        </>
      }
    />
  );
}
