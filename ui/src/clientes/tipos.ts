// Rows as the core returns them for the client dialogs.
import type { SituacaoVencimento, TipoCiclo } from '../lib/ciclo';

export type SituacaoCliente = 'ativo' | 'pausado' | 'cancelado';

// A client row with its plan's and supplier's names and what the core adds for
// today: the status record, whether a reminder can be handed over and its kind.
export interface Cliente {
  id: number;
  nome: string;
  telefone: string;
  email: string;
  cpf_cnpj: string;
  plano_id: number | null;
  fornecedor_id: number | null;
  valor: number;
  custo: number;
  ciclo_tipo: TipoCiclo;
  ciclo_qtd: number;
  vencimento: string;
  dia_base: number;
  situacao: SituacaoCliente;
  pausado_em: string | null;
  ultimo_aviso: string | null;
  promessa_pagamento: string | null;
  observacao: string;
  origem: string; // "" when not told
  indicado_por: number | null; // the referring client's id
  telas: number;
  nova_mensalidade: number | null; // the fee the next renewal applies, when one was marked
  teste_ate: string | null; // "AAAA-MM-DD HH:MM" while a trial
  criado_em: string;
  plano: string | null;
  fornecedor: string | null;
  situacao_vencimento: SituacaoVencimento;
  pode_avisar: boolean;
  telefone_problema?: string; // why the phone cannot be a Brazilian number, when it cannot
  tipo_aviso: 'antes' | 'hoje' | 'vencido';
  rotulo_promessa?: string; // only with a promise to pay
  // Only when overdue past the tolerance with late fee or interest on:
  valor_atualizado?: number;
  multa?: number;
  juros?: number;
  rotulo_valor_atualizado?: string; // "R$ 50,00 + R$ 1,23 de multa e juros"
}

// What the actions that take a row need of it.
export type ClienteRef = Pick<Cliente, 'id' | 'nome'>;

export interface Pagamento {
  id: number;
  cliente_id: number | null;
  cliente_nome: string;
  plano_id: number | null;
  plano_nome: string;
  fornecedor_id: number | null;
  fornecedor_nome: string;
  data: string;
  valor: number;
  custo: number;
  forma: string;
  vencimento_anterior: string;
  vencimento_novo: string;
  observacao: string;
}
