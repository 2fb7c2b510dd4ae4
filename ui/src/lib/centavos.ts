// Money worked exactly, as the core works it (rules/centavos.h; the shared table
// tests/casos/valores.json): an amount is the decimal it prints as, a derived figure a
// fraction of a centavo rounded once to a whole centavo, halves up.

export interface Fracao {
  num: bigint;
  den: bigint;
}

const CASAS_MAXIMAS = 9;

const abs = (x: bigint) => (x < 0n ? -x : x);
function mdc(a: bigint, b: bigint): bigint {
  a = abs(a);
  b = abs(b);
  while (b !== 0n) [a, b] = [b, a % b];
  return a;
}
// Rounded towards −∞, den > 0.
function piso(num: bigint, den: bigint): bigint {
  const q = num / den;
  return num % den !== 0n && num < 0n ? q - 1n : q;
}

export function fracao(num: bigint, den: bigint = 1n): Fracao {
  if (den === 0n) return { num: 0n, den: 1n };
  if (den < 0n) [num, den] = [-num, -den];
  const g = mdc(num, den);
  return g > 1n ? { num: num / g, den: den / g } : { num, den };
}

// The decimal a number prints as, in centavos; finer than a billionth of a real rounds there.
export function centavos_de_reais(reais: number): Fracao {
  if (!Number.isFinite(reais) || Math.abs(reais) < 5e-10) return fracao(0n);
  if (Math.abs(reais) >= 1e20) return fracao(BigInt(Math.trunc(reais)) * 100n);
  const m = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(reais));
  if (!m) return fracao(0n);
  let digitos = BigInt(m[2] + (m[3] ?? ''));
  let casas = (m[3] ?? '').length - Number(m[4] ?? 0);
  while (casas < 0) {
    digitos *= 10n;
    casas++;
  }
  if (casas > CASAS_MAXIMAS) {
    const d = 10n ** BigInt(casas - CASAS_MAXIMAS);
    digitos = piso(digitos * 2n + d, d * 2n);
    casas = CASAS_MAXIMAS;
  }
  return fracao((m[1] ? -digitos : digitos) * 100n, 10n ** BigInt(casas));
}

export const vezes = (a: Fracao, b: Fracao) => fracao(a.num * b.num, a.den * b.den);
export const dividido = (a: Fracao, b: Fracao) => (b.num === 0n ? fracao(0n) : fracao(a.num * b.den, a.den * b.num));

// The one rounding: to the nearest whole centavo, halves up.
export const arredondar_fracao = (f: Fracao): number => Number(piso(f.num * 2n + f.den, f.den * 2n));
export const reais_de = (f: Fracao): number => arredondar_fracao(f) / 100;

// A fee's price per 30 days, rounded once: every N months fee ÷ N, every N days fee × 30 ÷ N.
export function mensal_em_reais(valor: number, tipo: string, qtd?: number | null): number {
  let q = typeof qtd === 'number' && !Number.isNaN(qtd) && qtd !== 0 ? qtd : 1;
  q = Math.max(q, 1);
  const v = dividido(centavos_de_reais(valor), dividido(centavos_de_reais(q), fracao(100n)));
  return reais_de(tipo === 'dias' ? vezes(v, fracao(30n)) : v);
}

// reais × a whole quantity, rounded once.
export const reais_vezes = (reais: number, quantidade: number) =>
  reais_de(vezes(centavos_de_reais(reais), fracao(BigInt(Math.trunc(quantidade)))));
