// Many clients at once in the client list, in Chromium against the real core: every client
// of the filter selected and renewed by keyboard, then undone with Ctrl+Z; Shift ranges;
// pause and a fee change, each asked first and undone from its notice.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const HOJE = '2025-03-10';

interface Cliente {
  id: number;
  nome: string;
  valor: number;
  vencimento: string;
  situacao: string;
}

// The focused element's accessible text.
const focado = (p: Page) =>
  p.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return '(nada)';
    return (el.getAttribute('aria-label') || el.textContent || el.getAttribute('title') || '').trim();
  });

async function tabAte(p: Page, alvo: string, limite = 80) {
  for (let i = 0; i < limite; i++) {
    if ((await focado(p)) === alvo) return;
    await p.keyboard.press('Tab');
  }
  throw new Error(`o foco não chegou a "${alvo}"; está em "${await focado(p)}"`);
}

describe('vários clientes de uma vez', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => vencora!.chamar<T>(op, args);
  const clientes = async () => new Map((await chamar<Cliente[]>('listar_clientes')).map((c) => [c.nome, c]));
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();

  async function abrir(nomes: string[], preparar?: () => Promise<void>): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: HOJE });
    await chamar('salvar_empresa', EMPRESA);
    for (const nome of nomes) await chamar('cadastrar_cliente', dadosDeCliente(nome, '2025-03-05'));
    await preparar?.();
    const p = await sessao.abrir(vencora, JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo tr[data-cliente]').first().waitFor();
    return p;
  }

  it('seleciona todos os do filtro, renova com o teclado e desfaz com Ctrl+Z', async () => {
    // More clients than the list brings at first, and one the filter leaves out.
    const nomes = Array.from({ length: 130 }, (_, i) => `Cliente ${String(i + 1).padStart(3, '0')}`);
    const p = await abrir([...nomes, 'Pausada'], async () => {
      await chamar('pausar_cliente', { id: (await clientes()).get('Pausada')!.id });
    });
    await p.locator('#conteudo').getByText('130 ativo(s)', { exact: false }).waitFor();
    // Without the selection turned on, the table has no checkboxes.
    expect(await p.locator('#conteudo table input[type=checkbox]').count()).toBe(0);

    await tabAte(p, 'Selecionar vários');
    await p.keyboard.press('Enter');
    await tabAte(p, 'Selecionar todos os 130 do filtro');
    await p.keyboard.press('Enter');
    await p.getByText('130 selecionado(s)', { exact: true }).waitFor();
    await tabAte(p, 'Renovar');
    await p.keyboard.press('Enter');
    const dialogo = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Renovar 130 cliente(s)' }) });
    await dialogo.waitFor();
    // Each client's own amount and due date, editable; Cliente 002 paid more and for longer.
    const valor2 = dialogo.getByLabel('Valor recebido de Cliente 002');
    await expect.poll(() => valor2.inputValue()).toBe('35,00');
    await valor2.focus();
    await p.keyboard.press('Control+A');
    await p.keyboard.type('40');
    await p.keyboard.press('Tab');
    await p.keyboard.press('Control+A');
    await p.keyboard.type('05/05/2025');
    await expect
      .poll(async () => (await dialogo.getByText('Total:').textContent())?.replace(/\s/g, ' '))
      .toBe('Total: R$ 4.555,00');
    await p.keyboard.press('Enter');
    await aviso(p, '130 renovação(ões) registrada(s)').waitFor();

    let agora = await clientes();
    expect(agora.get('Cliente 001')!.vencimento).toBe('2025-04-05');
    expect(agora.get('Cliente 002')!.vencimento).toBe('2025-05-05');
    expect(agora.get('Cliente 130')!.vencimento).toBe('2025-04-05');
    expect(agora.get('Pausada')!.vencimento).toBe('2025-03-05');
    const pagos = await chamar<{ valor: number }[]>('listar_pagamentos_do_cliente', { id: agora.get('Cliente 002')!.id });
    expect(pagos.map((x) => x.valor)).toEqual([40]);
    await salvarTela(p, 'lote-renovado');

    // The focus is back on the toolbar, outside any text box: Ctrl+Z undoes the whole renewal.
    await p.keyboard.press('Control+Z');
    await aviso(p, '130 renovação(ões) desfeita(s).').waitFor();
    agora = await clientes();
    for (const nome of nomes) expect(agora.get(nome)!.vencimento, nome).toBe('2025-03-05');
    expect(await chamar<unknown[]>('listar_pagamentos_do_cliente', { id: agora.get('Cliente 002')!.id })).toEqual([]);
  });

  it('Shift marca faixas, pausar e mudar a mensalidade perguntam antes e se desfazem pelo aviso', async () => {
    const p = await abrir(['Ana', 'Bia', 'Caio', 'Davi', 'Eva', 'Fábio']);
    await p.getByRole('button', { name: 'Selecionar vários' }).click();
    const caixa = (nome: string) => p.getByLabel('Selecionar ' + nome, { exact: true });
    await caixa('Bia').click();
    await caixa('Eva').click({ modifiers: ['Shift'] });
    await p.getByText('4 selecionado(s)', { exact: true }).waitFor();
    // Shift+Space from the keyboard takes a range back off.
    await caixa('Davi').focus();
    await p.keyboard.press('Shift+Space');
    await p.getByText('2 selecionado(s)', { exact: true }).waitFor();
    expect(await caixa('Bia').isChecked()).toBe(true);
    expect(await caixa('Caio').isChecked()).toBe(true);
    expect(await caixa('Davi').isChecked()).toBe(false);
    await salvarTela(p, 'lote-selecao');

    await p.getByRole('toolbar').getByRole('button', { name: 'Pausar' }).click();
    const pergunta = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Pausar 2 cliente(s)?' }) });
    await pergunta.waitFor();
    await pergunta.getByRole('button', { name: 'Pausar' }).click();
    await aviso(p, '2 cliente(s) pausado(s).').waitFor();
    await expect.poll(async () => (await clientes()).get('Caio')!.situacao).toBe('pausado');
    expect((await clientes()).get('Ana')!.situacao).toBe('ativo');
    await aviso(p, '2 cliente(s) pausado(s).').getByRole('button', { name: 'Desfazer' }).click();
    await aviso(p, '2 cliente(s) de volta como estavam.').waitFor();
    expect((await clientes()).get('Caio')!.situacao).toBe('ativo');

    // 10 % more on everyone shown, rounded to the centavo.
    await p.getByLabel('Selecionar os clientes mostrados').check();
    await p.getByText('6 selecionado(s)', { exact: true }).waitFor();
    await p.getByRole('toolbar').getByRole('button', { name: 'Mudar mensalidade' }).click();
    await p.getByLabel('Percentual').check();
    await p.locator('input[name=percentual]').fill('10,5');
    await p.getByRole('button', { name: 'Continuar' }).click();
    const confirmacao = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Mudar a mensalidade de 6 cliente(s)?' }) });
    await confirmacao.getByText('passa mais 10,5%', { exact: false }).waitFor();
    await confirmacao.getByRole('button', { name: 'Mudar mensalidade' }).click();
    await aviso(p, 'Mensalidade mudada em 6 cliente(s).').waitFor();
    // 35 + 10,5 % = 38,675.
    expect((await clientes()).get('Fábio')!.valor).toBe(38.68);
    await aviso(p, 'Mensalidade mudada em 6 cliente(s).').getByRole('button', { name: 'Desfazer' }).click();
    await aviso(p, '6 cliente(s) de volta como estavam.').waitFor();
    expect((await clientes()).get('Fábio')!.valor).toBe(35);
  });

  it('a fila de avisos dos selecionados deixa de fora quem não precisa de aviso agora', async () => {
    const p = await abrir(['Ana', 'Bia'], async () => {
      await chamar('cadastrar_cliente', dadosDeCliente('Caio', '2025-04-30'));
      await chamar('cadastrar_cliente', dadosDeCliente('Davi', '2025-03-05', { telefone: '' }));
    });
    await p.getByRole('button', { name: 'Selecionar vários' }).click();
    await p.getByLabel('Selecionar os clientes mostrados').check();
    await p.getByText('4 selecionado(s)', { exact: true }).waitFor();
    // Bia is not in it: she is not selected.
    await p.getByLabel('Selecionar Bia', { exact: true }).click();
    await p.getByRole('toolbar').getByRole('button', { name: 'Fila de avisos' }).click();
    await aviso(p, '1 dos selecionados não precisa de aviso agora.').waitFor();
    const fila = p.getByRole('dialog');
    await fila.getByRole('heading', { name: 'Aviso 1 de 1' }).waitFor();
    await fila.locator('[data-cliente]', { hasText: 'Ana' }).waitFor();
    await fila.locator('[data-fora]', { hasText: 'Davi (sem telefone)' }).waitFor();
  });

  it('renovar vários na menor janela: nomes inteiros, dias de atraso por extenso e a multa e os juros ditos', async () => {
    const nomes = ['Maria Aparecida da Conceição Nóbrega', 'Ana'];
    const p = await abrir(nomes, async () => {
      await chamar('gravar_configuracao', { chave: 'multa_percentual', valor: '2' });
      await chamar('cadastrar_cliente', dadosDeCliente('Bruno Reis', '2025-03-09'));
    });
    await p.getByRole('button', { name: 'Selecionar vários' }).click();
    await p.getByLabel('Selecionar os clientes mostrados').check();
    await p.getByRole('toolbar').getByRole('button', { name: 'Renovar' }).click();
    const dialogo = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Renovar 3 cliente(s)' }) });
    // 2% of R$ 35,00 for each of the three overdue clients.
    await dialogo
      .locator('[data-encargos]')
      .getByText('Os valores dos vencidos já incluem multa e juros (R$\u00a02,10 no total).', { exact: true })
      .waitFor();
    const linha = (nome: string) => dialogo.locator('tr[data-cliente]', { hasText: nome });
    await linha('Bruno Reis').getByText('1 dia de atraso', { exact: true }).waitFor();
    await linha('Ana').getByText('5 dias de atraso', { exact: true }).waitFor();
    await salvarTela(p, 'lote-renovar-encargos');
    const cortados = await dialogo
      .locator('tr[data-cliente] td:first-child')
      .evaluateAll((tds) => tds.filter((td) => td.scrollWidth > td.clientWidth + 1).map((td) => td.textContent));
    expect(cortados).toEqual([]);
  });
});
