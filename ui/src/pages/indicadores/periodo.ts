import { nomes_meses } from '../../lib/formatos';

// The period as the page chooses it: a month, a year, or the last 30 or 90 days up to today.
export type Periodo =
  | { tipo: 'mes'; ano: number; mes: number }
  | { tipo: 'ano'; ano: number }
  | { tipo: 'ultimos'; dias: 30 | 90 };

const dois = (n: number) => String(n).padStart(2, '0');
const texto = (d: Date) => `${d.getUTCFullYear()}-${dois(d.getUTCMonth() + 1)}-${dois(d.getUTCDate())}`;
const data = (t: string) => new Date(Date.UTC(Number(t.slice(0, 4)), Number(t.slice(5, 7)) - 1, Number(t.slice(8, 10))));

export function somar_dias(t: string, n: number): string {
  const d = data(t);
  d.setUTCDate(d.getUTCDate() + n);
  return texto(d);
}

// The first and last day of the period, for the core's `indicadores`.
export function limites(p: Periodo, hoje: string): { inicio: string; fim: string } {
  if (p.tipo === 'ano') return { inicio: `${p.ano}-01-01`, fim: `${p.ano}-12-31` };
  if (p.tipo === 'ultimos') return { inicio: somar_dias(hoje, -(p.dias - 1)), fim: hoje };
  const ultimo = new Date(Date.UTC(p.ano, p.mes, 0)).getUTCDate();
  return { inicio: `${p.ano}-${dois(p.mes)}-01`, fim: `${p.ano}-${dois(p.mes)}-${dois(ultimo)}` };
}

export function nome_do_periodo(p: Periodo): string {
  if (p.tipo === 'ano') return `Ano de ${p.ano}`;
  if (p.tipo === 'ultimos') return `Últimos ${p.dias} dias`;
  return `${nomes_meses[p.mes - 1]} de ${p.ano}`;
}

// "Mar/25" under a month's column; "Março de 2025" in its tooltip and table row.
export const mes_curto = (mes: string) => `${nomes_meses[Number(mes.slice(5, 7)) - 1].slice(0, 3)}/${mes.slice(2, 4)}`;
export const mes_longo = (mes: string) => `${nomes_meses[Number(mes.slice(5, 7)) - 1]} de ${mes.slice(0, 4)}`;
