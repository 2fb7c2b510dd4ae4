import { describe, expect, it } from 'vitest';
import type { Rota } from './contexto';
import { cria_nova_pagina } from './navegacao';

describe('cria_nova_pagina', () => {
  const casos: [string, Rota, Rota, boolean][] = [
    ['outra página', { pagina: 'painel' }, { pagina: 'clientes' }, true],
    ['mesma página sem lista', { pagina: 'planos' }, { pagina: 'planos' }, false],
    ['lista com filtro, menu sem filtro', { pagina: 'clientes', filtro: 'vencido' }, { pagina: 'clientes' }, true],
    ['lista sem filtro, menu de novo', { pagina: 'clientes' }, { pagina: 'clientes' }, false],
    ['mesmo filtro', { pagina: 'clientes', filtro: 'vencido' }, { pagina: 'clientes', filtro: 'vencido' }, false],
    ['outro filtro', { pagina: 'clientes', filtro: 'vencido' }, { pagina: 'clientes', filtro: 'hoje' }, true],
    ['outro plano', { pagina: 'clientes', planoId: 1 }, { pagina: 'clientes', planoId: 2 }, true],
    ['mesmo plano', { pagina: 'clientes', planoId: 2 }, { pagina: 'clientes', planoId: 2 }, false],
    ['plano some', { pagina: 'clientes', planoId: 2 }, { pagina: 'clientes' }, true],
  ];
  it.each(casos)('%s', (_nome, atual, nova, esperado) => {
    expect(cria_nova_pagina(atual, nova)).toBe(esperado);
  });
});
