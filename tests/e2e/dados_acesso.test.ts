// Each client's access data: off by default; turned on and its fields set in Settings,
// filled in the client form by keyboard, shown in the panel masked until asked and copied
// field by field, and handed over by its own message.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const NOME_LONGO = 'Maria Aparecida dos Santos Oliveira Pereira da Silva';
const CAMPO_LONGO = 'Endereço do servidor alternativo de reserva da linha';
const SEGREDO = 'Zt9-linha-secreta';
const CAMPOS = [
  { nome: 'Usuário', secreto: false },
  { nome: 'Senha', secreto: true },
  { nome: CAMPO_LONGO, secreto: false },
];

describe('dados de acesso', () => {
  const sessao = sessaoDeTeste();

  async function abrir(preparar?: (v: Instancia) => Promise<void>): Promise<{ v: Instancia; p: Page }> {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    await v.chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    if (preparar) await preparar(v);
    const p = await sessao.abrir(v, { ...JANELA_MINIMA, areaDeTransferencia: true });
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).waitFor();
    return { v, p };
  }
  const ligar = async (v: Instancia) => {
    await v.chamar('gravar_configuracao', { chave: 'dados_acesso_ativo', valor: '1' });
    await v.chamar('gravar_campos_acesso', { campos: CAMPOS });
  };
  const irPara = async (p: Page, item: string) => {
    await p.locator('aside').getByRole('button', { name: item, exact: true }).click();
    await p.locator('#conteudo h1', { hasText: item }).waitFor();
  };
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  const campo = (d: Locator, nome: string) => d.locator(`[name="${nome}"]`);
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const focado = (l: Locator) => l.evaluate((el) => el === document.activeElement);
  const lerAcesso = async (v: Instancia, id: number) =>
    Object.fromEntries(
      (await v.chamar<{ campos: { nome: string; valor: string }[] }>('ler_acesso', { id })).campos.map((c) => [c.nome, c.valor]),
    );

  it('desligados, nem o formulário nem o painel mostram dados de acesso', async () => {
    const { v, p } = await abrir(async (v) => {
      await v.chamar('cadastrar_cliente', dadosDeCliente('Bruno Costa', '2025-04-10'));
    });
    await irPara(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Bruno Costa' }).click();
    await dialogo(p, 'Bruno Costa').getByText('Histórico de pagamentos').waitFor();
    expect(await p.locator('[data-dados-acesso]').count()).toBe(0);
    await p.keyboard.press('Escape');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await expect.poll(() => focado(campo(d, 'nome'))).toBe(true);
    expect(await d.locator('[data-dados-acesso]').count()).toBe(0);
    await p.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });
    await irPara(p, 'Configurações');
    const secao = p.getByRole('region', { name: 'Dados de acesso' });
    expect(await secao.count()).toBe(0);
    await p
      .getByRole('region', { name: 'Preferências' })
      .getByRole('checkbox', { name: /Guardar dados de acesso dos clientes/ })
      .check();
    await secao.getByText('Sem senha de acesso, os dados de acesso ficam no arquivo como os outros campos.').waitFor();
    expect((await v.chamar<Record<string, string>>('ler_configuracoes')).dados_acesso_ativo).toBe('1');
    await expect.poll(() => secao.getByRole('textbox', { name: 'Nome do campo 2' }).inputValue()).toBe('Senha');
    // A field added by keyboard, secret, is kept.
    await secao.getByRole('button', { name: 'Adicionar campo' }).click();
    await secao.getByRole('textbox', { name: 'Nome do campo 6' }).focus();
    await p.keyboard.type(CAMPO_LONGO);
    await p.keyboard.press('Tab');
    await p.keyboard.press('Space');
    await secao.evaluate((el) => el.scrollIntoView());
    await salvarTela(p, 'configuracoes-dados-acesso-1100');
    await secao.getByRole('button', { name: 'Salvar campos' }).click();
    await p.locator('[data-tipo]', { hasText: 'Campos de acesso salvos.' }).waitFor();
    const { campos } = await v.chamar<{ campos: { nome: string; secreto: boolean }[] }>('campos_de_acesso');
    expect(campos.at(-1)).toEqual({ nome: CAMPO_LONGO, secreto: true });
  });

  it('formulário pelo teclado: a senha fica oculta até pedir e tudo é gravado', async () => {
    const { v, p } = await abrir(ligar);
    await irPara(p, 'Clientes');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await expect.poll(() => focado(campo(d, 'nome'))).toBe(true);
    await p.keyboard.type(NOME_LONGO);
    const usuario = campo(d, 'acesso:Usuário');
    const senha = campo(d, 'acesso:Senha');
    await usuario.focus();
    await p.keyboard.type('maria.silva');
    await p.keyboard.press('Tab');
    expect(await focado(senha)).toBe(true);
    await p.keyboard.type(SEGREDO);
    expect(await senha.getAttribute('type')).toBe('password');
    // The eye button, next in the order, shows it.
    await p.keyboard.press('Tab');
    await p.keyboard.press('Space');
    await expect.poll(() => senha.getAttribute('type')).toBe('text');
    await p.keyboard.press('Tab');
    expect(await focado(campo(d, 'acesso:' + CAMPO_LONGO))).toBe(true);
    await p.keyboard.type('srv-reserva.exemplo.com.br');
    await salvarTela(p, 'cliente-dados-acesso-1100');
    await p.keyboard.press('Enter');
    await aviso(p, 'Cliente cadastrado.').waitFor();
    const [c] = await v.chamar<{ id: number }[]>('listar_clientes');
    expect(await lerAcesso(v, c.id)).toEqual({
      Usuário: 'maria.silva',
      Senha: SEGREDO,
      [CAMPO_LONGO]: 'srv-reserva.exemplo.com.br',
    });

    // Editing shows them and sends only what changed: an emptied field is cleared.
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Aparecida' }).getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Editar' }).click();
    const e = dialogo(p, 'Editar cliente');
    await expect.poll(() => campo(e, 'acesso:Senha').inputValue()).toBe(SEGREDO);
    await campo(e, 'acesso:Usuário').focus();
    await p.keyboard.press('ControlOrMeta+A');
    await p.keyboard.press('Backspace');
    await p.keyboard.press('Enter');
    await aviso(p, 'Cliente atualizado.').waitFor();
    expect(await lerAcesso(v, c.id)).toMatchObject({ Usuário: '', Senha: SEGREDO });
  });

  it('painel: valor secreto mascarado até pedir, copiar cada campo, enviar a mensagem', async () => {
    let id = 0;
    const { v, p } = await abrir(async (v) => {
      await ligar(v);
      ({ id } = await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(NOME_LONGO, '2025-04-10')));
      await v.chamar('gravar_acesso', {
        id,
        valores: { Usuário: 'maria.silva', Senha: SEGREDO, [CAMPO_LONGO]: 'srv-reserva.exemplo.com.br' },
      });
      await v.chamar('gravar_configuracao', {
        chave: 'msg_dados_acesso',
        valor: 'Oi {primeiro_nome}! Usuário {campo:Usuário}, senha {campo:Senha}.',
      });
    });
    await irPara(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Aparecida' }).click();
    const painel = dialogo(p, NOME_LONGO);
    const secao = painel.getByRole('region', { name: 'Dados de acesso' });
    const linhaSenha = secao.locator('[data-campo-acesso="Senha"]');
    await expect.poll(() => linhaSenha.locator('[data-valor]').textContent()).toBe('••••••');
    expect(await painel.textContent()).not.toContain(SEGREDO);
    await salvarTela(p, 'painel-dados-acesso-1100');

    // By keyboard: show, then copy.
    await secao.getByRole('button', { name: 'Mostrar Senha' }).focus();
    await p.keyboard.press('Enter');
    await expect.poll(() => linhaSenha.locator('[data-valor]').textContent()).toBe(SEGREDO);
    await p.keyboard.press('Tab');
    expect(await focado(secao.getByRole('button', { name: 'Copiar Senha' }))).toBe(true);
    await p.keyboard.press('Enter');
    await aviso(p, 'Senha: copiado.').waitFor();
    expect(await p.evaluate(() => navigator.clipboard.readText())).toBe(SEGREDO);
    await secao.getByRole('button', { name: 'Ocultar Senha' }).click();
    await expect.poll(() => linhaSenha.locator('[data-valor]').textContent()).toBe('••••••');

    // A field that is not secret is copied as shown.
    await secao.getByRole('button', { name: 'Copiar ' + CAMPO_LONGO }).click();
    await expect.poll(() => p.evaluate(() => navigator.clipboard.readText())).toBe('srv-reserva.exemplo.com.br');

    await secao.getByRole('button', { name: 'Enviar pelo WhatsApp' }).click();
    await aviso(p, `Dados de acesso copiados! Abra a conversa de ${NOME_LONGO}`).waitFor();
    await expect
      .poll(() => p.evaluate(() => navigator.clipboard.readText()))
      .toBe(`Oi Maria! Usuário maria.silva, senha ${SEGREDO}.`);
    // Nothing of it in the history or the log.
    const h = await v.chamar<{ quantidade: number }>('historico_avisos', { id, limite: 5 });
    expect(h.quantidade).toBe(0);
    expect(v.log()).not.toContain(SEGREDO);
  });

  it('mensagens: o modelo Dados de acesso tem um marcador por campo', async () => {
    const { v, p } = await abrir(ligar);
    await irPara(p, 'Mensagens');
    await p.locator('nav [data-dados-acesso]').click();
    const area = p.getByRole('textbox', { name: 'Dados de acesso' });
    await expect.poll(() => area.inputValue()).toContain('{campo:Senha}');
    await area.fill('Acesso: ');
    await p.getByRole('button', { name: `{campo:${CAMPO_LONGO}}` }).click();
    await expect.poll(() => area.inputValue()).toBe(`Acesso: {campo:${CAMPO_LONGO}}`);
    await p.locator('[data-previa]').getByText(`Acesso: ‹${CAMPO_LONGO}›`).waitFor();
    expect(await p.locator('[data-marcadores-desconhecidos]').count()).toBe(0);
    await salvarTela(p, 'mensagem-dados-acesso-1100');
    await p.getByRole('button', { name: 'Salvar mensagens' }).click();
    await aviso(p, 'Mensagens salvas.').waitFor();
    expect((await v.chamar<Record<string, string>>('ler_configuracoes')).msg_dados_acesso).toBe(
      `Acesso: {campo:${CAMPO_LONGO}}`,
    );
  });

  it('exportar: os dados de acesso só entram quando marcados', async () => {
    const { v, p } = await abrir(async (v) => {
      await ligar(v);
      const { id } = await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(NOME_LONGO, '2025-04-10'));
      await v.chamar('gravar_acesso', { id, valores: { Senha: SEGREDO } });
    });
    await irPara(p, 'Clientes');
    const pasta = sessao.pasta();
    for (const [nome, marcar] of [['sem.csv', false], ['com.csv', true]] as const) {
      await v.chamar('teste_responder_dialogo', { caminho: path.join(pasta, nome) });
      await p.getByRole('button', { name: 'Exportar clientes' }).click();
      const d = dialogo(p, 'Exportar clientes');
      const caixa = d.getByRole('checkbox', { name: 'Incluir dados de acesso' });
      await expect.poll(() => focado(caixa)).toBe(true);
      expect(await caixa.isChecked()).toBe(false);
      if (marcar) await p.keyboard.press('Space');
      await p.keyboard.press('Tab');
      await p.keyboard.press('Tab');
      await p.keyboard.press('Enter');
      await aviso(p, 'Planilha exportada.').waitFor();
      await d.waitFor({ state: 'detached' });
      const texto = readFileSync(path.join(pasta, nome), 'utf8');
      expect(texto.includes(SEGREDO)).toBe(marcar);
      expect(texto.includes('Acesso: Senha')).toBe(marcar);
    }
  });
});
