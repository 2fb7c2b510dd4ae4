// The daily routine with the keyboard alone: open a client, renew, undo, send a
// reminder, open the Pix; each dialog closed gives the focus back to what opened it.
import { describe, expect, it } from 'vitest';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, focado, sessaoDeTeste, tabAte } from './servidor';

describe('teclado', () => {
  const sessao = sessaoDeTeste();

  it('a rotina do dia só com o teclado, e o foco volta a quem abriu cada janela', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', { ...EMPRESA, pix: 'loja@exemplo.com.br', cidade: 'Maringá' });
    await v.chamar('cadastrar_cliente', dadosDeCliente('Ana Lima', '2025-03-05'));
    const p = await sessao.abrir(v, JANELA_MINIMA);
    await p.locator('[data-cartoes]').waitFor();
    const dialogo = p.getByRole('dialog');

    await tabAte(p, 'Clientes');
    await p.keyboard.press('Enter');
    await p.locator('#conteudo tr[data-cliente]').first().waitFor();

    // The name opens the client's panel, with its payment history.
    await tabAte(p, 'Ana Lima');
    await p.keyboard.press('Enter');
    await dialogo.getByText('Histórico de pagamentos').waitFor();
    await expect.poll(() => dialogo.evaluate((d) => d.contains(document.activeElement))).toBe(true);
    await p.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => focado(p)).toBe('Ana Lima');

    // Renew from the panel, then undo.
    await p.keyboard.press('Enter');
    await dialogo.getByText('Histórico de pagamentos').waitFor();
    await tabAte(p, 'Renovar');
    await p.keyboard.press('Enter');
    await dialogo.getByRole('heading', { name: 'Confirmar renovação' }).waitFor();
    await expect.poll(() => focado(p)).toBe('Confirmar renovação');
    await p.keyboard.press('Enter');
    await dialogo.getByRole('heading', { name: 'Renovação registrada' }).waitFor();
    await tabAte(p, 'Desfazer', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await p.locator('[data-tipo=ok]', { hasText: 'Renovação desfeita.' }).waitFor();
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => focado(p)).toBe('Ana Lima');
    expect(await v.chamar<unknown[]>('listar_pagamentos_do_cliente', { id: 1 })).toEqual([]);

    // A renewal closed with Escape changes nothing and gives the focus back too.
    await tabAte(p, 'Renovar');
    await p.keyboard.press('Enter');
    await dialogo.getByRole('heading', { name: 'Confirmar renovação' }).waitFor();
    await p.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => focado(p)).toBe('Renovar');

    // A reminder by WhatsApp from the row (the renewal's thank-you opened one link already).
    const links = async () =>
      (await v.chamar<{ tipo: string; detalhe: unknown }[]>('teste_registro'))
        .filter((r) => r.tipo === 'abrir_endereco')
        .map((r) => String(r.detalhe));
    const antes = (await links()).length;
    await tabAte(p, 'WhatsApp: vencido há 5 dias', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await expect.poll(async () => (await links()).length).toBe(antes + 1);
    expect((await links()).at(-1)).toMatch(/passando|venceu/i);

    // The Pix from the panel: Escape closes the Pix, then the panel, each to its opener.
    await tabAte(p, 'Ana Lima', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await dialogo.getByText('Histórico de pagamentos').waitFor();
    await tabAte(p, 'Pix');
    await p.keyboard.press('Enter');
    const pix = p.getByRole('dialog', { name: 'Pix de Ana Lima' });
    await pix.waitFor();
    await expect.poll(() => focado(p)).toBe('Copiar código');
    await p.keyboard.press('Escape');
    await pix.waitFor({ state: 'detached' });
    await expect.poll(() => focado(p)).toBe('Pix');
    await p.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => focado(p)).toBe('Ana Lima');
  });

  it('pular para o conteúdo, atalhos de novo cliente e busca, e o foco fica na lista quando a linha sai', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    for (const nome of ['Ana Lima', 'Bia Reis', 'Caio Dias'])
      await v.chamar('cadastrar_cliente', dadosDeCliente(nome, '2025-03-20'));
    const p = await sessao.abrir(v, JANELA_MINIMA);
    await p.locator('[data-cartoes]').waitFor();
    // The first Tab stop skips the sidebar.
    await p.keyboard.press('Tab');
    await expect.poll(() => focado(p)).toBe('Pular para o conteúdo');
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo tr[data-cliente]').first().waitFor();
    await tabAte(p, 'Pular para o conteúdo', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await expect.poll(() => p.evaluate(() => document.getElementById('conteudo')!.contains(document.activeElement))).toBe(true);

    // The shortcuts, written in the buttons' titles.
    await expect.poll(() => p.getByRole('button', { name: 'Novo cliente' }).getAttribute('title')).toBe('Novo cliente (Alt+N)');
    await p.keyboard.press('Control+f');
    await expect.poll(() => p.evaluate(() => document.activeElement?.id)).toBe('busca-clientes');
    await p.keyboard.press('Alt+n');
    const dialogo = p.getByRole('dialog');
    await dialogo.getByRole('heading', { name: 'Novo cliente' }).waitFor();
    await p.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });

    // Deleted from its row's menu, the row leaves and the focus goes to the row in its place.
    await tabAte(p, 'Ana Lima');
    await tabAte(p, 'Mais opções');
    await p.keyboard.press('Enter');
    await p.getByRole('menuitem', { name: 'Excluir' }).click();
    await dialogo.getByRole('button', { name: 'Excluir' }).click();
    await expect.poll(() => p.locator('#conteudo tr[data-cliente]').count()).toBe(2);
    await expect.poll(() => focado(p)).toBe('Bia Reis');
  });
});
