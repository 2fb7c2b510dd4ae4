// A bank statement reviewed and conciliated with the keyboard alone: from the billing
// queue, the sure credits ticked, a doubtful one ticked by hand, the thank-you queue,
// and the history's undo.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { EMPRESA, JANELA_MINIMA, dadosDeCliente, focado, salvarTela, sessaoDeTeste, tabAte } from './servidor';

// A Nubank export: Ana pays under her own name, Carla's husband pays her fee, a debit,
// and an entry dated after today.
const EXTRATO = [
  'Data,Valor,Identificador,Descrição',
  '2025-03-05,35.00,a1,Transferência recebida pelo Pix - ANA LIMA - •••.425.936-•• - BANCO (0033) Agência: 1 Conta: 2-3',
  '2025-03-09,40.00,a2,Transferência recebida pelo Pix - ROBERTO DIAS - •••.111.222-•• - BANCO (0260) Agência: 1 Conta: 9-9',
  '2025-03-09,-12.90,a3,Transferência enviada pelo Pix - LOJA - •••.333.444-•• - BANCO',
  '2025-03-14,50.00,a4,Transferência recebida pelo Pix - DAVI ROCHA - •••.555.666-•• - BANCO',
  '',
].join('\n');

interface Cliente {
  vencimento: string;
}

