import type { TipoCiclo } from '../../lib/ciclo';

// A plan as the core keeps it (the client form reads these).
export interface Plano {
  id: number;
  nome: string;
  valor: number;
  ciclo_tipo: TipoCiclo;
  ciclo_qtd: number;
  fornecedor_id: number | null;
  descricao: string;
  por_tela: number; // 1: value and supplier cost are for one screen
  creditos_por_ciclo: number; // credits one cycle of one screen uses, for a supplier selling credits
  ativo: number;
  criado_em: string;
  // Active clients linked to the plan, and their screens.
  clientes: number;
  telas_ativas: number;
}

// A plan as `listar_planos` returns it, with what the core computes for its row.
export interface PlanoDaLista extends Plano {
  rotulo_ciclo: string;
  equivalente_mensal: number;
  receita_mensal: number;
}

// A supplier row as `listar_fornecedores` and the client form read it.
export interface Fornecedor {
  id: number;
  nome: string;
  custo: number;
  contato: string;
  observacao: string;
  por_creditos: number; // 1: sells credits
  ativo: number;
  criado_em: string;
  // Active clients linked to the supplier.
  clientes: number;
}

// A supplier's credits: the balance, a credit's average cost, the days the balance lasts
// at the last 30 days' pace (null without use) and every purchase and use, newest first.
export interface MovimentoCredito {
  id: number;
  data: string;
  quantidade: number; // > 0 bought, < 0 used by a renewal
  valor: number;
  cliente_nome: string;
  pagamento_id: number | null;
}
export interface CreditosFornecedor {
  saldo: number;
  custo_medio: number;
  dias_restantes: number | null;
  movimentos: MovimentoCredito[];
  hoje: string;
}
