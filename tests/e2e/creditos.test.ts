// A supplier that sells credits, by keyboard: switched on in its form, a purchase in its
// credits window with the balance, average cost and days left, the renewal dialog saying
// what it uses (and when the balance is short), and the dashboard's warning.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const FORNECEDOR = 'Servidor principal de linhas do revendedor da região sul';

describe('créditos do fornecedor', () => {
  const sessao = sessaoDeTeste();

  async function abrir(preparar: (v: Instancia) => Promise<void>): Promise<{ v: Instancia; p: Page }> {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    await preparar(v);
    const p = await sessao.abrir(v, { largura: JANELA_MINIMA.largura, altura: JANELA_MINIMA.altura });
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).waitFor();
    return { v, p };
  }
  const irPara = async (p: Page, item: string) => {
    await p.locator('aside').getByRole('button', { name: item, exact: true }).click();
    await p.locator('#conteudo h1', { hasText: item === 'Painel' ? /dia|tarde|noite/ : item }).waitFor();
  };
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  const campo = (d: Locator, nome: string) => d.locator(`[name="${nome}"]`);
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const fato = (d: Locator, rotulo: string) => d.locator(`[data-fato="${rotulo}"]`);
  async function digitar(p: Page, l: Locator, texto: string) {
    await l.focus();
    await p.keyboard.press('ControlOrMeta+A');
    await p.keyboard.type(texto);
  }

  it('liga no cadastro, compra, mostra saldo e gasta na renovação', async () => {
    let cliente = 0;
    const { v, p } = await abrir(async (v) => {
      const { id: f } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: FORNECEDOR, custo: 4 });
      const { id: plano } = await v.chamar<{ id: number }>('criar_plano', {
        nome: 'Mensal',
        valor: 30,
        ciclo_tipo: 'mensal',
        ciclo_qtd: 1,
        fornecedor_id: f,
      });
      cliente = (
        await v.chamar<{ id: number }>(
          'cadastrar_cliente',
          dadosDeCliente('Ana Lima', '2025-03-10', { plano_id: plano, fornecedor_id: f, telas: 3 }),
        )
      ).id;
    });
    await irPara(p, 'Fornecedores');
    const linha = p.locator('#conteudo tbody tr', { hasText: FORNECEDOR });
    // Not selling credits yet: no credits window.
    await linha.getByRole('button', { name: 'Mais opções' }).click();
    await expect.poll(() => linha.getByRole('menuitem').allTextContents()).toEqual(['Desativar', 'Excluir']);
    await p.keyboard.press('Escape');

    await linha.getByRole('button', { name: 'Editar' }).click();
    const form = dialogo(p, 'Editar fornecedor');
    await campo(form, 'por_creditos').focus();
    await p.keyboard.press('Space');
    await expect.poll(() => campo(form, 'por_creditos').isChecked()).toBe(true);
    await campo(form, 'nome').focus();
    await p.keyboard.press('Enter');
    await aviso(p, 'Fornecedor atualizado.').waitFor();

    await linha.getByRole('button', { name: 'Mais opções' }).click();
    await linha.getByRole('menuitem', { name: 'Créditos' }).click();
    const d = dialogo(p, 'Créditos de ' + FORNECEDOR);
    await d.getByText('Nenhuma compra ou uso de créditos.').waitFor();
    await expect.poll(() => fato(d, 'Saldo').textContent()).toContain('0 crédito(s)');
    await expect.poll(() => campo(d, 'data').inputValue()).toBe('10/03/2025');

    // A quantity of zero is refused, nothing recorded.
    await digitar(p, campo(d, 'quantidade'), '0');
    await p.keyboard.press('Enter');
    await aviso(p, 'A quantidade de créditos precisa ser de 1 a 1.000.000.').waitFor();

    await digitar(p, campo(d, 'quantidade'), '2');
    await digitar(p, campo(d, 'valor'), '5,00');
    await p.keyboard.press('Enter');
    await aviso(p, 'Compra de créditos registrada.').waitFor();
    await expect.poll(() => fato(d, 'Saldo').textContent()).toContain('2 crédito(s)');
    await expect.poll(() => fato(d, 'Custo médio').textContent()).toContain('R$\u00a02,50');
    await expect.poll(() => fato(d, 'Dura').textContent()).toContain('Sem uso nos últimos 30 dias');
    await expect.poll(() => campo(d, 'quantidade').inputValue()).toBe('');
    await salvarTela(p, 'creditos-fornecedor-1100');
    await p.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });

    // The renewal of a client of 3 screens uses 3 and says the balance is short.
    await irPara(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Ana Lima' }).getByRole('button', { name: 'Renovar' }).click();
    const r = p.getByRole('dialog');
    await r
      .locator('[data-creditos]')
      .getByText(
        'Usa 3 crédito(s) do fornecedor (saldo: 2). O saldo não basta: a renovação é registrada assim mesmo e o saldo fica negativo.',
      )
      .waitFor();
    await salvarTela(p, 'renovacao-com-creditos-1100');
    // The cost may come from the credits: 3 at R$ 2,50.
    await r.getByRole('button', { name: 'Usar o custo dos créditos (R$\u00a07,50)' }).click();
    await expect.poll(() => campo(r, 'custo').inputValue()).toBe('7,50');
    await r.getByRole('button', { name: 'Confirmar renovação' }).click();
    await expect
      .poll(async () => (await v.chamar<{ saldo: number }>('creditos_fornecedor', { fornecedor: 1 })).saldo)
      .toBe(-1);
    const [pagamento] = await v.chamar<{ custo: number }[]>('listar_pagamentos_do_cliente', { id: cliente });
    expect(pagamento.custo).toBe(7.5);

    // The dashboard warns, and leads to the suppliers.
    await p.keyboard.press('Escape');
    await p.getByRole('dialog').waitFor({ state: 'detached' });
    await irPara(p, 'Painel');
    const alerta = p.locator('[data-creditos-acabando]');
    await alerta.getByText(FORNECEDOR + ': acabaram (saldo -1).').waitFor();
    await salvarTela(p, 'painel-creditos-acabando-1100');
    await alerta.getByRole('button', { name: 'Comprar créditos em Fornecedores' }).click();
    await p.locator('#conteudo h1', { hasText: 'Fornecedores' }).waitFor();

    // A plan of that supplier asks how many credits a cycle uses; out of range is refused.
    await irPara(p, 'Planos');
    await p.locator('#conteudo tbody tr', { hasText: 'Mensal' }).getByRole('button', { name: 'Editar' }).click();
    const j = dialogo(p, 'Editar plano');
    await expect.poll(() => campo(j, 'creditos_por_ciclo').inputValue()).toBe('1');
    await digitar(p, campo(j, 'creditos_por_ciclo'), '0');
    await p.keyboard.press('Enter');
    await aviso(p, 'Os créditos por ciclo precisam ser de 1 a 999.').waitFor();
    await digitar(p, campo(j, 'creditos_por_ciclo'), '2');
    await p.keyboard.press('Enter');
    await aviso(p, 'Plano atualizado.').waitFor();
    const [plano] = await v.chamar<{ creditos_por_ciclo: number }[]>('listar_planos');
    expect(plano.creditos_por_ciclo).toBe(2);
    const proposta = await v.chamar<{ creditos: { usados: number } }>('proposta_renovacao', { id: cliente });
    expect(proposta.creditos.usados).toBe(6);
  });

  it('quem não usa créditos não vê nada de novo no painel nem na renovação', async () => {
    const { p } = await abrir(async (v) => {
      const { id: f } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Comum', custo: 4 });
      await v.chamar('criar_plano', { nome: 'Mensal', valor: 30, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: f });
      await v.chamar('cadastrar_cliente', dadosDeCliente('Bruno', '2025-03-10'));
    });
    await irPara(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Bruno' }).getByRole('button', { name: 'Renovar' }).click();
    const r = p.getByRole('dialog');
    await r.getByRole('button', { name: 'Confirmar renovação' }).waitFor();
    expect(await r.locator('[data-creditos]').count()).toBe(0);
    await p.keyboard.press('Escape');
    await irPara(p, 'Painel');
    await p.locator('[data-cartoes]').waitFor();
    expect(await p.locator('[data-creditos-acabando]').count()).toBe(0);
    // Nor in the plan form.
    await irPara(p, 'Planos');
    await p.locator('#conteudo tbody tr', { hasText: 'Mensal' }).getByRole('button', { name: 'Editar' }).click();
    const j = dialogo(p, 'Editar plano');
    await campo(j, 'nome').waitFor();
    expect(await campo(j, 'creditos_por_ciclo').count()).toBe(0);
  });
});
