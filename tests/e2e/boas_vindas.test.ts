// The welcome message: off by default; turned on in Settings, edited in Mensagens, offered
// by a notice once a client is registered, copied and kept in the client's history.
import { describe, expect, it } from 'vitest';
import { EMPRESA, sessaoDeTeste } from './servidor';

describe('boas-vindas', () => {
  const sessao = sessaoDeTeste();

  it('desligada não aparece; ligada é editada, oferecida ao cadastrar e vai para o histórico', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v.chamar<T>(op, args);
    await chamar('salvar_empresa', EMPRESA);
    await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    const p = await sessao.abrir(v, { areaDeTransferencia: true });
    const aside = p.locator('aside');

    // Off: the editor has only its own cards.
    await aside.getByRole('button', { name: 'Mensagens' }).click();
    await p.locator('[data-tipo-mensagem]').first().waitFor();
    expect(await p.locator('[data-boas-vindas]').count()).toBe(0);

    await aside.getByRole('button', { name: 'Configurações' }).click();
    await p.getByRole('checkbox', { name: /Oferecer boas-vindas ao cadastrar um cliente/ }).check();
    await expect
      .poll(async () => (await chamar<Record<string, string>>('ler_configuracoes')).boas_vindas_ativa)
      .toBe('1');

    await aside.getByRole('button', { name: 'Mensagens' }).click();
    await p.locator('[data-boas-vindas]').click();
    const area = p.getByRole('textbox', { name: 'Boas-vindas' });
    await expect.poll(() => area.inputValue()).toContain('Seja bem-vindo(a)!');
    await area.fill('Bem-vinda, {primeiro_nome}! Primeiro vencimento {vencimento}.');
    await p.getByRole('button', { name: 'Salvar mensagens' }).click();
    await p.locator('[data-tipo]', { hasText: 'Mensagens salvas.' }).waitFor();

    await aside.getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo').getByRole('button', { name: 'Novo cliente' }).click();
    const form = p.getByRole('dialog');
    await form.locator('input[name="nome"]').fill('Rosa Lima');
    await form.locator('input[name="telefone"]').fill('(44) 99999-1234');
    await form.getByRole('button', { name: 'Cadastrar cliente' }).click();
    const oferta = p.locator('[data-tipo]', { hasText: 'Enviar as boas-vindas para Rosa Lima?' });
    await oferta.getByRole('button', { name: 'Enviar boas-vindas' }).click();
    await p.locator('[data-tipo]', { hasText: 'Boas-vindas copiadas! Abra a conversa de Rosa Lima' }).waitFor();
    const copiado = await p.evaluate(() => navigator.clipboard.readText());
    expect(copiado).toMatch(/^Bem-vinda, Rosa! Primeiro vencimento \d\d\/\d\d\/\d{4}\.$/);

    const rosa = (await chamar<{ id: number; nome: string }[]>('listar_clientes')).find((c) => c.nome === 'Rosa Lima')!;
    const h = await chamar<{ avisos: { tipo: string; texto: string }[] }>('historico_avisos', { id: rosa.id, limite: 5 });
    expect(h.avisos).toMatchObject([{ tipo: 'boas_vindas', texto: copiado }]);
  });
});
