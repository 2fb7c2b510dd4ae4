// The derived amounts the page works out itself (the plan form's price per 30 days, a fee
// per screen), against the table the core runs too: figures from decimal arithmetic.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { centavos_de_reais, mensal_em_reais } from './centavos';
import { valor_pelas_telas } from './telas';

const tabela: Record<string, any[][]> = JSON.parse(
  readFileSync(new URL('../../../tests/casos/valores.json', import.meta.url), 'utf8'),
);
const texto = (reais: number) => (reais < 0 ? '-' : '') + Math.abs(reais).toFixed(2);

describe('valores derivados, como na aritmética decimal', () => {
  it('por 30 dias', () => {
    expect(tabela.mensal.length).toBeGreaterThan(0);
    for (const [v, tipo, qtd, e] of tabela.mensal) expect(texto(mensal_em_reais(v, tipo, qtd)), JSON.stringify([v, tipo, qtd])).toBe(e);
  });
  it('por tela', () => {
    expect(tabela.telas.length).toBeGreaterThan(0);
    for (const [v, telas, e] of tabela.telas) expect(texto(valor_pelas_telas(v, telas, true)), JSON.stringify([v, telas])).toBe(e);
  });
  it('lê o decimal que o número escreve', () => {
    const casos: [number, bigint, bigint][] = [
      [35.05, 3505n, 1n],
      [10.333, 10333n, 10n],
      [1e-7, 1n, 100000n],
      [0.1 + 0.2, 30n, 1n], // 0.30000000000000004 rounds at the ninth place
      [-2.5, -250n, 1n],
      [NaN, 0n, 1n],
    ];
    for (const [x, num, den] of casos) expect(centavos_de_reais(x), String(x)).toEqual({ num, den });
  });
});
