import { describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { EMPRESA, JANELA_MINIMA, RAIZ, dadosDeCliente, salvarTela, sessaoDeTeste } from './servidor';

// Workbooks are made and read by openpyxl (Debian's python3-openpyxl), not by our code.
const PYTHON = '/usr/bin/python3';
const PLANILHAS = path.join(RAIZ, 'tests/casos/planilhas');
const temOpenpyxl = (() => {
  try {
    execFileSync(PYTHON, ['-c', 'import openpyxl']);
    return true;
  } catch {
    return false;
  }
})();

interface CelulaLida {
  ref: string;
  tipo: string;
  valor: unknown;
  formato: string;
  negrito: boolean;
}
interface AbaLida {
  nome: string;
  congelado: string;
  filtro: string;
  celulas: CelulaLida[];
}

describe.skipIf(!temOpenpyxl)('planilhas .xlsx', () => {
  const sessao = sessaoDeTeste();

  it('importa uma pasta de trabalho escolhendo a aba, e exporta os clientes como .xlsx', async () => {
    const v = await sessao.iniciar({ hoje: '2025-03-10' });
    await v.chamar('salvar_empresa', EMPRESA);
    await v.chamar('criar_plano', { nome: 'Básico', valor: 35, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: null, descricao: '' });
    const arquivo = path.join(sessao.pasta(), 'meus clientes.xlsx');
    execFileSync(PYTHON, [path.join(PLANILHAS, 'criar_xlsx.py'), arquivo, '1900']);
    await v.chamar('teste_responder_dialogo', { caminho: arquivo });

    const p = await sessao.abrir(v, JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.getByRole('button', { name: 'Importar planilha' }).click();
    const dialogo = p.getByRole('dialog');
    const linha = (n: number) => dialogo.locator(`[data-linha="${n}"]`);

    // The cover sheet holds no table: the clients' sheet is opened, the others offered.
    const aba = dialogo.locator('select[name="aba"]');
    await expect.poll(() => aba.inputValue()).toBe('1');
    expect(await aba.locator('option').allTextContents()).toEqual(['Capa', 'Clientes ativos', 'Planos']);
    await expect.poll(() => linha(2).textContent()).toContain('Ana Júlia');
    expect(await linha(2).textContent()).toContain('(44) 99999-0001');
    expect(await linha(2).textContent()).toContain('31/12/2026');
    expect(await linha(3).textContent()).toContain('R$\u00a01.234,56');
    await salvarTela(p, 'importar-xlsx');

    // Another sheet: its own columns and rows; one without a table is refused, the
    // sheet in use stays.
    await aba.selectOption({ label: 'Planos' });
    await expect.poll(() => linha(2).textContent()).toContain('Premium');
    await aba.selectOption({ label: 'Capa' });
    await p.locator('[data-tipo]', { hasText: 'Aba “Capa”: A planilha está vazia.' }).waitFor();
    expect(await aba.inputValue()).toBe('2');
    await aba.selectOption({ label: 'Clientes ativos' });
    await expect.poll(() => linha(2).textContent()).toContain('Ana Júlia');

    const botao = dialogo.getByRole('button', { name: /^Importar \d+ cliente/ });
    await expect.poll(() => botao.textContent()).toBe('Importar 3 clientes');
    await botao.click();
    await p.locator('[data-tipo]', { hasText: '3 clientes importados.' }).waitFor();
    await dialogo.waitFor({ state: 'detached' });
    await p.locator('#conteudo tbody tr', { hasText: 'Bruno' }).waitFor();

    // Exported as a workbook because the chosen name ends in .xlsx.
    await v.chamar('cadastrar_cliente', dadosDeCliente('Zé 0800', '2025-04-01', { telefone: '(11) 0800-1234' }));
    const destino = path.join(sessao.pasta(), 'lista.xlsx');
    await v.chamar('teste_responder_dialogo', { caminho: destino });
    await p.getByRole('button', { name: 'Exportar' }).click();
    await p.locator('[data-tipo]', { hasText: 'Planilha exportada.' }).waitFor();
    expect(existsSync(destino)).toBe(true);
    expect(readFileSync(destino).subarray(0, 2).toString()).toBe('PK');
    const lido = JSON.parse(execFileSync(PYTHON, [path.join(PLANILHAS, 'ler_xlsx.py'), destino]).toString()) as {
      abas: AbaLida[];
    };
    const folha = lido.abas[0];
    expect(folha.nome).toBe('Clientes');
    expect(folha.congelado).toBe('A2');
    const celula = (ref: string) => folha.celulas.find((c) => c.ref === ref);
    expect(celula('A2')).toMatchObject({ tipo: 's', valor: 'Ana Júlia' });
    expect(celula('G2')).toMatchObject({ tipo: 'n', valor: 40.5, formato: 'R$ #,##0.00' });
    expect(celula('J2')).toMatchObject({ tipo: 'd', valor: '2026-12-31 00:00:00', formato: 'dd/mm/yyyy' });
    const ze = folha.celulas.find((c) => c.valor === 'Zé 0800')!;
    expect(celula('B' + ze.ref.slice(1))).toMatchObject({ tipo: 's', valor: '(11) 0800-1234' });
  });
});
