// Billing-cycle helpers for live proposals and labels in forms, the status badge
// colours and the payment methods. They mirror the core's own rules.
import { ler_data, numero_do_dia, data_do_numero, dias_no_mes, somar_dias, texto_da_data } from './formatos';

export type TipoCiclo = 'mensal' | 'dias';
export type Estado = 'vencido' | 'hoje' | 'proximo' | 'em_dia' | 'pausado' | 'cancelado';

// The status record that the core adds to every client row.
export interface SituacaoVencimento {
  estado: Estado;
  dias: number;
  rotulo: string;
}

const MAIOR_QUANTIDADE = 1e6;

export function dias_entre(inicio: string, fim: string): number {
  const a = ler_data(inicio);
  const b = ler_data(fim);
  if (!a || !b) return 0;
  return numero_do_dia(b) - numero_do_dia(a);
}

export function somar_meses(data: string, n: number, dia_base: number): string {
  const d = ler_data(data);
  if (!d) return data;
  const alvo = data_do_numero(numero_do_dia({ ano: d.ano, mes: d.mes + n, dia: 1 }));
  const base = Number.isFinite(dia_base) ? Math.min(Math.max(Math.floor(dia_base), 1), 31) : 1;
  return texto_da_data({ ano: alvo.ano, mes: alvo.mes, dia: Math.min(base, dias_no_mes(alvo.ano, alvo.mes)) });
}

// A whole number of at least 1: missing, zero or unreadable count as 1, fractions are cut.
export function quantidade_do_ciclo(qtd?: number | null): number {
  const q = Math.floor(typeof qtd === 'number' ? qtd : NaN);
  if (!(q >= 1)) return 1;
  return Math.min(q, MAIOR_QUANTIDADE);
}

export function proximo_vencimento(data: string, tipo: string, qtd?: number | null, dia_base?: number | null): string {
  const q = quantidade_do_ciclo(qtd);
  if (tipo === 'dias') return somar_dias(data, q);
  let base: number;
  if (typeof dia_base === 'number') {
    base = dia_base;
  } else {
    const d = ler_data(data);
    if (!d) return data;
    base = d.dia;
  }
  return somar_meses(data, q, base);
}

export function rotulo_ciclo(tipo: string, qtd?: number | null): string {
  const q = quantidade_do_ciclo(qtd);
  if (tipo === 'dias') return q === 1 ? 'Diário' : `A cada ${q} dias`;
  const nomes: Record<number, string> = { 1: 'Mensal', 2: 'Bimestral', 3: 'Trimestral', 6: 'Semestral', 12: 'Anual' };
  return nomes[q] ?? `A cada ${q} meses`;
}

export function equivalente_mensal(valor: number, tipo: string, qtd?: number | null): number {
  let q = typeof qtd === 'number' && !Number.isNaN(qtd) && qtd !== 0 ? qtd : 1;
  q = Math.max(q, 1);
  const v = Number.isFinite(valor) ? valor : 0;
  return tipo === 'dias' ? (v * 30) / q : v / q;
}

export const cores_situacao: Readonly<Record<Estado, string>> = {
  vencido: 'bg-red-50 text-red-700 ring-red-200',
  hoje: 'bg-amber-50 text-amber-800 ring-amber-300',
  proximo: 'bg-destaque-50 text-amber-700 ring-amber-200',
  em_dia: 'bg-emerald-50 text-emerald-700 ring-emerald-200',
  pausado: 'bg-slate-100 text-slate-600 ring-slate-200',
  cancelado: 'bg-slate-100 text-slate-500 ring-slate-200',
};

// In the order every selector lists them.
export const formas_pagamento: ReadonlyArray<{ chave: string; rotulo: string }> = [
  { chave: 'pix', rotulo: 'Pix' },
  { chave: 'dinheiro', rotulo: 'Dinheiro' },
  { chave: 'cartao_credito', rotulo: 'Cartão de crédito' },
  { chave: 'cartao_debito', rotulo: 'Cartão de débito' },
  { chave: 'transferencia', rotulo: 'Transferência' },
  { chave: 'boleto', rotulo: 'Boleto' },
  { chave: 'outro', rotulo: 'Outro' },
];

// A stored key without a label is shown as the key itself.
export function rotulo_forma(chave: string): string {
  return formas_pagamento.find((f) => f.chave === chave)?.rotulo ?? chave;
}

// ---- the cycle field ----

export function qtd_ao_trocar_tipo(tipo_atual: TipoCiclo, tipo_novo: TipoCiclo, qtd: number): number {
  if (tipo_novo === tipo_atual) return qtd;
  return tipo_novo === 'dias' ? 30 : 1;
}

// What the count box holds, cut to a whole number; negative or unreadable gives 0.
export function ler_qtd_ciclo(texto: string): number {
  const t = (texto ?? '').trim();
  if (t === '' || !/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t)) return 0;
  const v = Math.floor(Number(t));
  if (!Number.isFinite(v) || !(v > 0)) return 0;
  return Math.min(v, 1e9);
}

export function maximo_ciclo(tipo: TipoCiclo): number {
  return tipo === 'dias' ? 3650 : 120;
}

export function dica_ciclo(tipo: TipoCiclo): string {
  return tipo === 'dias' ? 'Vence a cada quantos dias' : 'Vence a cada quantos meses';
}

export function unidade_ciclo(tipo: TipoCiclo, qtd: number): string {
  if (tipo === 'dias') return qtd === 1 ? 'dia' : 'dias';
  return qtd === 1 ? 'mês' : 'meses';
}
