// Pix copia e cola in Chromium against the real core: the dialog from the client
// panel, the billing queue and its reminder queue; the reading of the key in the
// settings; and the reminder carrying the code once the preference is on.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { empresa, JANELA_MINIMA, salvarTela, sessaoDeTeste, type Instancia, dadosDeCliente } from './servidor';

const EMPRESA = empresa({
  nome: 'Padaria São João & Filhos Ltda',
  cidade: 'Maringá',
  estado: 'PR',
  pix: '(44) 99999-0000',
});

describe('pix', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v().chamar<T>(op, args);
  const cadastrar = async (nome: string, valor: number, vencimento: string) => {
    const dados = dadosDeCliente(nome, vencimento, { telefone: '(44) 98888-1111', valor });
    return (await chamar<{ id: number }>('cadastrar_cliente', dados)).id;
  };
  const codigo = async (id: number) => (await chamar<{ codigo: string }>('pix_cliente', { id })).codigo;

  // At the smallest window, where the dialog has least room.
  async function abrir(): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await chamar('salvar_empresa', EMPRESA);
    const p = await sessao.abrir(v(), {
      largura: JANELA_MINIMA.largura,
      altura: JANELA_MINIMA.altura,
      areaDeTransferencia: true,
    });
    await p.locator('#conteudo h1').first().waitFor();
    return p;
  }
  const menu = async (p: Page, item: string) => {
    await p.locator('aside').getByRole('button', { name: item }).click();
    await p.locator('#conteudo h1', { hasText: item }).waitFor();
  };
  const dialogoPix = (p: Page, nome: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Pix de ' + nome, exact: true }) });
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const tela = (p: Page, nome: string) => salvarTela(p, 'pix-' + nome);

  it('abre o Pix do cliente pelo painel, mostra QR, valor e código, e copia o código', async () => {
    const p = await abrir();
    const id = await cadastrar('Maria Souza', 49.9, '2025-03-12');
    const esperado = await codigo(id);
    expect(esperado).toContain('0114+5544999990000');
    expect(esperado).toContain('540549.90');
    expect(esperado).toContain('5925Padaria Sao Joao & Filhos6007Maringa');
    expect(esperado).toContain(`C${String(id).padStart(6, '0')}V20250312`);

    await menu(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Souza' }).click();
    const painel = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Maria Souza', exact: true }) });
    await painel.getByRole('button', { name: 'Pix', exact: true }).click();

    const d = dialogoPix(p, 'Maria Souza');
    await d.waitFor();
    await expect.poll(() => d.locator('[data-codigo]').textContent()).toBe(esperado);
    expect(await d.locator('[data-valor]').textContent()).toBe('R$\u00a049,90');
    expect(await d.locator('[data-qr] svg path').count()).toBe(1);
    expect(await d.locator('[data-codigo]').evaluate((el) => getComputedStyle(el).fontFamily)).toMatch(/mono/i);
    // The QR code is drawn square and whole inside the dialog at the smallest window.
    const caixa = (await d.locator('[data-qr] svg').boundingBox())!;
    expect(Math.round(caixa.width)).toBe(Math.round(caixa.height));
    expect(caixa.y + caixa.height).toBeLessThanOrEqual(680);
    await tela(p, 'dialogo');

    await d.getByRole('button', { name: 'Copiar código' }).click();
    await aviso(p, 'Código Pix copiado.').waitFor();
    expect(await p.evaluate(() => navigator.clipboard.readText())).toBe(esperado);

    // Escape closes the Pix dialog only; the panel beneath stays.
    await p.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });
    await painel.waitFor();
  });

  it('explica a recusa quando o Pix não pode ser gerado e some sem chave', async () => {
    const p = await abrir();
    await cadastrar('Maria Souza', 35, '2025-03-12');
    await chamar('salvar_empresa', { ...EMPRESA, cidade: '' });
    await menu(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Souza' }).click();
    const painel = p.getByRole('dialog');
    await painel.getByRole('button', { name: 'Pix', exact: true }).click();
    await aviso(p, 'Cadastre a cidade do seu negócio em Configurações: sem ela o código Pix não pode ser gerado.').waitFor();
    expect(await dialogoPix(p, 'Maria Souza').count()).toBe(0);

    // Without a key the business has no Pix to show: no button at all.
    await chamar('salvar_empresa', { ...EMPRESA, pix: '' });
    await p.keyboard.press('Escape');
    await p.reload();
    await menu(p, 'Clientes');
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Souza' }).click();
    await painel.getByRole('button', { name: 'Pausar' }).waitFor();
    expect(await painel.getByRole('button', { name: 'Pix', exact: true }).count()).toBe(0);
  });

  it('mostra nas Configurações como a chave será lida, ou por que não serve', async () => {
    const p = await abrir();
    await menu(p, 'Configurações');
    const leitura = p.locator('[data-leitura-pix]');
    await expect.poll(() => leitura.innerText()).toBe('Chave Pix do tipo telefone: +5544999990000');

    const pix = p.locator('input[name=pix]');
    const cidade = p.locator('input[name=cidade]');
    const casos: Array<[string, string]> = [
      ['123.456.789-09', 'Chave Pix do tipo CPF: 12345678909'],
      ['Ana@Exemplo.com', 'Chave Pix do tipo e-mail: ana@exemplo.com'],
      ['123.456.789-00', 'O CPF da chave Pix não é válido: confira os dígitos.'],
      ['minha chave', 'A chave Pix não foi reconhecida: use um CPF, CNPJ, telefone com DDD, e-mail ou chave aleatória.'],
    ];
    for (const [chave, texto] of casos) {
      await pix.fill(chave);
      await expect.poll(() => leitura.innerText()).toBe(texto);
    }
    await pix.fill('(44) 99999-0000');
    await cidade.fill('');
    await expect
      .poll(() => leitura.innerText())
      .toBe(
        'Chave Pix do tipo telefone: +5544999990000\nSem a cidade, o código Pix não pode ser gerado: preencha o campo Cidade.',
      );
    await tela(p, 'configuracoes-sem-cidade');

    // An empty field shows only the usual hint.
    await pix.fill('');
    await leitura.waitFor({ state: 'detached' });
  });

  it('com a preferência ligada, a cobrança leva o código; na fila, o botão Pix abre o diálogo', async () => {
    const p = await abrir();
    const id = await cadastrar('Maria Souza', 35, '2025-03-08');
    const esperado = await codigo(id);
    const linhaPix = 'Chave Pix: (44) 99999-0000';

    // Off by default: the specified text.
    await menu(p, 'Configurações');
    const caixa = p.locator('input[name=pix_copia_e_cola]');
    expect(await caixa.isChecked()).toBe(false);
    expect((await chamar<{ texto: string }>('mensagem_aviso', { id })).texto).toContain(
      linhaPix + '\r\n\r\nVamos regularizar?', // the seeded template keeps its CR LF line ends
    );

    await p.getByText('Incluir o Pix copia e cola nas cobranças').click();
    await expect.poll(() => chamar<Record<string, string>>('ler_configuracoes').then((c) => c.pix_copia_e_cola)).toBe('1');
    expect(await caixa.isChecked()).toBe(true);

    await menu(p, 'Cobranças');
    const linha = p.locator('#conteudo tbody tr', { hasText: 'Maria Souza' });
    await linha.getByRole('button', { name: 'Pix', exact: true }).click();
    await expect.poll(() => dialogoPix(p, 'Maria Souza').locator('[data-codigo]').textContent()).toBe(esperado);
    await p.keyboard.press('Escape');
    await dialogoPix(p, 'Maria Souza').waitFor({ state: 'detached' });

    await p.getByRole('button', { name: 'Iniciar fila de avisos' }).click();
    const fila = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Aviso 1 de 1' }) });
    await expect.poll(() => fila.locator('[data-mensagem]').textContent()).toContain(linhaPix + '\r\n' + esperado + '\r\n');
    await fila.getByRole('button', { name: 'Pix', exact: true }).click();
    await expect.poll(() => dialogoPix(p, 'Maria Souza').locator('[data-codigo]').textContent()).toBe(esperado);
    await tela(p, 'fila');
    await p.keyboard.press('Escape');
    await dialogoPix(p, 'Maria Souza').waitFor({ state: 'detached' });
    await fila.waitFor();

    // The editor offers the new marker and previews the code of the example client.
    await p.keyboard.press('Escape');
    await menu(p, 'Mensagens');
    await p.locator('button[title="Pix copia e cola com o valor da mensalidade"]').click();
    const exemplo = await chamar<string>('previa_mensagem', { modelo: '{pix_copia_e_cola}', dias: 3 });
    expect(exemplo).toMatch(/^00020126.*540535\.00.*62070503\*\*\*6304[0-9A-F]{4}$/);
    await expect.poll(() => p.locator('#conteudo').innerText()).toContain(exemplo);
  });
});
