// Trial lines by keyboard at the smallest window: a trial registered from the client form,
// listed under its own chip only, its end's message handed over and kept in the history,
// and "Virou cliente" turning it into a client with its first payment.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, tabAte } from './servidor';

const NOME = 'Maria Aparecida dos Santos Albuquerque de Oliveira Cavalcanti';

describe('linhas de teste', () => {
  const sessao = sessaoDeTeste();
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const chip = (p: Page, id: string) => p.locator(`[data-filtro="${id}"]`);

  it('cadastra um teste, lista no chip Testes, envia o fim do teste e vira cliente', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    await v.chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    await v.chamar('cadastrar_cliente', dadosDeCliente('Ana Lima', '2025-03-10'));
    // A trial that ended yesterday.
    const { id: acabado } = await v.chamar<{ id: number }>(
      'cadastrar_cliente',
      dadosDeCliente('Bruno Acabado', '2025-03-09', { teste_ate: '2025-03-09 10:00' }),
    );
    const p = await sessao.abrir(v, { ...JANELA_MINIMA, areaDeTransferencia: true });
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await chip(p, 'testes').waitFor();
    await expect.poll(() => chip(p, 'ativos').textContent()).toBe('Ativos1');
    await expect.poll(() => chip(p, 'testes').textContent()).toBe('Testes1');

    // Alt+N, the name typed, a 24-hour trial chosen, Enter.
    await p.keyboard.press('Alt+N');
    const form = p.getByRole('dialog');
    await form.locator('input[name="nome"]').waitFor();
    await p.keyboard.type(NOME);
    const teste = form.locator('select[name="teste_ate"]');
    const opcoes = await teste.locator('option').allTextContents();
    expect(opcoes[0]).toBe('Não: é um cliente');
    expect(opcoes.slice(1).map((o) => o.replace(/ \(.*/, ''))).toEqual(['4 horas', '24 horas', '48 horas', '7 dias']);
    await teste.focus();
    await teste.selectOption({ index: 2 });
    // A trial has no first payment and no due date to type.
    await expect.poll(() => form.locator('input[name="vencimento"]').count()).toBe(0);
    await expect.poll(() => form.getByText('O cliente já pagou a primeira mensalidade').count()).toBe(0);
    await salvarTela(p, 'teste-formulario-1100');
    await form.locator('input[name="nome"]').focus();
    await p.keyboard.press('Enter');
    await aviso(p, 'Teste cadastrado.').waitFor();
    await expect.poll(() => chip(p, 'testes').textContent()).toBe('Testes2');
    await expect.poll(() => chip(p, 'ativos').textContent()).toBe('Ativos1');
    await expect.poll(() => p.locator('#conteudo tbody tr', { hasText: NOME }).count()).toBe(0);

    // The chip by keyboard: both trials, each with its state.
    await chip(p, 'testes').focus();
    await p.keyboard.press('Enter');
    const novo = p.locator('#conteudo tbody tr', { hasText: NOME });
    await novo.getByText(/^Teste até 11\/03 às \d\d:\d\d$/).first().waitFor();
    const velho = p.locator('#conteudo tbody tr', { hasText: 'Bruno Acabado' });
    await velho.getByText('Teste acabou em 09/03 às 10:00').first().waitFor();
    expect(await novo.getByRole('button', { name: 'Fim do teste' }).count()).toBe(0);
    await salvarTela(p, 'teste-chip-1100');

    // The ended trial's message: copied, then in its history.
    await velho.getByRole('button', { name: 'Fim do teste' }).focus();
    await p.keyboard.press('Enter');
    await aviso(p, 'Mensagem copiada! Abra a conversa de Bruno Acabado').waitFor();
    await expect.poll(() => p.evaluate(() => navigator.clipboard.readText())).toContain('Olá, Bruno! O seu teste terminou.');
    await expect
      .poll(async () => (await v.chamar<{ avisos: { tipo: string }[] }>('historico_avisos', { id: acabado, limite: 5 })).avisos)
      .toMatchObject([{ tipo: 'fim_teste' }]);

    // "Virou cliente": the form as for a new client, with its first payment.
    await velho.getByRole('button', { name: 'Virou cliente' }).focus();
    await p.keyboard.press('Enter');
    const virou = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Virou cliente', exact: true }) });
    await virou.getByText('O cliente já pagou a primeira mensalidade').waitFor();
    await expect.poll(() => virou.locator('input[name="nome"]').inputValue()).toBe('Bruno Acabado');
    expect(await virou.locator('select[name="teste_ate"]').count()).toBe(0);
    await salvarTela(p, 'teste-virou-cliente-1100');
    await tabAte(p, 'Salvar como cliente');
    await p.keyboard.press('Enter');
    await aviso(p, 'Agora é cliente.').waitFor();
    await expect.poll(() => chip(p, 'testes').textContent()).toBe('Testes1');
    await expect.poll(() => chip(p, 'ativos').textContent()).toBe('Ativos2');
    const [pagamento] = await v.chamar<{ valor: number; observacao: string }[]>('listar_pagamentos_do_cliente', {
      id: acabado,
    });
    expect(pagamento).toMatchObject({ valor: 35, observacao: 'Primeiro pagamento' });

    // The dashboard counts the month's trials.
    await p.locator('aside').getByRole('button', { name: 'Painel' }).click();
    await p.locator('[data-testes-do-mes]').getByText('2 teste(s) dado(s) · 1 virou(aram) cliente').waitFor();
  });
});
