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
  ativo: number;
  criado_em: string;
  // Active clients linked to the supplier.
  clientes: number;
}
