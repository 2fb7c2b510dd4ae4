import type { Cliente } from '../../clientes/tipos';

// What `resumo_painel` answers: the month's payments, the client figures and the
// first part of the two lists (with the length of each whole list), with the
// greeting and the month word.
export interface ResumoPainel {
  hoje: string;
  saudacao: string;
  mes: string; // "março"
  dias_alerta: number;
  recebido: number;
  custo: number;
  lucro: number;
  qtd: number;
  ativos: number;
  pausados: number;
  recorrente: number;
  lucro_recorrente: number;
  a_receber_mes: number;
  valor_vencido: number;
  vencidos: Cliente[];
  proximos: Cliente[];
  qtd_vencidos: number;
  qtd_proximos: number;
  // Only with the reminder schedule on:
  avisos_hoje?: { enviados: number; devidos: number };
  promessas?: { hoje: number; nao_cumpridas: number };
  // Only with late fee or interest on:
  valor_vencido_com_encargos?: number;
  // Suppliers selling credits whose balance ends within 7 days, the soonest first.
  creditos_acabando?: { fornecedor: number; nome: string; saldo: number; dias_restantes: number }[];
  testes_do_mes?: { dados: number; convertidos: number }; // only in a month with trials
}

// Zeros and empty lists until the first answer arrives.
export const RESUMO_VAZIO: ResumoPainel = {
  hoje: '',
  saudacao: '',
  mes: '',
  dias_alerta: 0,
  recebido: 0,
  custo: 0,
  lucro: 0,
  qtd: 0,
  ativos: 0,
  pausados: 0,
  recorrente: 0,
  lucro_recorrente: 0,
  a_receber_mes: 0,
  valor_vencido: 0,
  vencidos: [],
  proximos: [],
  qtd_vencidos: 0,
  qtd_proximos: 0,
};
