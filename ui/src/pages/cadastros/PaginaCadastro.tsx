import { useState, type ComponentType, type ReactNode } from 'react';
import { Pencil, Plus } from 'lucide-react';
import { CabecalhoPagina, Cortado, EstadoVazio, MenuOpcoes } from '../../componentes';
import type { OpcaoMenu } from '../../componentes/MenuOpcoes';
import { invocar } from '../../lib/ponte';
import type { NomeOperacao } from '../../lib/operacoes';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno, type PedidoConfirmacao } from '../../shell/retorno';
import { SeloInativo } from './SeloInativo';

// The shape the Planos and Fornecedores pages share: a header with the button for a new
// row, an empty state, a table of rows that can be edited, switched off and deleted,
// and the form window.

interface Cadastro {
  id: number;
  ativo: number;
}

type OperacaoPorId = Extract<NomeOperacao, `${'ativar' | 'desativar' | 'excluir'}_${'plano' | 'fornecedor'}`>;

// The form open (on a row, or empty for a new one) and the row actions.
export function useCadastro<T extends Cadastro>(operacoes: {
  ativar: OperacaoPorId;
  desativar: OperacaoPorId;
  excluir: OperacaoPorId;
  excluido: string; // the notice once deleted
}) {
  const { recarregar } = useAplicacao();
  const { confirmar, executar_e_avisar } = useRetorno();
  // No form, the empty form or the form on one row.
  const [formulario, setFormulario] = useState<{ item: T | null } | null>(null);

  const alternar = async (item: T) => {
    const nome = item.ativo ? operacoes.desativar : operacoes.ativar;
    if (await executar_e_avisar(() => invocar(nome, { id: item.id }))) recarregar();
  };

  const excluir = async (item: T, pedido: PedidoConfirmacao) => {
    if (!(await confirmar(pedido))) return;
    if (await executar_e_avisar(() => invocar(operacoes.excluir, { id: item.id }), operacoes.excluido)) recarregar();
  };

  const salvo = () => {
    recarregar();
    setFormulario(null);
  };

  return {
    formulario,
    novo: () => setFormulario({ item: null }),
    editar: (item: T) => setFormulario({ item }),
    fechar: () => setFormulario(null),
    salvo,
    alternar,
    excluir,
  };
}

export function PaginaCadastro<T extends Cadastro>({
  titulo,
  subtitulo,
  rotuloNovo,
  aoNovo,
  vazio,
  itens,
  cabecalho,
  marcaDaLinha,
  linha,
  rodape,
  formulario,
  acoes,
}: {
  titulo: string;
  subtitulo: string;
  rotuloNovo: string;
  aoNovo: () => void;
  vazio: { icone: ComponentType<{ size?: number; className?: string }>; texto: string; acao: string };
  itens: T[] | null; // null until the first answer
  cabecalho: ReactNode; // the header cells
  marcaDaLinha: string; // the row's data attribute, holding its id
  linha: (item: T) => ReactNode; // the row's cells
  rodape?: ReactNode; // a note under the table
  formulario: ReactNode;
  acoes?: ReactNode; // header buttons before the new row's
}) {
  return (
    <>
      <CabecalhoPagina
        titulo={titulo}
        subtitulo={subtitulo}
        acoes={
          <>
            {acoes}
            <button type="button" className="btn-primario" onClick={aoNovo}>
              <Plus size={16} />
              {rotuloNovo}
            </button>
          </>
        }
      />
      <div className="px-8 py-6">
        {itens != null && itens.length === 0 && (
          <EstadoVazio
            icone={vazio.icone}
            texto={vazio.texto}
            acao={
              <button type="button" className="btn-primario" onClick={aoNovo}>
                {vazio.acao}
              </button>
            }
          />
        )}
        {itens != null && itens.length > 0 && (
          <>
            <div className="cartao @container">
              <table className="tabela tabela-compacta">
                <thead>
                  <tr>{cabecalho}</tr>
                </thead>
                <tbody>
                  {itens.map((item) => (
                    <tr key={item.id} className={item.ativo ? undefined : 'opacity-55'} {...{ [marcaDaLinha]: item.id }}>
                      {linha(item)}
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
            {rodape}
          </>
        )}
      </div>
      {formulario}
    </>
  );
}

// The first cell: the name, the mark of a switched-off row, and a second line when there is one.
export function CelulaNome({ nome, ativo, detalhe }: { nome: string; ativo: number; detalhe: string }) {
  return (
    <td className="max-w-0">
      <div className="flex min-w-0 items-center">
        <span className="truncate font-medium text-slate-900" title={nome}>
          {nome}
        </span>
        {!ativo && <SeloInativo />}
      </div>
      {detalhe !== '' && <Cortado texto={detalhe} className="mt-0.5 text-xs text-slate-500" />}
    </td>
  );
}

// The last cell: Editar, then the menu of the other actions.
export function CelulaAcoes({ aoEditar, opcoes }: { aoEditar: () => void; opcoes: OpcaoMenu[] }) {
  return (
    <td>
      <div className="flex items-center justify-end gap-1">
        <button type="button" className="btn-icone" title="Editar" aria-label="Editar" onClick={aoEditar}>
          <Pencil size={16} />
        </button>
        <MenuOpcoes opcoes={opcoes} />
      </div>
    </td>
  );
}
