// The client list in Chromium against the real core: status chips and their counts,
// search, plan and supplier choices, the order remembered across visits, the columns,
// the row buttons and menu, the empty states, and a fresh list from the sidebar.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, configuracaoNoArquivo, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const HOJE = '2025-03-10';

const ROTULOS_ORDENS = [
  'Vencimento: mais próximo primeiro',
  'Vencimento: mais distante primeiro',
  'Nome: A → Z',
  'Nome: Z → A',
  'Valor: maior primeiro',
  'Valor: menor primeiro',
  'Plano: A → Z',
  'Cadastro: mais recentes',
  'Cadastro: mais antigos',
];

describe('lista de clientes', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => vencora!.chamar<T>(op, args);
  const cadastrar = async (extra: Record<string, unknown>) =>
    (
      await chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente('Cliente', HOJE, { telefone: '', ...extra }))
    ).id;
  const config = async (chave: string) => (await chamar<Record<string, string>>('ler_configuracoes'))[chave];

  // Six clients, one in each state, on two plans and two suppliers (today 10/03/2025, alert window 5).
  const ids: Record<string, number> = {};
  const planos: Record<string, number> = {};
  const fornecedores: Record<string, number> = {};
  async function povoar() {
    fornecedores.x = (await chamar<{ id: number }>('criar_fornecedor', { nome: 'Fornecedor X', custo: 20 })).id;
    fornecedores.zeta = (await chamar<{ id: number }>('criar_fornecedor', { nome: 'Zeta', custo: 30 })).id;
    const plano = (nome: string, fornecedor_id: number | null) =>
      chamar<{ id: number }>('criar_plano', { nome, valor: 50, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id });
    planos.ouro = (await plano('Ouro', fornecedores.x)).id;
    planos.basico = (await plano('Básico', null)).id;
    planos.antigo = (await plano('Antigo', null)).id;
    await chamar('desativar_plano', { id: planos.antigo });
    ids.joao = await cadastrar({
      nome: 'João Silva',
      telefone: '(44) 99123-4567',
      vencimento: '2025-03-05',
      plano_id: planos.ouro,
      fornecedor_id: fornecedores.x,
      valor: 50,
      custo: 20,
    });
    ids.ana = await cadastrar({
      nome: 'ana',
      telefone: '(11) 3333-2222',
      email: 'ana44@exemplo.com',
      vencimento: '2025-03-10',
      valor: 30,
      custo: 0,
    });
    ids.bruno = await cadastrar({
      nome: 'Bruno',
      vencimento: '2025-03-13',
      plano_id: planos.basico,
      ciclo_qtd: 3,
      valor: 35,
      custo: 10,
      observacao: 'cliente antigo',
    });
    ids.avila = await cadastrar({
      nome: 'Ávila Santos',
      telefone: '(44) 98888-0000',
      vencimento: '2025-04-20',
      plano_id: planos.ouro,
      fornecedor_id: fornecedores.zeta,
      ciclo_tipo: 'dias',
      ciclo_qtd: 15,
      valor: 80,
      custo: 30,
    });
    ids.carla = await cadastrar({ nome: 'Carla', telefone: '(44) 97777-0000', vencimento: '2025-03-01' });
    await chamar('pausar_cliente', { id: ids.carla });
    ids.davi = await cadastrar({ nome: 'Davi', vencimento: '2025-05-01', plano_id: planos.ouro });
    await chamar('cancelar_cliente', { id: ids.davi });
    // Reminded today (ana) and yesterday (Ávila).
    await chamar('registrar_aviso', { id: ids.ana });
    await chamar('teste_fixar_hoje', { data: '2025-03-09' });
    await chamar('registrar_aviso', { id: ids.avila });
    await chamar('teste_fixar_hoje', { data: HOJE });
  }

  async function abrir(preparar?: () => Promise<void>): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: HOJE });
    await chamar('salvar_empresa', EMPRESA);
    if (preparar) await preparar();
    const p = await sessao.abrir(vencora);
    await irParaClientes(p);
    return p;
  }

  async function irParaClientes(p: Page) {
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await p.locator('[data-filtro]').first().waitFor();
  }

  const nomes = (p: Page) => p.locator('#conteudo tbody tr td:first-child > :first-child').allTextContents();
  const linha = (p: Page, nome: string) =>
    p.locator('#conteudo tbody tr').filter({ has: p.getByText(nome, { exact: true }) });
  const chip = (p: Page, rotulo: string) => p.locator('[data-filtro]', { hasText: rotulo }).first();
  const chipEscolhido = (p: Page) => p.locator('[data-filtro][aria-pressed=true]').getAttribute('data-filtro');
  const seletor = (p: Page, nome: string) => p.locator(`#conteudo select[name="${nome}"]`);
  const busca = (p: Page) => p.getByPlaceholder('Buscar por nome, telefone, e-mail ou observação');
  const cabeca = (p: Page, rotulo: string) => p.locator('#conteudo thead').getByRole('button', { name: rotulo });
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  const rodape = (p: Page) => p.locator('#conteudo tfoot');
  const opcoesDoMenu = async (p: Page, nome: string) => {
    await linha(p, nome).getByTitle('Mais opções').click();
    await p.getByRole('menuitem').first().waitFor();
    const itens = await p.getByRole('menuitem').allTextContents();
    await p.keyboard.press('Escape');
    return itens;
  };
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();

  const tela = (p: Page, nome: string) => salvarTela(p, `lista-${nome}`, { inteira: true });

  it('filtros com contagens, busca, plano e fornecedor, rodapé', async () => {
    const p = await abrir(povoar);
    await p.getByText('4 ativo(s) · 3 precisam de atenção', { exact: true }).waitFor();
    const chips = [
      'Ativos4',
      'Precisam de atenção3',
      'Vencidos1',
      'Vencem hoje1',
      'Próximos dias1',
      'Em dia1',
      'Pausados1',
      'Cancelados1',
      'Todos6',
    ];
    await expect.poll(() => p.locator('[data-filtro]').allTextContents()).toEqual(chips);
    await expect.poll(() => chipEscolhido(p)).toBe('ativos');
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'ana', 'Bruno', 'Ávila Santos']);
    await expect.poll(() => rodape(p).innerText()).toMatch(/^4 cliente\(s\)\s+R\$\u00a0195,00\s+lucro por ciclo: R\$\u00a0135,00$/);
    await tela(p, 'ativos');

    const porFiltro: Array<[string, string, string[]]> = [
      ['Precisam de atenção', 'atencao', ['João Silva', 'ana', 'Bruno']],
      ['Vencidos', 'vencido', ['João Silva']],
      ['Vencem hoje', 'hoje', ['ana']],
      ['Próximos dias', 'proximo', ['Bruno']],
      ['Em dia', 'em_dia', ['Ávila Santos']],
      ['Pausados', 'pausado', ['Carla']],
      ['Cancelados', 'cancelado', ['Davi']],
      ['Todos', 'todos', ['Carla', 'João Silva', 'ana', 'Bruno', 'Ávila Santos', 'Davi']],
    ];
    for (const [rotulo, id, esperados] of porFiltro) {
      await chip(p, rotulo).click();
      await expect.poll(() => nomes(p)).toEqual(esperados);
      await expect.poll(() => chipEscolhido(p)).toBe(id);
      await tela(p, id);
    }

    // Search over name, e-mail, notes and phone digits; the counts don't move.
    const porBusca: Array<[string, string[]]> = [
      ['joão', ['João Silva']],
      ['JOÃO', ['João Silva']],
      ['44', ['ana']],
      ['(44) 9', ['Carla', 'João Silva', 'Ávila Santos']],
      ['antigo', ['Bruno']],
      ['EXEMPLO', ['ana']],
      // Without accents the accented names are found too…
      ['joao', ['João Silva']],
      ['avila', ['Ávila Santos']],
    ];
    for (const [texto, esperados] of porBusca) {
      await busca(p).fill(texto);
      await expect.poll(() => nomes(p)).toEqual(esperados);
    }
    // …unless the search is set to take the accents as typed.
    await chamar('gravar_configuracao', { chave: 'busca_exata', valor: '1' });
    await busca(p).fill('joao');
    await p.getByText('Nenhum cliente encontrado com esses filtros.', { exact: true }).waitFor();
    await expect.poll(() => p.locator('#conteudo .cartao button').count()).toBe(0);
    await tela(p, 'sem-resultado');
    await chamar('gravar_configuracao', { chave: 'busca_exata', valor: '0' });
    await expect.poll(() => p.locator('[data-filtro]').allTextContents()).toEqual(chips);
    await p.getByText('4 ativo(s) · 3 precisam de atenção', { exact: true }).waitFor();
    // Typed one key at a time, as a user does: the last answer is the one shown.
    await busca(p).fill('');
    await busca(p).pressSequentially('Ávila');
    await expect.poll(() => nomes(p)).toEqual(['Ávila Santos']);
    await busca(p).fill('');

    // Plan and supplier, inactive plans included, in the order of their pages.
    await expect.poll(() => seletor(p, 'plano').locator('option').allTextContents()).toEqual([
      'Todos os planos',
      'Básico',
      'Ouro',
      'Antigo',
    ]);
    await expect.poll(() => seletor(p, 'fornecedor').locator('option').allTextContents()).toEqual([
      'Todos os fornecedores',
      'Fornecedor X',
      'Zeta',
    ]);
    await seletor(p, 'plano').selectOption({ label: 'Ouro' });
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'Ávila Santos', 'Davi']);
    await seletor(p, 'fornecedor').selectOption({ label: 'Zeta' });
    await expect.poll(() => nomes(p)).toEqual(['Ávila Santos']);
    await expect.poll(() => rodape(p).innerText()).toMatch(/^1 cliente\(s\)\s+R\$\u00a080,00\s+lucro por ciclo: R\$\u00a050,00$/);
    await expect.poll(() => p.locator('[data-filtro]').allTextContents()).toEqual(chips);
    await seletor(p, 'plano').selectOption({ label: 'Todos os planos' });
    await seletor(p, 'fornecedor').selectOption({ label: 'Todos os fornecedores' });
    await expect.poll(() => nomes(p)).toHaveLength(6);
  });

  it('colunas, aviso de hoje, botões e menu de cada situação', async () => {
    const p = await abrir(povoar);
    await chip(p, 'Todos').click();
    await expect.poll(() => nomes(p)).toHaveLength(6);
    await expect.poll(() => p.locator('#conteudo thead th').allInnerTexts()).toEqual([
      'Cliente',
      'Plano',
      'Valor',
      'Custo',
      'Vencimento',
      'Situação',
      'Ações',
    ]);
    const celulas = async (nome: string) =>
      (await linha(p, nome).locator('td').allInnerTexts()).map((t) => t.replace(/\s*\n\s*/g, ' | ').trim());
    await expect.poll(() => celulas('João Silva')).toEqual([
      'João Silva | (44) 99123-4567',
      'Ouro | Mensal · Fornecedor X',
      'R$\u00a050,00',
      'R$\u00a020,00',
      '05/03/2025',
      'Vencido há 5 dias',
      'Renovar',
    ]);
    await expect.poll(() => celulas('ana')).toEqual([
      'ana | (11) 3333-2222 · avisado hoje',
      'Sem plano | Mensal',
      'R$\u00a030,00',
      'R$\u00a00,00',
      '10/03/2025',
      'Vence hoje',
      'Renovar',
    ]);
    await expect.poll(() => celulas('Bruno')).toEqual([
      'Bruno | sem telefone',
      'Básico | Trimestral',
      'R$\u00a035,00',
      'R$\u00a010,00',
      '13/03/2025',
      'Vence em 3 dias',
      'Renovar',
    ]);
    // Reminded yesterday: no mark.
    await expect.poll(async () => (await celulas('Ávila Santos')).slice(0, 2)).toEqual([
      'Ávila Santos | (44) 98888-0000',
      'Ouro | A cada 15 dias · Zeta',
    ]);
    await expect.poll(async () => (await celulas('Carla')).slice(4)).toEqual(['01/03/2025', 'Pausado', 'Reativar']);
    await expect.poll(async () => (await celulas('Davi')).slice(4)).toEqual(['01/05/2025', 'Cancelado', 'Reativar']);
    // Only an overdue date is red.
    await expect.poll(() => linha(p, 'João Silva').locator('td').nth(4).getAttribute('class')).toContain('text-red-600');
    await expect.poll(() => linha(p, 'ana').locator('td').nth(4).getAttribute('class')).not.toContain('text-red-600');
    await expect.poll(() => linha(p, 'Carla').locator('td').nth(4).getAttribute('class')).not.toContain('text-red-600');

    // WhatsApp: by the status label, off without a phone, none for paused and cancelled.
    await expect.poll(() => linha(p, 'João Silva').getByTitle('WhatsApp: vencido há 5 dias').isEnabled()).toBe(true);
    await expect.poll(() => linha(p, 'Bruno').getByTitle('Cliente sem telefone').isDisabled()).toBe(true);
    await expect.poll(() => linha(p, 'Carla').getByTitle(/^WhatsApp|Cliente sem telefone/).count()).toBe(0);
    await expect.poll(() => opcoesDoMenu(p, 'João Silva')).toEqual(['Editar', 'Histórico', 'Pausar', 'Cancelar', 'Excluir']);
    await expect.poll(() => opcoesDoMenu(p, 'Carla')).toEqual(['Editar', 'Histórico', 'Cancelar', 'Excluir']);
    await expect.poll(() => opcoesDoMenu(p, 'Davi')).toEqual(['Editar', 'Histórico', 'Excluir']);
    await tela(p, 'todos-colunas');

    // A row opens the panel; its buttons and menu open only what they name.
    await linha(p, 'Bruno').locator('td').first().click();
    await dialogo(p, 'Bruno').waitFor();
    await p.keyboard.press('Escape');
    await dialogo(p, 'Bruno').waitFor({ state: 'detached' });
    await linha(p, 'Bruno').locator('td').last().click({ position: { x: 5, y: 5 } });
    await expect.poll(() => p.getByRole('dialog').count()).toBe(0);
    await linha(p, 'João Silva').getByRole('button', { name: 'Renovar' }).click();
    await dialogo(p, 'Confirmar renovação').waitFor();
    await expect.poll(() => p.getByRole('dialog').count()).toBe(1);
    await p.keyboard.press('Escape');
    await linha(p, 'Carla').getByRole('button', { name: 'Reativar' }).click();
    await dialogo(p, 'Reativar Carla').waitFor();
    await expect.poll(() => p.getByRole('dialog').count()).toBe(1);
    await p.keyboard.press('Escape');
    await linha(p, 'Davi').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Histórico' }).click();
    await dialogo(p, 'Davi').waitFor();
    await p.keyboard.press('Escape');
    await linha(p, 'Davi').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Editar' }).click();
    await dialogo(p, 'Editar cliente').waitFor();
    await expect.poll(() => p.getByRole('dialog').count()).toBe(1);
    await p.keyboard.press('Escape');
    await dialogo(p, 'Editar cliente').waitFor({ state: 'detached' });

    // Handing a reminder over marks the row at once.
    await linha(p, 'João Silva').getByTitle('WhatsApp: vencido há 5 dias').click();
    await linha(p, 'João Silva').getByText('· avisado hoje').waitFor();
    await expect.poll(() => p.getByRole('dialog').count()).toBe(0);

    // Pausing from the menu moves the client between chips.
    await chip(p, 'Ativos').click();
    await linha(p, 'Bruno').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Pausar' }).click();
    await dialogo(p, 'Pausar Bruno').getByRole('button', { name: 'Pausar' }).click();
    await aviso(p, 'Cliente pausado.').waitFor();
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'ana', 'Ávila Santos']);
    await expect.poll(() => chip(p, 'Pausados').textContent()).toBe('Pausados2');
    await p.getByText('3 ativo(s) · 2 precisam de atenção', { exact: true }).waitFor();
  });

  it('ordem pelo seletor e pelas cabeças, lembrada entre visitas', async () => {
    const p = await abrir(povoar);
    await expect.poll(() => seletor(p, 'ordem').getAttribute('title')).toBe('Ordenar por');
    await expect.poll(() => seletor(p, 'ordem').locator('option').allTextContents()).toEqual(ROTULOS_ORDENS);
    await expect.poll(() => seletor(p, 'ordem').inputValue()).toBe('vencimento_asc');
    await expect.poll(() => config('ordem_clientes')).toBeUndefined();

    await seletor(p, 'ordem').selectOption({ label: 'Valor: maior primeiro' });
    await expect.poll(() => nomes(p)).toEqual(['Ávila Santos', 'João Silva', 'Bruno', 'ana']);
    await expect.poll(() => config('ordem_clientes')).toBe('valor_desc');
    await expect.poll(() => cabeca(p, 'Valor').locator('..').getAttribute('aria-sort')).toBe('descending');

    // Away and back, and in a new run.
    await p.locator('aside').getByRole('button', { name: 'Painel' }).click();
    await p.locator('[data-filtro]').first().waitFor({ state: 'detached' });
    await irParaClientes(p);
    await expect.poll(() => nomes(p)).toEqual(['Ávila Santos', 'João Silva', 'Bruno', 'ana']);
    await expect.poll(() => seletor(p, 'ordem').inputValue()).toBe('valor_desc');
    await p.reload();
    await irParaClientes(p);
    await expect.poll(() => seletor(p, 'ordem').inputValue()).toBe('valor_desc');
    await expect.poll(() => nomes(p)).toEqual(['Ávila Santos', 'João Silva', 'Bruno', 'ana']);

    // Heads: first key, then the second, then the first again.
    await seletor(p, 'ordem').selectOption('vencimento_asc');
    const porCabeca: Array<[string, string, string[], string]> = [
      ['Valor', 'valor_asc', ['ana', 'Bruno', 'João Silva', 'Ávila Santos'], 'ascending'],
      ['Valor', 'valor_desc', ['Ávila Santos', 'João Silva', 'Bruno', 'ana'], 'descending'],
      ['Valor', 'valor_asc', ['ana', 'Bruno', 'João Silva', 'Ávila Santos'], 'ascending'],
      ['Plano', 'plano_asc', ['ana', 'Bruno', 'João Silva', 'Ávila Santos'], 'ascending'],
      ['Plano', 'plano_asc', ['ana', 'Bruno', 'João Silva', 'Ávila Santos'], 'ascending'],
      ['Cliente', 'nome_asc', ['ana', 'Ávila Santos', 'Bruno', 'João Silva'], 'ascending'],
      ['Cliente', 'nome_desc', ['João Silva', 'Bruno', 'Ávila Santos', 'ana'], 'descending'],
      ['Vencimento', 'vencimento_asc', ['João Silva', 'ana', 'Bruno', 'Ávila Santos'], 'ascending'],
      ['Vencimento', 'vencimento_desc', ['Ávila Santos', 'Bruno', 'ana', 'João Silva'], 'descending'],
    ];
    for (const [rotulo, ordem, esperados, sentido] of porCabeca) {
      await cabeca(p, rotulo).click();
      await expect.poll(() => nomes(p)).toEqual(esperados);
      await expect.poll(() => seletor(p, 'ordem').inputValue()).toBe(ordem);
      await expect.poll(() => cabeca(p, rotulo).locator('..').getAttribute('aria-sort')).toBe(sentido);
      await expect.poll(() => config('ordem_clientes')).toBe(ordem);
    }
    // Only the active head shows an arrow; the others their faint chevrons.
    await expect.poll(() => p.locator('#conteudo thead th[aria-sort=none]').count()).toBe(3);
    await expect.poll(() => p.locator('#conteudo thead .lucide-chevrons-up-down').count()).toBe(3);
    await tela(p, 'ordem-vencimento-desc');
    await expect.poll(() => p.locator('#conteudo thead th', { hasText: 'Custo' }).getByRole('button').count()).toBe(0);

    // A stored order that is none of the nine opens by due date.
    configuracaoNoArquivo(vencora!, 'ordem_clientes', 'preco_desc');
    await p.reload();
    await irParaClientes(p);
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'ana', 'Bruno', 'Ávila Santos']);
    await expect.poll(() => seletor(p, 'ordem').inputValue()).toBe('vencimento_asc');
  });

  it('sem clientes: tudo zero e o convite para cadastrar', async () => {
    const p = await abrir();
    await p.getByText('Nenhum cliente cadastrado ainda.', { exact: true }).waitFor();
    await expect.poll(() => p.locator('[data-filtro]').allTextContents()).toEqual([
      'Ativos0',
      'Precisam de atenção0',
      'Vencidos0',
      'Vencem hoje0',
      'Próximos dias0',
      'Em dia0',
      'Pausados0',
      'Cancelados0',
      'Todos0',
    ]);
    await p.getByText('0 ativo(s) · 0 precisam de atenção', { exact: true }).waitFor();
    await expect.poll(() => p.locator('#conteudo table').count()).toBe(0);
    await tela(p, 'vazia');
    await p.getByRole('button', { name: 'Cadastrar o primeiro cliente' }).click();
    await dialogo(p, 'Novo cliente').waitFor();
  });

  it('vinda dos planos com filtro e plano; "Clientes" na barra dá uma lista nova, e de novo a mantém', async () => {
    const p = await abrir(povoar);
    // The plan's menu: every status of that plan.
    await p.locator('aside').getByRole('button', { name: 'Planos' }).click();
    const ouro = p.locator('#conteudo tbody tr', { hasText: 'Ouro' });
    await ouro.getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Ver clientes' }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'Ávila Santos', 'Davi']);
    await expect.poll(() => chipEscolhido(p)).toBe('todos');
    await expect.poll(() => seletor(p, 'plano').inputValue()).toBe(String(planos.ouro));
    await tela(p, 'vinda-dos-planos');

    // The sidebar item makes a fresh list.
    await irParaClientes(p);
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'ana', 'Bruno', 'Ávila Santos']);
    await expect.poll(() => chipEscolhido(p)).toBe('ativos');
    await expect.poll(() => seletor(p, 'plano').inputValue()).toBe('');

    // Pressed again it keeps the search and the choices.
    await chip(p, 'Todos').click();
    await seletor(p, 'fornecedor').selectOption({ label: 'Fornecedor X' });
    await busca(p).fill('Silva');
    await expect.poll(() => nomes(p)).toEqual(['João Silva']);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await expect.poll(() => busca(p).inputValue()).toBe('Silva');
    await expect.poll(() => chipEscolhido(p)).toBe('todos');
    await expect.poll(() => seletor(p, 'fornecedor').inputValue()).toBe(String(fornecedores.x));
    await expect.poll(() => nomes(p)).toEqual(['João Silva']);

    // The plan's count of active clients: that plan, active ones.
    await p.locator('aside').getByRole('button', { name: 'Planos' }).click();
    await ouro.getByRole('button', { name: '2', exact: true }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    await expect.poll(() => nomes(p)).toEqual(['João Silva', 'Ávila Santos']);
    await expect.poll(() => chipEscolhido(p)).toBe('ativos');
    await expect.poll(() => busca(p).inputValue()).toBe('');
  });

  it('muitos clientes: desenhados ao chegar perto da tela, todos ao rolar, somas de todos', async () => {
    let soma = 0;
    const p = await abrir(async () => {
      const nomesBase = ['Ana', 'Bruno', 'Carla', 'Davi', 'Érica', 'Fábio', 'Gabi', 'Hélio', 'Íris', 'João'];
      const plano = (
        await chamar<{ id: number }>('criar_plano', { nome: 'Mensal', valor: 40, ciclo_tipo: 'mensal', ciclo_qtd: 1 })
      ).id;
      for (let i = 0; i < 230; i++) {
        const valor = 40 + (i % 4) * 5;
        soma += valor;
        await cadastrar({
          nome: `${nomesBase[i % 10]} ${['Souza', 'Lima', 'Alves', 'Rocha'][i % 4]} ${i + 1}`,
          telefone: i % 7 ? `(44) 9${8000 + i}-${String(1000 + i).slice(-4)}` : '',
          vencimento: `2025-0${3 + (i % 3)}-${String(1 + ((i * 3) % 28)).padStart(2, '0')}`,
          plano_id: i % 5 ? plano : null,
          valor,
          custo: 15,
        });
      }
    });
    const linhas = () => p.locator('#conteudo tbody tr[data-cliente]').count();
    // A screenful and some more is drawn, far fewer than came from the core.
    const desenhoDeUmaTela = async () => {
      await expect.poll(linhas).toBeGreaterThan(0);
      await expect
        .poll(() =>
          p.evaluate(() => {
            const fim = [...document.querySelectorAll('#conteudo tbody tr[data-cliente]')].pop()!;
            return fim.getBoundingClientRect().top > document.getElementById('conteudo')!.clientHeight;
          }),
        )
        .toBe(true);
      expect(await linhas()).toBeLessThan(60);
    };
    await desenhoDeUmaTela();
    const total = 'R$\u00a0' + soma.toLocaleString('pt-BR', { minimumFractionDigits: 2 });
    await expect.poll(() => rodape(p).innerText()).toMatch(new RegExp(`^230 cliente\\(s\\)\\s+${total.replace('$', '\\$')}\\s`));
    await tela(p, 'muitos');

    // Scrolling down draws the rest, the core's later parts included, in the core's order.
    const todos = (
      await chamar<{ linhas: { nome: string }[] }>('lista_clientes', { filtro: 'ativos', busca: '', limite: 1000 })
    ).linhas.map((c) => c.nome);
    expect(todos).toHaveLength(230);
    await expect
      .poll(async () => {
        await p.evaluate(() => {
          const c = document.getElementById('conteudo')!;
          c.scrollTop = c.scrollHeight;
        });
        return linhas();
      })
      .toBe(230);
    expect(await nomes(p)).toEqual(todos);
    await expect.poll(() => p.locator('#conteudo tbody tr').count()).toBe(230);

    // A new choice starts again from a screenful, at the top.
    await p.evaluate(() => document.getElementById('conteudo')!.scrollTo(0, 0));
    await seletor(p, 'ordem').selectOption('nome_asc');
    await expect.poll(async () => (await nomes(p))[0]).toBe('Ana Alves 11');
    await desenhoDeUmaTela();
    await busca(p).fill('Souza');
    await expect.poll(async () => (await nomes(p))[0]).toBe('Ana Souza 1');
    await desenhoDeUmaTela();
    await expect.poll(() => rodape(p).innerText()).toMatch(/^58 cliente\(s\)/);
    // A taller window draws down to its new bottom.
    await p.setViewportSize({ width: 1600, height: 1500 });
    await desenhoDeUmaTela();
  });
});
