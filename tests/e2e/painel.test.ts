// The dashboard in Chromium against the real core: greeting, summary line, figure
// cards, overdue banner, the two lists with their quick actions and their links.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, salvarTela, sessaoDeTeste, type Instancia, dadosDeCliente } from './servidor';

const R = 'R$\u00a0';

interface Registro {
  tipo: string;
  detalhe: unknown;
}

describe('painel', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v().chamar<T>(op, args);
  const registro = () => chamar<Registro[]>('teste_registro');
  const idDe = async (nome: string) =>
    (await chamar<{ id: number; nome: string }[]>('listar_clientes')).find((c) => c.nome === nome)!.id;
  const cadastrar = async (nome: string, vencimento: string, extra: Record<string, unknown> = {}) =>
    (
      await chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(nome, vencimento, extra))
    ).id;
  const renovar = (cliente: number, data: string, valor: number, custo: number, vencimentoNovo: string) =>
    chamar('registrar_renovacao', { cliente, valor, custo, forma: 'pix', vencimentoNovo, data });

  // A started core with the business saved, the page's clock at `hora`, on the dashboard.
  async function abrir(hoje: string, hora: string, preparar?: () => Promise<void>): Promise<Page> {
    vencora = await sessao.iniciar({ hoje });
    await chamar('salvar_empresa', EMPRESA);
    if (preparar) await preparar();
    const p = await sessao.abrir(v(), {
      antes: (contexto) => contexto.clock.setFixedTime(new Date(`${hoje}T${hora}:00`)),
    });
    await p.locator('#conteudo h1', { hasText: '!' }).waitFor();
    return p;
  }

  const conteudo = (p: Page) => p.locator('#conteudo');
  const cartoes = (p: Page) => p.locator('[data-cartoes] > div');
  const lista = (p: Page, titulo: string | RegExp) =>
    conteudo(p).locator('section').filter({ has: p.getByRole('heading', { name: titulo }) });
  const linhas = (l: Locator) => l.locator('li');
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  const textos = async (l: Locator) => (await l.allInnerTexts()).map((t) => t.replace(/\s*\n\s*/g, ' | ').trim());

  const tela = (p: Page, nome: string) => salvarTela(p, nome, { inteira: true });

  // Overdue, due today and soon, later this month, next month, paused, cancelled;
  // payments this month (one of a client deleted since) and last month.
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
    await cadastrar('Bruno Reis', '2025-03-01', { telefone: '', valor: 50, custo: 20 });
    await cadastrar('Carla Dias', '2025-03-10', { valor: 90, custo: 30, ciclo_qtd: 3 });
    await cadastrar('Davi Souza', '2025-03-13', { valor: 10, custo: 3, ciclo_tipo: 'dias', ciclo_qtd: 7 });
    await cadastrar('Eva Prado', '2025-03-25', { valor: 40, custo: 15 });
    const fabio = await cadastrar('Fábio Nunes', '2025-03-02');
    await chamar('pausar_cliente', { id: fabio });
    const gil = await cadastrar('Gil Rocha', '2025-03-09');
    await chamar('cancelar_cliente', { id: gil });
    const hugo = await cadastrar('Hugo Melo', '2025-02-27');
    await renovar(hugo, '2025-02-27', 35, 10, '2025-03-27'); // last month's, recorded today
    await renovar(hugo, '2025-03-02', 35, 10, '2025-04-02');
    const iris = await cadastrar('Iris Alves', '2025-03-03');
    await renovar(iris, '2025-03-03', 20, 5, '2025-04-03');
    await chamar('excluir_cliente', { id: iris });
  }

  it('mostra o resumo do mês, os cartões, a faixa de vencidos e as duas listas', async () => {
    const p = await abrir('2025-03-10', '09:00', negocio);
    await expect.poll(() => conteudo(p).locator('h1').innerText()).toBe('Bom dia!');
    await conteudo(p).getByText('Loja Teste · resumo de março', { exact: true }).waitFor();
    await cartoes(p).first().getByText(R + '55,00').waitFor();
    await expect.poll(() => textos(cartoes(p))).toEqual([
      `Recebido em março | ${R}55,00 | 2 renovação(ões)`,
      `Lucro em março | ${R}40,00 | Custos: ${R}15,00`,
      `Receita recorrente (30 dias) | ${R}232,86 | Lucro recorrente: ${R}155,00`,
      'Clientes ativos | 6 | 1 pausado(s)',
    ]);
    await expect.poll(() => cartoes(p).first().locator('.text-emerald-700').innerText()).toBe(R + '55,00');

    const faixa = conteudo(p).locator('[data-faixa-vencidos]');
    await expect.poll(async () => (await faixa.innerText()).replace(/\s*\n\s*/g, ' ')).toBe(
      `2 cliente(s) vencido(s), somando ${R}85,00. Ver vencidos →`,
    );
    await expect.poll(() => faixa.locator('strong').allInnerTexts()).toEqual(['2', R + '85,00']);

    const vencidos = lista(p, 'Vencidos');
    await expect.poll(() => vencidos.locator('header').innerText()).toMatch(/Vencidos\s*2\s*Ver todos/);
    await expect.poll(() => textos(linhas(vencidos))).toEqual([
      `Bruno Reis | 01/03/2025 · ${R}50,00 | Vencido há 9 dias`,
      `Ana Lima | 05/03/2025 · ${R}35,00 · Mensal Ouro | Vencido há 5 dias`,
    ]);
    const proximos = lista(p, 'Vencem hoje e nos próximos 5 dias');
    await expect.poll(() => textos(linhas(proximos))).toEqual([
      `Carla Dias | 10/03/2025 · ${R}90,00 | Vence hoje`,
      `Davi Souza | 13/03/2025 · ${R}10,00 | Vence em 3 dias`,
    ]);
    // No phone in web mode: that client's WhatsApp button is off.
    await expect.poll(() => linhas(vencidos).nth(0).getByTitle('Avisar pelo WhatsApp').isDisabled()).toBe(true);
    await expect.poll(() => linhas(vencidos).nth(1).getByTitle('Avisar pelo WhatsApp').isEnabled()).toBe(true);
    await tela(p, 'painel');

    // Without paused clients the fourth card tells what still falls due this month.
    await chamar('cancelar_cliente', { id: await idDe('Fábio Nunes') });
    await p.reload();
    await cartoes(p).nth(3).getByText(`${R}140,00 ainda a vencer em março`).waitFor();
  });

  it('WhatsApp, renovação e painel do cliente a partir das listas', async () => {
    const p = await abrir('2025-03-10', '14:30', negocio);
    await expect.poll(() => conteudo(p).locator('h1').innerText()).toBe('Boa tarde!');
    const ana = linhas(lista(p, 'Vencidos')).filter({ hasText: 'Ana Lima' });
    await ana.getByTitle('Avisar pelo WhatsApp').click();
    await expect
      .poll(async () => (await registro()).filter((x) => x.tipo === 'abrir_endereco').length)
      .toBe(1);
    const [endereco] = (await registro()).filter((x) => x.tipo === 'abrir_endereco').map((x) => String(x.detalhe));
    expect(endereco).toMatch(/^https:\/\/[^/]+\/send\?phone=5544999990000&text=/);
    const id = await idDe('Ana Lima');
    const { texto } = await chamar<{ texto: string }>('mensagem_aviso', { id });
    expect(decodeURIComponent(endereco.split('&text=')[1])).toBe(texto);
    expect(texto).toContain('Olá, Ana Lima! Sua mensalidade venceu há 5 dias (05/03/2025).');
    await expect.poll(async () => (await chamar<{ ultimo_aviso: string }>('buscar_cliente', { id })).ultimo_aviso).toBe(
      '2025-03-10',
    );

    // The name opens the client's panel.
    await ana.getByRole('button', { name: /Ana Lima/ }).click();
    await dialogo(p, 'Ana Lima').getByText('Último aviso por WhatsApp: 10/03/2025').waitFor();
    await p.keyboard.press('Escape');

    // Renewing the client due today takes it off the list and into the month's figures.
    await linhas(lista(p, /Vencem hoje/)).filter({ hasText: 'Carla Dias' }).getByTitle('Renovar').click();
    const d = dialogo(p, 'Confirmar renovação');
    await d.getByLabel('Enviar mensagem de agradecimento pelo WhatsApp').uncheck();
    await d.getByRole('button', { name: 'Confirmar renovação' }).click();
    await dialogo(p, 'Renovação registrada').getByRole('button', { name: 'Concluir' }).click();
    await linhas(lista(p, /Vencem hoje/)).filter({ hasText: 'Carla Dias' }).waitFor({ state: 'detached' });
    await cartoes(p).first().getByText(R + '145,00').waitFor();
    await expect.poll(() => cartoes(p).first().innerText()).toContain('3 renovação(ões)');
    await expect.poll(() => cartoes(p).nth(1).innerText()).toContain(R + '100,00');
  });

  it('leva à lista de clientes filtrada e às cobranças', async () => {
    const p = await abrir('2025-03-10', '09:00', negocio);
    const nomes = ['Ana Lima', 'Bruno Reis', 'Carla Dias', 'Davi Souza', 'Eva Prado', 'Hugo Melo'];
    // Each way out, and the active clients the list then shows.
    const destinos: [() => Promise<void>, string[]][] = [
      [() => conteudo(p).locator('[data-faixa-vencidos]').click(), ['Ana Lima', 'Bruno Reis']],
      [() => lista(p, 'Vencidos').getByRole('button', { name: 'Ver todos' }).click(), ['Ana Lima', 'Bruno Reis']],
      [
        () => lista(p, /Vencem hoje/).getByRole('button', { name: 'Ver todos' }).click(),
        ['Ana Lima', 'Bruno Reis', 'Carla Dias', 'Davi Souza'],
      ],
    ];
    for (const [clicar, vistos] of destinos) {
      await clicar();
      await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
      await conteudo(p).getByText(vistos[0], { exact: true }).waitFor();
      for (const nome of nomes)
        await expect.poll(() => conteudo(p).getByText(nome, { exact: true }).count(), { message: nome }).toBe(vistos.includes(nome) ? 1 : 0);
      await p.locator('aside').getByRole('button', { name: 'Painel' }).click();
      await p.locator('#conteudo h1', { hasText: '!' }).waitFor();
    }
    await conteudo(p).getByRole('button', { name: 'Cobranças' }).click();
    await p.locator('#conteudo h1', { hasText: 'Cobranças' }).waitFor();
    await p.locator('aside').getByRole('button', { name: 'Painel' }).click();
    await conteudo(p).getByRole('button', { name: 'Novo cliente' }).click();
    await p.getByRole('dialog').waitFor();
  });

  it('saudação pela hora, listas vazias, janela 0 e cobranças desligadas', async () => {
    const p = await abrir('2025-03-10', '11:59', async () => {
      await cadastrar('Eva Prado', '2025-03-25', { valor: 40 });
      await cadastrar('Davi Souza', '2025-03-11', { telefone: '' });
      await chamar('gravar_configuracao', { chave: 'usar_cobranca', valor: '0' });
      await chamar('gravar_configuracao', { chave: 'dias_alerta', valor: '0' });
    });
    const horas: [string, string][] = [
      ['11:59', 'Bom dia!'],
      ['12:00', 'Boa tarde!'],
      ['17:59', 'Boa tarde!'],
      ['18:00', 'Boa noite!'],
      ['00:30', 'Bom dia!'],
    ];
    for (const [hora, saudacao] of horas) {
      await p.clock.setFixedTime(new Date(`2025-03-10T${hora}:00`));
      await p.reload();
      await p.locator('#conteudo h1', { hasText: saudacao }).waitFor();
    }
    await expect.poll(() => conteudo(p).locator('[data-faixa-vencidos]').count()).toBe(0);
    await expect.poll(() => conteudo(p).getByRole('button', { name: 'Cobranças' }).count()).toBe(0);
    await lista(p, 'Vencidos').getByText('Nenhum cliente vencido. 👍').waitFor();
    // With a window of 0, tomorrow is not listed.
    await lista(p, 'Vencem hoje e nos próximos 0 dias').getByText('Nada vencendo nos próximos dias.').waitFor();
    await cartoes(p).nth(3).getByText(`${R}75,00 ainda a vencer em março`).waitFor();
    await tela(p, 'painel-vazio');
  });

  it('listas longas desenhadas em partes ao rolar; contagens e somas de todos', async () => {
    const p = await abrir('2025-03-10', '09:00', async () => {
      for (let i = 0; i < 130; i++)
        await cadastrar(`Cliente ${String(i + 1).padStart(3, '0')}`, `2025-02-${String(1 + (i % 28)).padStart(2, '0')}`);
      await cadastrar('Zeca Hoje', '2025-03-10');
    });
    const vencidos = lista(p, 'Vencidos');
    const desenhadas = () => vencidos.locator('li:not([aria-hidden])').count();
    await expect.poll(() => vencidos.locator('header').innerText()).toMatch(/Vencidos\s*130\s*Ver todos/);
    await expect.poll(async () => (await conteudo(p).locator('[data-faixa-vencidos]').innerText()).replace(/\s*\n\s*/g, ' ')).toBe(
      `130 cliente(s) vencido(s), somando ${R}4.550,00. Ver vencidos →`,
    );
    await expect.poll(desenhadas).toBe(50);
    // Each part is asked for as the end of the drawn rows comes near.
    await expect
      .poll(async () => {
        await vencidos.locator('ul').evaluate((ul) => ul.scrollTo(0, ul.scrollHeight));
        return desenhadas();
      })
      .toBe(130);
    await expect.poll(() => vencidos.locator('li').count()).toBe(130);
    await tela(p, 'painel-muitos');
    // Oldest due date first, each client once.
    const itens = await vencidos.locator('li').allInnerTexts();
    expect(new Set(itens.map((t) => t.split('\n')[0])).size).toBe(130);
    expect(itens[0]).toContain('01/02/2025');
    expect(itens[129]).toContain('28/02/2025');
    await expect.poll(() => textos(linhas(lista(p, 'Vencem hoje e nos próximos 5 dias')))).toEqual([
      `Zeca Hoje | 10/03/2025 · ${R}35,00 | Vence hoje`,
    ]);
  });

  it('mostra o backup automático que falhou até um backup dar certo', async () => {
    const pendrive = sessao.pasta('vencora-pendrive-');
    // A folder under the backup's name: the copy can't take its place.
    mkdirSync(path.join(pendrive, 'vencora_auto_2025-03-08.db'));
    const p = await abrir('2025-03-08', '10:00', async () => {
      await chamar('teste_responder_dialogo', { caminho: pendrive });
      await chamar('escolher_pasta_backup');
    });
    // The opening's backup failed: the dashboard says so, and leads to the settings.
    const faixa = p.locator('[data-faixa-backup-falhou]');
    await expect
      .poll(() => faixa.textContent())
      .toMatch(
        /^O backup automático de 08\/03\/2025 falhou\. Não foi possível substituir o arquivo: existe uma pasta com esse nome\. Ele será tentado de novo ao abrir o programa; um backup feito em Configurações também resolve este aviso\.$/,
      );
    await tela(p, 'painel-backup-falhou');
    await faixa.click();
    await chamar('teste_responder_dialogo', { caminho: path.join(pendrive, 'manual.db') });
    await p.getByRole('button', { name: 'Fazer backup agora' }).click();
    await p.locator('[data-tipo]', { hasText: 'Backup salvo com sucesso.' }).waitFor();
    // Gone from the settings and from the dashboard.
    await expect.poll(() => p.locator('[data-backup-falhou]').count()).toBe(0);
    await p.locator('aside').getByRole('button', { name: 'Painel' }).click();
    await p.locator('#conteudo h1', { hasText: '!' }).waitFor();
    await expect.poll(() => faixa.count()).toBe(0);
    expect(await chamar('ler_configuracoes')).toMatchObject({ backup_falha: '', backup_falha_data: '' });
  });
});
