// The indicators as the core answers them.
export interface DiaDosIndicadores {
  data: string;
  recebido: number;
  renovacoes: number;
  novos: number;
}
export interface MesDosIndicadores {
  mes: string; // AAAA-MM
  receita: number;
  custo: number;
  lucro: number;
  renovacoes: number;
  novos: number;
}
export interface MesDeClientes {
  mes: string;
  no_inicio: number;
  ativos: number;
  perdidos: number;
  recuperados: number;
  novos: number;
  churn: number; // % of those active on the first day
}
export interface FaixaDeAtraso {
  faixa: '1-7' | '8-15' | '16-30' | '31-60' | '60+';
  clientes: number;
  valor: number; // with fine and interest when on
  encargos: number;
}
export interface Indicadores {
  inicio: string;
  fim: string;
  dia: string; // today, as the core counts it
  hoje: { recebido: number; renovacoes: number; novos: number; testes?: number }; // testes: once there are trials
  mrr: number;
  ativos: number;
  variacao_ativos: number;
  mes: {
    recebido: number;
    previsto: number;
    a_receber: number;
    a_vencer: number;
    renovacoes: number;
    mes_passado_ate_hoje: number;
  };
  atraso: FaixaDeAtraso[];
  encargos_ligados: boolean;
  a_vencer: { dias: number; clientes: number; valor: number }[];
  origens: { origem: string; clientes: number; receita: number }[];
  quem_mais_indicou: { id: number; nome: string; indicados: number; ativos: number }[];
  por_dia: DiaDosIndicadores[];
  por_mes: MesDosIndicadores[];
  clientes_por_mes: MesDeClientes[];
}
