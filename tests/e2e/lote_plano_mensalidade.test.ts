// Many clients at once, by keyboard at the smallest window with long names: a move to a
// plan (with its figures) undone with Ctrl+Z, and a fee marked for the next renewal that
// the panel shows and the renewal then applies.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

interface Cliente {
  id: number;
  nome: string;
  valor: number;
  plano_id: number | null;
  ciclo_qtd: number;
  nova_mensalidade: number | null;
}

const LONGOS = [
  'Maria Aparecida dos Santos Oliveira Ferreira da Silva',
  'José Carlos Albuquerque de Souza Pereira Neto',
  'Ana Beatriz Vasconcelos Cavalcanti de Andrade Lima',
];

const focado = (p: Page) =>
  p.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return '(nada)';
    return (el.getAttribute('aria-label') || el.textContent || el.getAttribute('title') || '').trim();
  });

async function tabAte(p: Page, alvo: string, tecla = 'Tab', limite = 80) {
  for (let i = 0; i < limite; i++) {
    if ((await focado(p)) === alvo) return;
    await p.keyboard.press(tecla);
  }
  throw new Error(`o foco não chegou a "${alvo}"; está em "${await focado(p)}"`);
}

describe('plano e mensalidade de vários clientes', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => vencora!.chamar<T>(op, args);
  const clientes = async () => new Map((await chamar<Cliente[]>('listar_clientes')).map((c) => [c.nome, c]));
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto }).last();
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });

  async function abrir(preparar?: () => Promise<void>): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: '2025-03-10' });
    await chamar('salvar_empresa', EMPRESA);
    for (const nome of LONGOS) await chamar('cadastrar_cliente', dadosDeCliente(nome, '2025-03-20'));
    await preparar?.();
    const p = await sessao.abrir(vencora, JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo tr[data-cliente]').first().waitFor();
    return p;
  }

  async function selecionarTodos(p: Page) {
    await tabAte(p, 'Selecionar vários');
    await p.keyboard.press('Enter');
    await tabAte(p, `Selecionar todos os ${LONGOS.length} do filtro`);
    await p.keyboard.press('Enter');
    await p.getByText(`${LONGOS.length} selecionado(s)`, { exact: true }).waitFor();
  }

  it('muda todos para um plano com os valores dele e desfaz com Ctrl+Z', async () => {
    let plano = 0;
    const p = await abrir(async () => {
      plano = (
        await chamar<{ id: number }>('criar_plano', {
          nome: 'Plano Família Premium Anual com Todas as Telas',
          valor: 59.9,
          ciclo_tipo: 'mensal',
          ciclo_qtd: 3,
          fornecedor_id: null,
          descricao: '',
        })
      ).id;
    });
    await selecionarTodos(p);
    await tabAte(p, 'Plano ou fornecedor');
    await p.keyboard.press('Enter');
    const d = dialogo(p, `Mudar plano ou fornecedor de ${LONGOS.length} cliente(s)`);
    await d.waitFor();
    // The plan box has the focus; the arrow picks the plan.
    const caixa = d.locator('select[name=destino_id]');
    await expect.poll(() => caixa.evaluate((el) => el === document.activeElement)).toBe(true);
    await p.keyboard.press('ArrowDown');
    await expect.poll(() => caixa.inputValue()).toBe(String(plano));
    expect(await d.getByLabel('Usar a mensalidade, o ciclo e o fornecedor do plano').isChecked()).toBe(true);
    await salvarTela(p, 'lote-mover-plano');
    await tabAte(p, 'Continuar');
    await p.keyboard.press('Enter');
    const pergunta = dialogo(p, `Mudar ${LONGOS.length} cliente(s) para o plano Plano Família Premium Anual com Todas as Telas?`);
    await pergunta.getByText('Mensalidade, ciclo e fornecedor passam a ser os do plano', { exact: false }).waitFor();
    await tabAte(p, 'Mudar');
    await p.keyboard.press('Enter');
    await aviso(p, `${LONGOS.length} cliente(s) mudado(s) de plano.`).waitFor();
    let agora = await clientes();
    for (const nome of LONGOS) {
      expect(agora.get(nome)!.plano_id, nome).toBe(plano);
      expect(agora.get(nome)!.valor, nome).toBe(59.9);
      expect(agora.get(nome)!.ciclo_qtd, nome).toBe(3);
    }
    await expect.poll(() => p.locator('#conteudo tbody').getByText('Plano Família Premium', { exact: false }).count()).toBe(LONGOS.length);

    await p.keyboard.press('Control+Z');
    await aviso(p, `${LONGOS.length} cliente(s) de volta como estavam.`).waitFor();
    agora = await clientes();
    for (const nome of LONGOS) {
      expect(agora.get(nome)!.plano_id, nome).toBeNull();
      expect(agora.get(nome)!.valor, nome).toBe(35);
      expect(agora.get(nome)!.ciclo_qtd, nome).toBe(1);
    }
  });

  it('a nova mensalidade espera a próxima renovação, o painel a mostra e a renovação a aplica', async () => {
    const p = await abrir();
    await selecionarTodos(p);
    await tabAte(p, 'Mudar mensalidade');
    await p.keyboard.press('Enter');
    const d = dialogo(p, `Mudar a mensalidade de ${LONGOS.length} cliente(s)`);
    await d.waitFor();
    // The new value has the focus; then the choice of when.
    await p.keyboard.type('45');
    const agoraRadio = d.getByLabel('Agora', { exact: true });
    for (let i = 0; i < 10 && !(await agoraRadio.evaluate((el) => el === document.activeElement)); i++)
      await p.keyboard.press('Tab');
    await p.keyboard.press('ArrowDown');
    await expect.poll(() => d.getByLabel('Da próxima renovação de cada um').isChecked()).toBe(true);
    await tabAte(p, 'Continuar');
    await p.keyboard.press('Enter');
    const pergunta = dialogo(p, `Mudar a mensalidade de ${LONGOS.length} cliente(s)?`);
    await pergunta
      .getByText(`passa para R$\u00a045,00, a partir da próxima renovação de cada um.`, { exact: false })
      .waitFor();
    await tabAte(p, 'Mudar mensalidade');
    await p.keyboard.press('Enter');
    await aviso(p, `Nova mensalidade marcada em ${LONGOS.length} cliente(s).`).waitFor();
    let agora = await clientes();
    for (const nome of LONGOS) {
      expect(agora.get(nome)!.valor, nome).toBe(35);
      expect(agora.get(nome)!.nova_mensalidade, nome).toBe(45);
    }

    // Each row says it beside the fee, and keeps its height.
    const marca = p.locator('#conteudo tbody').getByRole('img', {
      name: 'Nova mensalidade a partir da próxima renovação: R$\u00a045,00',
    });
    await expect.poll(() => marca.count()).toBe(LONGOS.length);
    await salvarTela(p, 'lote-nova-mensalidade-lista');

    // The panel says it; the renewal proposes it and makes it the fee.
    const nome = LONGOS[0];
    await p.keyboard.press('Escape');
    await tabAte(p, nome);
    await p.keyboard.press('Enter');
    const painel = dialogo(p, nome);
    await painel.getByText('Nova mensalidade a partir da próxima renovação: R$\u00a045,00').waitFor();
    await salvarTela(p, 'lote-nova-mensalidade-painel');
    await tabAte(p, 'Renovar');
    await p.keyboard.press('Enter');
    const renovacao = dialogo(p, 'Confirmar renovação');
    await renovacao.waitFor();
    await expect.poll(() => renovacao.locator('input[name=valor]').inputValue()).toBe('45,00');
    await renovacao.getByText('Nova mensalidade a partir desta renovação: R$\u00a045,00.').waitFor();
    await expect.poll(() => focado(p)).toBe('Confirmar renovação');
    await p.keyboard.press('Enter');
    await dialogo(p, 'Renovação registrada').waitFor();
    agora = await clientes();
    expect(agora.get(nome)!.valor).toBe(45);
    expect(agora.get(nome)!.nova_mensalidade).toBeNull();
    expect(agora.get(LONGOS[1])!.nova_mensalidade).toBe(45);
    await p.keyboard.press('Escape');
    await expect.poll(() => marca.count()).toBe(LONGOS.length - 1);
  });

  it('o formulário de um cliente também deixa a nova mensalidade para a próxima renovação', async () => {
    const p = await abrir();
    const nome = LONGOS[1];
    await p.locator('#conteudo tbody tr', { hasText: nome }).getByRole('button', { name: nome }).click();
    await dialogo(p, nome).getByRole('button', { name: 'Editar cadastro' }).click();
    const form = dialogo(p, 'Editar cliente');
    const valor = form.locator('input[name=valor]');
    await valor.fill('50');
    await form.getByLabel('Só a partir da próxima renovação (até lá, R$\u00a035,00)').check();
    await form.getByRole('button', { name: 'Salvar alterações' }).click();
    await aviso(p, 'Cliente atualizado.').waitFor();
    const agora = (await clientes()).get(nome)!;
    expect(agora.valor).toBe(35);
    expect(agora.nova_mensalidade).toBe(50);
    await p
      .locator('#conteudo tbody tr', { hasText: nome })
      .getByRole('img', { name: 'Nova mensalidade a partir da próxima renovação: R$\u00a050,00' })
      .waitFor();
  });
});
