// The client list's further filters, a saved view and the export of the list as it
// stands, by keyboard, in Chromium against the real core at the smallest window.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  EMPRESA,
  JANELA_MINIMA,
  configuracaoNoArquivo,
  dadosDeCliente,
  focado,
  salvarTela,
  sessaoDeTeste,
  tabAte,
  type Instancia,
} from './servidor';

const HOJE = '2025-03-10';
const LONGO = 'Maria Aparecida dos Santos Figueiredo de Albuquerque Cavalcanti';
const NOVO_NOME = 'Clientes sem telefone para ligar amanhã'; // 39 of the 40 a name may have

describe('mais filtros na lista de clientes', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;
  const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => vencora!.chamar<T>(op, args);
  const linhas = (p: Page) => p.locator('#conteudo tr[data-cliente]');
  const nomesNaLista = (p: Page) => linhas(p).evaluateAll((ls) => ls.map((l) => l.querySelector('td')?.textContent ?? ''));

  // A checkbox is named by the label around it: found here by its field name.
  async function tabAteCampo(p: Page, nome: string) {
    for (let i = 0; i < 80; i++) {
      if (await p.evaluate((n) => (document.activeElement as HTMLInputElement | null)?.name === n, nome)) return;
      await p.keyboard.press('Tab');
    }
    throw new Error(`o foco não chegou ao campo ${nome}`);
  }

  async function abrir(): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: HOJE });
    await chamar('salvar_empresa', EMPRESA);
    await chamar('cadastrar_cliente', dadosDeCliente(`${LONGO} Primeira`, '2025-03-05', { valor: 30 }));
    await chamar('cadastrar_cliente', dadosDeCliente(`${LONGO} Sem Número`, '2025-03-12', { telefone: '', valor: 45 }));
    await chamar('cadastrar_cliente', dadosDeCliente('Caio Impossível', '2025-03-20', { telefone: '(11) 0405-9218', valor: 60 }));
    await chamar('cadastrar_cliente', dadosDeCliente('Duda Cara', '2025-04-02', { valor: 120 }));
    const p = await sessao.abrir(vencora, JANELA_MINIMA);
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await expect.poll(() => linhas(p).count()).toBe(4);
    return p;
  }

  it('filtra pelo teclado, salva o filtro, aplica de novo e exporta a lista como está', async () => {
    const p = await abrir();
    await tabAte(p, 'Mais filtros');
    await p.keyboard.press('Enter');
    await tabAteCampo(p, 'telefone_suspeito');
    await p.keyboard.press('Space');
    await expect.poll(() => nomesNaLista(p)).toEqual([expect.stringContaining('Caio Impossível')]);
    await p.getByRole('button', { name: 'Mais filtros (1)' }).waitFor();

    // A fee range on top: "Valor de" 50 keeps Caio; "até" 55 leaves nobody, and while it
    // reads 5 (below the start) the panel says so and the list stays as it was, no error.
    await tabAte(p, 'Valor de', 'Shift+Tab');
    await p.keyboard.type('50');
    await p.keyboard.press('Tab');
    await expect.poll(() => nomesNaLista(p)).toEqual([expect.stringContaining('Caio Impossível')]);
    await p.keyboard.type('5');
    await p.getByRole('status').filter({ hasText: 'O valor mínimo é maior que o máximo.' }).waitFor();
    await p.keyboard.type('5');
    await expect.poll(() => linhas(p).count()).toBe(0);
    expect(await p.locator('[data-tipo=erro]').count()).toBe(0);
    await tabAte(p, 'Valor até', 'Shift+Tab');
    await p.keyboard.press('Control+A');
    await p.keyboard.press('Backspace');
    await p.keyboard.press('Tab');
    await expect.poll(() => nomesNaLista(p)).toEqual([expect.stringContaining('Caio Impossível')]);
    await salvarTela(p, 'filtros-mais-1100');

    await tabAte(p, 'Salvar filtros', 'Shift+Tab');
    await p.keyboard.press('Enter');
    const dialogo = p.getByRole('dialog');
    await dialogo.waitFor();
    await p.keyboard.type('Ligar: número errado');
    await p.keyboard.press('Enter');
    await p.locator('[data-tipo]', { hasText: 'Filtro "Ligar: número errado" salvo em Meus filtros.' }).waitFor();
    await dialogo.waitFor({ state: 'detached' });

    // Cleared, the whole list again; the saved view brings both filters back in one pick.
    await tabAte(p, 'Limpar estes filtros');
    await p.keyboard.press('Enter');
    await expect.poll(() => linhas(p).count()).toBe(4);
    await p.getByRole('button', { name: 'Mais filtros', exact: true }).waitFor();
    await tabAte(p, 'Meus filtros');
    await p.keyboard.press('ArrowDown');
    await expect.poll(() => nomesNaLista(p)).toEqual([expect.stringContaining('Caio Impossível')]);
    await p.getByRole('button', { name: 'Mais filtros (2)' }).waitFor();

    // The export of the list as it stands holds only what is shown.
    const destino = path.join(sessao.pasta(), 'filtrados.csv');
    await chamar('teste_responder_dialogo', { caminho: destino });
    await tabAte(p, 'Planilha desta lista', 'Shift+Tab');
    await p.keyboard.press('Enter');
    await p.locator('[data-tipo]', { hasText: '1 cliente(s) exportado(s).' }).waitFor();
    const csv = readFileSync(destino, 'utf8');
    expect(csv).toContain('Caio Impossível');
    expect(csv).not.toContain(LONGO);
    expect(await focado(p)).toBe('Planilha desta lista');
  });

  it('um filtro salvo ilegível não quebra a lista e Configurações renomeia e apaga', async () => {
    const p = await abrir();
    configuracaoNoArquivo(vencora!, 'meus_filtros', '[{"nome": "Sem telefone", "escolhas": {"sem_telefone": true}}, 7, "x"');
    await p.reload();
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await expect.poll(() => linhas(p).count()).toBe(4);
    // Unreadable as a whole: no view is offered, the list is whole.
    expect(await p.getByRole('combobox', { name: 'Meus filtros' }).count()).toBe(0);

    configuracaoNoArquivo(vencora!, 'meus_filtros', '[{"nome": "Sem telefone", "escolhas": {"sem_telefone": true}}, 7]');
    await p.locator('aside').getByRole('button', { name: 'Configurações' }).click();
    const secao = p.getByRole('region', { name: 'Meus filtros' });
    await secao.getByText('Sem telefone').waitFor();
    await secao.getByRole('button', { name: 'Renomear Sem telefone' }).focus();
    await p.keyboard.press('Enter');
    await p.keyboard.press('Control+A');
    await p.keyboard.type(`${NOVO_NOME}`);
    await p.keyboard.press('Enter');
    await secao.getByText(`${NOVO_NOME}`).waitFor();
    await salvarTela(p, 'filtros-configuracoes-1100');
    await secao.getByRole('button', { name: `Apagar ${NOVO_NOME}` }).focus();
    await p.keyboard.press('Enter');
    await p.getByRole('dialog').getByRole('button', { name: 'Apagar' }).focus();
    await p.keyboard.press('Enter');
    // With no view left the section goes, as Settings was before any.
    await secao.waitFor({ state: 'detached' });
    expect((await chamar<{ filtros: unknown[] }>('meus_filtros')).filtros).toEqual([]);
  });
});
