// The list's choices as the user sees them: status chips, orders and the heads that sort.
// Which client passes and in what order is decided by the core (lista_clientes).
import type { SituacaoCliente } from '../../clientes/tipos';
import type { SituacaoVencimento } from '../../lib/ciclo';

export type FiltroId =
  | 'ativos'
  | 'atencao'
  | 'vencido'
  | 'hoje'
  | 'proximo'
  | 'em_dia'
  | 'pausado'
  | 'cancelado'
  | 'todos'
  | 'testes';

export type OrdemId =
  | 'vencimento_asc'
  | 'vencimento_desc'
  | 'nome_asc'
  | 'nome_desc'
  | 'valor_desc'
  | 'valor_asc'
  | 'plano_asc'
  | 'cadastro_desc'
  | 'cadastro_asc';

// In the order of the chip row; `cor` is the dot's colour.
export const FILTROS: ReadonlyArray<{ id: FiltroId; rotulo: string; cor: string }> = [
  { id: 'ativos', rotulo: 'Ativos', cor: 'bg-marca-600' },
  { id: 'atencao', rotulo: 'Precisam de atenção', cor: 'bg-amber-500' },
  { id: 'vencido', rotulo: 'Vencidos', cor: 'bg-red-500' },
  { id: 'hoje', rotulo: 'Vencem hoje', cor: 'bg-amber-500' },
  { id: 'proximo', rotulo: 'Próximos dias', cor: 'bg-destaque' },
  { id: 'em_dia', rotulo: 'Em dia', cor: 'bg-emerald-500' },
  { id: 'pausado', rotulo: 'Pausados', cor: 'bg-slate-400' },
  { id: 'cancelado', rotulo: 'Cancelados', cor: 'bg-slate-300' },
  { id: 'todos', rotulo: 'Todos', cor: 'bg-slate-500' },
  // Only a business with trials sees this one (the core counts it only then).
  { id: 'testes', rotulo: 'Testes', cor: 'bg-violet-500' },
];

// In the order of the order selector.
export const ORDENS: ReadonlyArray<{ id: OrdemId; rotulo: string }> = [
  { id: 'vencimento_asc', rotulo: 'Vencimento: mais próximo primeiro' },
  { id: 'vencimento_desc', rotulo: 'Vencimento: mais distante primeiro' },
  { id: 'nome_asc', rotulo: 'Nome: A → Z' },
  { id: 'nome_desc', rotulo: 'Nome: Z → A' },
  { id: 'valor_desc', rotulo: 'Valor: maior primeiro' },
  { id: 'valor_asc', rotulo: 'Valor: menor primeiro' },
  { id: 'plano_asc', rotulo: 'Plano: A → Z' },
  { id: 'cadastro_desc', rotulo: 'Cadastro: mais recentes' },
  { id: 'cadastro_asc', rotulo: 'Cadastro: mais antigos' },
];

// A column head that sorts: its first key, then its second (none for "Plano").
export interface CabecaOrdenavel {
  primeira: OrdemId;
  segunda?: OrdemId;
}

export const CABECAS: Readonly<Record<'cliente' | 'plano' | 'valor' | 'vencimento', CabecaOrdenavel>> = {
  cliente: { primeira: 'nome_asc', segunda: 'nome_desc' },
  plano: { primeira: 'plano_asc' },
  valor: { primeira: 'valor_asc', segunda: 'valor_desc' },
  vencimento: { primeira: 'vencimento_asc', segunda: 'vencimento_desc' },
};

// A click sets the head's first key, or its second when the first is the current order.
export function ordem_ao_clicar(cabeca: CabecaOrdenavel, atual: OrdemId): OrdemId {
  return atual === cabeca.primeira && cabeca.segunda ? cabeca.segunda : cabeca.primeira;
}

// The arrow after an active head's caption; null when the head isn't active.
export function seta_da_cabeca(cabeca: CabecaOrdenavel, atual: OrdemId): 'cima' | 'baixo' | null {
  if (atual === cabeca.primeira) return 'cima';
  if (atual === cabeca.segunda) return 'baixo';
  return null;
}

// A row of the list: what the table shows of a client and what its actions need.
export interface LinhaLista {
  id: number;
  nome: string;
  telefone: string;
  plano: string | null;
  fornecedor: string | null;
  rotulo_ciclo: string;
  valor: number;
  custo: number;
  nova_mensalidade?: number; // only when a fee waits for the next renewal
  vencimento: string;
  situacao: SituacaoCliente;
  situacao_vencimento: SituacaoVencimento;
  pode_avisar: boolean;
  avisado_hoje: boolean;
  teste_ate?: string; // only on a trial's row
}

export interface ResultadoLista {
  // The first rows asked for, of `quantidade` that pass the choices.
  linhas: LinhaLista[];
  com_origem: boolean; // some client has an origin
  quantidade: number;
  contagens: Record<Exclude<FiltroId, 'testes'>, number> & { testes?: number };
  total: number;
  soma_valor: number;
  soma_lucro: number;
  ordem: OrdemId;
}
