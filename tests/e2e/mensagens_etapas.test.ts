// With the reminder schedule on, a step gets a text of its own in the message editor, the
// reminder queue sends it and says so, and the history keeps it; a step without one sends
// its kind's text.
import { describe, expect, it } from 'vitest';
import { EMPRESA, dadosDeCliente, salvarTela, sessaoDeTeste } from './servidor';

describe('mensagem de cada etapa da régua', () => {
  const sessao = sessaoDeTeste();

  it('edita o texto da etapa D+1, a fila o envia e o histórico o guarda', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v.chamar<T>(op, args);
    await chamar('salvar_empresa', EMPRESA);
    for (const [chave, valor] of [
      ['regua_ativa', '1'],
      ['usar_cobranca', '1'],
      ['whatsapp_modo', 'copiar'],
    ])
      await chamar('gravar_configuracao', { chave, valor });
    // Ana is at D+1, Bruno at D+3 (no text of its own).
    const ana = (await chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente('Ana Lima', '2025-03-09'))).id;
    const bruno = (await chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente('Bruno Reis', '2025-03-07'))).id;
    const p = await sessao.abrir(v, { areaDeTransferencia: true });

    await p.locator('aside').getByRole('button', { name: 'Mensagens' }).click();
    const etapa = p.locator('[data-etapa-mensagem="msg_etapa_D+1"]');
    await etapa.click();
    const area = p.getByRole('textbox', { name: 'Etapa D+1' });
    // Until it has a text of its own, the step shows its kind's, and cannot be edited.
    await expect.poll(() => area.inputValue()).toContain('Sua mensalidade venceu {quando}');
    expect(await area.isDisabled()).toBe(true);
    await p.getByLabel('Texto próprio para esta etapa').check();
    await area.fill('Oi {primeiro_nome}, venceu {quando}. Tudo bem?');
    await expect.poll(() => p.locator('[data-previa]').textContent()).toContain('Oi Maria, venceu ontem. Tudo bem?');
    await etapa.getByText('próprio').waitFor();
    await salvarTela(p, 'mensagens-etapa');
    await p.getByRole('button', { name: 'Salvar mensagens' }).click();
    await p.locator('[data-tipo]', { hasText: 'Mensagens salvas.' }).waitFor();
    const cfg = await chamar<Record<string, string>>('ler_configuracoes');
    expect(cfg['msg_etapa_D+1']).toBe('Oi {primeiro_nome}, venceu {quando}. Tudo bem?');
    expect(cfg['msg_etapa_D+3']).toBeUndefined();

    await p.locator('aside').getByRole('button', { name: 'Cobranças' }).click();
    await p.getByRole('button', { name: 'Iniciar fila de avisos' }).click();
    const fila = p.getByRole('dialog');
    // The queue goes by due date: Bruno (D+3, the overdue text) first, then Ana (her step's own).
    await fila.locator('[data-mensagem]', { hasText: 'Olá, Bruno Reis! Sua mensalidade venceu há 3 dias' }).waitFor();
    expect(await fila.locator('[data-modelo-etapa]').count()).toBe(0);
    await fila.getByRole('button', { name: 'Copiar e ir para o próximo' }).click();
    await fila.locator('[data-mensagem]', { hasText: 'Oi Ana, venceu ontem. Tudo bem?' }).waitFor();
    await fila.locator('[data-modelo-etapa]', { hasText: 'Texto próprio da etapa D+1.' }).waitFor();
    await fila.getByRole('button', { name: 'Copiar e ir para o próximo' }).click();
    await fila.getByText('Fila concluída').waitFor();

    const historico = async (id: number) =>
      (await chamar<{ avisos: { texto: string; etapa: string | null }[] }>('historico_avisos', { id, limite: 5 })).avisos;
    expect(await historico(ana)).toMatchObject([{ texto: 'Oi Ana, venceu ontem. Tudo bem?', etapa: 'D+1' }]);
    expect((await historico(bruno))[0].texto).toMatch(/^Olá, Bruno Reis! Sua mensalidade venceu há 3 dias/);
  });
});
