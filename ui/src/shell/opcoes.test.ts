import { describe, expect, it } from 'vitest';
import { opcao_ligada } from './opcoes';

describe('opcao_ligada', () => {
  it.each([
    [{}, true],
    [{ usar_cobranca: '1' }, true],
    [{ usar_cobranca: '' }, true],
    [{ usar_cobranca: ' 0' }, true],
    [{ usar_cobranca: 'não' }, true],
    [{ usar_cobranca: '0' }, false],
  ])('%o', (cfg, esperado) => {
    expect(opcao_ligada(cfg, 'usar_cobranca')).toBe(esperado);
  });
});
