// A reminder whose template has a marker nothing fills is not handed to WhatsApp without a
// word: the queue says so, and sending asks to edit the text or send it as is. By keyboard,
// at the smallest window.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { JANELA_MINIMA, dadosDeCliente, empresa, focado, salvarTela, sessaoDeTeste, tabAte, type Instancia } from './servidor';

describe('marcadores desconhecidos antes de enviar', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => vencora!.chamar<T>(op, args);
  const links = async () =>
    (await chamar<{ tipo: string; detalhe: unknown }[]>('teste_registro'))
      .filter((x) => x.tipo === 'abrir_endereco')
      .map((x) => decodeURIComponent(String(x.detalhe).split('&text=')[1] ?? ''));

  async function abrir(): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await chamar('salvar_empresa', empresa());
    for (const [nome, venc] of [
      ['Ana Lima', '2025-03-05'],
      ['Bruno Reis', '2025-03-06'],
    ])
      await chamar('cadastrar_cliente', dadosDeCliente(nome, venc));
    await chamar('gravar_configuracao', { chave: 'msg_vencido', valor: 'Oi {nome_do_cliente}, sua mensalidade de {valor} venceu.' });
    const p = await sessao.abrir(vencora, { largura: JANELA_MINIMA.largura, altura: JANELA_MINIMA.altura });
    await p.locator('aside').getByRole('button', { name: 'Cobranças' }).focus();
    await p.keyboard.press('Enter');
    await p.locator('[data-cartoes]').waitFor();
    return p;
  }

  it('a fila avisa, o envio pergunta, e Escape, "Enviar assim" e "Editar o texto" fazem o que dizem', async () => {
    const p = await abrir();
    await p.locator('#conteudo').getByRole('button', { name: 'Iniciar fila de avisos' }).focus();
    await p.keyboard.press('Enter');
    const fila = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: /^Aviso \d de 2$/ }) });
    await fila.getByRole('heading', { name: 'Aviso 1 de 2' }).waitFor();
    await expect
      .poll(() => fila.locator('[data-marcadores-desconhecidos]').innerText())
      .toBe('Marcador desconhecido no texto: {nome_do_cliente}. Ele vai como está escrito.');
    await expect.poll(() => focado(p)).toBe('Enviar e ir para o próximo');
    await salvarTela(p, 'marcadores-fila');

    const pergunta = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Marcador desconhecido no texto' }) });
    await p.keyboard.press('Enter');
    await pergunta
      .getByText(
        'Esta mensagem tem {nome_do_cliente}, que não é um marcador conhecido: vai para o cliente como está escrito.',
        { exact: false },
      )
      .waitFor();
    // The safe way out has the focus; Escape sends nothing and keeps the client in its turn.
    await expect.poll(() => focado(p)).toBe('Editar o texto');
    await salvarTela(p, 'marcadores-pergunta');
    await p.keyboard.press('Escape');
    await pergunta.waitFor({ state: 'detached' });
    await fila.getByRole('heading', { name: 'Aviso 1 de 2' }).waitFor();
    expect(await links()).toEqual([]);

    await tabAte(p, 'Enviar e ir para o próximo');
    await p.keyboard.press('Enter');
    await expect.poll(() => focado(p)).toBe('Editar o texto');
    await p.keyboard.press('Tab');
    await expect.poll(() => focado(p)).toBe('Enviar assim');
    await p.keyboard.press('Enter');
    await fila.getByRole('heading', { name: 'Aviso 2 de 2' }).waitFor();
    await expect.poll(() => links()).toEqual(['Oi {nome_do_cliente}, sua mensalidade de R$\u00a035,00 venceu.']);

    // Editing goes to the templates; the second client was not sent.
    await tabAte(p, 'Enviar e ir para o próximo');
    await p.keyboard.press('Enter');
    await expect.poll(() => focado(p)).toBe('Editar o texto');
    await p.keyboard.press('Enter');
    await p.getByRole('heading', { level: 1, name: 'Mensagens do WhatsApp' }).waitFor();
    // On the overdue template, whose unknown marker the editor flags.
    await expect
      .poll(() => p.getByRole('textbox').first().inputValue())
      .toBe('Oi {nome_do_cliente}, sua mensalidade de {valor} venceu.');
    await p.locator('[data-marcadores-desconhecidos]').filter({ hasText: '{nome_do_cliente}' }).waitFor();
    expect(await links()).toHaveLength(1);
  });
});
