// The billing queue in Chromium against the real core: the cards, the two tabs,
// the table's actions, and the reminder queue in web mode and in copy mode.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { JANELA_MINIMA, empresa, salvarTela, sessaoDeTeste, type Instancia, dadosDeCliente } from './servidor';

const EMPRESA = empresa({ pix: 'chave-pix' });
const R = 'R$\u00a0';

interface Registro {
  tipo: string;
  detalhe: unknown;
}
interface Cliente {
  id: number;
  nome: string;
  ultimo_aviso: string | null;
  vencimento: string;
}

describe('cobranças', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v().chamar<T>(op, args);
  const registro = () => chamar<Registro[]>('teste_registro');
  const links = async () =>
    (await registro()).filter((x) => x.tipo === 'abrir_endereco').map((x) => String(x.detalhe));
  const ids: Record<string, number> = {};
  const cliente = (nome: string) => chamar<Cliente>('buscar_cliente', { id: ids[nome] });
  const mensagem = async (nome: string) =>
    (await chamar<{ texto: string }>('mensagem_aviso', { id: ids[nome] })).texto;
  const cadastrar = async (nome: string, vencimento: string, extra: Record<string, unknown> = {}) => {
    ids[nome] = (
      await chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(nome, vencimento, extra))
    ).id;
  };

  // Overdue with a plan, due today without a phone, due in two days, reminded
  // today, past the window, and paused while overdue.
  async function negocio() {
    const plano = (
      await chamar<{ id: number }>('criar_plano', {
        nome: 'Mensal Ouro',
        valor: 35,
        ciclo_tipo: 'mensal',
        ciclo_qtd: 1,
        fornecedor_id: null,
      })
    ).id;
    await cadastrar('Ana Lima', '2025-03-05', { plano_id: plano });
    await cadastrar('Bruno Reis', '2025-03-10', { telefone: '', valor: 50 });
    await cadastrar('Carla Dias', '2025-03-12', { telefone: '(11) 98888-7777', valor: 90 });
    await cadastrar('Fábio Nunes', '2025-03-08');
    await chamar('registrar_aviso', { id: ids['Fábio Nunes'] });
    await cadastrar('Davi Souza', '2025-03-20');
    await cadastrar('Eva Prado', '2025-03-01');
    await chamar('pausar_cliente', { id: ids['Eva Prado'] });
  }

  async function abrir(hoje: string, preparar?: () => Promise<void>): Promise<Page> {
    vencora = await sessao.iniciar({ hoje });
    await chamar('salvar_empresa', EMPRESA);
    if (preparar) await preparar();
    const p = await sessao.abrir(v(), { areaDeTransferencia: true });
    await irParaCobrancas(p);
    return p;
  }
  // The shell opens on the dashboard, after a reload too.
  async function irParaCobrancas(p: Page) {
    await p.locator('aside').getByRole('button', { name: 'Cobranças' }).click();
    await p.locator('[data-cartoes]').waitFor();
  }

  const conteudo = (p: Page) => p.locator('#conteudo');
  const cartoes = (p: Page) => p.locator('[data-cartoes] > div');
  const aba = (p: Page, nome: RegExp) => p.getByRole('tab', { name: nome });
  const linhas = (p: Page) => conteudo(p).locator('tbody tr');
  const linha = (p: Page, nome: string) => linhas(p).filter({ hasText: nome });
  const fila = (p: Page) => p.getByRole('dialog');
  const iniciarFila = (p: Page) => conteudo(p).getByRole('button', { name: 'Iniciar fila de avisos' });
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const textos = async (l: Locator) => (await l.allInnerTexts()).map((t) => t.replace(/\s*[\n\t]\s*/g, ' | ').trim());
  const largura = (p: Page) =>
    fila(p)
      .locator('[data-progresso] > div')
      .evaluate((el) => (el as HTMLElement).style.width);
  const focado = (l: Locator) => l.evaluate((el) => el === document.activeElement);

  const tela = salvarTela;

  it('mostra cartões, abas e a tabela de quem avisar', async () => {
    const p = await abrir('2025-03-10', negocio);
    await conteudo(p)
      .getByText('Clientes vencidos, que vencem hoje ou nos próximos 5 dias. Avise um por um, sem procurar.', {
        exact: true,
      })
      .waitFor();
    await expect.poll(() => textos(cartoes(p))).toEqual([
      `A avisar hoje | 3 | ${R}175,00 em mensalidades`,
      `Já avisados hoje | 1 | ${R}35,00`,
      'Sem telefone | 1 | Complete o cadastro para avisar',
    ]);
    await expect.poll(() => p.getByRole('tab').allInnerTexts()).toEqual(['A avisar (3)', 'Avisados hoje (1)']);
    await expect.poll(() => conteudo(p).locator('thead th').allInnerTexts()).toEqual([
      'Cliente',
      'Vencimento',
      'Situação',
      'Valor',
      'Mensagem',
      'Ações',
    ]);
    // The business has a Pix key, so each row offers its Pix too.
    await expect.poll(() => textos(linhas(p))).toEqual([
      `Ana Lima | (44) 99999-0000 · Mensal Ouro | 05/03/2025 | Vencido há 5 dias | ${R}35,00 | Cobrança de atraso | Renovar | Pix`,
      `Bruno Reis | sem telefone · sem plano | 10/03/2025 | Vence hoje | ${R}50,00 | Vence hoje | Renovar | Pix`,
      `Carla Dias | (11) 98888-7777 · sem plano | 12/03/2025 | Vence em 2 dias | ${R}90,00 | Lembrete | Renovar | Pix`,
    ]);
    await expect.poll(() => linha(p, 'Bruno Reis').getByTitle('Enviar pelo WhatsApp').isDisabled()).toBe(true);
    await expect.poll(() => linha(p, 'Ana Lima').getByTitle('Enviar pelo WhatsApp').isEnabled()).toBe(true);
    await tela(p, 'cobrancas');

    await aba(p, /^Avisados hoje/).click();
    await expect.poll(() => textos(linhas(p))).toEqual([
      `Fábio Nunes | (44) 99999-0000 · sem plano | 08/03/2025 | Vencido há 2 dias | ${R}35,00 | Cobrança de atraso | Renovar | Pix`,
    ]);
    // A client reminded today can be reminded again from here.
    await linha(p, 'Fábio Nunes').getByTitle('Enviar pelo WhatsApp').click();
    await expect.poll(async () => (await links()).length).toBe(1);
    await expect.poll(async () => (await links())[0]).toMatch(/\/send\?phone=5544999990000&text=/);

    // Renewing moves the due date out of the window: the client leaves the page.
    await aba(p, /^A avisar/).click();
    await linha(p, 'Carla Dias').getByRole('button', { name: 'Renovar' }).click();
    const d = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Confirmar renovação' }) });
    await d.getByLabel('Enviar mensagem de agradecimento pelo WhatsApp').uncheck();
    await d.getByRole('button', { name: 'Confirmar renovação' }).click();
    await p.getByRole('button', { name: 'Concluir' }).click();
    await linha(p, 'Carla Dias').waitFor({ state: 'detached' });
    await expect.poll(() => p.getByRole('tab').allInnerTexts()).toEqual(['A avisar (2)', 'Avisados hoje (1)']);
  });

  it('fila no modo web: envia, pula e conclui; a página acompanha', async () => {
    const p = await abrir('2025-03-10', negocio);
    await iniciarFila(p).click();
    await fila(p).getByRole('heading', { name: 'Aviso 1 de 2' }).waitFor();
    // "A avisar (3)", 2 in the queue: the one left out is named, with the reason.
    await expect
      .poll(() => fila(p).locator('[data-fora]').textContent())
      .toBe('1 cliente ficou fora da fila: Bruno Reis (sem telefone).');
    await expect.poll(() => largura(p)).toBe('0%');
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Ana Lima');
    await fila(p).getByText(`(44) 99999-0000 · vence 05/03/2025 · ${R}35,00`, { exact: true }).waitFor();
    await fila(p).getByText('Vencido há 5 dias').waitFor();
    const texto = await mensagem('Ana Lima');
    await expect.poll(() => fila(p).locator('[data-mensagem]').textContent()).toBe(texto);
    await fila(p).getByText('Para mudar o texto, edite em Mensagens.').waitFor();
    const enviar = fila(p).getByRole('button', { name: 'Enviar e ir para o próximo' });
    await expect.poll(() => focado(enviar)).toBe(true);
    await tela(p, 'cobrancas-fila');

    await enviar.click();
    await fila(p).getByRole('heading', { name: 'Aviso 2 de 2' }).waitFor();
    await expect.poll(() => largura(p)).toBe('50%');
    const [link] = await links();
    expect(link).toMatch(/\/send\?phone=5544999990000&text=/);
    expect(decodeURIComponent(link.split('&text=')[1])).toBe(texto);
    await expect.poll(async () => (await cliente('Ana Lima')).ultimo_aviso).toBe('2025-03-10');
    // Behind the queue the page has read the clients again.
    await expect.poll(() => p.getByRole('tab').allInnerTexts()).toEqual(['A avisar (2)', 'Avisados hoje (2)']);
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Carla Dias');
    await expect.poll(() => fila(p).locator('[data-mensagem]').innerText()).toContain('Olá, Carla Dias!');

    await fila(p).getByRole('button', { name: 'Pular' }).click();
    await fila(p).getByRole('heading', { name: 'Fila concluída' }).waitFor();
    await expect.poll(() => fila(p).locator('[data-fila-concluida] p').innerText()).toBe('1 aviso(s) enviado(s) de 2.');
    await expect.poll(() => fila(p).locator('[data-fila-concluida] strong').innerText()).toBe('1');
    await expect.poll(() => focado(fila(p).locator('[data-fila-concluida]').getByRole('button', { name: 'Fechar' }))).toBe(true);
    await tela(p, 'cobrancas-fila-concluida');
    await p.keyboard.press('Enter');
    await fila(p).waitFor({ state: 'detached' });
    await expect.poll(async () => (await cliente('Carla Dias')).ultimo_aviso).toBeNull();
    await expect.poll(() => links()).toHaveLength(1);

    // A new queue is built from what is left to remind; Escape ends it anywhere.
    await iniciarFila(p).click();
    await fila(p).getByRole('heading', { name: 'Aviso 1 de 1' }).waitFor();
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Carla Dias');
    await p.keyboard.press('Escape');
    await fila(p).waitFor({ state: 'detached' });
  });

  it('com a régua, a promessa pela fila tira o cliente de "A avisar" até a data; no painel ela é retirada', async () => {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await chamar('salvar_empresa', EMPRESA);
    await chamar('gravar_configuracao', { chave: 'regua_ativa', valor: '1' });
    // D+1 and D+3 of the default schedule: both due today.
    await cadastrar('Ana Lima', '2025-03-09');
    await cadastrar('Bia Costa', '2025-03-07');
    const p = await sessao.abrir(v(), JANELA_MINIMA);
    await irParaCobrancas(p);
    await expect.poll(() => aba(p, /A avisar/).innerText()).toBe('A avisar (2)');

    await iniciarFila(p).click();
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Bia Costa');
    await fila(p).getByRole('button', { name: 'Prometeu pagar em…' }).click();
    const promessa = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Promessa de Bia Costa' }) });
    const data = promessa.getByLabel('Prometeu pagar em');
    await expect.poll(() => focado(data)).toBe(true);
    await tela(p, 'cobrancas-fila-promessa');
    // Past the 60 days the core takes: refused, nothing stored, the dialog stays.
    await data.fill('10/05/2025');
    await promessa.getByRole('button', { name: 'Salvar' }).click();
    await aviso(p, 'A data prometida deve ser de hoje (10/03/2025) até 09/05/2025.').waitFor();
    await expect.poll(async () => (await chamar<{ promessa_pagamento: string | null }>('buscar_cliente', { id: ids['Bia Costa'] })).promessa_pagamento).toBeNull();
    await data.fill('14/03/2025');
    await promessa.getByRole('button', { name: 'Salvar' }).click();
    await aviso(p, 'Promessa de pagamento registrada.').waitFor();
    await promessa.waitFor({ state: 'detached' });
    // The queue goes on to the next client; Bia waits for her day.
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Ana Lima');
    await p.keyboard.press('Escape');
    await fila(p).waitFor({ state: 'detached' });
    await expect.poll(() => aba(p, /A avisar/).innerText()).toBe('A avisar (1)');
    await expect.poll(() => textos(linhas(p))).toEqual([expect.stringContaining('Ana Lima')]);
    const bia = await chamar<{ promessa_pagamento: string | null }>('buscar_cliente', { id: ids['Bia Costa'] });
    expect(bia.promessa_pagamento).toBe('2025-03-14');
    const historico = await chamar<{ avisos: { tipo: string; texto: string }[] }>('historico_avisos', { id: ids['Bia Costa'] });
    expect(historico.avisos[0]).toMatchObject({ tipo: 'promessa', texto: 'Prometeu pagar em 14/03/2025.' });

    // In the client list, a dense row keeps the promise as an icon with its words for readers.
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    const linhaBia = p.locator(`#conteudo tr[data-cliente="${ids['Bia Costa']}"]`);
    await expect.poll(() => linhaBia.locator('[data-promessa]').first().getAttribute('title')).toBe('Promessa para 14/03');
    await linhaBia.getByRole('button', { name: 'Bia Costa' }).click();
    const painel = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Bia Costa' }) });
    await painel.getByRole('button', { name: 'Prometeu pagar em…' }).click();
    await expect.poll(() => promessa.getByLabel('Prometeu pagar em').inputValue()).toBe('14/03/2025');
    await promessa.getByRole('button', { name: 'Retirar promessa' }).click();
    await aviso(p, 'Promessa retirada.').waitFor();
    await expect.poll(async () => (await chamar<{ promessa_pagamento: string | null }>('buscar_cliente', { id: ids['Bia Costa'] })).promessa_pagamento).toBeNull();
  });

  it('pular todos termina com 0 avisos', async () => {
    const p = await abrir('2025-03-10', negocio);
    await iniciarFila(p).click();
    await fila(p).getByRole('button', { name: 'Pular' }).click();
    await fila(p).getByRole('heading', { name: 'Aviso 2 de 2' }).waitFor();
    await expect.poll(() => largura(p)).toBe('50%');
    await fila(p).getByRole('button', { name: 'Pular' }).click();
    await fila(p).getByText('0 aviso(s) enviado(s) de 2.').waitFor();
    await expect.poll(() => links()).toHaveLength(0);
  });

  it('um aviso que falha não conta e a fila segue; um cliente que sumiu encerra a fila', async () => {
    const p = await abrir('2025-03-10', negocio);
    await iniciarFila(p).click();
    await fila(p).getByRole('heading', { name: 'Aviso 1 de 2' }).waitFor();
    // Deleted behind the page's back: the core refuses, the queue moves on.
    await chamar('excluir_cliente', { id: ids['Ana Lima'] });
    await fila(p).getByRole('button', { name: 'Enviar e ir para o próximo' }).click();
    await aviso(p, 'Cliente não encontrado. Ele pode ter sido excluído.').waitFor();
    await fila(p).getByRole('heading', { name: 'Aviso 2 de 2' }).waitFor();
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Carla Dias');
    await fila(p).getByRole('button', { name: 'Pular' }).click();
    await fila(p).getByText('0 aviso(s) enviado(s) de 2.').waitFor();
    await fila(p).locator('[data-fila-concluida]').getByRole('button', { name: 'Fechar' }).click();
    await expect.poll(() => links()).toHaveLength(0);

    // A successful reminder reloads the list; a queued client no longer in it ends the queue.
    await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    await p.reload();
    await irParaCobrancas(p);
    await iniciarFila(p).click();
    await fila(p).getByRole('heading', { name: 'Aviso 1 de 2' }).waitFor();
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Bruno Reis');
    await chamar('excluir_cliente', { id: ids['Carla Dias'] });
    await fila(p).getByRole('button', { name: 'Copiar e ir para o próximo' }).click();
    await fila(p).getByText('1 aviso(s) copiado(s) de 2.').waitFor();
    await expect.poll(async () => (await cliente('Bruno Reis')).ultimo_aviso).toBe('2025-03-10');
  });

  it('fila no modo copiar: todos entram, cada texto vai para a área de transferência', async () => {
    const p = await abrir('2025-03-10', async () => {
      await negocio();
      await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    });
    await expect.poll(() => textos(cartoes(p).nth(2))).toEqual(['Sem telefone | 0 | Todos com WhatsApp']);
    await expect.poll(() => linha(p, 'Bruno Reis').getByTitle('Enviar pelo WhatsApp').isEnabled()).toBe(true);
    await iniciarFila(p).click();
    const nomes = ['Ana Lima', 'Bruno Reis', 'Carla Dias'];
    for (const [i, nome] of nomes.entries()) {
      await fila(p).getByRole('heading', { name: `Aviso ${i + 1} de 3` }).waitFor();
      await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe(nome);
      const botao = fila(p).getByRole('button', { name: 'Copiar e ir para o próximo' });
      await expect.poll(() => focado(botao)).toBe(true);
      await p.keyboard.press('Enter');
      await aviso(p, `${nome}: Mensagem copiada! Abra a conversa do cliente no WhatsApp e cole com Ctrl+V.`).waitFor();
      await expect.poll(() => p.evaluate(() => navigator.clipboard.readText())).toBe(await mensagem(nome));
    }
    await fila(p).getByText('3 aviso(s) copiado(s) de 3.').waitFor();
    await fila(p).locator('[data-fila-concluida]').getByRole('button', { name: 'Fechar' }).click();
    for (const nome of nomes) await expect.poll(async () => (await cliente(nome)).ultimo_aviso).toBe('2025-03-10');
    await expect.poll(() => links()).toHaveLength(0);
    await conteudo(p).getByText('Tudo em dia! Nenhum cliente para avisar agora.').waitFor();
    await expect.poll(() => iniciarFila(p).isDisabled()).toBe(true);
    await expect.poll(() => p.getByRole('tab').allInnerTexts()).toEqual(['A avisar (0)', 'Avisados hoje (4)']);
  });

  it('sem ninguém para avisar, janela 0 e clientes sem telefone fora da fila', async () => {
    const p = await abrir('2025-03-10', async () => {
      await cadastrar('Ana Lima', '2025-03-11');
      await cadastrar('Bruno Reis', '2025-03-10', { telefone: '(44) 9999' });
      await chamar('gravar_configuracao', { chave: 'dias_alerta', valor: '0' });
    });
    await conteudo(p).getByText('Clientes vencidos, que vencem hoje ou nos próximos 0 dias. Avise um por um, sem procurar.').waitFor();
    // Only the client due today is listed, and it cannot be reminded: no queue.
    await expect.poll(() => textos(linhas(p).locator('td:first-child'))).toEqual(['Bruno Reis | (44) 9999 · sem plano']);
    await expect.poll(() => iniciarFila(p).isDisabled()).toBe(true);
    await expect.poll(() => textos(cartoes(p).nth(2))).toEqual(['Sem telefone | 1 | Complete o cadastro para avisar']);
    await aba(p, /^Avisados hoje/).click();
    await conteudo(p).getByText('Ninguém foi avisado hoje ainda.').waitFor();
    await tela(p, 'cobrancas-vazio');
  });

  it('muitos para avisar: a tabela chega em partes ao rolar; abas, cartões e fila contam todos', async () => {
    const p = await abrir('2025-03-10', async () => {
      for (let i = 0; i < 130; i++)
        await cadastrar(`Cliente ${String(i + 1).padStart(3, '0')}`, `2025-02-${String(1 + (i % 28)).padStart(2, '0')}`, {
          telefone: i % 10 ? '(44) 99999-0000' : '',
        });
    });
    const desenhadas = () => conteudo(p).locator('tbody tr:not([aria-hidden])').count();
    await expect.poll(() => p.getByRole('tab').allInnerTexts()).toEqual(['A avisar (130)', 'Avisados hoje (0)']);
    await expect.poll(() => textos(cartoes(p))).toEqual([
      `A avisar hoje | 130 | ${R}4.550,00 em mensalidades`,
      `Já avisados hoje | 0 | ${R}0,00`,
      'Sem telefone | 13 | Complete o cadastro para avisar',
    ]);
    await expect.poll(desenhadas).toBe(50);
    // Each part is asked for as the end of the drawn rows comes near.
    await expect
      .poll(async () => {
        await conteudo(p).evaluate((c) => c.scrollTo(0, c.scrollHeight));
        return desenhadas();
      })
      .toBe(130);
    await expect.poll(() => linhas(p).count()).toBe(130);
    await tela(p, 'cobrancas-muitos');
    // The queue holds every client that can be reminded, not only the rows drawn.
    await iniciarFila(p).click();
    await fila(p).getByRole('heading', { name: 'Aviso 1 de 117' }).waitFor();
    // Earliest due date first, then the name; Cliente 001 has no phone.
    await expect.poll(() => fila(p).locator('[data-cliente]').innerText()).toBe('Cliente 029');
  });

  it('com multa e juros, cada linha fica em duas linhas de texto: 8 cabem na menor janela, com os nomes inteiros', async () => {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await chamar('salvar_empresa', EMPRESA);
    await chamar('gravar_configuracao', { chave: 'multa_percentual', valor: '2' });
    await chamar('gravar_configuracao', { chave: 'juros_mensal_percentual', valor: '1' });
    for (let i = 0; i < 12; i++)
      await cadastrar('Maria Aparecida Conceição', '2025-02-2' + (i % 9), { valor: 35.9, telefone: '(44) 99123-45' + String(10 + i) });
    const p = await sessao.abrir(v(), { largura: JANELA_MINIMA.largura, altura: JANELA_MINIMA.altura });
    await irParaCobrancas(p);
    const linhas = p.locator('#conteudo tbody tr');
    await expect.poll(() => linhas.count()).toBe(12);
    await linhas.first().getByText('+ R$\u00a0', { exact: false }).waitFor();
    // Rows wholly inside the window, with the page scrolled to the table's head.
    await p.locator('#conteudo thead').evaluate((el) => el.scrollIntoView({ block: 'start' }));
    const inteiras = await linhas.evaluateAll((trs) =>
      trs.filter((tr) => {
        const r = tr.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= window.innerHeight;
      }).length,
    );
    await salvarTela(p, 'cobrancas-encargos-minima');
    expect(inteiras).toBeGreaterThanOrEqual(8);
    // First and last names whole: nothing cut in the name cell.
    const cortados = await p.locator('#conteudo tbody tr td:first-child > *').evaluateAll((els) =>
      els.filter((e) => e.scrollWidth > e.clientWidth + 1).map((e) => e.textContent),
    );
    expect(cortados).toEqual([]);

    // A notice (here: locking without a password) covers none of the rows' buttons, nor any other.
    await p.keyboard.press('Control+l');
    const nota = p.locator('[data-tipo=erro]').last();
    await nota.waitFor();
    const cobertos = await nota.evaluate((n) => {
      const a = n.getBoundingClientRect();
      return Array.from(document.querySelectorAll<HTMLElement>('button, a[href], select, input'))
        .filter((el) => {
          const b = el.getBoundingClientRect();
          return b.width > 0 && !n.contains(el) && b.left < a.right && b.right > a.left && b.top < a.bottom && b.bottom > a.top;
        })
        .map((el) => el.getAttribute('aria-label') || el.textContent?.trim());
    });
    expect(cobertos).toEqual([]);

    // Renewing proposes the updated amount and says what it holds.
    await linhas.first().getByRole('button', { name: 'Renovar' }).click();
    await p
      .getByRole('dialog')
      .getByText('Com multa e juros: R$\u00a035,90 + R$\u00a00,94 de multa e juros.', { exact: true })
      .waitFor();
  });

  it('as abas seguem o padrão de abas: uma na ordem do Tab, as setas trocam e o painel diz qual é', async () => {
    const p = await abrir('2025-03-10', negocio);
    const primeira = aba(p, /^A avisar/), segunda = aba(p, /^Avisados hoje/);
    await expect.poll(() => segunda.getAttribute('tabindex')).toBe('-1');
    await primeira.focus();
    await p.keyboard.press('ArrowRight');
    await expect.poll(() => segunda.getAttribute('aria-selected')).toBe('true');
    await expect.poll(() => focado(segunda)).toBe(true);
    await expect.poll(() => p.getByRole('tabpanel', { name: /^Avisados hoje/ }).count()).toBe(1);
    await linha(p, 'Fábio Nunes').waitFor();
    await p.keyboard.press('ArrowRight');  // wraps around
    await expect.poll(() => focado(primeira)).toBe(true);
    await p.keyboard.press('End');
    await expect.poll(() => focado(segunda)).toBe(true);
    await p.keyboard.press('Home');
    await expect.poll(() => primeira.getAttribute('aria-selected')).toBe('true');
    await expect.poll(() => primeira.getAttribute('tabindex')).toBe('0');
  });
});
