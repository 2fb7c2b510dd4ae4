import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const PADRAO_AGRADECIMENTO =
  'Olá, {nome}! Recebemos seu pagamento de {valor}. Muito obrigado!\n\nPlano: {plano}\nPróximo vencimento: {vencimento}\n\n{empresa}';

const tela = (p: Page, nome: string) => salvarTela(p, `mensagens-${nome}`);

describe('mensagens', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const salvar = (p: Page) => p.getByRole('button', { name: 'Salvar mensagens' });
  const area = (p: Page) => p.locator('#conteudo textarea');
  const previa = (p: Page) => p.locator('[data-previa] > div').first();
  const cartao = (p: Page, titulo: string) => p.locator('nav[aria-label="Modelos de mensagem"]').getByRole('button', { name: titulo });

  async function abrir(empresa = EMPRESA): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await vencora.chamar('salvar_empresa', empresa);
    const p = await sessao.abrir(vencora);
    // The shell is up once the sidebar shows; the dashboard's own contents don't matter here.
    await p.locator('aside').getByRole('button', { name: 'Mensagens', exact: true }).click();
    await p.locator('#conteudo h1', { hasText: 'Mensagens do WhatsApp' }).waitFor();
    return p;
  }

  async function configuracao(chave: string): Promise<string | undefined> {
    return (await v().chamar<Record<string, string>>('ler_configuracoes'))[chave];
  }

  it('abre no modelo “antes” com o texto semeado, sem alterações e com a prévia da cliente fictícia', async () => {
    const p = await abrir();
    await expect.poll(() => p.locator('#conteudo header p').textContent()).toBe(
      'Edite os textos do jeito que preferir. Os dias e datas mudam sozinhos para cada cliente.',
    );
    await expect.poll(() => p.locator('nav[aria-label="Modelos de mensagem"] button').allTextContents(),
    ).toEqual(['Antes do vencimento', 'No dia do vencimento', 'Depois de vencido', 'Agradecimento pela renovação']);
    await expect.poll(() => cartao(p, 'Antes do vencimento').getAttribute('aria-pressed')).toBe('true');
    await p.getByRole('heading', { name: 'Antes do vencimento' }).waitFor();
    await p.getByText('Enviada quando faltam dias para vencer. {quando} vira “amanhã”, “em 3 dias”…').waitFor();

    // The seeded template (CR LF in the database) is not a change.
    await expect.poll(() => area(p).inputValue()).toBe(
      'Olá, {nome}! Passando para lembrar que sua mensalidade vence {quando} ({vencimento}).\n\nPlano: {plano}\nValor: {valor}{pix_linha}\n\nQualquer dúvida, estou à disposição.',
    );
    await expect.poll(() => salvar(p).isDisabled()).toBe(true);

    await expect
      .poll(() => previa(p).textContent())
      .toBe(
        'Olá, Maria Souza! Passando para lembrar que sua mensalidade vence em 3 dias (13/03/2025).\n\nPlano: Mensal\nValor: R$\u00a035,00\n\nQualquer dúvida, estou à disposição.',
      );
    await expect.poll(() => p.locator('[data-previa] > div').nth(1).textContent()).toMatch(/^\d\d:\d\d$/);
    await p
      .getByText(
        'Exemplo com a cliente fictícia Maria Souza, plano Mensal de R$ 35,00. Cadastre sua chave Pix em Configurações para usar {pix}.',
        { exact: true },
      )
      .waitFor();

    // Placeholders: chips with the description as tooltip, and the list.
    const chips = p.locator('#conteudo button.mono');
    await expect.poll(() => chips.allTextContents()).toEqual([
      '{nome}',
      '{primeiro_nome}',
      '{dias}',
      '{quando}',
      '{vencimento}',
      '{valor}',
      '{plano}',
      '{pix}',
      '{pix_linha}',
      '{empresa}',
      '{pix_copia_e_cola}',
    ]);
    await expect.poll(() => chips.nth(3).getAttribute('title')).toBe('“amanhã”, “em 3 dias”, “ontem”, “há 2 dias”');
    await expect.poll(() => p.locator('[data-lista-marcadores] li').allTextContents()).toEqual([
      '{nome} — Nome completo do cliente',
      '{primeiro_nome} — Só o primeiro nome',
      '{dias} — Quantidade de dias (ex.: 3)',
      '{quando} — “amanhã”, “em 3 dias”, “ontem”, “há 2 dias”',
      '{vencimento} — Data do vencimento (dd/mm/aaaa)',
      '{valor} — Valor da mensalidade',
      '{plano} — Nome do plano',
      '{pix} — Sua chave Pix',
      '{pix_linha} — Linha “Chave Pix: …” (some se não houver Pix)',
      '{empresa} — Nome do seu negócio',
      '{pix_copia_e_cola} — Pix copia e cola com o valor da mensalidade',
    ]);
    await tela(p, 'antes');

    // {quando} of each card: hoje, há 5 dias, and the thank-you 30 days ahead.
    await cartao(p, 'No dia do vencimento').click();
    await expect.poll(() => area(p).evaluate((el) => el === document.activeElement)).toBe(true);
    await expect.poll(() => previa(p).textContent()).toContain('Sua mensalidade vence hoje (10/03/2025).');
    await cartao(p, 'Depois de vencido').click();
    await expect.poll(() => previa(p).textContent()).toContain('Sua mensalidade venceu há 5 dias (05/03/2025).');
    await cartao(p, 'Agradecimento pela renovação').click();
    await p.getByText('Enviada depois de confirmar uma renovação. {vencimento} é o NOVO vencimento.').waitFor();
    await expect.poll(() => previa(p).textContent()).toContain('Próximo vencimento: 09/04/2025\n\nLoja Teste');
  });

  it('editar habilita o salvar, voltar ao texto guardado desabilita, e os quatro são gravados juntos', async () => {
    const p = await abrir();
    await expect.poll(() => area(p).inputValue()).not.toBe('');
    const original = await area(p).inputValue();
    await area(p).fill(original + ' Até logo!');
    await expect.poll(() => salvar(p).isEnabled()).toBe(true);
    await expect.poll(() => previa(p).textContent()).toContain('à disposição. Até logo!');
    await area(p).fill(original);
    await expect.poll(() => salvar(p).isDisabled()).toBe(true);

    // An emptied template previews as an empty bubble and is stored empty.
    await cartao(p, 'No dia do vencimento').click();
    await area(p).fill('');
    await expect.poll(() => previa(p).textContent()).toBe('');
    await tela(p, 'vazio');
    await cartao(p, 'Antes do vencimento').click();
    await area(p).fill('Oi {primeiro_nome}!');
    await salvar(p).click();
    await aviso(p, 'Mensagens salvas.').waitFor();
    await expect.poll(() => salvar(p).isDisabled()).toBe(true);
    await expect.poll(() => configuracao('msg_antes')).toBe('Oi {primeiro_nome}!');
    await expect.poll(() => configuracao('msg_hoje')).toBe('');
    // The untouched ones are stored as they were read.
    await expect.poll(() => configuracao('msg_vencido')).toContain('\r\n');
    // The other pages use the saved texts.
    const c = await v().chamar<{ id: number }>('cadastrar_cliente', {
      nome: 'Bruno Reis',
      vencimento: '2025-03-12',
      ciclo_tipo: 'mensal',
      ciclo_qtd: 1,
      valor: 35,
      custo: 10,
    });
    await expect.poll(async () => (await v().chamar<{ texto: string }>('mensagem_aviso', { id: c.id })).texto).toBe('Oi Bruno!');
  });

  it('insere o marcador no cursor, trocando a seleção, e “Texto padrão” grava o texto padrão', async () => {
    const p = await abrir({ ...EMPRESA, pix: '  chave@pix.com ' });
    await area(p).fill('Olá, Maria, tudo bem?');
    // Select "Maria" and click {primeiro_nome}.
    await area(p).evaluate((el: HTMLTextAreaElement) => el.setSelectionRange(5, 10));
    await p.getByRole('button', { name: '{primeiro_nome}', exact: true }).click();
    await expect.poll(() => area(p).inputValue()).toBe('Olá, {primeiro_nome}, tudo bem?');
    await expect
      .poll(() =>
        area(p).evaluate((el: HTMLTextAreaElement) => [el === document.activeElement, el.selectionStart, el.selectionEnd]),
      )
      .toEqual([true, 20, 20]);
    // The caret stays where it was put: typing goes right after the placeholder.
    await p.keyboard.type('!');
    await expect.poll(() => area(p).inputValue()).toBe('Olá, {primeiro_nome}!, tudo bem?');
    await expect.poll(() => previa(p).textContent()).toBe('Olá, Maria!, tudo bem?');

    // With a Pix key the preview has its line and the note asks for nothing.
    await area(p).fill('Valor: {valor}{pix_linha}');
    await expect.poll(() => previa(p).textContent()).toBe('Valor: R$\u00a035,00\nChave Pix: chave@pix.com');
    await p
      .getByText('Exemplo com a cliente fictícia Maria Souza, plano Mensal de R$ 35,00.', { exact: true })
      .waitFor();

    await cartao(p, 'Agradecimento pela renovação').click();
    await area(p).fill('Obrigado!');
    await p.getByRole('button', { name: 'Texto padrão' }).click();
    await expect.poll(() => area(p).inputValue()).toBe(PADRAO_AGRADECIMENTO);
    await tela(p, 'agradecimento');
    await salvar(p).click();
    await aviso(p, 'Mensagens salvas.').waitFor();
    await expect.poll(() => configuracao('msg_agradecimento')).toBe(PADRAO_AGRADECIMENTO);
    await expect.poll(() => configuracao('msg_antes')).toBe('Valor: {valor}{pix_linha}');
  });

  it('pergunta antes de sair com texto não salvo, aponta marcador desconhecido e oferece o texto com multa e juros', async () => {
    const p = await abrir();
    await area(p).fill('Oi {nome_errado}, {nome}!');
    await p
      .locator('[data-marcadores-desconhecidos]')
      .getByText('Marcador desconhecido: {nome_errado}. Ele vai na mensagem como está escrito; confira a lista abaixo.')
      .waitFor();
    // Leaving asks first; staying keeps the text, leaving drops it.
    await p.locator('aside').getByRole('button', { name: 'Clientes', exact: true }).click();
    const pergunta = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Sair sem salvar?' }) });
    await pergunta.getByText('As alterações nas mensagens ainda não foram salvas e serão perdidas.').waitFor();
    await pergunta.getByRole('button', { name: 'Cancelar' }).click();
    await expect.poll(() => area(p).inputValue()).toBe('Oi {nome_errado}, {nome}!');
    await p.locator('#conteudo h1', { hasText: 'Mensagens do WhatsApp' }).waitFor();
    await p.locator('aside').getByRole('button', { name: 'Clientes', exact: true }).click();
    await pergunta.getByRole('button', { name: 'Sair sem salvar' }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    expect(await configuracao('msg_antes')).not.toContain('nome_errado');

    // Fees on: the overdue text that states only {valor} is flagged, and the one with the
    // updated amount is one click away.
    await v().chamar('gravar_configuracao', { chave: 'multa_percentual', valor: '2' });
    await p.reload();
    await p.locator('aside').getByRole('button', { name: 'Mensagens', exact: true }).click();
    await cartao(p, 'Depois de vencido').click();
    await p.locator('[data-aviso-encargos]').waitFor();
    await p.getByRole('button', { name: 'Texto com multa e juros' }).click();
    await expect.poll(() => area(p).inputValue()).toContain('Valor atualizado: {valor_atualizado}{pix_linha}');
    await expect.poll(() => p.locator('[data-aviso-encargos]').count()).toBe(0);
    await salvar(p).click();
    await aviso(p, 'Mensagens salvas.').waitFor();
    await expect.poll(() => configuracao('msg_vencido')).toContain('{valor_atualizado}');
  });
});
