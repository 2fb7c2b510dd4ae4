import { describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import {
  EMPRESA,
  JANELA,
  JANELA_MINIMA,
  RAIZ,
  dadosDeCliente,
  salvarTela,
  sessaoDeTeste,
  tabAte,
  type Instancia,
} from './servidor';

const AXE = readFileSync(path.join(RAIZ, 'ui/node_modules/axe-core/axe.min.js'), 'utf8');
const reais = (texto: string) => 'R$\u00a0' + texto;

async function violacoes(p: Page): Promise<string[]> {
  if (!(await p.evaluate(() => 'axe' in window))) await p.evaluate(AXE);
  return p.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (c: unknown, o: unknown) => Promise<{ violations: { id: string; nodes: { target: string[] }[] }[] }> } }).axe;
    const r = await axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id} em ${v.nodes.map((n) => n.target.join(' ')).join(' | ')}`);
  });
}

describe('indicadores', () => {
  const sessao = sessaoDeTeste();

  // Today is 10 March 2025. Ana (Instagram) renewed today and referred Bruno, who renewed on
  // the 2nd; Carla (no origin) is 8 days overdue; Diego, 40 days; Eva is due on the 20th.
  async function povoar(v: Instancia) {
    await v.chamar('salvar_empresa', EMPRESA);
    const cadastrar = async (nome: string, vencimento: string, campos: Record<string, unknown> = {}) =>
      (await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(nome, vencimento, campos))).id;
    const renovar = (cliente: number, data: string, vencimentoNovo: string, valor: number) =>
      v.chamar('registrar_renovacao', { cliente, data, vencimentoNovo, valor, custo: 10, forma: 'pix' });
    const ana = await cadastrar('Ana Lima', '2025-03-10', { origem: 'Instagram', valor: 50 });
    const bruno = await cadastrar('Bruno Reis', '2025-03-02', { origem: 'Indicação', indicado_por: ana, valor: 35 });
    await cadastrar('Carla Dias', '2025-03-02', { valor: 35 });
    await cadastrar('Diego Alves', '2025-01-29', { origem: 'Instagram', valor: 35 });
    await cadastrar('Eva Rocha', '2025-03-20', { origem: 'Google', valor: 40 });
    await renovar(ana, '2025-03-10', '2025-04-10', 50);
    await renovar(bruno, '2025-02-02', '2025-03-02', 35);
    await renovar(bruno, '2025-03-02', '2025-04-02', 35);
  }

  async function abrir(v: Instancia, tamanho = JANELA): Promise<Page> {
    const p = await sessao.abrir(v, { largura: tamanho.largura, altura: tamanho.altura });
    await p.locator('aside').getByRole('button', { name: 'Indicadores', exact: true }).click();
    await p.locator('[data-cartoes]').waitFor();
    return p;
  }
  const grafico = (p: Page, titulo: string) => p.locator(`[data-grafico^="${titulo}"]`);

  it('mostra os números do dia e do mês, leva de uma barra aos clientes e tem a tabela no lugar do gráfico', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await povoar(v);
    const p = await abrir(v);
    // The navigation puts the page in "Gestão", right after "Faturamento".
    await expect
      .poll(() => p.locator('aside nav > div', { hasText: 'Gestão' }).getByRole('button').allTextContents())
      .toEqual(['Faturamento', 'Indicadores', 'Mensagens']);
    await expect.poll(() => p.locator('[data-cartoes] > div').allTextContents()).toEqual([
      `Recebido hoje${reais('50,00')}1 renovação(ões) · 0 cliente(s) novo(s)`,
      `Recebido no mês${reais('85,00')}No mês passado até hoje: ${reais('35,00')}`,
      // Eva (40) is still due this month; Carla and Diego are overdue, so not in it.
      `Previsto para o mês${reais('125,00')}Recebido + ${reais('40,00')} de 1 cliente(s) que ainda vencem no mês`,
      `Receita recorrente mensal${reais('195,00')}5 cliente(s) ativo(s) · +0 no mês`,
    ]);

    // The aging as a table: every bucket, with the clients and amounts.
    const atraso = grafico(p, 'Em atraso');
    await atraso.getByRole('button', { name: 'Ver como tabela' }).click();
    const linhas = async () => {
      const r: string[] = [];
      for (const l of await atraso.locator('tbody tr').all()) r.push((await l.innerText()).replace(/\s+/g, ' ').trim());
      return r;
    };
    // (White space, the no-break one after "R$" too, read as one space.)
    await expect.poll(linhas).toEqual([
      '1 a 7 dias R$ 0,00 0',
      '8 a 15 dias R$ 35,00 1 Ver clientes · 8 a 15 dias',
      '16 a 30 dias R$ 0,00 0',
      '31 a 60 dias R$ 35,00 1 Ver clientes · 31 a 60 dias',
      'Mais de 60 dias R$ 0,00 0',
    ]);
    expect(await violacoes(p)).toEqual([]);
    await salvarTela(p, 'indicadores-tabela-atraso', { inteira: true });
    await atraso.getByRole('button', { name: 'Ver como gráfico' }).click();
    await atraso.locator('svg[role="img"]').waitFor();

    // A bar's tooltip names its figures in reais; clicking it opens the clients of that origin.
    const origens = grafico(p, 'Clientes e receita por origem');
    await origens.locator('[data-coluna="Instagram"]').hover();
    await expect
      .poll(() => origens.getByRole('tooltip').innerText())
      .toBe(`Instagram\nReceita: ${reais('50,00')}\nClientes ativos: 2`);
    await salvarTela(p, 'indicadores-dica');
    await origens.locator('[data-coluna="Instagram"]').click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await expect.poll(() => p.getByLabel('Origem', { exact: true }).inputValue()).toBe('Instagram');
    await expect.poll(() => p.locator('tbody tr [data-nome], tbody tr').allInnerTexts().then((t) => t.map((x) => x.split('\n')[0]))).toEqual([
      'Diego Alves',
      'Ana Lima',
    ]);
  });

  it('nenhuma violação do axe nos dois tamanhos, em gráfico e em tabela', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await povoar(v);
    for (const tamanho of [JANELA, JANELA_MINIMA]) {
      const p = await abrir(v, tamanho);
      await grafico(p, 'Recebido por dia').locator('svg[role="img"]').waitFor();
      expect(await violacoes(p)).toEqual([]);
      await salvarTela(p, `indicadores-${tamanho.largura}x${tamanho.altura}`, { inteira: true });
      const verTabela = p.getByRole('button', { name: 'Ver como tabela' });
      for (let n = await verTabela.count(); n > 0; n = await verTabela.count()) {
        await verTabela.first().click();
        await expect.poll(() => verTabela.count()).toBe(n - 1);
      }
      expect(await violacoes(p)).toEqual([]);
    }
  });

  it('quem mais indicou leva à lista dos clientes que indicou', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await povoar(v);
    const p = await abrir(v);
    const quem = p.locator('section', { has: p.getByRole('heading', { name: 'Quem mais indicou' }) });
    await expect.poll(() => quem.locator('li').allInnerTexts()).toEqual(['Ana Lima\n1 indicação(ões) · 1 ativa(s)']);
    await quem.getByRole('button', { name: 'Ana Lima' }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await expect.poll(() => p.getByText('Indicados por Ana Lima').count()).toBe(1);
    await expect.poll(() => p.locator('tbody tr').allInnerTexts().then((t) => t.map((x) => x.split('\n')[0]))).toEqual([
      'Bruno Reis',
    ]);
  });

  it('a lista de origens das configurações é a que o cadastro oferece', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const p = await sessao.abrir(v);
    await p.locator('aside').getByRole('button', { name: 'Configurações', exact: true }).click();
    const caixa = p.getByLabel('Uma origem por linha');
    await expect.poll(() => caixa.inputValue()).toBe('Indicação\nInstagram\nFacebook\nWhatsApp\nGoogle\nOutro');
    await caixa.fill(' TikTok \n\nIndicação');
    await p.getByRole('heading', { name: 'Configurações' }).click();
    await expect.poll(async () => (await v.chamar<Record<string, string>>('ler_configuracoes')).origens).toBe(
      '["TikTok","Indicação"]',
    );
    await p.locator('aside').getByRole('button', { name: 'Clientes', exact: true }).click();
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const origem = p.getByRole('dialog').getByLabel('Origem');
    await expect.poll(() => origem.locator('option').allTextContents()).toEqual(['Não informada', 'TikTok', 'Indicação']);
    // A referral asks who referred the client.
    await expect.poll(() => p.getByRole('dialog').getByLabel('Indicado por').count()).toBe(0);
    await origem.selectOption('Indicação');
    await expect.poll(() => p.getByRole('dialog').getByLabel('Indicado por').count()).toBe(1);
  });

  it('pelo teclado, de uma barra de perdidos à lista só com eles, e o filtro se tira', async () => {
    // Registered in the past (the core dates new rows by the clock): Ana and Caio in December,
    // Bia in February; Caio, due on 20 January, cancelled on 3 February.
    const dados = path.join(sessao.pasta('vencora-indicadores-'), 'dados');
    const preparo = await sessao.iniciar({ hoje: '2025-03-10', dados });
    await preparo.chamar('salvar_empresa', EMPRESA);
    for (const [nome, vencimento] of [['Ana Lima', '2025-04-01'], ['Bia Souza', '2025-03-15'], ['Caio Reis', '2025-01-20']])
      await preparo.chamar('cadastrar_cliente', dadosDeCliente(nome, vencimento));
    await preparo.parar();
    execFileSync('sqlite3', [
      path.join(dados, 'vencora.db'),
      `UPDATE clientes SET criado_em = CASE nome WHEN 'Bia Souza' THEN '2025-02-10 09:00:00' ELSE '2024-12-01 09:00:00' END;
       UPDATE clientes SET situacao = 'cancelado' WHERE nome = 'Caio Reis';
       UPDATE situacoes_cliente SET data = CASE situacao WHEN 'cancelado' THEN '2025-02-03'
         ELSE (SELECT substr(criado_em, 1, 10) FROM clientes c WHERE c.id = cliente_id) END;`,
    ]);
    const v = await sessao.iniciar({ hoje: '2025-03-10', dados });
    const p = await abrir(v, JANELA_MINIMA);
    const nomes = () => p.locator('tbody tr').allInnerTexts().then((t) => t.map((x) => x.split('\n')[0]));

    // One tab stop for the chart, then the arrows from bar to bar; the tooltip follows the focus.
    const ativos = grafico(p, 'Clientes ativos, perdidos e recuperados');
    await ativos.locator('svg[role="img"]').waitFor();
    await tabAte(p, 'Dezembro de 2024 · Ativos: 2 — ver clientes');
    await tabAte(p, 'Fevereiro de 2025 · Perdidos: 1 — ver clientes', 'ArrowRight', 12);
    await expect.poll(() => ativos.getByRole('tooltip').innerText()).toContain('Perdidos: 1');
    expect(await violacoes(p)).toEqual([]);
    await salvarTela(p, 'indicadores-barra-pelo-teclado');
    await p.keyboard.press('Enter');
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    const chip = p.locator('[data-grupo]');
    await expect.poll(() => chip.innerText()).toBe('Perdidos em fevereiro de 2025');
    await expect.poll(nomes).toEqual(['Caio Reis']);
    await salvarTela(p, 'indicadores-lista-perdidos');
    await tabAte(p, 'Tirar o filtro: Perdidos em fevereiro de 2025');
    await p.keyboard.press('Enter');
    await expect.poll(() => chip.count()).toBe(0);
    await expect.poll(nomes).toEqual(['Caio Reis', 'Bia Souza', 'Ana Lima']);

    // The new clients' bar of a month, by the pointer: those registered in it.
    await p.locator('aside').getByRole('button', { name: 'Indicadores', exact: true }).click();
    await grafico(p, 'Clientes novos por mês').locator('[data-coluna="2025-02"]').click();
    await expect.poll(() => chip.innerText()).toBe('Cadastrados em fevereiro de 2025');
    await expect.poll(nomes).toEqual(['Bia Souza']);

    // In the table the figure itself leads there; the month that ends today says so.
    await p.locator('aside').getByRole('button', { name: 'Indicadores', exact: true }).click();
    await ativos.getByRole('button', { name: 'Ver como tabela' }).click();
    await ativos.getByRole('button', { name: '2 · Ativos · Março de 2025 — ver clientes' }).click();
    await expect.poll(() => chip.innerText()).toBe('Ativos em 10/03/2025');
    await expect.poll(nomes).toEqual(['Bia Souza', 'Ana Lima']);
    expect(await violacoes(p)).toEqual([]);
  });
});
