// Screens of a client's line: a plan priced per screen set by keyboard, and the client
// form proposing its fee and cost times the screens, refusing a number out of range and
// keeping the screens; a business without such plans sees no screens box.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const PLANO_LONGO = 'Plano completo com canais, filmes e séries em alta definição por tela';
const FORNECEDOR_LONGO = 'Servidor principal de linhas do revendedor da região sul';

describe('linhas por tela', () => {
  const sessao = sessaoDeTeste();

  async function abrir(preparar?: (v: Instancia) => Promise<void>): Promise<{ v: Instancia; p: Page }> {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    if (preparar) await preparar(v);
    const p = await sessao.abrir(v, { largura: JANELA_MINIMA.largura, altura: JANELA_MINIMA.altura });
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).waitFor();
    return { v, p };
  }
  const irPara = async (p: Page, item: string) => {
    await p.locator('aside').getByRole('button', { name: item, exact: true }).click();
    await p.locator('#conteudo h1', { hasText: item }).waitFor();
  };
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  const campo = (d: Locator, nome: string) => d.locator(`[name="${nome}"]`);
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const focado = (l: Locator) => l.evaluate((el) => el === document.activeElement);
  // Replaces what a box holds, typing as a person does.
  async function digitar(p: Page, l: Locator, texto: string) {
    await l.focus();
    await p.keyboard.press('ControlOrMeta+A');
    await p.keyboard.type(texto);
  }

  it('plano por tela marcado pelo teclado e aplicado aos clientes', async () => {
    const { v, p } = await abrir();
    await irPara(p, 'Planos');
    await p.getByRole('button', { name: 'Criar plano' }).click();
    const j = dialogo(p, 'Novo plano');
    await expect.poll(() => focado(campo(j, 'nome'))).toBe(true);
    await p.keyboard.type(PLANO_LONGO);
    await digitar(p, campo(j, 'valor'), '19,90');
    const porTela = campo(j, 'por_tela');
    await porTela.focus();
    await p.keyboard.press('Space');
    await expect.poll(() => porTela.isChecked()).toBe(true);
    await salvarTela(p, 'plano-por-tela-1100');
    await campo(j, 'nome').focus();
    await p.keyboard.press('Enter');
    await aviso(p, 'Plano criado.').waitFor();
    const [plano] = await v.chamar<{ id: number; por_tela: number; valor: number }[]>('listar_planos');
    expect(plano).toMatchObject({ por_tela: 1, valor: 19.9 });

    // Unticked in an edit that is pushed to the plan's clients, each pays the plan once.
    const { id } = await v.chamar<{ id: number }>(
      'cadastrar_cliente',
      dadosDeCliente('Ana Lima', '2025-04-10', { plano_id: plano.id, telas: 3, valor: 59.7 }),
    );
    await irPara(p, 'Clientes');
    await irPara(p, 'Planos');
    await p.locator(`tr[data-plano="${plano.id}"]`).getByRole('button', { name: 'Editar' }).click();
    const e = dialogo(p, 'Editar plano');
    await expect.poll(() => campo(e, 'por_tela').isChecked()).toBe(true);
    await campo(e, 'por_tela').focus();
    await p.keyboard.press('Space');
    await e.getByText(/Aplicar o novo valor/).click();
    await e.getByRole('button', { name: 'Salvar alterações' }).click();
    await aviso(p, 'Plano atualizado.').waitFor();
    await expect
      .poll(() => v.chamar<{ valor: number; telas: number }>('buscar_cliente', { id }))
      .toMatchObject({ valor: 19.9, telas: 3 });
  });

  it('formulário do cliente: telas propõem valor e custo, fora do intervalo é recusado', async () => {
    const { v, p } = await abrir(async (v) => {
      const { id: f } = await v.chamar<{ id: number }>('criar_fornecedor', { nome: FORNECEDOR_LONGO, custo: 6 });
      await v.chamar('criar_plano', {
        nome: PLANO_LONGO,
        valor: 20,
        ciclo_tipo: 'mensal',
        ciclo_qtd: 1,
        fornecedor_id: f,
        por_tela: true,
      });
    });
    await irPara(p, 'Clientes');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await expect.poll(() => focado(campo(d, 'nome'))).toBe(true);
    await p.keyboard.type('Maria Aparecida dos Santos Oliveira Pereira da Silva');
    await expect.poll(() => campo(d, 'telas').inputValue()).toBe('1');
    await campo(d, 'plano_id').selectOption({ index: 1 });
    await expect.poll(() => campo(d, 'valor').inputValue()).toBe('20,00');
    await expect.poll(() => campo(d, 'custo').inputValue()).toBe('6,00');
    await d.getByText('Valor e custo vezes as telas.').waitFor();

    await digitar(p, campo(d, 'telas'), '3');
    await expect.poll(() => campo(d, 'valor').inputValue()).toBe('60,00');
    await expect.poll(() => campo(d, 'custo').inputValue()).toBe('18,00');
    await d.getByText('Lucro por renovação: R$\u00a042,00').waitFor();
    await expect.poll(() => d.getByText('Valor ou ciclo personalizados para este cliente.').count()).toBe(0);
    await salvarTela(p, 'cliente-com-telas-1100');

    // Out of range: the core says so and nothing is saved.
    await digitar(p, campo(d, 'telas'), '100');
    await p.keyboard.press('Enter');
    await aviso(p, 'O número de telas precisa ser de 1 a 99.').waitFor();
    expect(await v.chamar('listar_clientes')).toEqual([]);

    // The proposal stays editable: a fee of its own is kept and flagged.
    await digitar(p, campo(d, 'telas'), '2');
    await expect.poll(() => campo(d, 'valor').inputValue()).toBe('40,00');
    await digitar(p, campo(d, 'valor'), '35');
    await d.getByText('Valor ou ciclo personalizados para este cliente.').waitFor();
    await campo(d, 'telas').focus();
    await p.keyboard.press('Enter');
    await aviso(p, 'Cliente cadastrado.').waitFor();
    const [c] = await v.chamar<{ id: number }[]>('listar_clientes');
    expect(await v.chamar('buscar_cliente', { id: c.id })).toMatchObject({ telas: 2, valor: 35, custo: 12 });

    // The panel says how many screens the line has.
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Aparecida' }).click();
    const painel = dialogo(p, 'Maria Aparecida dos Santos Oliveira Pereira da Silva');
    await painel.getByText(/Mensal · R\$\u00a035,00 · 2 telas/).waitFor();
    await salvarTela(p, 'painel-com-telas-1100');
    await p.keyboard.press('Escape');
    await painel.waitFor({ state: 'detached' });

    // Editing shows the screens kept.
    await p.locator('#conteudo tbody tr', { hasText: 'Maria Aparecida' }).getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Editar' }).click();
    const e = dialogo(p, 'Editar cliente');
    await expect.poll(() => campo(e, 'telas').inputValue()).toBe('2');
  });

  it('sem plano por tela, o formulário não pede telas e guarda uma', async () => {
    const { v, p } = await abrir(async (v) => {
      await v.chamar('criar_plano', { nome: 'Mensal', valor: 30, ciclo_tipo: 'mensal', ciclo_qtd: 1 });
    });
    await irPara(p, 'Clientes');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await expect.poll(() => focado(campo(d, 'nome'))).toBe(true);
    await expect.poll(() => d.getByText('Telas', { exact: true }).count()).toBe(0);
    expect(await campo(d, 'telas').count()).toBe(0);
    await p.keyboard.type('Bruno Costa');
    await p.keyboard.press('Enter');
    await aviso(p, 'Cliente cadastrado.').waitFor();
    const [c] = await v.chamar<{ id: number }[]>('listar_clientes');
    expect(await v.chamar('buscar_cliente', { id: c.id })).toMatchObject({ telas: 1 });
  });
});
