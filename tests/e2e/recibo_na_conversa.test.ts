// "Enviar recibo": from the renewal's result and from the thank-you's notice, the receipt's
// PDF goes on the clipboard as a file and the chat opens; where the clipboard takes no
// file, its folder opens with it selected. By keyboard, at the smallest window.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, focado, salvarTela, sessaoDeTeste, tabAte } from './servidor';

type Registro = { tipo: string; detalhe: unknown }[];

describe('recibo na conversa', () => {
  const sessao = sessaoDeTeste();

  async function preparar(modo: string, areaDeArquivos: boolean) {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    await v.chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: modo });
    await v.chamar('teste_fixar_area_de_arquivos', { ligada: areaDeArquivos });
    await v.chamar('cadastrar_cliente', dadosDeCliente('Ana Lima', '2025-03-05'));
    const p = await sessao.abrir(v, { ...JANELA_MINIMA, areaDeTransferencia: true });
    await p.locator('[data-cartoes]').waitFor();
    const registro = () => v.chamar<Registro>('teste_registro');
    return { v, p, registro };
  }

  // Renews Ana Lima from the list with the keyboard and waits for the result.
  async function renovarPeloTeclado(p: import('playwright-core').Page) {
    await tabAte(p, 'Clientes');
    await p.keyboard.press('Enter');
    await p.locator('#conteudo tr[data-cliente]').first().waitFor();
    await tabAte(p, 'Renovar');
    await p.keyboard.press('Enter');
    const dialogo = p.getByRole('dialog');
    await dialogo.getByRole('heading', { name: 'Confirmar renovação' }).waitFor();
    await expect.poll(() => focado(p)).toBe('Confirmar renovação');
    await p.keyboard.press('Enter');
    await dialogo.getByRole('heading', { name: 'Renovação registrada' }).waitFor();
    return dialogo;
  }

  it('do resultado da renovação, pelo teclado: o PDF na área de transferência e a conversa aberta', async () => {
    const { v, p, registro } = await preparar('web', true);
    const dialogo = await renovarPeloTeclado(p);
    // The thank-you opened the chat first.
    await expect.poll(async () => (await registro()).filter((r) => r.tipo === 'abrir_endereco').length).toBe(1);

    await tabAte(p, 'Enviar recibo', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await p.locator('[data-tipo=ok]', { hasText: 'Recibo copiado: cole na conversa de Ana Lima com Ctrl+V para anexá-lo.' }).waitFor();
    await salvarTela(p, 'recibo-na-conversa-1100');

    const r = await registro();
    const copiado = r.filter((x) => x.tipo === 'copiar_arquivo').map((x) => String(x.detalhe));
    expect(copiado).toHaveLength(1);
    expect(path.dirname(copiado[0])).toBe(path.join(v.documentos, 'Vencora Pro', 'Recibos'));
    expect(path.basename(copiado[0])).toMatch(/^recibo_\d{6}_Ana_Lima\.pdf$/);
    expect(existsSync(copiado[0])).toBe(true);
    // After the copy, the chat with nothing typed; no folder, no PDF viewer.
    expect(r.at(-1)).toEqual({ tipo: 'abrir_endereco', detalhe: 'https://web.whatsapp.com/send?phone=5544999990000&text=' });
    expect(r.filter((x) => x.tipo === 'mostrar_na_pasta' || x.tipo === 'abrir_arquivo')).toEqual([]);
    // The focus stays in the result, for "Concluir".
    await expect.poll(() => focado(p)).toBe('Enviar recibo');
    await expect.poll(() => dialogo.getByRole('heading', { name: 'Renovação registrada' }).count()).toBe(1);
  });

  it('do aviso do agradecimento copiado; sem área de arquivos, a pasta com o arquivo selecionado', async () => {
    const { p, registro } = await preparar('copiar', false);
    await renovarPeloTeclado(p);
    const aviso = p.locator('[data-tipo=ok]', { hasText: 'Agradecimento copiado! Abra a conversa de Ana Lima no WhatsApp' });
    await aviso.waitFor();
    await salvarTela(p, 'recibo-aviso-agradecimento-1100');
    await aviso.getByRole('button', { name: 'Enviar recibo' }).click();
    await p
      .locator('[data-tipo=ok]', {
        hasText:
          'O recibo não pôde ir para a área de transferência: a pasta foi aberta com o arquivo selecionado. Arraste-o para a conversa de Ana Lima no WhatsApp.',
      })
      .waitFor();
    const r = await registro();
    const tentou = r.filter((x) => x.tipo === 'copiar_arquivo').map((x) => x.detalhe);
    expect(r.filter((x) => x.tipo === 'mostrar_na_pasta').map((x) => x.detalhe)).toEqual(tentou);
    expect(existsSync(String(tentou[0]))).toBe(true);
    // Copy mode opens no chat.
    expect(r.filter((x) => x.tipo === 'abrir_endereco')).toEqual([]);
  });

  it('um pagamento desfeito por fora dá um erro em português', async () => {
    const { v, p, registro } = await preparar('web', true);
    await renovarPeloTeclado(p);
    const [pagamento] = await v.chamar<{ id: number }[]>('listar_pagamentos_do_cliente', { id: 1 });
    await v.chamar('desfazer_renovacao', { id: pagamento.id });
    await tabAte(p, 'Enviar recibo', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await p.locator('[data-tipo=erro]', { hasText: 'Pagamento não encontrado. Ele pode ter sido excluído.' }).waitFor();
    expect((await registro()).filter((x) => x.tipo === 'copiar_arquivo')).toEqual([]);
  });
});
