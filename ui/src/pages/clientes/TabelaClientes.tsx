import { memo, useMemo, useRef, type ReactNode, type RefObject } from 'react';
import { ArrowDown, ArrowUp, ChevronsUpDown, ListChecks, Plus, Users } from 'lucide-react';
import { EstadoVazio, Quantia } from '../../componentes';
import type { AcoesClientes } from '../../clientes/acoes';
import { formatar_moeda } from '../../lib/formatos';
import {
  CABECAS,
  ordem_ao_clicar,
  seta_da_cabeca,
  type CabecaOrdenavel,
  type OrdemId,
  type ResultadoLista,
} from './escolhas';
import { LinhaCliente, SO_LARGO } from './LinhaCliente';
import { useFocoQueFica } from './focoNaLista';

interface PropsTabela {
  lista: ResultadoLista;
  // Rows of the answer drawn so far (from the first).
  desenhadas: number;
  // More rows to draw or to ask for: a blank row marks where the drawn ones end.
  faltamLinhas: boolean;
  fimDasLinhas: RefObject<HTMLTableRowElement | null>;
  ordem: OrdemId;
  escolherOrdem: (o: OrdemId) => void;
  acoes: AcoesClientes;
  // With the selection on: the marked ids, what marks one, and what marks or clears every row drawn.
  selecionados?: ReadonlySet<number>;
  marcar?: (id: number, faixa: boolean) => void;
  marcarTodas?: (marcar: boolean) => void;
  // Turns the selection on (a small button in the first head while it is off).
  selecionar?: () => void;
}

// The table changes only with an answer, the rows drawn or the order: a keystroke in the
// search box draws the box alone, and the rows wait for the core's answer.
export const TabelaClientes = memo(function TabelaClientes({
  lista,
  desenhadas,
  faltamLinhas,
  fimDasLinhas,
  ordem,
  escolherOrdem,
  acoes,
  selecionados,
  marcar,
  marcarTodas,
  selecionar,
}: PropsTabela) {
  const corpo = useRef<HTMLTableSectionElement>(null);
  const ids = useMemo(() => lista.linhas.slice(0, desenhadas).map((c) => c.id), [lista.linhas, desenhadas]);
  useFocoQueFica(corpo, ids);
  const todasMarcadas = selecionados != null && lista.linhas.length > 0 && lista.linhas.every((c) => selecionados.has(c.id));
  return lista.linhas.length === 0 ? (
    lista.total === 0 ? (
      <EstadoVazio
        icone={Users}
        texto="Nenhum cliente cadastrado ainda."
        acao={
          <button type="button" className="btn-primario" onClick={acoes.novoCliente}>
            <Plus size={16} />
            Cadastrar o primeiro cliente
          </button>
        }
      />
    ) : (
      <EstadoVazio icone={Users} texto="Nenhum cliente encontrado com esses filtros." />
    )
  ) : (
    // Focusable from a script only: where the focus goes when the last row leaves.
    <table className="tabela tabela-compacta tabela-densa" tabIndex={-1} aria-label="Clientes">
      <thead>
        <tr>
          {marcarTodas && (
            <th className="w-8 pr-0">
              <input
                type="checkbox"
                className="h-4 w-4 cursor-pointer align-middle"
                aria-label="Selecionar os clientes mostrados"
                checked={todasMarcadas}
                onChange={() => marcarTodas(!todasMarcadas)}
              />
            </th>
          )}
          {/* Name and plan share what the other columns leave, in this proportion. */}
          <CabecaQueOrdena
            rotulo="Cliente"
            cabeca={CABECAS.cliente}
            ordem={ordem}
            escolher={escolherOrdem}
            largura="60%"
            antes={
              !marcarTodas &&
              selecionar && (
                <button
                  type="button"
                  className="mr-1.5 inline-flex align-middle text-slate-400 hover:text-slate-700"
                  title="Selecionar vários clientes"
                  aria-label="Selecionar vários"
                  onClick={selecionar}
                >
                  <ListChecks size={14} />
                </button>
              )
            }
          />
          <CabecaQueOrdena
            rotulo="Plano"
            cabeca={CABECAS.plano}
            ordem={ordem}
            escolher={escolherOrdem}
            largura="40%"
          />
          <CabecaQueOrdena
            rotulo="Valor"
            cabeca={CABECAS.valor}
            ordem={ordem}
            escolher={escolherOrdem}
            direita
          />
          <th className={'text-right ' + SO_LARGO}>Custo</th>
          <CabecaQueOrdena
            rotulo="Vencimento"
            cabeca={CABECAS.vencimento}
            ordem={ordem}
            escolher={escolherOrdem}
          />
          <th className={SO_LARGO}>Situação</th>
          <th className="text-right">Ações</th>
        </tr>
      </thead>
      <tbody ref={corpo}>
        {lista.linhas.slice(0, desenhadas).map((c) => (
          <LinhaCliente key={c.id} c={c} acoes={acoes} marcado={selecionados?.has(c.id)} marcar={marcar} />
        ))}
        {faltamLinhas && (
          <tr ref={fimDasLinhas} aria-hidden="true">
            <td colSpan={marcar ? 8 : 7} className="py-6" />
          </tr>
        )}
      </tbody>
      <tfoot>
        <tr className="border-t border-slate-200 bg-slate-50 text-xs text-slate-500">
          <td colSpan={marcar ? 3 : 2}>{lista.quantidade} cliente(s)</td>
          <td className="text-right font-semibold text-slate-700 tabular-nums">
            <Quantia valor={lista.soma_valor} />
          </td>
          <td colSpan={4}>
            lucro por ciclo:{' '}
            <span className="font-bold text-slate-700 tabular-nums">{formatar_moeda(lista.soma_lucro)}</span>
          </td>
        </tr>
      </tfoot>
    </table>
  );
});

interface PropsCabeca {
  rotulo: string;
  cabeca: CabecaOrdenavel;
  ordem: OrdemId;
  escolher: (o: OrdemId) => void;
  direita?: boolean;
  largura?: string;
  antes?: ReactNode;
}

function CabecaQueOrdena({ rotulo, cabeca, ordem, escolher, direita, largura, antes }: PropsCabeca) {
  const seta = seta_da_cabeca(cabeca, ordem);
  return (
    <th
      className={(direita ? 'text-right ' : '') + 'whitespace-nowrap'}
      style={largura ? { width: largura } : undefined}
      aria-sort={seta === 'cima' ? 'ascending' : seta ? 'descending' : 'none'}>
      {antes}
      <button
        type="button"
        className={'inline-flex items-center gap-1 hover:text-slate-800' + (seta ? ' text-slate-700' : '')}
        onClick={() => escolher(ordem_ao_clicar(cabeca, ordem))}
      >
        {rotulo}
        {seta === 'cima' ? (
          <ArrowUp size={12} />
        ) : seta === 'baixo' ? (
          <ArrowDown size={12} />
        ) : (
          <ChevronsUpDown size={12} className="opacity-40" />
        )}
      </button>
    </th>
  );
}
