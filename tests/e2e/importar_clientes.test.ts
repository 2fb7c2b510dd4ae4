import { describe, expect, it } from 'vitest';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { EMPRESA, JANELA_MINIMA, sessaoDeTeste } from './servidor';

// The name column has a title the import does not know: the user picks it in the dialog.
const PLANILHA =
  'Apelido;Telefone;Plano;Valor;Vencimento\r\n' +
  'Bia Lopes;+55 44 98888-0001;basico;40,00;15/04/2025\r\n' +
  'Ana S.;44999990000;;;\r\n' +
  'Carlos;;Premium;;31/02/2026\r\n';

const TELAS = process.env.VENCORA_TELAS;

describe('importar clientes', () => {
  const sessao = sessaoDeTeste();

  it('escolhe a planilha, ajusta uma coluna, vê a prévia e importa', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    await v.chamar('criar_plano', { nome: 'Básico', valor: 35, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: null, descricao: '' });
    await v.chamar('cadastrar_cliente', {
      nome: 'Ana Souza', telefone: '(44) 99999-0000', email: '', cpf_cnpj: '', plano_id: null, fornecedor_id: null,
      valor: 35, custo: 0, ciclo_tipo: 'mensal', ciclo_qtd: 1, vencimento: '2025-03-20', observacao: '',
    });
    const arquivo = path.join(sessao.pasta(), 'clientes antigos.csv');
    writeFileSync(arquivo, PLANILHA, 'latin1');
    await v.chamar('teste_responder_dialogo', { caminho: arquivo });

    // The smallest window: the dialog must still fit its columns and preview.
    const p = await sessao.abrir(v, JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.getByRole('button', { name: 'Importar planilha' }).click();

    const dialogo = p.getByRole('dialog');
    await expect.poll(() => dialogo.locator('[data-importacao] > p').first().textContent()).toContain('clientes antigos.csv');
    await dialogo.getByText('Nenhuma coluna foi reconhecida como o nome do cliente.').waitFor();
    const botao = dialogo.getByRole('button', { name: /^Importar \d+ cliente/ });
    expect(await botao.isDisabled()).toBe(true);

    await dialogo.locator('[data-coluna="0"]').selectOption({ label: 'Nome' });
    const linha = (n: number) => dialogo.locator(`[data-linha="${n}"]`);
    await expect.poll(() => linha(2).textContent()).toContain('Bia Lopes');
    expect(await linha(2).textContent()).toContain('(44) 98888-0001');
    expect(await linha(2).textContent()).toContain('Básico');
    expect(await linha(3).textContent()).toContain('Já cadastrado: mesmo telefone de Ana Souza (será pulado)');
    expect(await linha(4).textContent()).toContain('Vencimento inválido: 31/02/2026');
    const contagens = dialogo.locator('[data-contagens]');
    expect(await contagens.textContent()).toContain('1 para importar');
    expect(await contagens.textContent()).toContain('1 com erros');

    if (TELAS) {
      mkdirSync(TELAS, { recursive: true });
      await p.screenshot({ path: path.join(TELAS, 'importar-clientes.png') });
    }

    await expect.poll(() => botao.textContent()).toBe('Importar 1 cliente');
    // In sight without scrolling past the table.
    expect(await botao.evaluate((b) => b.getBoundingClientRect().bottom <= window.innerHeight)).toBe(true);
    await botao.click();
    await p.locator('[data-tipo]', { hasText: '1 cliente importado.' }).waitFor();

    // What was left out stays on show, and the refused rows can be saved as they came.
    await dialogo.getByRole('heading', { name: 'Importação concluída' }).waitFor();
    await expect
      .poll(() => dialogo.locator('[data-resultado] li').allTextContents())
      .toEqual(['1 cliente importado', '1 linha pulada por já estar cadastrada ou repetida', '1 linha recusada por erros']);
    const recusadas = path.join(sessao.pasta(), 'recusadas.csv');
    await v.chamar('teste_responder_dialogo', { caminho: recusadas });
    await dialogo.getByRole('button', { name: 'Salvar linhas recusadas' }).click();
    await p.locator('[data-tipo]', { hasText: 'Linhas recusadas salvas em ' + recusadas + '.' }).waitFor();
    expect(readFileSync(recusadas, 'utf8')).toBe(
      '\ufeff"Apelido";"Telefone";"Plano";"Valor";"Vencimento";"Motivo da recusa"\r\n' +
        '"Carlos";"";"Premium";"";"31/02/2026";"Vencimento inválido: 31/02/2026"\r\n',
    );
    await dialogo.getByRole('button', { name: 'Concluir' }).click();
    await dialogo.waitFor({ state: 'detached' });
    const bia = p.locator('#conteudo tbody tr', { hasText: 'Bia Lopes' });
    await bia.waitFor();
    const texto = await bia.textContent();
    for (const parte of ['Básico', 'R$\u00a040,00', '15/04/2025']) expect(texto).toContain(parte);

    const registro = await v.chamar<{ tipo: string; detalhe: unknown }[]>('teste_registro');
    expect(registro[0]).toEqual({
      tipo: 'dialogo_abrir',
      detalhe: { filtros: [{ nome: 'Planilha CSV ou XLSX', extensoes: ['csv', 'xlsx'] }] },
    });
  });

  it('mostra todas as linhas, avisa sem valor e vencimento antigo, e deixa definir o valor e o ciclo do plano novo', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    let csv = 'Nome;Plano;Valor;Vencimento\r\n';
    for (let i = 1; i <= 300; i++) csv += `Cliente ${i};${i === 1 ? 'Anual Premium' : ''};${i === 2 ? '0' : '35'};${i === 3 ? '15/03/2024' : '20/03/2025'}\r\n`;
    const arquivo = path.join(sessao.pasta(), 'trezentos.csv');
    writeFileSync(arquivo, csv, 'utf8');
    await v.chamar('teste_responder_dialogo', { caminho: arquivo });
    const p = await sessao.abrir(v, JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.getByRole('button', { name: 'Importar planilha' }).click();
    const dialogo = p.getByRole('dialog');
    const linha = (n: number) => dialogo.locator(`[data-linha="${n}"]`);
    await linha(2).waitFor();
    // The focus starts on the first column's choice, not on the close button.
    await expect.poll(() => p.evaluate(() => document.activeElement?.getAttribute('data-coluna'))).toBe('0');
    await expect.poll(() => linha(3).textContent()).toContain('Sem valor: entra com R$\u00a00,00');
    await expect.poll(() => linha(4).textContent()).toContain('Vencimento antigo: 15/03/2024, vencido há 360 dias');
    // The last row is reached by scrolling the table.
    const caixa = dialogo.locator('[data-rolagem-previa]');
    for (let i = 0; i < 20 && (await linha(301).count()) === 0; i++) await caixa.evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
    await expect.poll(() => linha(301).textContent()).toContain('Cliente 300');

    // The new plan: its value and cycle as the user sets them, for the plan and its client.
    const planos = dialogo.locator('[data-planos-novos]');
    await planos.getByText('Anual Premium').waitFor();
    await planos.locator('input[name="valor_plano_Anual Premium"]').fill('480');
    await planos.locator('input[type=number]').fill('12');
    await expect.poll(() => linha(2).textContent()).toContain('Anual');
    await dialogo.getByRole('button', { name: /^Importar \d+ clientes/ }).click();
    await expect.poll(async () => (await v.chamar<{ nome: string; valor: number; ciclo_qtd: number }[]>('listar_planos')).map((x) => [x.nome, x.valor, x.ciclo_qtd])).toEqual([['Anual Premium', 480, 12]]);
  });
});
