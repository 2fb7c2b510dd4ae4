import type { TipoCiclo } from '../../lib/ciclo';

// A plan row as `listar_planos` returns it, with what the core computes for its row.
export interface Plano {
  id: number;
  nome: string;
  valor: number;
  ciclo_tipo: TipoCiclo;
  ciclo_qtd: number;
  fornecedor_id: number | null;
  descricao: string;
  ativo: number;
  criado_em: string;
  // Active clients linked to the plan.
  clientes: number;
  rotulo_ciclo: string;
  equivalente_mensal: number;
  receita_mensal: number;
}
