// The supplier panel's to-do list by keyboard at the smallest window: reached from the
// suppliers, grouped by supplier with long names, each task checked off (and kept in the
// client's history), the list copied as text, and the days to block set on the page.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, tabAte } from './servidor';

const NORTE = 'Distribuidora de linhas e servidores do revendedor da região norte do país';
const LONGO = 'Maria Aparecida dos Santos Albuquerque de Oliveira Cavalcanti';

describe('painel do fornecedor', () => {
  const sessao = sessaoDeTeste();
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();

  it('lista o que fazer em cada painel, marca como feito e copia a lista', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const { id: norte } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: NORTE, custo: 4 });
    const { id: sul } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Sul', custo: 4 });
    const novo = async (nome: string, f: number, vencimento: string, campos: Record<string, unknown> = {}) =>
      (await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(nome, vencimento, { fornecedor_id: f, ...campos }))).id;
    const longo = await novo(LONGO, norte, '2025-04-10', { telas: 3 });
    // Overdue since 2025-03-01, its line already made: to be blocked.
    const bia = await novo('Bia Atrasada', norte, '2025-03-01');
    await v.chamar('concluir_tarefa', { cliente: bia, tipo: 'criar' });
    await novo('Caio', sul, '2025-04-10');

    const p = await sessao.abrir(v, { ...JANELA_MINIMA, areaDeTransferencia: true });
    await p.locator('aside').getByRole('button', { name: 'Fornecedores' }).click();
    const botao = p.locator('#conteudo').getByRole('button', { name: 'Painel do fornecedor' });
    await botao.focus();
    await p.keyboard.press('Enter');
    await p.locator('#conteudo h1', { hasText: 'Painel do fornecedor' }).waitFor();
    const secao = (nome: string) => p.getByRole('region', { name: nome });
    await secao(NORTE).waitFor();
    const tarefas = (nome: string) => secao(nome).locator('tbody tr').evaluateAll((ls) => ls.map((l) => l.getAttribute('data-tarefa') + ' ' + l.querySelector('td:nth-child(2)')?.textContent));
    await expect.poll(() => tarefas(NORTE)).toEqual(['criar ' + LONGO, 'bloquear Bia Atrasada']);
    await expect.poll(() => tarefas('Sul')).toEqual(['criar Caio']);
    await salvarTela(p, 'painel-fornecedor-1100');

    // The list as text, for the panel's support chat.
    await secao(NORTE).getByRole('button', { name: 'Copiar lista' }).focus();
    await p.keyboard.press('Enter');
    await aviso(p, `Lista de ${NORTE} copiada.`).waitFor();
    await expect
      .poll(() => p.evaluate(() => navigator.clipboard.readText()))
      .toBe(`${NORTE}\n- Criar: ${LONGO} (3 telas)\n- Bloquear: Bia Atrasada (1 tela)\n`);

    // Checked off by keyboard: gone from the list, kept in the client's history.
    await tabAte(p, 'Feito: Criar ' + LONGO);
    await p.keyboard.press('Enter');
    await aviso(p, 'Marcado como feito.').waitFor();
    await expect.poll(() => tarefas(NORTE)).toEqual(['bloquear Bia Atrasada']);
    const feitas = await v.chamar<{ tarefas: { tipo: string; data: string }[] }>('tarefas_feitas', { id: longo });
    expect(feitas.tarefas).toMatchObject([{ tipo: 'criar', data: '2025-03-10' }]);

    // Never blocking: 0 days, typed and saved with Enter.
    const dias = p.locator('input[name="bloquear_apos_dias"]');
    await expect.poll(() => dias.inputValue()).toBe('3');
    await dias.focus();
    await p.keyboard.press('ControlOrMeta+A');
    await p.keyboard.type('abc');
    await p.keyboard.press('Enter');
    await aviso(p, 'Os dias para bloquear devem ser um número inteiro de 0 a 365 (0 = nunca bloquear).').waitFor();
    await expect.poll(() => dias.inputValue()).toBe('3');
    await dias.focus();
    await p.keyboard.press('ControlOrMeta+A');
    await p.keyboard.type('0');
    await p.keyboard.press('Enter');
    await expect.poll(() => secao(NORTE).count()).toBe(0);
    await expect.poll(() => tarefas('Sul')).toEqual(['criar Caio']);

    await tabAte(p, 'Feito: Criar Caio');
    await p.keyboard.press('Enter');
    await p.getByText('Nada a fazer nos painéis dos fornecedores hoje.').waitFor();

    // The client's panel shows what was done there.
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo tbody tr', { hasText: 'Caio' }).getByRole('button', { name: 'Caio' }).click();
    await p.getByRole('dialog').locator('[data-tarefas-feitas]').getByText('Criar: feito').waitFor();
  });
});
