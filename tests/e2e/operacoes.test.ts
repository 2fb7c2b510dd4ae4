// The page's operation map against the core's own table: a name on one side only is an
// operation the page cannot type, or a call the core would answer "Operação desconhecida".
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { operacoes } from '../../ui/src/lib/operacoes';
import { iniciar, type Instancia } from './servidor';

describe('mapa de operações da página', () => {
  let inst: Instancia;
  let doNucleo: string[];
  const daPagina = Object.keys(operacoes);
  beforeAll(async () => {
    inst = await iniciar();
    doNucleo = await inst.chamar<string[]>('teste_operacoes');
  });
  afterAll(async () => {
    await inst?.parar();
  });

  it('lista só o que o núcleo registra', () => {
    expect(daPagina.filter((n) => !doNucleo.includes(n))).toEqual([]);
  });

  it('tem cada operação que o núcleo registra', () => {
    expect(doNucleo).toContain('lista_clientes');
    expect(doNucleo.filter((n) => !daPagina.includes(n))).toEqual([]);
  });

  it('não leva as operações que só a plataforma de teste tem', () => {
    expect(doNucleo.filter((n) => n.startsWith('teste_'))).toEqual([]);
  });
});
