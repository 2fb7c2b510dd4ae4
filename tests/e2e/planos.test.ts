import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

// The dashboard's heading greets by the hour of the day.
const SAUDACAO = /^(Bom dia|Boa tarde|Boa noite)!$/;

// formatar_moeda puts a no-break space after "R$".
const reais = (texto: string) => 'R$\u00a0' + texto;

const tela = salvarTela;

interface Linha {
  id: number;
  nome: string;
  ativo: number;
  [coluna: string]: unknown;
}

describe('planos e fornecedores', () => {
  const sessao = sessaoDeTeste();

  async function abrir(): Promise<{ v: Instancia; p: Page }> {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    return { v, p: await abrirPaginaDoShell(v) };
  }

  async function abrirPaginaDoShell(v: Instancia): Promise<Page> {
    const p = await sessao.abrir(v);
    await p.locator('#conteudo h1', { hasText: SAUDACAO }).waitFor();
    return p;
  }

  async function irPara(p: Page, item: 'Planos' | 'Fornecedores' | 'Painel') {
    await p.locator('aside').getByRole('button', { name: item, exact: true }).click();
    await p.locator('#conteudo h1', { hasText: item === 'Painel' ? SAUDACAO : item }).waitFor();
  }

  const janela = (p: Page) => p.getByRole('dialog');
  // The newest notice with the text (an older one may still be on screen).
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const nomes = (p: Page) => p.locator('tbody td:first-child > div > span:first-child').allTextContents();
  const celulas = async (linha: Locator) => (await linha.locator('td').allTextContents()).map((t) => t.trim());

  async function escolherNoMenu(linha: Locator, opcao: string) {
    await linha.getByRole('button', { name: 'Mais opções' }).click();
    await linha.getByRole('menuitem', { name: opcao }).click();
  }

  async function cliente(v: Instancia, nome: string, extra: Record<string, unknown>): Promise<number> {
    const r = await v.chamar<{ id: number }>('cadastrar_cliente', {
      nome,
      vencimento: '2025-03-31',
      ciclo_tipo: 'mensal',
      ciclo_qtd: 1,
      valor: 35,
      custo: 10,
      ...extra,
    });
    return r.id;
  }
  const buscar = (v: Instancia, id: number) => v.chamar<Record<string, unknown>>('buscar_cliente', { id });

  it('planos: estado vazio, validação, criação com fornecedor e a linha da tabela', async () => {
    const { v, p } = await abrir();
    const { id: fornecedor } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Servidor A', custo: 10 });
    await irPara(p, 'Planos');
    await expect.poll(() => p.locator('#conteudo header p').textContent()).toBe(
      'O plano define valor e duração padrão. Ao cadastrar o cliente, eles vêm preenchidos e podem ser ajustados.',
    );
    await p
      .getByText(
        'Nenhum plano cadastrado. Crie seus planos (ex.: Mensal, Trimestral, 25 dias) para vincular aos clientes.',
      )
      .waitFor();
    await tela(p, 'planos-vazio');

    await p.getByRole('button', { name: 'Criar plano' }).click();
    const j = janela(p);
    await j.getByRole('heading', { name: 'Novo plano' }).waitFor();
    const nome = j.locator('input[name=nome]');
    await expect.poll(() => nome.evaluate((el) => el === document.activeElement)).toBe(true);
    await expect.poll(() => nome.getAttribute('placeholder')).toBe('Ex.: Mensal, Trimestral, 25 dias');
    // A new plan starts at one month and shows its summary at once.
    await expect.poll(() => j.locator('[data-resumo]').textContent()).toBe(`Mensal · equivale a ${reais('0,00')} a cada 30 dias.`);
    await expect.poll(() => j.getByText('Opcional. Sugerido ao vincular clientes.').count()).toBe(1);

    // Spaces pass the required mark but not the check.
    await nome.fill('   ');
    await j.getByRole('button', { name: 'Criar plano' }).click();
    await aviso(p, 'Informe o nome do plano.').waitFor();

    await nome.fill('  Trimestral ');
    await j.locator('input[name=valor]').fill('90');
    const qtd = j.locator('input[type=number]');
    await qtd.fill('');
    await j.getByRole('button', { name: 'Criar plano' }).click();
    await aviso(p, 'A duração precisa ser de pelo menos 1.').waitFor();
    await expect.poll(() => v.chamar('listar_planos')).toEqual([]);

    await qtd.fill('3');
    await expect.poll(() => j.locator('[data-resumo]').textContent()).toBe(
      `Trimestral · equivale a ${reais('30,00')} a cada 30 dias.`,
    );
    // Days: the count jumps to 30 and the summary follows.
    await j.getByRole('button', { name: 'Dias' }).click();
    await expect.poll(() => qtd.inputValue()).toBe('30');
    await expect.poll(() => j.locator('[data-resumo]').textContent()).toBe(
      `A cada 30 dias · equivale a ${reais('90,00')} a cada 30 dias.`,
    );
    await j.getByRole('button', { name: 'Meses' }).click();
    await qtd.fill('3');

    const select = j.locator('select[name=fornecedor]');
    await expect.poll(() => select.locator('option').allTextContents()).toEqual(['Nenhum', `Servidor A · ${reais('10,00')}`]);
    await select.selectOption(String(fornecedor));
    await j.getByText(`Custo ${reais('10,00')} · lucro ${reais('80,00')} por renovação`).waitFor();
    await j.locator('input[name=descricao]').fill(' a cada três meses ');
    await tela(p, 'planos-formulario-novo');
    await j.getByRole('button', { name: 'Criar plano' }).click();

    await aviso(p, 'Plano criado.').waitFor();
    await j.waitFor({ state: 'detached' });
    const [plano] = await v.chamar<Linha[]>('listar_planos');
    expect(plano).toMatchObject({
      nome: 'Trimestral',
      valor: 90,
      ciclo_tipo: 'mensal',
      ciclo_qtd: 3,
      fornecedor_id: fornecedor,
      descricao: 'a cada três meses',
    });
    await expect.poll(() => p.locator('thead th').allTextContents()).toEqual([
      'Plano',
      'Duração',
      'Valor',
      'Equivale/mês',
      'Fornecedor padrão',
      'Clientes ativos',
      'Receita/mês',
      'Ações',
    ]);
    const linha = p.locator(`tr[data-plano="${plano.id}"]`);
    await expect.poll(async () => (await celulas(linha)).slice(0, 7)).toEqual([
      'Trimestrala cada três meses',
      'Trimestral',
      reais('90,00'),
      reais('30,00'),
      `Servidor A · ${reais('10,00')}`,
      '0',
      reais('0,00'),
    ]);
    await p
      .getByText(
        '“Equivale/mês” converte cada plano para 30 dias, para comparar planos de durações diferentes. A receita/mês considera o valor do plano; clientes com valor personalizado aparecem certinhos no Faturamento.',
      )
      .waitFor();

    // Deleting the default supplier leaves "—" in its column.
    await v.chamar('excluir_fornecedor', { id: fornecedor });
    await irPara(p, 'Painel');
    await irPara(p, 'Planos');
    await expect.poll(async () => (await celulas(linha))[4]).toBe('—');
  });

  it('planos: editar aplicando aos clientes, desativar, ver clientes e excluir', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const { id: fa } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Servidor A', custo: 10 });
    const { id: fb } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Servidor B', custo: 15 });
    const { id: inativo } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Velho', custo: 1 });
    await v.chamar('desativar_fornecedor', { id: inativo });
    const novoPlano = async (nome: string, valor: number, extra: Record<string, unknown> = {}) =>
      (
        await v.chamar<{ id: number }>('criar_plano', {
          nome,
          valor,
          ciclo_tipo: 'mensal',
          ciclo_qtd: 1,
          fornecedor_id: null,
          ...extra,
        })
      ).id;
    const mensal = await novoPlano('mensal', 35, { fornecedor_id: fa });
    const anual = await novoPlano('Anual', 300, { ciclo_qtd: 12, fornecedor_id: inativo });
    const antigo = await novoPlano('Antigo', 20, { ciclo_tipo: 'dias', ciclo_qtd: 25 });
    await v.chamar('desativar_plano', { id: antigo });
    const ana = await cliente(v, 'Ana', { plano_id: mensal, fornecedor_id: fa });
    const bia = await cliente(v, 'Bia', { plano_id: mensal, fornecedor_id: fa });
    const caio = await cliente(v, 'Caio', { plano_id: mensal, fornecedor_id: fa });
    await v.chamar('pausar_cliente', { id: bia });
    await v.chamar('cancelar_cliente', { id: caio });
    await cliente(v, 'Duda', { plano_id: anual, valor: 300 });

    const p = await abrirPaginaDoShell(v);
    await irPara(p, 'Planos');
    // Active first, then by name regardless of case; inactive rows dimmed with their badge.
    await expect.poll(() => nomes(p)).toEqual([
      'Anual',
      'mensal',
      'Antigo',
    ]);
    const linhaMensal = p.locator(`tr[data-plano="${mensal}"]`);
    const linhaAntigo = p.locator(`tr[data-plano="${antigo}"]`);
    await expect.poll(() => linhaAntigo.getAttribute('class')).toContain('opacity-55');
    await expect.poll(async () => (await celulas(linhaAntigo)).slice(0, 4)).toEqual([
      'Antigoinativo',
      'A cada 25 dias',
      reais('20,00'),
      reais('24,00'),
    ]);
    // Only Ana is active: the paused and cancelled clients don't count.
    await expect.poll(async () => (await celulas(linhaMensal)).slice(4, 7)).toEqual([`Servidor A · ${reais('10,00')}`, '1', reais('35,00')]);
    await expect.poll(async () => (await celulas(p.locator(`tr[data-plano="${anual}"]`))).slice(1, 7)).toEqual([
      'Anual',
      reais('300,00'),
      reais('25,00'),
      `Velho · ${reais('1,00')}`,
      '1',
      reais('25,00'),
    ]);
    await tela(p, 'planos-lista');

    // The inactive default supplier is offered while it stays chosen, and drops out once another is picked.
    await p.locator(`tr[data-plano="${anual}"]`).getByRole('button', { name: 'Editar' }).click();
    const j = janela(p);
    await j.getByRole('heading', { name: 'Editar plano' }).waitFor();
    const select = j.locator('select[name=fornecedor]');
    await expect.poll(() => select.locator('option').allTextContents()).toEqual([
      'Nenhum',
      `Servidor A · ${reais('10,00')}`,
      `Servidor B · ${reais('15,00')}`,
      `Velho · ${reais('1,00')}`,
    ]);
    await select.selectOption(String(fa));
    await expect.poll(() => select.locator('option').count()).toBe(3);
    await j.getByRole('button', { name: 'Cancelar' }).click();
    await j.waitFor({ state: 'detached' });

    await linhaMensal.getByRole('button', { name: 'Editar' }).click();
    await j.getByRole('heading', { name: 'Editar plano' }).waitFor();
    await expect.poll(() => j.locator('input[name=nome]').inputValue()).toBe('mensal');
    await expect.poll(() => j.locator('input[name=valor]').inputValue()).toBe('35,00');
    const caixa = j.locator('input[name=aplicar]');
    // Name and description never offer the push.
    await j.locator('input[name=nome]').fill('Mensal');
    await j.locator('input[name=descricao]').fill('o mais vendido');
    await expect.poll(() => caixa.count()).toBe(0);
    await j.locator('input[name=valor]').fill('40');
    await j
      .getByText(
        'Aplicar o novo valor, duração e fornecedor também aos clientes deste plano. Sem marcar, só os próximos cadastros usam os novos dados. Os vencimentos atuais não mudam.',
      )
      .waitFor();
    await expect.poll(() => caixa.isChecked()).toBe(false);
    await caixa.check();
    await select.selectOption(String(fb));
    await j.getByText(`Custo ${reais('15,00')} · lucro ${reais('25,00')} por renovação`).waitFor();
    await tela(p, 'planos-formulario-editar');
    await j.getByRole('button', { name: 'Salvar alterações' }).click();
    await aviso(p, 'Plano atualizado.').waitFor();
    await j.waitFor({ state: 'detached' });

    for (const id of [ana, bia]) {
      await expect.poll(() => buscar(v, id)).toMatchObject({ valor: 40, fornecedor_id: fb, custo: 15, vencimento: '2025-03-31' });
    }
    // A cancelled client is left as it was.
    await expect.poll(() => buscar(v, caio)).toMatchObject({ valor: 35, fornecedor_id: fa, custo: 10 });
    await expect.poll(async () => (await celulas(linhaMensal)).slice(0, 7)).toEqual([
      'Mensalo mais vendido',
      'Mensal',
      reais('40,00'),
      reais('40,00'),
      `Servidor B · ${reais('15,00')}`,
      '1',
      reais('40,00'),
    ]);

    // Switching off and on: no notice, the row dims and gets its badge.
    await escolherNoMenu(linhaMensal, 'Desativar');
    await linhaMensal.locator('text=inativo').waitFor();
    await expect.poll(() => linhaMensal.getAttribute('class')).toContain('opacity-55');
    await expect.poll(() => nomes(p)).toEqual([
      'Anual',
      'Antigo',
      'Mensal',
    ]);
    await escolherNoMenu(linhaMensal, 'Ativar');
    await p.waitForFunction((id) => !document.querySelector(`tr[data-plano="${id}"]`)?.classList.contains('opacity-55'), mensal);

    // A plan without clients gets the plain text; "Cancelar" keeps it.
    await escolherNoMenu(linhaAntigo, 'Excluir');
    const confirmacao = janela(p);
    await confirmacao.getByRole('heading', { name: 'Excluir o plano Antigo' }).waitFor();
    await confirmacao
      .getByText('O plano será excluído. Os pagamentos antigos continuam no faturamento com o nome do plano.')
      .waitFor();
    await confirmacao.getByRole('button', { name: 'Cancelar' }).click();
    await confirmacao.waitFor({ state: 'detached' });
    await expect.poll(async () => (await v.chamar<Linha[]>('listar_planos')).length).toBe(3);

    // The count before deleting covers paused and cancelled clients too.
    await escolherNoMenu(linhaMensal, 'Excluir');
    await confirmacao.getByRole('heading', { name: 'Excluir o plano Mensal' }).waitFor();
    await confirmacao
      .getByText(
        '3 cliente(s) usam este plano e ficarão “Sem plano” (valor e vencimento continuam iguais). Se só não quer mais vender este plano, prefira Desativar.',
      )
      .waitFor();
    await confirmacao.getByRole('button', { name: 'Excluir plano' }).click();
    await aviso(p, 'Plano excluído.').waitFor();
    await linhaMensal.waitFor({ state: 'detached' });
    for (const id of [ana, bia, caio]) {
      const c = await buscar(v, id);
      expect(c.plano_id).toBeNull();
      expect(c.vencimento).toBe('2025-03-31');
    }
    await expect.poll(() => buscar(v, ana)).toMatchObject({ valor: 40, custo: 15, fornecedor_id: fb });

    // The active-client count and "Ver clientes" lead to the client list.
    await p.locator(`tr[data-plano="${anual}"]`).getByRole('button', { name: '1', exact: true }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await irPara(p, 'Planos');
    await escolherNoMenu(p.locator(`tr[data-plano="${anual}"]`), 'Ver clientes');
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
  });

  it('fornecedores: vazio, cadastro, custo aplicado aos clientes, desativar e excluir', async () => {
    const { v, p } = await abrir();
    await irPara(p, 'Fornecedores');
    await expect.poll(() => p.locator('#conteudo header p').textContent()).toBe(
      'De quem você compra o serviço. O custo é sugerido no cadastro do cliente e entra no lucro.',
    );
    await p
      .getByText('Nenhum fornecedor cadastrado. É opcional: use se você revende um serviço e quer acompanhar o lucro.')
      .waitFor();
    await tela(p, 'fornecedores-vazio');

    await p.getByRole('button', { name: 'Cadastrar fornecedor' }).click();
    const j = janela(p);
    await j.getByRole('heading', { name: 'Novo fornecedor' }).waitFor();
    const nome = j.locator('input[name=nome]');
    await expect.poll(() => nome.evaluate((el) => el === document.activeElement)).toBe(true);
    await expect.poll(() => j.locator('input[name=custo]').getAttribute('placeholder')).toBe('0,00');
    await expect.poll(() => j.locator('input[name=contato]').getAttribute('placeholder')).toBe('Telefone, site…');
    await j.getByText('Pode ser R$ 0,00.').waitFor();
    await nome.fill('  ');
    await j.getByRole('button', { name: 'Salvar' }).click();
    await aviso(p, 'Informe o nome.').waitFor();
    await expect.poll(() => v.chamar('listar_fornecedores')).toEqual([]);

    await nome.fill(' Servidor Norte ');
    await j.locator('input[name=custo]').fill('12,5');
    await j.locator('input[name=contato]').fill(' (44) 3333-0000 ');
    await j.locator('input[name=observacao]').fill('paga no boleto');
    await tela(p, 'fornecedores-formulario-novo');
    await j.getByRole('button', { name: 'Salvar' }).click();
    await aviso(p, 'Fornecedor cadastrado.').waitFor();
    await j.waitFor({ state: 'detached' });
    const [f] = await v.chamar<Linha[]>('listar_fornecedores');
    expect(f).toMatchObject({ nome: 'Servidor Norte', custo: 12.5, contato: '(44) 3333-0000', observacao: 'paga no boleto' });
    await expect.poll(() => p.locator('thead th').allTextContents()).toEqual([
      'Fornecedor',
      'Contato',
      'Custo por renovação',
      'Clientes ativos',
      'Ações',
    ]);
    const linha = p.locator(`tr[data-fornecedor="${f.id}"]`);
    await expect.poll(async () => (await celulas(linha)).slice(0, 4)).toEqual([
      'Servidor Nortepaga no boleto',
      '(44) 3333-0000',
      reais('12,50'),
      '0',
    ]);

    // Clients of every situation; the list is read again on the next visit.
    const { id: g } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'gratuito', custo: 0 });
    const ana = await cliente(v, 'Ana', { fornecedor_id: f.id, custo: 12.5 });
    const caio = await cliente(v, 'Caio', { fornecedor_id: f.id, custo: 12.5 });
    await v.chamar('cancelar_cliente', { id: caio });
    await irPara(p, 'Painel');
    await irPara(p, 'Fornecedores');
    await expect.poll(async () => (await celulas(p.locator(`tr[data-fornecedor="${g}"]`))).slice(0, 4)).toEqual([
      'gratuito',
      '—',
      reais('0,00'),
      '0',
    ]);
    await expect.poll(async () => (await celulas(linha))[3]).toBe('1');
    await tela(p, 'fornecedores-lista');

    await linha.getByRole('button', { name: 'Editar' }).click();
    await j.getByRole('heading', { name: 'Editar fornecedor' }).waitFor();
    const custo = j.locator('input[name=custo]');
    const caixa = j.locator('input[name=aplicar]');
    // The same cost typed again offers nothing.
    await custo.fill('12,50');
    await expect.poll(() => caixa.count()).toBe(0);
    await custo.fill('20');
    await j
      .getByText(`Atualizar o custo dos clientes deste fornecedor para ${reais('20,00')}. Pagamentos já registrados não mudam.`)
      .waitFor();
    await expect.poll(() => caixa.isChecked()).toBe(true);
    await tela(p, 'fornecedores-formulario-editar');
    await j.getByRole('button', { name: 'Salvar' }).click();
    await aviso(p, 'Fornecedor atualizado.').waitFor();
    await j.waitFor({ state: 'detached' });
    // The push reaches the cancelled client too.
    for (const id of [ana, caio]) await expect.poll(async () => (await buscar(v, id)).custo).toBe(20);
    await expect.poll(async () => (await celulas(linha))[2]).toBe(reais('20,00'));

    // Unticking keeps the clients' cost.
    await linha.getByRole('button', { name: 'Editar' }).click();
    await custo.fill('25');
    await caixa.uncheck();
    await j.getByRole('button', { name: 'Salvar' }).click();
    await j.waitFor({ state: 'detached' });
    await expect.poll(async () => (await buscar(v, ana)).custo).toBe(20);

    await escolherNoMenu(linha, 'Desativar');
    await linha.locator('text=inativo').waitFor();
    await expect.poll(() => linha.getAttribute('class')).toContain('opacity-55');
    await expect.poll(() => linha.getByRole('button', { name: 'Mais opções' }).count()).toBe(1);
    await linha.getByRole('button', { name: 'Mais opções' }).click();
    await expect.poll(() => linha.getByRole('menuitem').allTextContents()).toEqual(['Ativar', 'Excluir']);
    await linha.getByRole('menuitem', { name: 'Excluir' }).click();
    const confirmacao = janela(p);
    await confirmacao.getByRole('heading', { name: 'Excluir Servidor Norte' }).waitFor();
    await confirmacao
      .getByText(
        'Os clientes ligados a ele ficam sem fornecedor (o custo deles não muda). Pagamentos antigos continuam no faturamento.',
      )
      .waitFor();
    await confirmacao.getByRole('button', { name: 'Excluir', exact: true }).click();
    await aviso(p, 'Fornecedor excluído.').waitFor();
    await linha.waitFor({ state: 'detached' });
    await expect.poll(() => buscar(v, ana)).toMatchObject({ fornecedor_id: null, custo: 20 });
  });

  it('na menor janela, com os maiores valores, o nome do plano cabe inteiro; no faturamento os nomes quebram em duas linhas em vez de cortar', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const f = await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Distribuidora Nacional', custo: 999999.99, contato: '', observacao: '' });
    const plano = await v.chamar<{ id: number }>('criar_plano', {
      nome: 'Plano Família Premium', valor: 1000000, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: f.id, descricao: '',
    });
    await v.chamar('cadastrar_cliente', {
      nome: 'Maria Aparecida da Conceição Araújo', telefone: '', email: '', cpf_cnpj: '', plano_id: plano.id, fornecedor_id: f.id,
      valor: 1000000, custo: 999999.99, ciclo_tipo: 'mensal', ciclo_qtd: 1, vencimento: '2025-04-10', observacao: '',
      primeiro_pagamento: true, forma: 'pix',
    });
    const p = await sessao.abrir(v, { largura: 1100, altura: 680 });
    await p.locator('#conteudo h1', { hasText: SAUDACAO }).waitFor();
    await irPara(p, 'Planos');
    const nome = p.locator('#conteudo tr[data-plano] td').first().locator('[title="Plano Família Premium"]').first();
    await nome.waitFor();
    expect(await nome.evaluate((el) => el.scrollWidth <= el.clientWidth + 1)).toBe(true);

    // The report: the plan's row and the client's renewal show the names whole, on two lines at most.
    await p.setViewportSize({ width: 1366, height: 820 });
    await p.locator('aside').getByRole('button', { name: 'Faturamento', exact: true }).click();
    for (const [onde, texto] of [
      ['[data-grupos="Por plano"]', 'Plano Família Premium'],
      ['tr[data-pagamento]', 'Maria Aparecida da Conceição Araújo'],
    ]) {
      const el = p.locator(`#conteudo ${onde} [title="${texto}"]`).first();
      await el.waitFor();
      await el.scrollIntoViewIfNeeded();
      await tela(p, 'faturamento-nomes-' + texto.length);
      expect(await el.evaluate((e) => e.scrollHeight <= e.clientHeight + 1 && e.scrollWidth <= e.clientWidth + 1), texto).toBe(true);
    }
  });
});
