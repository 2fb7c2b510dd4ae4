// What the core answers about bank statements (escolher_extrato, conciliar_extrato, listar_extratos).
export type EstadoLancamento = 'certo' | 'conferir' | 'sem_cliente' | 'ja_lancado' | 'debito';

export interface SugestaoExtrato {
  cliente: number;
  nome: string;
  motivo: string;
  ciclos: number;
  confere: boolean;
}

export interface LancamentoExtrato {
  id: number;
  linha: number;
  data: string;
  valor: number;
  descricao: string;
  pagador: string;
  estado: EstadoLancamento;
  futuro: boolean;
  sugestao: SugestaoExtrato | null;
  candidatos: SugestaoExtrato[];
}

export interface RevisaoExtrato {
  escolha: string;
  arquivo: string;
  formato: string;
  banco: string;
  conta: string;
  inicio: string;
  fim: string;
  creditos: number;
  debitos: number;
  soma_creditos: number;
  soma_debitos: number;
  lancamentos: LancamentoExtrato[];
}

export interface PagamentoConciliado {
  id: number;
  cliente: number;
  nome: string;
  valor: number;
  vencimento_novo: string;
  pode_avisar: boolean;
}

export interface ResultadoConciliacao {
  renovados: number;
  ja_lancados: number;
  extrato: number | null;
  pagamentos: PagamentoConciliado[];
}

export interface ExtratoImportado {
  id: number;
  arquivo: string;
  banco: string;
  conta: string;
  inicio: string | null;
  fim: string | null;
  importado_em: string;
  desfeito_em: string | null;
  renovados: number;
}
