// What `relatorio_faturamento` answers: every figure computed by the core.

export interface Periodo {
  ano: number;
  mes: number; // 0: the whole year
}

export interface Pagamento {
  id: number;
  data: string;
  cliente_nome: string;
  plano_nome: string;
  fornecedor_nome: string;
  forma: string;
  forma_rotulo: string;
  valor: number;
  custo: number;
  lucro: number;
  vencimento_anterior: string;
  vencimento_novo: string;
}

export interface Grupo {
  nome: string;
  qtd: number;
  receita: number;
  custo: number;
  lucro?: number;
}

export interface MesDoGrafico {
  receita: number;
  custo: number;
  altura: number; // 0–1 of the full bar
  parte_lucro: number; // 0–1 of the revenue bar
  rotulo: string;
  dica: string;
}

export interface Pendencias {
  qtd_previsto: number;
  previsto: number;
  lucro_previsto: number;
  total_se_todos_pagarem: number;
  qtd_vencidos: number;
  vencidos: number;
}

export interface Relatorio extends Periodo {
  chave: string;
  nome: string;
  anterior: Periodo;
  proximo: Periodo;
  anos: number[];
  hoje: string;
  pagamentos: Pagamento[];
  totais: {
    qtd: number;
    receita: number;
    custos: number;
    lucro: number;
    margem: number | null;
    ticket_medio: number;
  };
  por_plano: Grupo[];
  por_fornecedor: Grupo[];
  por_forma: Grupo[];
  grafico: MesDoGrafico[] | null; // the whole year only
  pendencias: Pendencias | null; // a month with clients due in it only
}