describe('extratos', () => {
  const sessao = sessaoDeTeste();

  it('conciliar um extrato só com o teclado, agradecer e desfazer pelo histórico', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const ids: Record<string, number> = {};
    for (const [nome, venc, valor] of [
      ['Ana Lima', '2025-03-05', 35],
      ['Carla Dias', '2025-03-09', 40],
      ['Davi Rocha', '2025-03-12', 50],
    ] as const)
      ids[nome] = (await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(nome, venc, { valor }))).id;
    const vencimento = async (nome: string) =>
      (await v.chamar<Cliente>('buscar_cliente', { id: ids[nome] })).vencimento;
    const arquivo = path.join(sessao.pasta(), 'nubank_marco.csv');
    writeFileSync(arquivo, EXTRATO);

    const p = await sessao.abrir(v, JANELA_MINIMA);
    await p.locator('[data-cartoes]').waitFor();
    await tabAte(p, 'Cobranças');
    await p.keyboard.press('Enter');
    await p.getByRole('heading', { name: 'Cobranças' }).waitFor();
    await salvarTela(p, 'extrato-cobrancas');

    await v.chamar('teste_responder_dialogo', { caminho: arquivo });
    await tabAte(p, 'Conciliar extrato');
    await p.keyboard.press('Enter');
    const dialogo = p.getByRole('dialog');
    await dialogo.getByRole('heading', { name: 'Conciliar extrato' }).waitFor();
    const resumo = dialogo.locator('[data-resumo]');
    await expect.poll(() => resumo.innerText()).toContain('Nubank');
    expect(await resumo.innerText()).toContain('05/03/2025 a 14/03/2025');
    expect(await resumo.innerText()).toContain('3 créditos');
    // Grouped by state; the sure one ticked, the doubtful one not, the future one never.
    const grupo = (estado: string) => dialogo.locator(`[data-grupo="${estado}"]`);
    expect(await grupo('certo').innerText()).toContain('ANA LIMA');
    expect(await grupo('certo').locator('select').inputValue()).toBe(String(ids['Ana Lima']));
    expect(await grupo('certo').locator('option:checked').innerText()).toContain('valor e nome');
    expect(await grupo('conferir').innerText()).toContain('ROBERTO DIAS');
    expect(await grupo('conferir').locator('input[type=checkbox]').isChecked()).toBe(false);
    expect(await grupo('debito').innerText()).toContain('-R$\u00a012,90');
    expect(await grupo('sem_cliente').locator('[data-futuro]').count()).toBe(1);
    const renovar = dialogo.locator('[data-renovar]');
    expect(await renovar.innerText()).toBe('Renovar 1 cliente');
    await salvarTela(p, 'extrato-revisao');

    // Carla's husband: the suggested client is kept, the line ticked by hand.
    await tabAte(p, 'Renovar com o crédito de ROBERTO DIAS');
    await p.keyboard.press('Space');
    await expect.poll(() => renovar.innerText()).toBe('Renovar 2 clientes');
    await tabAte(p, 'Renovar 2 clientes');
    await p.keyboard.press('Enter');
    await dialogo.locator('[data-conciliado]').waitFor();
    expect(await dialogo.innerText()).toContain('2 clientes renovados');
    expect(await vencimento('Ana Lima')).toBe('2025-04-05');
    expect(await vencimento('Carla Dias')).toBe('2025-04-09');
    expect(await vencimento('Davi Rocha')).toBe('2025-03-12');

    // The thank-yous wait for a key each; none leaves by itself.
    const abertos = async () =>
      (await v.chamar<{ tipo: string }[]>('teste_registro')).filter((x) => x.tipo === 'abrir_endereco').length;
    expect(await abertos()).toBe(0);
    await tabAte(p, 'Enviar agradecimentos (2)');
    await p.keyboard.press('Enter');
    await dialogo.getByRole('heading', { name: 'Agradecimento 1 de 2' }).waitFor();
    expect(await dialogo.locator('[data-cliente]').innerText()).toBe('Ana Lima');
    expect(await focado(p)).toBe('Enviar e ir para o próximo');
    await p.keyboard.press('Enter');
    await dialogo.getByRole('heading', { name: 'Agradecimento 2 de 2' }).waitFor();
    expect(await abertos()).toBe(1);
    const links = (await v.chamar<{ tipo: string; detalhe: unknown }[]>('teste_registro')).filter(
      (x) => x.tipo === 'abrir_endereco',
    );
    expect(decodeURIComponent(String(links[0].detalhe))).toContain('Recebemos seu pagamento');
    // The receipt of the one on screen, before moving on; this clipboard takes no file: its folder.
    const nome = await dialogo.locator('[data-cliente]').innerText();
    await tabAte(p, 'Enviar recibo');
    await p.keyboard.press('Enter');
    await p.locator('[data-tipo=ok]', { hasText: `Arraste-o para a conversa de ${nome} no WhatsApp.` }).waitFor();
    const mostrados = (await v.chamar<{ tipo: string; detalhe: unknown }[]>('teste_registro')).filter(
      (x) => x.tipo === 'mostrar_na_pasta',
    );
    expect(String(mostrados.at(-1)?.detalhe)).toMatch(new RegExp(`recibo_\\d{6}_${nome.replace(' ', '_')}\\.pdf$`));
    await salvarTela(p, 'extrato-agradecimento-recibo');
    await dialogo.getByRole('heading', { name: 'Agradecimento 2 de 2' }).waitFor();
    await tabAte(p, 'Pular');
    await p.keyboard.press('Enter');
    await dialogo.locator('[data-fila-concluida]').waitFor();
    expect(await dialogo.innerText()).toContain('1 agradecimento(s) enviado(s) de 2.');
    await p.keyboard.press('Enter');
    await dialogo.waitFor({ state: 'detached' });

    // The same file again: what was conciliated is "Já lançados", nothing to renew.
    await v.chamar('teste_responder_dialogo', { caminho: arquivo });
    await tabAte(p, 'Conciliar extrato');
    await p.keyboard.press('Enter');
    await grupo('ja_lancado').waitFor();
    expect(await grupo('ja_lancado').innerText()).toContain('ANA LIMA');
    expect(await grupo('ja_lancado').innerText()).toContain('ROBERTO DIAS');
    expect(await renovar.isDisabled()).toBe(true);
    await p.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });

    // The history, and its undo by the renewal undo rules.
    await tabAte(p, 'Extratos importados');
    await p.keyboard.press('Enter');
    const linha = dialogo.locator('[data-extratos] tbody tr').first();
    await linha.waitFor();
    expect(await linha.innerText()).toContain('nubank_marco.csv');
    expect(await linha.innerText()).toContain('Nubank');
    await salvarTela(p, 'extrato-historico');
    await tabAte(p, 'Desfazer');
    await p.keyboard.press('Enter');
    const confirmacao = p.getByRole('dialog').filter({ hasText: 'Desfazer nubank_marco.csv' });
    await confirmacao.waitFor();
    await tabAte(p, 'Desfazer');
    await p.keyboard.press('Enter');
    await expect.poll(() => linha.innerText()).toContain('Desfeito');
    expect(await vencimento('Ana Lima')).toBe('2025-03-05');
    expect(await vencimento('Carla Dias')).toBe('2025-03-09');
    await p.keyboard.press('Escape');

    // The revenue page reaches the same review.
    await tabAte(p, 'Faturamento', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await p.getByRole('heading', { name: 'Faturamento' }).waitFor();
    await p.locator('[data-conciliar-extrato]').waitFor();
    await salvarTela(p, 'extrato-faturamento');
  });

  it('um arquivo que não é extrato é recusado com o motivo', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    const arquivo = path.join(sessao.pasta(), 'clientes.csv');
    writeFileSync(arquivo, 'Nome;Telefone\nAna;44999990000\n');
    const p = await sessao.abrir(v);
    await p.locator('[data-cartoes]').waitFor();
    await p.locator('aside').getByRole('button', { name: 'Cobranças' }).click();
    await v.chamar('teste_responder_dialogo', { caminho: arquivo });
    await p.locator('[data-conciliar-extrato]').click();
    await p.getByText('O arquivo escolhido não é um extrato conhecido', { exact: false }).waitFor();
    expect(await p.getByRole('dialog').count()).toBe(0);
  });
});
