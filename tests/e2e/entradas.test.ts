// Money fields that cannot be read, or hold an amount the core refuses, say so
// instead of passing 0; a phone pasted with the country code keeps the number.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

describe('entradas: campos de dinheiro e telefone', () => {
  const sessao = sessaoDeTeste();

  async function novoCliente(): Promise<{ p: Page; d: Locator; v: Instancia }> {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const p = await sessao.abrir(v);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = p.getByRole('dialog');
    await d.getByRole('heading', { name: 'Novo cliente' }).waitFor();
    return { p, d, v };
  }
  const campo = (d: Locator, nome: string) => d.locator(`[name="${nome}"]`);
  const valido = (c: Locator) => c.evaluate((el) => (el as HTMLInputElement).validity.valid);

  it('um valor ilegível, negativo ou grande demais mostra o erro do campo e não é salvo', async () => {
    const { p, d, v } = await novoCliente();
    await campo(d, 'nome').fill('Ana Lima');
    const valor = campo(d, 'valor');
    const custo = campo(d, 'custo');

    const casos: Array<[Locator, string, string]> = [
      [valor, 'abc', 'Valor inválido. Digite só o número, como 1.234,56.'],
      [valor, '9'.repeat(400), 'O valor pode ser de no máximo R$\u00a01.000.000,00.'],
      [valor, '1.000.000,01', 'O valor pode ser de no máximo R$\u00a01.000.000,00.'],
      [custo, '-50', 'O valor não pode ser negativo.'],
      [custo, '1.234.567', 'Valor inválido. Digite só o número, como 1.234,56.'],
    ];
    for (const [caixa, texto, erro] of casos) {
      await caixa.fill(texto);
      await d.getByRole('alert').filter({ hasText: erro }).waitFor();
      await expect.poll(() => valido(caixa)).toBe(false);
      // Leaving the box keeps the text and its error on show.
      await campo(d, 'nome').focus();
      await expect.poll(() => caixa.inputValue()).toBe(texto);
      await d.getByRole('alert').filter({ hasText: erro }).waitFor();
      if (texto === '-50') await salvarTela(p, 'entradas-valor-negativo');
      // The form cannot be sent while the box is wrong.
      await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
      await expect.poll(() => caixa.evaluate((el) => el === document.activeElement)).toBe(true);
      expect(await v.chamar<unknown[]>('listar_clientes')).toEqual([]);
      await caixa.fill('');
      await d.getByRole('alert').waitFor({ state: 'detached' });
    }

    // Mended, the amounts go through as typed.
    await valor.fill('1.000.000,00');
    await custo.fill('12,5');
    await d.getByText('Lucro por renovação: R$\u00a0999.987,50').waitFor();
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
    await d.waitFor({ state: 'detached' });
    const [c] = await v.chamar<Array<{ valor: number; custo: number }>>('listar_clientes');
    expect([c.valor, c.custo]).toEqual([1000000, 12.5]);
  });

  it('e-mail com acento fica como foi digitado; um sem "@" é recusado em português', async () => {
    const { p, d, v } = await novoCliente();
    await campo(d, 'nome').fill('Davila');
    await campo(d, 'valor').fill('35');
    const email = campo(d, 'email');
    await email.fill('contato arroba davila');
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
    await p.getByRole('alert').filter({ hasText: 'Digite um e-mail válido, como nome@exemplo.com.br.' }).waitFor();
    await expect.poll(() => email.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await v.chamar<unknown[]>('listar_clientes')).toEqual([]);
    await email.fill('contato@dávila.com.br');
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
    await d.waitFor({ state: 'detached' });
    const [c] = await v.chamar<Array<{ email: string }>>('listar_clientes');
    expect(c.email).toBe('contato@dávila.com.br');
  });

  it('telefone colado com +55 fica sem o código do país', async () => {
    const { d, v } = await novoCliente();
    await campo(d, 'nome').fill('Bia');
    const tel = campo(d, 'telefone');
    await tel.fill('+55 44 99999-0000');
    await expect.poll(() => tel.inputValue()).toBe('(44) 99999-0000');
    // Typed digit by digit, the country code goes away as soon as the number is longer than one.
    await tel.fill('');
    await tel.pressSequentially('5544988887777');
    await expect.poll(() => tel.inputValue()).toBe('(44) 98888-7777');
    await campo(d, 'valor').fill('35');
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
    await d.waitFor({ state: 'detached' });
    const [c] = await v.chamar<Array<{ telefone: string }>>('listar_clientes');
    expect(c.telefone).toBe('(44) 98888-7777');
  });
});
