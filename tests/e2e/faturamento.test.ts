import { describe, expect, it } from 'vitest';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

// formatar_moeda puts a no-break space after "R$".
const reais = (texto: string) => (texto.startsWith('-') ? '-R$\u00a0' + texto.slice(1) : 'R$\u00a0' + texto);

const tela = (p: Page, nome: string) => salvarTela(p, `faturamento-${nome}`, { inteira: true });

interface Registro {
  tipo: string;
  detalhe: unknown;
}

describe('faturamento', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const renovacoes = (p: Page) => p.locator('[data-renovacoes]');
  const tituloRenovacoes = (p: Page) => renovacoes(p).locator('h2');
  // As shown: a narrow window's second lines (the cost under the amount) are hidden here.
  const celulas = async (linha: Locator) => (await linha.locator('td:visible').allInnerTexts()).map((t) => t.trim());
  const linhas = async (p: Page) => {
    const r: string[][] = [];
    for (const l of await renovacoes(p).locator('tbody tr').all()) r.push(await celulas(l));
    return r;
  };
  const grupos = async (p: Page, titulo: string) => {
    const r: string[][] = [];
    for (const l of await p.locator(`[data-grupos="${titulo}"] tbody tr`).all()) r.push(await celulas(l));
    return r;
  };
  const cartoes = (p: Page) => p.locator('[data-cartoes] > div').allTextContents();
  const mes = (p: Page) => p.getByLabel('Mês', { exact: true });
  const ano = (p: Page) => p.getByLabel('Ano', { exact: true });

  async function cliente(nome: string, vencimento: string, extra: Record<string, unknown> = {}): Promise<number> {
    const r = await v().chamar<{ id: number }>('cadastrar_cliente', {
      nome,
      vencimento,
      ciclo_tipo: 'mensal',
      ciclo_qtd: 1,
      valor: 35,
      custo: 12,
      ...extra,
    });
    return r.id;
  }
  async function renovar(id: number, data: string, novo: string, valor: number, custo: number, forma = 'pix') {
    await v().chamar('registrar_renovacao', { cliente: id, data, vencimentoNovo: novo, valor, custo, forma });
  }

  // March 2025 (today the 10th): Ana and Bruno renewed; Carla renewed in February at a loss
  // and is due on the 15th; Diego is overdue; Eva paid in December and January.
  async function abrir(): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await v().chamar('salvar_empresa', EMPRESA);
    const a = (await v().chamar<{ id: number }>('criar_fornecedor', { nome: 'Distribuidora A', custo: 12 })).id;
    const b = (await v().chamar<{ id: number }>('criar_fornecedor', { nome: 'Servidor B', custo: 20 })).id;
    const mensal = (
      await v().chamar<{ id: number }>('criar_plano', {
        nome: 'Mensal',
        valor: 35,
        ciclo_tipo: 'mensal',
        ciclo_qtd: 1,
        fornecedor_id: a,
      })
    ).id;
    const tri = (
      await v().chamar<{ id: number }>('criar_plano', {
        nome: 'Trimestral',
        valor: 90,
        ciclo_tipo: 'mensal',
        ciclo_qtd: 3,
        fornecedor_id: b,
      })
    ).id;
    const ana = await cliente('Ana Lima', '2025-03-05', { plano_id: mensal, fornecedor_id: a });
    const bruno = await cliente('Bruno Reis', '2025-03-02', { plano_id: tri, fornecedor_id: b, valor: 90, custo: 20 });
    const carla = await cliente('Carla Dias', '2025-02-15', { valor: 50, custo: 60 });
    await cliente('Diego Alves', '2025-03-08', { plano_id: mensal, fornecedor_id: a });
    const eva = await cliente('Eva Rocha', '2024-12-20', { plano_id: mensal, fornecedor_id: a });
    await renovar(eva, '2024-12-20', '2025-01-20', 35, 12);
    await renovar(eva, '2025-01-20', '2025-02-20', 35, 12);
    await renovar(carla, '2025-02-15', '2025-03-15', 50, 60, 'dinheiro');
    await renovar(bruno, '2025-03-02', '2025-06-02', 90, 20, 'cartao_credito');
    await renovar(ana, '2025-03-06', '2025-04-05', 35, 12);
    const p = await sessao.abrir(v());
    // The shell is up once the sidebar shows; the dashboard's own contents don't matter here.
    await p.locator('aside').getByRole('button', { name: 'Faturamento', exact: true }).click();
    await p.locator('#conteudo h1', { hasText: 'Faturamento' }).waitFor();
    await tituloRenovacoes(p).waitFor();
    return p;
  }

  it('mostra o mês atual com cartões, grupos, pendências e renovações; as setas e o ano inteiro', async () => {
    const p = await abrir();
    await expect.poll(() => p.locator('#conteudo header p').textContent()).toBe(
      'Demonstrativo de receitas, custos e lucro por plano, fornecedor e forma de pagamento.',
    );
    await expect.poll(() => mes(p).inputValue()).toBe('3');
    await expect.poll(() => ano(p).inputValue()).toBe('2025');
    await expect.poll(() => mes(p).locator('option').allTextContents()).toEqual([
      'Ano inteiro',
      'Janeiro',
      'Fevereiro',
      'Março',
      'Abril',
      'Maio',
      'Junho',
      'Julho',
      'Agosto',
      'Setembro',
      'Outubro',
      'Novembro',
      'Dezembro',
    ]);
    await expect.poll(() => ano(p).locator('option').allTextContents()).toEqual([
      '2026',
      '2025',
      '2024',
      '2023',
      '2022',
      '2021',
      '2020',
      '2019',
    ]);
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Março de 2025');
    await expect.poll(() => cartoes(p)).toEqual([
      `Receita${reais('125,00')}2 renovação(ões) · Março de 2025`,
      `Custos (fornecedores)${reais('32,00')}`,
      `Lucro${reais('93,00')}Margem de 74%`,
      `Ticket médio${reais('62,50')}`,
    ]);
    await expect.poll(() => p.locator('[data-pendencias] > div').allTextContents()).toEqual([
      `Previsto a receber no período${reais('50,00')} · lucro previsto ${reais('-10,00')}` +
        `1 cliente(s) ativo(s) ainda vão vencer · total do período, se todos pagarem: ${reais('175,00')}`,
      `Vencidos no período e não renovados${reais('35,00')}1 cliente(s)`,
    ]);
    await expect.poll(() => grupos(p, 'Por plano')).toEqual([
      ['Trimestral', '1', reais('90,00'), reais('70,00')],
      ['Mensal', '1', reais('35,00'), reais('23,00')],
    ]);
    await expect.poll(() => grupos(p, 'Por fornecedor')).toEqual([
      ['Servidor B', '1', reais('90,00'), reais('70,00')],
      ['Distribuidora A', '1', reais('35,00'), reais('23,00')],
    ]);
    await expect.poll(() => grupos(p, 'Por forma de pagamento')).toEqual([
      ['Cartão de crédito', '1', reais('90,00')],
      ['Pix', '1', reais('35,00')],
    ]);
    await expect.poll(() => renovacoes(p).locator('thead th').allTextContents()).toEqual([
      'Data',
      'Cliente',
      'Plano',
      'Fornecedor',
      'Forma',
      'Valor',
      'Custo',
      'Lucro',
      'Ações',
    ]);
    await expect.poll(() => linhas(p)).toEqual([
      ['06/03/2025', 'Ana Lima', 'Mensal', 'Distribuidora A', 'Pix', reais('35,00'), reais('12,00'), reais('23,00'), ''],
      [
        '02/03/2025',
        'Bruno Reis',
        'Trimestral',
        'Servidor B',
        'Cartão de crédito',
        reais('90,00'),
        reais('20,00'),
        reais('70,00'),
        '',
      ],
    ]);
    await expect.poll(() => celulas(renovacoes(p).locator('tfoot tr'))).toEqual([
      'Total',
      reais('125,00'),
      reais('32,00'),
      reais('93,00'),
      '',
    ]);
    await expect.poll(() => p.locator('[data-grafico]').count()).toBe(0);
    await tela(p, 'mes');

    // February: a payment without plan or supplier, at a loss; only an overdue client.
    await p.getByRole('button', { name: 'Anterior' }).click();
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Fevereiro de 2025');
    await expect.poll(() => mes(p).inputValue()).toBe('2');
    await expect.poll(() => linhas(p)).toEqual([
      ['15/02/2025', 'Carla Dias', '—', '—', 'Dinheiro', reais('50,00'), reais('60,00'), reais('-10,00'), ''],
    ]);
    await expect.poll(async () => (await cartoes(p))[2]).toBe(`Lucro${reais('-10,00')}Margem de -20%`);
    await expect.poll(() => grupos(p, 'Por plano')).toEqual([['Sem plano', '1', reais('50,00'), reais('-10,00')]]);
    await expect.poll(() => grupos(p, 'Por fornecedor')).toEqual([['Sem fornecedor', '1', reais('50,00'), reais('-10,00')]]);
    await expect.poll(() => p.locator('[data-pendencias] > div').allTextContents()).toEqual([
      `Previsto a receber no período${reais('0,00')} · lucro previsto ${reais('0,00')}` +
        `0 cliente(s) ativo(s) ainda vão vencer · total do período, se todos pagarem: ${reais('50,00')}`,
      `Vencidos no período e não renovados${reais('35,00')}1 cliente(s)`,
    ]);

    // Back from January is December of the year before.
    await mes(p).selectOption('1');
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Janeiro de 2025');
    await p.getByRole('button', { name: 'Anterior' }).click();
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Dezembro de 2024');
    await expect.poll(async () => [await mes(p).inputValue(), await ano(p).inputValue()]).toEqual(['12', '2024']);
    await p.getByRole('button', { name: 'Próximo' }).click();
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Janeiro de 2025');

    // The whole year: the arrows step years and keep "Ano inteiro".
    await mes(p).selectOption('0');
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Ano de 2025');
    await p.getByRole('button', { name: 'Próximo' }).click();
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Ano de 2026');
    await expect.poll(() => mes(p).inputValue()).toBe('0');
    await p.getByText('Nenhum pagamento neste período.').waitFor();
    await expect.poll(() => p.getByRole('button', { name: 'Exportar' }).isDisabled()).toBe(true);
    await expect.poll(() => p.locator('[data-grupos] p').allTextContents()).toEqual(['—', '—', '—']);
    await expect.poll(async () => (await cartoes(p))[2]).toBe(`Lucro${reais('0,00')}`);
    await p.getByRole('button', { name: 'Anterior' }).click();
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Ano de 2025');
    await expect.poll(() => p.locator('[data-pendencias]').count()).toBe(0);

    const grafico = p.locator('[data-grafico]');
    await grafico.getByText('Receita e lucro por mês').waitFor();
    await expect.poll(() => grafico.locator('button span').allTextContents()).toEqual([
      'Jan',
      'Fev',
      'Mar',
      'Abr',
      'Mai',
      'Jun',
      'Jul',
      'Ago',
      'Set',
      'Out',
      'Nov',
      'Dez',
    ]);
    const coluna = (n: number) => grafico.locator(`[data-mes="${n}"]`);
    await expect.poll(() => coluna(2).getAttribute('title')).toBe(`Fevereiro: receita ${reais('50,00')}, lucro ${reais('-10,00')}`);
    await expect.poll(() => coluna(3).getAttribute('title')).toBe(`Março: receita ${reais('125,00')}, lucro ${reais('93,00')}`);
    // March fills the bar; February has no profit part; April has no bar.
    const alturas = await grafico.locator('[data-mes]').evaluateAll((cols) =>
      cols.map((c) => {
        const barra = c.querySelector<HTMLElement>('[data-barra]');
        const lucro = c.querySelector<HTMLElement>('[data-lucro]');
        return [barra?.style.height ?? null, lucro?.style.height ?? null];
      }),
    );
    expect(alturas[2]).toEqual(['100%', '74.4%']);
    expect(alturas[1]).toEqual(['40%', null]);
    expect(alturas[3]).toEqual([null, null]);
    await expect.poll(() => p.locator('[data-grafico]').getByText('Lucro', { exact: true }).count()).toBe(1);
    await expect.poll(() => p.locator('[data-grafico]').getByText('Custo', { exact: true }).count()).toBe(1);
    await tela(p, 'ano');

    // A column selects its month.
    await coluna(3).click();
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Março de 2025');
    await expect.poll(async () => [await mes(p).inputValue(), await ano(p).inputValue()]).toEqual(['3', '2025']);
  });

  it('na menor janela, o fornecedor vai sob o plano e os nomes cabem inteiros; o total segue alinhado', async () => {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await v().chamar('salvar_empresa', EMPRESA);
    const f = (await v().chamar<{ id: number }>('criar_fornecedor', { nome: 'Distribuidora Nacional', custo: 12 })).id;
    const plano = (
      await v().chamar<{ id: number }>('criar_plano', { nome: 'Família Premium', valor: 1250, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: f })
    ).id;
    const id = await cliente('Maria Aparecida da Conceição Nóbrega', '2025-03-05', { plano_id: plano, fornecedor_id: f, valor: 1250 });
    await renovar(id, '2025-03-06', '2025-04-05', 1250, 12, 'transferencia');
    const p = await sessao.abrir(v(), JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Faturamento', exact: true }).click();
    const linha = renovacoes(p).locator('tbody tr[data-pagamento]');
    await linha.waitFor();
    await expect.poll(() => celulas(linha)).toEqual([
      '06/03/2025',
      'Maria Aparecida da Conceição Nóbrega',
      'Família Premium\nDistribuidora Nacional',
      'Transferência',
      `${reais('1.250,00')}\ncusto ${reais('12,00')}`,
      reais('1.238,00'),
      '',
    ]);
    await renovacoes(p).evaluate((e) => e.scrollIntoView({ block: 'end' }));
    await salvarTela(p, 'faturamento-renovacoes-minima');
    // The client's and the plan's names whole (the supplier, in small print, may be cut).
    const cortados = await linha
      .locator('td:nth-child(2) div, td:nth-child(3) div:first-child')
      .evaluateAll((els) =>
        els.filter((e) => (e as HTMLElement).offsetWidth > 0 && (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1)).map((e) => e.textContent),
      );
    expect(cortados).toEqual([]);
    // The total's amounts stand under their columns.
    const direita = (l: Locator) => l.evaluate((e) => Math.round(e.getBoundingClientRect().right));
    const total = renovacoes(p).locator('tfoot td:visible');
    const cabeca = renovacoes(p).locator('thead th:visible');
    expect(await total.count()).toBe(4);
    expect(await direita(total.nth(1))).toBe(await direita(cabeca.filter({ hasText: 'Valor' })));
    expect(await direita(total.nth(2))).toBe(await direita(cabeca.filter({ hasText: 'Lucro' })));
  });

  it('exporta a planilha pelo diálogo do sistema; cancelar não grava nada', async () => {
    const p = await abrir();
    const pasta = path.join(v().documentos, 'planilhas');
    mkdirSync(pasta);
    const pedidos = async () =>
      (await v().chamar<Registro[]>('teste_registro')).filter((r) => r.tipo === 'dialogo_salvar').map((r) => r.detalhe);

    // Cancelled: no notice, no file.
    await v().chamar('teste_responder_dialogo', { caminho: null });
    await p.getByRole('button', { name: 'Exportar' }).click();
    await expect.poll(async () => (await pedidos()).length).toBe(1);
    await p.waitForLoadState('networkidle');
    await expect.poll(() => p.locator('[data-tipo]').count()).toBe(0);
    expect(readdirSync(pasta)).toEqual([]);

    const destino = path.join(pasta, 'marco.csv');
    await v().chamar('teste_responder_dialogo', { caminho: destino });
    await p.getByRole('button', { name: 'Exportar' }).click();
    await aviso(p, 'Planilha exportada.').waitFor();
    const bytes = readFileSync(destino);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(bytes.subarray(3).toString('utf8')).toBe(
      'Data;Cliente;Plano;Fornecedor;Forma;Valor;Custo;Lucro;Vencimento anterior;Novo vencimento\r\n' +
        '"06/03/2025";"Ana Lima";"Mensal";"Distribuidora A";"Pix";"35,00";"12,00";"23,00";"05/03/2025";"05/04/2025"\r\n' +
        '"02/03/2025";"Bruno Reis";"Trimestral";"Servidor B";"Cartão de crédito";"90,00";"20,00";"70,00";"02/03/2025";"02/06/2025"\r\n' +
        ';;;;Total;125,00;32,00;93,00;;',
    );

    // The year's file is named by its four digits; a failed write reaches the user.
    await mes(p).selectOption('0');
    await expect.poll(() => tituloRenovacoes(p).textContent()).toBe('Renovações registradas · Ano de 2025');
    const falha = path.join(v().documentos, 'uma_pasta');
    mkdirSync(falha);
    await v().chamar('teste_responder_dialogo', { caminho: falha });
    await p.getByRole('button', { name: 'Exportar' }).click();
    await aviso(p, 'Não foi possível salvar o arquivo: existe uma pasta com esse nome.').waitFor();
    const filtros = [
      { nome: 'Planilha CSV', extensoes: ['csv'] },
      { nome: 'Planilha XLSX', extensoes: ['xlsx'] },
    ];
    await expect.poll(() => pedidos()).toEqual([
      { nome: 'faturamento_2025-03.csv', filtros },
      { nome: 'faturamento_2025-03.csv', filtros },
      { nome: 'faturamento_2025.csv', filtros },
    ]);
    expect(v().log()).toContain('erro mostrado ao usuário: Não foi possível salvar o arquivo: existe uma pasta com esse nome.');
  });

  it('gera o recibo da linha, exclui uma renovação depois de confirmar, e sem recibos só há o excluir', async () => {
    const p = await abrir();
    const linha = (nome: string) => renovacoes(p).locator('tbody tr', { hasText: nome });

    await linha('Bruno Reis').getByRole('button', { name: 'Recibo em PDF' }).click();
    await expect
      .poll(async () => (await v().chamar<Registro[]>('teste_registro')).find((r) => r.tipo === 'abrir_arquivo'))
      .toBeTruthy();
    const aberto = (await v().chamar<Registro[]>('teste_registro')).find((r) => r.tipo === 'abrir_arquivo')!;
    expect(String(aberto.detalhe)).toContain(path.join('Vencora Pro', 'Recibos', 'recibo_'));
    expect(existsSync(String(aberto.detalhe))).toBe(true);
    // The PDF opens by itself: no notice.
    await expect.poll(() => p.locator('[data-tipo]').count()).toBe(0);

    // Declining changes nothing.
    await linha('Ana Lima').getByRole('button', { name: 'Excluir renovação' }).click();
    const pergunta = p.getByRole('dialog');
    await pergunta.getByRole('heading', { name: 'Excluir renovação' }).waitFor();
    await expect.poll(() => pergunta.getByText(/^Excluir o pagamento de/).textContent()).toBe(
      `Excluir o pagamento de Ana Lima (${reais('35,00')}, 06/03/2025)? Se for a última renovação dele, o vencimento volta para 05/03/2025.`,
    );
    await tela(p, 'excluir');
    await pergunta.getByRole('button', { name: 'Cancelar' }).click();
    await expect.poll(() => renovacoes(p).locator('tbody tr').count()).toBe(2);

    // Receipts switched off elsewhere: the reload after the delete drops the button.
    await v().chamar('gravar_configuracao', { chave: 'usar_recibo', valor: '0' });
    await linha('Ana Lima').getByRole('button', { name: 'Excluir renovação' }).click();
    await p.getByRole('dialog').getByRole('button', { name: 'Excluir', exact: true }).click();
    await aviso(p, 'Renovação excluída.').waitFor();
    await expect.poll(() => renovacoes(p).locator('tbody tr').count()).toBe(1);
    const clientes = await v().chamar<{ nome: string; vencimento: string }[]>('listar_clientes');
    expect(clientes.find((c) => c.nome === 'Ana Lima')?.vencimento).toBe('2025-03-05');
    // Ana is overdue in March again.
    await expect
      .poll(() => p.locator('[data-pendencias] > div').nth(1).textContent())
      .toBe(`Vencidos no período e não renovados${reais('70,00')}2 cliente(s)`);
    await expect.poll(async () => (await cartoes(p))[0]).toBe(`Receita${reais('90,00')}1 renovação(ões) · Março de 2025`);
    await expect.poll(() => linha('Bruno Reis').getByRole('button', { name: 'Recibo em PDF' }).count()).toBe(0);
    await expect.poll(() => linha('Bruno Reis').getByRole('button', { name: 'Excluir renovação' }).count()).toBe(1);
  });
  it('desenha a tabela de renovações em partes conforme o fim se aproxima; o total cobre todas', async () => {
    const p = await abrir();
    // 230 more renewals in March: the first part shows 100 rows, the rest comes while scrolling.
    const id = await cliente('Fábio Conceição', '2025-03-01');
    for (let i = 0; i < 230; i++) await renovar(id, '2025-03-0' + (1 + (i % 9)), '2025-04-01', 10, 4);
    await p.locator('aside').getByRole('button', { name: 'Painel', exact: true }).click();
    await p.locator('aside').getByRole('button', { name: 'Faturamento', exact: true }).click();
    const pagamentos = renovacoes(p).locator('tbody tr[data-pagamento]');
    await expect.poll(() => pagamentos.count()).toBe(100);
    expect(await renovacoes(p).locator('[data-total]').textContent()).toContain(reais('2.425,00'));
    await expect
      .poll(async () => {
        await p.evaluate(() => {
          const c = document.getElementById('conteudo')!;
          c.scrollTop = c.scrollHeight;
        });
        return pagamentos.count();
      })
      .toBe(232);
    // Newest first across the parts, each renewal once.
    const ids = await pagamentos.evaluateAll((l) => l.map((e) => Number(e.getAttribute('data-pagamento'))));
    expect(new Set(ids).size).toBe(232);
    const datas = (await linhas(p)).map((l) => l[0].split('/').reverse().join('-'));
    expect(datas).toEqual([...datas].sort().reverse());
  });
});
