// The client dialogs and actions, driven in Chromium against the real core:
// form (new and edit), panel, renewal with its result view and undo,
// reactivation, the confirmations, and the WhatsApp action in both delivery modes.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { dadosDeCliente, empresa, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const EMPRESA = empresa({ pix: 'chave-pix' });

interface Cliente {
  id: number;
  nome: string;
  vencimento: string;
  dia_base: number;
  situacao: string;
  pausado_em: string | null;
  ultimo_aviso: string | null;
  valor: number;
  custo: number;
  plano_id: number | null;
  fornecedor_id: number | null;
  telefone: string;
  cpf_cnpj: string;
  email: string;
}
interface Pagamento {
  id: number;
  data: string;
  valor: number;
  custo: number;
  forma: string;
  vencimento_anterior: string;
  vencimento_novo: string;
  observacao: string;
  plano_nome: string;
  fornecedor_nome: string;
}
interface Registro {
  tipo: string;
  detalhe: unknown;
}

// What the form sends for a simple monthly client.
const dadosCliente = (extra: Record<string, unknown> = {}) => dadosDeCliente('Ana Lima', '2025-04-10', extra);

describe('clientes: formulário, painel, renovação, reativação e ações', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v().chamar<T>(op, args);
  const cliente = async (id: number) => (await chamar<Cliente>('buscar_cliente', { id }))!;
  const pagamentos = (id: number) => chamar<Pagamento[]>('listar_pagamentos_do_cliente', { id });
  const registro = () => chamar<Registro[]>('teste_registro');
  const cadastrar = async (extra: Record<string, unknown> = {}) =>
    (await chamar<{ id: number }>('cadastrar_cliente', dadosCliente(extra))).id;

  // A started core with the business saved (so the shell opens), on the client page.
  async function abrir(hoje: string, preparar?: () => Promise<void>): Promise<Page> {
    vencora = await sessao.iniciar({ hoje });
    await chamar('salvar_empresa', EMPRESA);
    if (preparar) await preparar();
    const p = await sessao.abrir(v(), { areaDeTransferencia: true });
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo h1', { hasText: 'Clientes' }).waitFor();
    return p;
  }

  const dialogo = (p: Page, titulo: string | RegExp) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  // The newest notice with that text (an earlier one may still be showing).
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const campo = (d: Locator, nome: string) => d.locator(`[name="${nome}"]`);
  const linha = (p: Page, nome: string) => p.locator('#conteudo tbody tr', { hasText: nome });
  // The list opens on the active clients; paused and cancelled ones show under "Todos".
  const verTodos = async (p: Page) => {
    await p.locator('[data-filtro="todos"]').click();
    await p.locator('[data-filtro="todos"][aria-pressed=true]').waitFor();
  };

  const tela = salvarTela;

  it('cadastra com plano, fornecedor sugerido e primeiro pagamento', async () => {
    let plano = 0;
    const p = await abrir('2025-03-25', async () => {
      const x = (await chamar<{ id: number }>('criar_fornecedor', { nome: 'Fornecedor X', custo: 20 })).id;
      await chamar('criar_fornecedor', { nome: 'Outro', custo: 7 });
      plano = (
        await chamar<{ id: number }>('criar_plano', {
          nome: 'Trimestral',
          valor: 50,
          ciclo_tipo: 'mensal',
          ciclo_qtd: 3,
          fornecedor_id: x,
        })
      ).id;
      const antigo = (
        await chamar<{ id: number }>('criar_plano', { nome: 'Antigo', valor: 20, ciclo_tipo: 'mensal', ciclo_qtd: 1 })
      ).id;
      await chamar('desativar_plano', { id: antigo });
    });

    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await d.waitFor();
    await expect.poll(() => campo(d, 'nome').evaluate((el) => el === document.activeElement)).toBe(true);
    await d.getByText('Primeiro vencimento *').waitFor();
    // One month from today.
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('25/04/2025');
    // An inactive plan is offered only to a client that uses it.
    await expect.poll(() => campo(d, 'plano_id').locator('option').allTextContents()).toEqual([
      'Sem plano',
      'Trimestral · R$\u00a050,00 · trimestral',
    ]);
    await expect.poll(() => campo(d, 'fornecedor_id').locator('option').allTextContents()).toEqual([
      'Sem fornecedor',
      'Fornecedor X · custo R$\u00a020,00',
      'Outro · custo R$\u00a07,00',
    ]);
    await d.getByText('Opcional. Ao escolher, o custo dele é sugerido abaixo.').waitFor();

    await campo(d, 'nome').fill('Bruno Costa');
    await campo(d, 'telefone').pressSequentially('44988887777');
    await expect.poll(() => campo(d, 'telefone').inputValue()).toBe('(44) 98888-7777');
    await campo(d, 'cpf_cnpj').pressSequentially('12345678000199');
    await expect.poll(() => campo(d, 'cpf_cnpj').inputValue()).toBe('12.345.678/0001-99');

    // The plan brings its value, cycle and supplier with the supplier's cost; the
    // first due date follows the plan's cycle.
    await campo(d, 'plano_id').selectOption({ label: 'Trimestral · R$\u00a050,00 · trimestral' });
    await expect.poll(() => campo(d, 'valor').inputValue()).toBe('50,00');
    await expect.poll(() => campo(d, 'custo').inputValue()).toBe('20,00');
    await expect.poll(() => campo(d, 'fornecedor_id').inputValue()).toBe(String((await chamar<{ id: number }[]>('listar_fornecedores'))[0].id));
    await expect.poll(() => d.locator('input[type=number]').inputValue()).toBe('3');
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('25/06/2025');
    await d.getByText('Lucro por renovação: R$\u00a030,00').waitFor();
    await expect.poll(() => d.getByText('Valor ou ciclo personalizados para este cliente.').count()).toBe(0);

    // A value of its own is flagged; the profit follows the typing.
    await campo(d, 'valor').fill('55');
    await d.getByText('Valor ou ciclo personalizados para este cliente.').waitFor();
    await d.getByText('Lucro por renovação: R$\u00a035,00').waitFor();
    await campo(d, 'valor').fill('50');
    await d.getByText('Valor ou ciclo personalizados para este cliente.').waitFor({ state: 'detached' });

    // Another supplier brings its cost; "Sem fornecedor" keeps the cost.
    await campo(d, 'fornecedor_id').selectOption({ label: 'Outro · custo R$\u00a07,00' });
    await expect.poll(() => campo(d, 'custo').inputValue()).toBe('7,00');
    await campo(d, 'fornecedor_id').selectOption({ label: 'Sem fornecedor' });
    await expect.poll(() => campo(d, 'custo').inputValue()).toBe('7,00');
    await campo(d, 'fornecedor_id').selectOption({ label: 'Fornecedor X · custo R$\u00a020,00' });

    const pagou = d.getByLabel('O cliente já pagou a primeira mensalidade');
    await expect.poll(() => pagou.isChecked()).toBe(true);
    await d.getByText('Entra hoje no faturamento.').waitFor();
    await expect.poll(() => campo(d, 'forma').inputValue()).toBe('pix');
    await campo(d, 'forma').selectOption({ label: 'Dinheiro' });
    await campo(d, 'observacao').fill('login bruno\nportas 2');
    await tela(p, 'formulario-novo');
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();

    await aviso(p, 'Cliente cadastrado.').waitFor();
    await d.waitFor({ state: 'detached' });
    await linha(p, 'Bruno Costa').waitFor();
    const [{ id }] = await chamar<Cliente[]>('listar_clientes');
    const c = await cliente(id);
    expect(c).toMatchObject({
      nome: 'Bruno Costa',
      telefone: '(44) 98888-7777',
      cpf_cnpj: '12.345.678/0001-99',
      plano_id: plano,
      valor: 50,
      custo: 20,
      vencimento: '2025-06-25',
      dia_base: 25,
      situacao: 'ativo',
    });
    const [pg] = await pagamentos(id);
    expect(pg).toMatchObject({
      data: '2025-03-25',
      valor: 50,
      custo: 20,
      forma: 'dinheiro',
      vencimento_anterior: '2025-03-25',
      vencimento_novo: '2025-06-25',
      observacao: 'Primeiro pagamento',
      plano_nome: 'Trimestral',
      fornecedor_nome: 'Fornecedor X',
    });

    // The panel shows it, its figures and its first payment.
    await linha(p, 'Bruno Costa').click();
    const painel = dialogo(p, 'Bruno Costa');
    await painel.waitFor();
    for (const texto of [
      'Trimestral',
      'Trimestral · R$\u00a050,00',
      '25/06/2025',
      'R$\u00a050,00',
      '1 pagamento(s)',
      'R$\u00a030,00',
      'Fornecedor X',
      'Histórico de pagamentos',
      '25/03/2025 → 25/06/2025',
      'Dinheiro',
    ])
      await painel.getByText(texto, { exact: true }).first().waitFor();
    await painel.getByText(/^Em dia/).waitFor();
    // The creation stamp comes from the engine's clock, not the test's fixed date.
    await painel.getByText(/^Cliente desde \d\d\/\d\d\/\d{4}$/).waitFor();
    await painel.getByText('login bruno').waitFor();
    await expect.poll(() => painel.getByText('Telefone: (44) 98888-7777').count()).toBe(1);
    await expect.poll(() => painel.getByText('E-mail: —').count()).toBe(1);
    await expect.poll(() => painel.getByText('Último aviso por WhatsApp').count()).toBe(0);
    // The business has a Pix key: the panel offers the client's Pix after its own buttons.
    await expect
      .poll(async () => (await painel.locator('button:visible').allTextContents()).filter((b) => b.trim() !== ''))
      .toEqual(['Renovar', 'Editar cadastro', 'Pausar', 'Pix']);
    await tela(p, 'painel');
    // The receipt is written and opened; only a failure would show a notice.
    await painel.getByTitle('Recibo em PDF').click();
    await expect.poll(async () => (await registro()).filter((x) => x.tipo === 'abrir_arquivo').length).toBe(1);
    const [arquivo] = (await registro()).filter((x) => x.tipo === 'abrir_arquivo').map((x) => String(x.detalhe));
    // Either separator: the same file under Wine is a Windows path.
    expect(arquivo).toMatch(/Vencora Pro[\\/]Recibos[\\/]/);
    await expect.poll(() => p.locator('[data-tipo]', { hasText: 'Recibo' }).count()).toBe(0);
  });

  it('cadastra sem primeiro pagamento; recusa nome vazio, e-mail inválido, telefone ilegível e ciclo zerado', async () => {
    const p = await abrir('2025-01-31');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await d.waitFor();
    // 31 January proposes the last day of February.
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('28/02/2025');
    await d.getByText('Cadastre seus planos no menu Planos.').waitFor();

    const salvar = d.getByRole('button', { name: 'Cadastrar cliente' });
    await campo(d, 'nome').fill('   ');
    await salvar.click();
    await aviso(p, 'Informe o nome do cliente.').waitFor();

    await campo(d, 'nome').fill('Carla');
    await campo(d, 'email').fill('sem-arroba');
    await salvar.click();
    await expect
      .poll(() => campo(d, 'email').evaluate((el: HTMLInputElement) => el.validationMessage))
      .toBe('Digite um e-mail válido, como nome@exemplo.com.br.');
    await campo(d, 'email').fill(' carla@exemplo.com ');

    // A digit too many is refused, never cut; a long-distance number with its carrier
    // code stays as typed in the box and is read on saving.
    await campo(d, 'telefone').pressSequentially('449999900001234');
    await expect.poll(() => campo(d, 'telefone').inputValue()).toBe('449999900001234');
    await salvar.click();
    await aviso(
      p,
      'O telefone "449999900001234" não foi reconhecido: informe DDD + número, um número 0800 ou um número estrangeiro com +.',
    ).waitFor();
    await campo(d, 'telefone').fill('');
    await campo(d, 'telefone').pressSequentially('0 15 21 99999-1234');
    await expect.poll(() => campo(d, 'telefone').inputValue()).toBe('0 15 21 99999-1234');

    // Days: 30 by default and the first due date 30 days ahead.
    await d.getByRole('button', { name: 'Dias', exact: true }).click();
    await expect.poll(() => d.locator('input[type=number]').inputValue()).toBe('30');
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('02/03/2025');
    await d.locator('input[type=number]').fill('');
    await salvar.click();
    await aviso(p, 'A duração do ciclo precisa ser de pelo menos 1.').waitFor();
    await d.locator('input[type=number]').fill('15');
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('15/02/2025');
    await expect.poll(() => chamar<Cliente[]>('listar_clientes')).toEqual([]);

    // Unticked: nothing enters the revenue.
    await campo(d, 'valor').fill('40');
    await d.getByLabel('O cliente já pagou a primeira mensalidade').uncheck();
    await d.getByText('Nada entra no faturamento até a primeira renovação.').waitFor();
    await expect.poll(() => campo(d, 'forma').count()).toBe(0);
    await campo(d, 'nome').press('Enter');
    await aviso(p, 'Cliente cadastrado.').waitFor();
    const [c] = await chamar<Cliente[]>('listar_clientes');
    expect(c).toMatchObject({
      nome: 'Carla',
      email: 'carla@exemplo.com',
      telefone: '(21) 99999-1234',
      vencimento: '2025-02-15',
      dia_base: 15,
      valor: 40,
    });
    await expect.poll(() => pagamentos(c.id)).toEqual([]);
    expect(v().log()).toContain('erro mostrado ao usuário: Informe o nome do cliente.');
  });

  it('telefone que não pode existir e CNPJ alfanumérico: guardados como digitados, avisados no formulário e no painel', async () => {
    const p = await abrir('2025-03-10');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await d.waitFor();
    await campo(d, 'nome').fill('Hugo Antigo');
    await campo(d, 'telefone').pressSequentially('4995852589');
    await expect.poll(() => campo(d, 'telefone').inputValue()).toBe('(49) 9585-2589');
    await d
      .getByTestId('problema-telefone')
      .getByText('Celular sem o 9 da frente: os celulares têm 9 dígitos depois do DDD. Fica como digitado, sem WhatsApp.')
      .waitFor();
    // Mended, the warning goes; typed wrong again, it is back, and the number is kept.
    await campo(d, 'telefone').fill('(49) 99585-2589');
    await expect.poll(() => d.getByTestId('problema-telefone').count()).toBe(0);
    await campo(d, 'telefone').fill('(23) 95109-5875');
    await d.getByTestId('problema-telefone').getByText('O DDD 23 não existe.', { exact: false }).waitFor();
    // An alphanumeric CNPJ keeps its letters; wrong check digits are said, right ones are not.
    await campo(d, 'cpf_cnpj').pressSequentially('12abc34501de36');
    await expect.poll(() => campo(d, 'cpf_cnpj').inputValue()).toBe('12.ABC.345/01DE-36');
    await d.getByTestId('problema-documento').getByText('CNPJ com dígitos verificadores que não conferem. Fica como digitado.').waitFor();
    await campo(d, 'cpf_cnpj').fill('12.ABC.345/01DE-35');
    await expect.poll(() => d.getByTestId('problema-documento').count()).toBe(0);
    await d.getByLabel('O cliente já pagou a primeira mensalidade').uncheck();
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
    await aviso(p, 'Cliente cadastrado.').waitFor();
    const [c] = await chamar<Cliente[]>('listar_clientes');
    expect(c.telefone).toBe('(23) 95109-5875');
    expect(c.cpf_cnpj).toBe('12.ABC.345/01DE-35');

    await linha(p, 'Hugo Antigo').click();
    const painel = dialogo(p, 'Hugo Antigo');
    await painel.getByTestId('problema-telefone').getByText('O DDD 23 não existe. Sem WhatsApp até corrigir.').waitFor();
    await expect(chamar('enviar_aviso', { id: c.id })).rejects.toThrow(/não pode ser um número do Brasil\. O DDD 23 não existe\./);
  });

  it('já pagou com o primeiro vencimento no passado: o pagamento cobre o período que começa nele', async () => {
    const p = await abrir('2026-12-16');
    await p.getByRole('button', { name: 'Novo cliente' }).click();
    const d = dialogo(p, 'Novo cliente');
    await d.waitFor();
    await campo(d, 'nome').fill('Dina Atrasada');
    await campo(d, 'valor').fill('35,90');
    const texto = d.locator('[data-primeiro-pagamento]');
    await expect
      .poll(() => texto.textContent())
      .toBe('Será registrado hoje um pagamento de R$\u00a035,90 pelo período de 16/12/2026 a 16/01/2027; o próximo vencimento fica 16/01/2027.');
    await campo(d, 'vencimento').fill('10/12/2026');
    await expect
      .poll(() => texto.textContent())
      .toBe(
        'O primeiro vencimento já passou. Será registrado hoje um pagamento de R$\u00a035,90 pelo período de 10/12/2026 a 10/01/2027; o próximo vencimento fica 10/01/2027.',
      );
    await d.getByRole('button', { name: 'Cadastrar cliente' }).click();
    await aviso(p, 'Cliente cadastrado.').waitFor();
    const [c] = await chamar<Cliente[]>('listar_clientes');
    expect(c.vencimento).toBe('2027-01-10');
    expect(await pagamentos(c.id)).toMatchObject([{ vencimento_anterior: '2026-12-10', vencimento_novo: '2027-01-10' }]);
    expect((await chamar<{ situacao_vencimento: { rotulo: string } }>('buscar_cliente', { id: c.id })).situacao_vencimento.rotulo).toBe('Em dia · 25 dias');
    await linha(p, 'Dina Atrasada').waitFor();
  });

  it('edita pelo painel: muda a situação e o vencimento, guarda o dia e a pausa', async () => {
    let id = 0;
    const p = await abrir('2025-03-25', async () => {
      const antigo = (
        await chamar<{ id: number }>('criar_plano', { nome: 'Antigo', valor: 35, ciclo_tipo: 'mensal', ciclo_qtd: 1 })
      ).id;
      await chamar('criar_plano', { nome: 'Trimestral', valor: 90, ciclo_tipo: 'mensal', ciclo_qtd: 3 });
      id = await cadastrar({ vencimento: '2025-04-10', observacao: 'antiga', plano_id: antigo });
      await chamar('desativar_plano', { id: antigo });
    });
    await verTodos(p);
    await linha(p, 'Ana Lima').click();
    await dialogo(p, 'Ana Lima').getByRole('button', { name: 'Editar cadastro' }).click();
    const d = dialogo(p, 'Editar cliente');
    await d.waitFor();
    // The form replaces the panel.
    await expect.poll(() => p.getByRole('dialog').count()).toBe(1);
    await d.getByText('Próximo vencimento *').waitFor();
    await expect.poll(() => campo(d, 'nome').inputValue()).toBe('Ana Lima');
    await expect.poll(() => campo(d, 'observacao').inputValue()).toBe('antiga');
    await expect.poll(() => campo(d, 'situacao').locator('option').allTextContents()).toEqual(['Ativo', 'Pausado', 'Cancelado']);
    await expect.poll(() => d.getByText('O cliente já pagou a primeira mensalidade').count()).toBe(0);
    // Its deactivated plan is still offered to it.
    await expect.poll(() => campo(d, 'plano_id').locator('option').allTextContents()).toEqual([
      'Sem plano',
      'Trimestral · R$\u00a090,00 · trimestral',
      'Antigo · R$\u00a035,00 · mensal',
    ]);
    await tela(p, 'formulario-edicao');
    // Another plan brings its value and cycle but never moves an edited client's due date.
    await campo(d, 'plano_id').selectOption({ label: 'Trimestral · R$\u00a090,00 · trimestral' });
    await expect.poll(() => campo(d, 'valor').inputValue()).toBe('90,00');
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('10/04/2025');
    await d.getByRole('button', { name: 'Dias', exact: true }).click();
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('10/04/2025');
    await d.getByText('Valor ou ciclo personalizados para este cliente.').waitFor();
    await d.getByRole('button', { name: 'Cancelar' }).click();
    await d.waitFor({ state: 'detached' });
    await linha(p, 'Ana Lima').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Editar' }).click();
    await d.waitFor();

    // Changing only the notes keeps the base day.
    await campo(d, 'observacao').fill('nova');
    await d.getByRole('button', { name: 'Salvar alterações' }).click();
    await aviso(p, 'Cliente atualizado.').waitFor();
    await d.waitFor({ state: 'detached' });
    await expect.poll(() => p.getByRole('dialog').count()).toBe(0);
    await expect.poll(() => cliente(id)).toMatchObject({ observacao: 'nova', dia_base: 10, valor: 35, ciclo_tipo: 'mensal' });

    await linha(p, 'Ana Lima').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Editar' }).click();
    await d.waitFor();
    await campo(d, 'situacao').selectOption('pausado');
    await campo(d, 'vencimento').fill('30/04/2025');
    await d.getByRole('button', { name: 'Salvar alterações' }).click();
    await aviso(p, 'Cliente atualizado.').waitFor();
    await expect.poll(() => cliente(id)).toMatchObject({
      situacao: 'pausado',
      pausado_em: '2025-03-25',
      vencimento: '2025-04-30',
      dia_base: 30,
    });
    // Escape closes without saving.
    await linha(p, 'Ana Lima').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Editar' }).click();
    await campo(d, 'nome').fill('Outro nome');
    await p.keyboard.press('Escape');
    await d.waitFor({ state: 'detached' });
    await expect.poll(async () => (await cliente(id)).nome).toBe('Ana Lima');
  });

  it('renova pelas duas bases, mostra o resultado, gera o recibo e desfaz', async () => {
    let id = 0;
    const p = await abrir('2025-03-25', async () => {
      id = await cadastrar({ vencimento: '2025-03-10', custo: 12 });
    });
    await linha(p, 'Ana Lima').click();
    await dialogo(p, 'Ana Lima').getByRole('button', { name: 'Renovar' }).click();
    const d = dialogo(p, 'Confirmar renovação');
    await d.waitFor();
    await expect.poll(() => p.getByRole('dialog').count()).toBe(1);
    await expect.poll(() => d.getByRole('button', { name: 'Confirmar renovação' }).evaluate((el) => el === document.activeElement)).toBe(
      true,
    );
    for (const texto of ['Sem plano · Mensal', 'Vencimento atual', '10/03/2025', 'Valor recebido', 'Forma de pagamento'])
      await d.getByText(texto, { exact: true }).first().waitFor();
    await expect.poll(() => campo(d, 'valor').inputValue()).toBe('35,00');
    await expect.poll(() => campo(d, 'data').inputValue()).toBe('25/03/2025');
    await expect.poll(() => campo(d, 'vencimentoNovo').inputValue()).toBe('10/04/2025');
    const nota =
      'O cliente está 15 dias atrasado. Contando do vencimento, o dia fixo é mantido e os dias de atraso já fazem parte do novo período.';
    await d.getByText(nota).waitFor();
    await d.getByText('Lucro: R$\u00a023,00').waitFor();
    const agradecer = d.getByLabel('Enviar mensagem de agradecimento pelo WhatsApp');
    await expect.poll(() => agradecer.isChecked()).toBe(true);
    await expect.poll(() => d.locator('p', { hasText: 'Renova até' }).textContent()).toBe('Renova até 10/04/2025 por R$\u00a035,00');

    // Counted from today the note goes; the day of today becomes the new day.
    await d.getByRole('button', { name: 'Hoje (25/03/2025)' }).click();
    await expect.poll(() => campo(d, 'vencimentoNovo').inputValue()).toBe('25/04/2025');
    await expect.poll(() => d.getByText(nota).count()).toBe(0);
    await campo(d, 'vencimentoNovo').fill('20/04/2025');
    await d.getByRole('button', { name: 'Vencimento atual (10/03/2025)' }).click();
    await expect.poll(() => campo(d, 'vencimentoNovo').inputValue()).toBe('10/04/2025');
    await campo(d, 'valor').fill('40');
    await d.getByText('Lucro: R$\u00a028,00').waitFor();
    await expect.poll(() => d.locator('p', { hasText: 'Renova até' }).textContent()).toBe('Renova até 10/04/2025 por R$\u00a040,00');
    await tela(p, 'renovacao-formulario');

    await d.getByRole('button', { name: 'Confirmar renovação' }).click();
    const r = dialogo(p, 'Renovação registrada');
    await r.waitFor();
    await r.getByText('Ana Lima', { exact: true }).waitFor();
    await expect.poll(() => r.locator('p').first().textContent()).toBe('R$\u00a040,00 recebido · próximo vencimento 10/04/2025');
    await expect
      .poll(async () => (await r.locator('button:visible').allTextContents()).filter((b) => b.trim() !== ''))
      .toEqual(['Abrir agradecimento de novo', 'Enviar recibo', 'Gerar recibo em PDF', 'Desfazer', 'Concluir']);
    await expect.poll(() => r.getByRole('button', { name: 'Concluir' }).evaluate((el) => el === document.activeElement)).toBe(true);

    // The thank-you was handed over at once, speaking of the new due date.
    await expect.poll(async () => (await registro()).filter((x) => x.tipo === 'abrir_endereco').length).toBe(1);
    const enderecos = (await registro()).filter((x) => x.tipo === 'abrir_endereco').map((x) => String(x.detalhe));
    expect(enderecos[0]).toMatch(/^https:\/\/[^/]+\/send\?phone=5544999990000&text=/);
    expect(decodeURIComponent(enderecos[0].split('&text=')[1])).toContain('Próximo vencimento: 10/04/2025');
    expect(decodeURIComponent(enderecos[0].split('&text=')[1])).toContain('R$\u00a040,00');
    await expect.poll(async () => (await cliente(id)).ultimo_aviso).toBeNull();
    const [pg] = await pagamentos(id);
    expect(pg).toMatchObject({ data: '2025-03-25', valor: 40, custo: 12, vencimento_anterior: '2025-03-10', vencimento_novo: '2025-04-10' });
    await expect.poll(() => cliente(id)).toMatchObject({ vencimento: '2025-04-10', dia_base: 10 });
    await tela(p, 'renovacao-resultado');

    await r.getByRole('button', { name: 'Gerar recibo em PDF' }).click();
    await expect.poll(async () => (await registro()).some((x) => x.tipo === 'abrir_arquivo')).toBe(true);
    // The notice names the folder the file went to, whole (Documents may be in OneDrive or on D:).
    const recibo = String((await registro()).find((x) => x.tipo === 'abrir_arquivo')!.detalhe);
    const pastaDoRecibo = recibo.replace(/[\\/][^\\/]+$/, '');
    expect(pastaDoRecibo).toMatch(/Vencora Pro[\\/]Recibos$/);
    await aviso(p, `Recibo salvo em ${pastaDoRecibo}.`).waitFor();

    await r.getByRole('button', { name: 'Desfazer' }).click();
    await aviso(p, 'Renovação desfeita. O vencimento voltou ao anterior.').waitFor();
    await r.waitFor({ state: 'detached' });
    await expect.poll(() => p.getByRole('dialog').count()).toBe(0);
    await expect.poll(() => pagamentos(id)).toEqual([]);
    await expect.poll(async () => (await cliente(id)).vencimento).toBe('2025-03-10');

    // From today, then "Concluir": the base day stays for the next renewal.
    await linha(p, 'Ana Lima').getByRole('button', { name: 'Renovar' }).click();
    await d.waitFor();
    await d.getByRole('button', { name: 'Hoje (25/03/2025)' }).click();
    await d.getByLabel('Enviar mensagem de agradecimento pelo WhatsApp').uncheck();
    // A double click records one payment.
    await d.getByRole('button', { name: 'Confirmar renovação' }).dblclick();
    await r.waitFor();
    await expect.poll(() => r.getByRole('button', { name: 'Enviar agradecimento' }).count()).toBe(1);
    await r.getByRole('button', { name: 'Concluir' }).click();
    await r.waitFor({ state: 'detached' });
    await expect.poll(() => p.getByRole('dialog').count()).toBe(0);
    await expect.poll(() => cliente(id)).toMatchObject({ vencimento: '2025-04-25', dia_base: 10 });
    await expect.poll(async () => (await registro()).filter((x) => x.tipo === 'abrir_endereco').length).toBe(1);
    await expect.poll(() => pagamentos(id)).toHaveLength(1);
  });

  it('sem telefone o agradecimento fica desligado; no modo copiar ele é copiado', async () => {
    let id = 0;
    const p = await abrir('2025-03-25', async () => {
      id = await cadastrar({ nome: 'Dora', telefone: '', vencimento: '2025-03-25' });
      await chamar('gravar_configuracao', { chave: 'usar_recibo', valor: '0' });
    });
    await linha(p, 'Dora').getByRole('button', { name: 'Renovar' }).click();
    const d = dialogo(p, 'Confirmar renovação');
    const caixa = d.getByLabel('Enviar mensagem de agradecimento pelo WhatsApp');
    await expect.poll(() => caixa.isChecked()).toBe(false);
    await expect.poll(() => caixa.isDisabled()).toBe(true);
    await d.getByText('(cliente sem telefone)').waitFor();
    await d.getByRole('button', { name: 'Confirmar renovação' }).click();
    const r = dialogo(p, 'Renovação registrada');
    await r.waitFor();
    // No phone, no WhatsApp button; receipts switched off, no receipt button.
    await expect
      .poll(async () => (await r.locator('button:visible').allTextContents()).filter((b) => b.trim() !== ''))
      .toEqual(['Desfazer', 'Concluir']);
    await r.getByRole('button', { name: 'Concluir' }).click();
    await linha(p, 'Dora').click();
    const painel = dialogo(p, 'Dora');
    await painel.getByText('25/03/2025 → 25/04/2025').waitFor();
    await expect.poll(() => painel.getByTitle('Excluir pagamento').count()).toBe(1);
    await expect.poll(() => painel.getByTitle('Recibo em PDF').count()).toBe(0);
    await p.keyboard.press('Escape');

    await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    await p.reload();
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await linha(p, 'Dora').getByRole('button', { name: 'Renovar' }).click();
    const copiar = d.getByLabel('Copiar mensagem de agradecimento para o WhatsApp');
    await expect.poll(() => copiar.isChecked()).toBe(true);
    await expect.poll(() => d.getByText('(cliente sem telefone)').count()).toBe(0);
    await d.getByRole('button', { name: 'Confirmar renovação' }).click();
    await r.waitFor();
    await aviso(p, 'Agradecimento copiado! Abra a conversa de Dora no WhatsApp e cole com Ctrl+V.').waitFor();
    await expect.poll(() => p.evaluate(() => navigator.clipboard.readText())).toContain('Olá, Dora! Recebemos seu pagamento');
    await expect.poll(() => r.getByRole('button', { name: 'Copiar agradecimento de novo' }).count()).toBe(1);
    await expect.poll(async () => (await cliente(id)).ultimo_aviso).toBeNull();
  });

  it('reativa um cliente pausado devolvendo os dias que faltavam', async () => {
    let id = 0;
    const p = await abrir('2025-03-01', async () => {
      id = await cadastrar({ vencimento: '2025-03-13' });
      await chamar('pausar_cliente', { id });
      await chamar('teste_fixar_hoje', { data: '2025-04-20' });
    });
    await verTodos(p);
    await linha(p, 'Ana Lima').click();
    const painel = dialogo(p, 'Ana Lima');
    await painel.getByText('Pausado', { exact: true }).waitFor();
    await expect
      .poll(async () => (await painel.locator('button:visible').allTextContents()).filter((b) => b.trim() !== ''))
      .toEqual(['Editar cadastro', 'Reativar']);
    await painel.getByRole('button', { name: 'Reativar' }).click();

    const d = dialogo(p, 'Reativar Ana Lima');
    await d.waitFor();
    await d
      .getByText(
        'Pausado desde 01/03/2025. O vencimento sugerido devolve os dias que faltavam quando a pausa começou.',
        { exact: true },
      )
      .waitFor();
    await d.getByText('Próximo vencimento', { exact: true }).waitFor();
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('02/05/2025');
    await tela(p, 'reativacao');
    await d.getByRole('button', { name: 'Reativar' }).click();
    await aviso(p, 'Cliente reativado.').waitFor();
    await d.waitFor({ state: 'detached' });
    await expect.poll(() => cliente(id)).toMatchObject({
      situacao: 'ativo',
      pausado_em: null,
      vencimento: '2025-05-02',
      dia_base: 2,
    });

    // A cancelled client with its due date passed is proposed today.
    await chamar('cancelar_cliente', { id });
    await chamar('teste_fixar_hoje', { data: '2025-06-01' });
    await p.reload();
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await verTodos(p);
    await linha(p, 'Ana Lima').getByRole('button', { name: 'Reativar' }).click();
    await d.getByText('Escolha o próximo vencimento do cliente.', { exact: true }).waitFor();
    await expect.poll(() => campo(d, 'vencimento').inputValue()).toBe('01/06/2025');
  });

  it('pausar, cancelar e excluir pedem confirmação com os textos certos', async () => {
    let id = 0;
    const p = await abrir('2025-03-25', async () => {
      id = await cadastrar({ vencimento: '2025-04-10', primeiro_pagamento: true });
    });
    await verTodos(p);
    await linha(p, 'Ana Lima').click();
    const painel = dialogo(p, 'Ana Lima');
    await painel.getByRole('button', { name: 'Pausar' }).click();
    const conf = dialogo(p, 'Pausar Ana Lima');
    await conf
      .getByText(
        'O cliente sai das cobranças e dos avisos até ser reativado. Ao reativar, você escolhe o novo vencimento (os dias pausados podem ser compensados).',
      )
      .waitFor();
    // The confirmation stands above the panel; Escape answers no and closes only it.
    await expect.poll(() => p.getByRole('dialog').count()).toBe(2);
    await p.keyboard.press('Escape');
    await conf.waitFor({ state: 'detached' });
    await painel.waitFor();
    await expect.poll(async () => (await cliente(id)).situacao).toBe('ativo');

    await painel.getByRole('button', { name: 'Pausar' }).click();
    await expect.poll(() => conf.locator('.btn-primario').textContent()).toBe('Pausar');
    await conf.getByRole('button', { name: 'Pausar' }).click();
    await aviso(p, 'Cliente pausado.').waitFor();
    // The panel stays open and follows the change.
    await painel.getByText('Pausado', { exact: true }).waitFor();
    await painel.getByRole('button', { name: 'Reativar' }).waitFor();
    await expect.poll(() => cliente(id)).toMatchObject({ situacao: 'pausado', pausado_em: '2025-03-25' });

    // Deleting the only payment from the history asks first and puts the due date back.
    await painel.getByTitle('Excluir pagamento').click();
    const excluirPg = dialogo(p, 'Excluir pagamento');
    await excluirPg
      .getByText(
        'Excluir o pagamento de R$\u00a035,00 de 25/03/2025? Se for a última renovação, o vencimento volta para 25/03/2025.',
      )
      .waitFor();
    await expect.poll(() => excluirPg.locator('.btn-perigo-cheio').textContent()).toBe('Excluir');
    await excluirPg.getByRole('button', { name: 'Excluir' }).click();
    await aviso(p, 'Pagamento excluído.').waitFor();
    await painel.getByText('Nenhum pagamento registrado.').waitFor();
    await painel.getByText('0 pagamento(s)').waitFor();
    await expect.poll(async () => (await cliente(id)).vencimento).toBe('2025-03-25');
    await p.keyboard.press('Escape');
    await painel.waitFor({ state: 'detached' });

    await linha(p, 'Ana Lima').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Cancelar' }).click();
    const cancelar = dialogo(p, 'Cancelar Ana Lima');
    await cancelar
      .getByText(
        'O cliente fica guardado com todo o histórico de pagamentos, mas sai das cobranças e da receita prevista. Pode ser reativado quando quiser.',
      )
      .waitFor();
    await expect.poll(() => cancelar.locator('.btn-perigo-cheio').textContent()).toBe('Cancelar cliente');
    await cancelar.getByRole('button', { name: 'Cancelar cliente' }).click();
    await aviso(p, 'Cliente cancelado.').waitFor();
    await expect.poll(() => cliente(id)).toMatchObject({ situacao: 'cancelado', pausado_em: '2025-03-25' });

    await chamar('registrar_renovacao', {
      cliente: id,
      data: '2025-03-25',
      valor: 35,
      custo: 10,
      forma: 'pix',
      vencimentoNovo: '2025-04-25',
      observacao: '',
    });
    await linha(p, 'Ana Lima').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Excluir' }).click();
    const excluir = dialogo(p, 'Excluir Ana Lima');
    await excluir
      .getByText(
        'O cadastro será apagado. Os pagamentos já recebidos continuam no faturamento. Se a ideia é só parar de cobrar, prefira Cancelar.',
      )
      .waitFor();
    await excluir.getByRole('button', { name: 'Cancelar' }).click();
    await expect.poll(() => cliente(id)).not.toBeNull();
    await linha(p, 'Ana Lima').getByTitle('Mais opções').click();
    await p.getByRole('menuitem', { name: 'Excluir' }).click();
    await excluir.getByRole('button', { name: 'Excluir definitivamente' }).click();
    await aviso(p, 'Cliente excluído.').waitFor();
    await linha(p, 'Ana Lima').waitFor({ state: 'detached' });
    await expect.poll(() => chamar('buscar_cliente', { id })).toBeNull();
    await expect.poll(() => pagamentos(id)).toEqual([]); // unlinked, not lost
  });

  it('um cliente excluído em outra janela não deixa painel aberto com o que ele era', async () => {
    const ids: number[] = [];
    const p = await abrir('2025-03-25', async () => {
      for (const nome of ['Ana Lima', 'Bia Costa', 'Caio Reis']) ids.push(await cadastrar({ nome }));
    });
    const [ana, bia, caio] = ids;
    const sumiu = 'Este cliente não existe mais (pode ter sido excluído em outra janela).';
    // Each step waits for the earlier notice to go, so the one it sees is its own.
    const semAviso = () => expect.poll(() => aviso(p, sumiu).count(), { timeout: 20000 }).toBe(0);

    // The next action fails in the core; the panel closes with a notice instead of staying.
    await linha(p, 'Ana Lima').click();
    const painel = dialogo(p, 'Ana Lima');
    await painel.getByText('Nenhum pagamento registrado.').waitFor();
    await chamar('excluir_cliente', { id: ana });
    await painel.getByRole('button', { name: 'Pausar' }).click();
    await dialogo(p, 'Pausar Ana Lima').getByRole('button', { name: 'Pausar' }).click();
    await aviso(p, 'Cliente não encontrado. Ele pode ter sido excluído.').waitFor();
    await aviso(p, sumiu).waitFor();
    await painel.waitFor({ state: 'detached' });

    // Coming back to the window is enough.
    await semAviso();
    await linha(p, 'Bia Costa').click();
    await dialogo(p, 'Bia Costa').getByText('Nenhum pagamento registrado.').waitFor();
    await chamar('excluir_cliente', { id: bia });
    await p.evaluate(() => window.dispatchEvent(new Event('focus')));
    await dialogo(p, 'Bia Costa').waitFor({ state: 'detached' });
    await aviso(p, sumiu).waitFor();

    // A row still on screen for a client that no longer exists opens no panel.
    await semAviso();
    await chamar('excluir_cliente', { id: caio });
    await linha(p, 'Caio Reis').click();
    await aviso(p, sumiu).waitFor();
    await expect.poll(() => p.locator('#conteudo tbody tr', { hasText: 'Caio Reis' }).count()).toBe(1);
    await expect.poll(() => p.getByRole('dialog').count()).toBe(0);
  });

  it('WhatsApp abre o link e anota o dia; sem telefone avisa; no modo copiar copia', async () => {
    let ana = 0;
    let bia = 0;
    const p = await abrir('2025-03-25', async () => {
      ana = await cadastrar({ vencimento: '2025-03-28' });
      bia = await cadastrar({ nome: 'Bia', telefone: '(44) 9999', vencimento: '2025-03-28' });
    });
    const botao = linha(p, 'Ana Lima').getByTitle('WhatsApp: vence em 3 dias');
    await botao.click();
    await expect.poll(async () => (await cliente(ana)).ultimo_aviso).toBe('2025-03-25');
    const [endereco] = (await registro()).filter((x) => x.tipo === 'abrir_endereco').map((x) => String(x.detalhe));
    expect(endereco).toMatch(/\/send\?phone=5544999990000&text=/);
    const texto = decodeURIComponent(endereco.split('&text=')[1]);
    // The seeded template keeps its CR LF line ends, and {pix_linha} ends its line the same way.
    expect(texto).toBe(
      'Olá, Ana Lima! Passando para lembrar que sua mensalidade vence em 3 dias (28/03/2025).\r\n\r\nPlano: Mensalidade\r\nValor: R$\u00a035,00\r\nChave Pix: chave-pix\r\n\r\nQualquer dúvida, estou à disposição.',
    );
    await expect.poll(() => p.locator('[data-tipo]').count()).toBe(0);

    // An incomplete phone turns the button off, except in copy mode.
    await expect.poll(() => linha(p, 'Bia').getByTitle('Cliente sem telefone').isDisabled()).toBe(true);
    await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    await p.reload();
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    const botaoBia = linha(p, 'Bia').getByTitle('WhatsApp: vence em 3 dias');
    await expect.poll(() => botaoBia.isEnabled()).toBe(true);

    // The mode changed back behind the page's back: the core refuses with the name.
    await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'app' });
    await botaoBia.click();
    await aviso(p, 'Bia não tem um telefone completo (DDD + número). Edite o cadastro.').waitFor();
    await expect.poll(async () => (await cliente(bia)).ultimo_aviso).toBeNull();

    await chamar('gravar_configuracao', { chave: 'whatsapp_modo', valor: 'copiar' });
    await botaoBia.click();
    await aviso(p, 'Bia: Mensagem copiada! Abra a conversa do cliente no WhatsApp e cole com Ctrl+V.').waitFor();
    await expect.poll(() => p.evaluate(() => navigator.clipboard.readText())).toContain('Olá, Bia! Passando para lembrar');
    await expect.poll(async () => (await cliente(bia)).ultimo_aviso).toBe('2025-03-25');
    await expect.poll(async () => (await registro()).filter((x) => x.tipo === 'abrir_endereco')).toHaveLength(1);
    // The panel shows the day of the last reminder.
    await linha(p, 'Bia').click();
    await dialogo(p, 'Bia').getByText('Último aviso por WhatsApp: 25/03/2025').waitFor();
  });

  it('um histórico longo chega em partes ao rolar; a contagem e o total cobrem todos', async () => {
    let id = 0;
    const p = await abrir('2025-03-25', async () => {
      id = await cadastrar();
      for (let i = 0; i < 70; i++)
        await chamar('registrar_renovacao', {
          cliente: id,
          valor: 35,
          custo: 10,
          forma: 'pix',
          vencimentoNovo: '2025-04-10',
          data: `2025-0${1 + (i % 3)}-${String(1 + (i % 28)).padStart(2, '0')}`,
        });
    });
    await linha(p, 'Ana Lima').click();
    const painel = dialogo(p, 'Ana Lima');
    await painel.getByText('70 pagamento(s)').waitFor();
    await painel.getByText('R$\u00a02.450,00', { exact: true }).waitFor();
    const desenhados = () => painel.locator('tbody tr:not([aria-hidden])').count();
    await expect.poll(desenhados).toBe(50);
    await expect
      .poll(async () => {
        await painel.locator('table').evaluate((t) => t.parentElement!.scrollTo(0, t.parentElement!.scrollHeight));
        return desenhados();
      })
      .toBe(70);
    await expect.poll(() => painel.locator('tbody tr').count()).toBe(70);
    await tela(p, 'cliente-historico-longo');
  });
});

