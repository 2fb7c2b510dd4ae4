// axe-core on every page and every dialog, at the restored window's size and at the
// smallest: any violation, of any impact, fails the test with the view and the rule.
import { describe, expect, it } from 'vitest';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { EMPRESA, JANELA, JANELA_MINIMA, RAIZ, dadosDeCliente, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const AXE = readFileSync(path.join(RAIZ, 'ui/node_modules/axe-core/axe.min.js'), 'utf8');
const HOJE = '2025-03-10';

interface Violacao {
  id: string;
  alvos: string[];
}

async function verificar(p: Page): Promise<Violacao[]> {
  if (!(await p.evaluate(() => 'axe' in window))) await p.evaluate(AXE);
  return p.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (c: unknown, o: unknown) => Promise<{ violations: { id: string; nodes: { target: string[] }[] }[] }> } }).axe;
    const r = await axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => ({ id: v.id, alvos: v.nodes.map((n) => n.target.join(' ')) }));
  });
}

// A business with a plan, a supplier, a Pix key and clients in every state.
async function povoar(v: Instancia) {
  await v.chamar('salvar_empresa', { ...EMPRESA, pix: 'loja@exemplo.com.br', cidade: 'Maringá', estado: 'PR' });
  const fornecedor = (await v.chamar<{ id: number }>('criar_fornecedor', { nome: 'Servidor A', custo: 10 })).id;
  const plano = (
    await v.chamar<{ id: number }>('criar_plano', {
      nome: 'Mensal', valor: 35, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: fornecedor, descricao: '',
    })
  ).id;
  const ana = (await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente('Ana Lima', '2025-02-05', { plano_id: plano, fornecedor_id: fornecedor }))).id;
  await v.chamar('cadastrar_cliente', dadosDeCliente('Bruno Reis', '2025-03-12', { telefone: '' }));
  const carla = (await v.chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente('Carla Dias', '2025-04-01'))).id;
  await v.chamar('pausar_cliente', { id: carla });
  // Paid this month, and overdue again since the 5th.
  await v.chamar('registrar_renovacao', { cliente: ana, data: '2025-03-01', vencimentoNovo: '2025-03-05', valor: 35, custo: 10, forma: 'pix' });
}

describe('acessibilidade', () => {
  const sessao = sessaoDeTeste();

  it('nenhuma violação do axe em página nem janela, nos dois tamanhos', async () => {
    const v = await sessao.iniciar({ hoje: HOJE });
    await povoar(v);
    const achados: string[] = [];
    // VENCORA_AXE_RELATORIO=<arquivo> keeps what was found so far, one line each.
    const anotar = (x: string) => {
      achados.push(x);
      if (process.env.VENCORA_AXE_RELATORIO) writeFileSync(process.env.VENCORA_AXE_RELATORIO, achados.join('\n') + '\n');
    };
    // A sheet to import and a backup to restore, for their dialogs.
    const pasta = sessao.pasta();
    const planilha = path.join(pasta, 'clientes.csv');
    writeFileSync(planilha, 'Nome;Telefone;Vencimento\r\nDiego;44999990001;15/04/2025\r\nEva;;31/02/2025\r\n');
    const extrato = path.join(pasta, 'extrato.csv');
    writeFileSync(
      extrato,
      'Data,Valor,Identificador,Descrição\n2025-03-05,35.00,a1,Transferência recebida pelo Pix - ANA LIMA - •••.425.936-•• - BANCO\n' +
        '2025-03-06,-10.00,a2,Transferência enviada pelo Pix - LOJA - •••.111.222-•• - BANCO\n',
    );
    const backup = path.join(pasta, 'antigo.db');
    await v.chamar('teste_responder_dialogo', { caminho: backup });
    await v.chamar('fazer_backup');

    for (const { largura, altura } of [JANELA, JANELA_MINIMA]) {
      const p = await sessao.abrir(v, { largura, altura });
      const tamanho = `${largura}×${altura}`;
      const conferir = async (tela: string) => {
        for (const x of await verificar(p)) anotar(`${tamanho} ${tela}: ${x.id} em ${x.alvos.join(' | ')}`);
        await salvarTela(p, `axe-${largura}x${altura}-${tela}`);
      };
      const ir = async (item: string, pronto: () => Promise<unknown>) => {
        await p.locator('aside').getByRole('button', { name: item, exact: true }).click();
        await pronto();
      };
      const conteudo = p.locator('#conteudo');
      const dialogo = (titulo: string | RegExp) =>
        p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo }) });
      // Opens a dialog, checks it, and closes it with Escape.
      const janela = async (tela: string, abrir: () => Promise<unknown>, titulo: string | RegExp, pronto?: (d: Locator) => Promise<unknown>) => {
        await abrir();
        const d = dialogo(titulo);
        await d.waitFor();
        await pronto?.(d);
        await conferir(tela);
        await p.keyboard.press('Escape');
        await d.waitFor({ state: 'detached' });
      };

      await p.locator('[data-cartoes]').waitFor();
      // The greeting comes with the summary.
      await expect.poll(() => conteudo.locator('h1').textContent()).toMatch(/!$/);
      await conferir('painel');

      await ir('Clientes', () => conteudo.locator('tr[data-cliente]').first().waitFor());
      await conferir('clientes');
      const linhaAna = conteudo.locator('tr[data-cliente]', { hasText: 'Ana Lima' });
      await linhaAna.getByRole('button', { name: 'Mais opções' }).click();
      await p.getByRole('menu').waitFor();
      await conferir('clientes-menu');
      await p.keyboard.press('Escape');
      // The name's cell opens the client's panel.
      const nomeAna = linhaAna.locator('td').first();
      await janela('cliente-painel', () => nomeAna.click(), 'Ana Lima', (d) =>
        d.getByText('Histórico de pagamentos').waitFor(),
      );
      await janela('cliente-formulario', () => conteudo.getByRole('button', { name: 'Novo cliente' }).click(), 'Novo cliente', (d) =>
        d.locator('select[name=plano_id] option').nth(1).waitFor({ state: 'attached' }),
      );
      await janela('cliente-renovacao', () => linhaAna.getByRole('button', { name: 'Renovar' }).click(), 'Confirmar renovação', (d) =>
        d.locator('input[name=vencimentoNovo]').waitFor(),
      );
      await janela(
        'cliente-reativacao',
        async () => {
          await conteudo.locator('[data-filtro="todos"]').click();
          await conteudo.locator('tr[data-cliente]', { hasText: 'Carla Dias' }).getByRole('button', { name: 'Reativar' }).click();
        },
        'Reativar Carla Dias',
      );
      await janela(
        'cliente-pausar',
        async () => {
          await linhaAna.getByRole('button', { name: 'Mais opções' }).click();
          await p.getByRole('menuitem', { name: 'Pausar' }).click();
        },
        'Pausar Ana Lima',
      );
      await janela(
        'cliente-pix',
        async () => {
          await nomeAna.click();
          await dialogo('Ana Lima').getByRole('button', { name: 'Pix', exact: true }).click();
        },
        'Pix de Ana Lima',
        (d) => d.locator('svg, img').first().waitFor(),
      );
      await p.keyboard.press('Escape');
      await dialogo('Ana Lima').waitFor({ state: 'detached' });
      await v.chamar('teste_responder_dialogo', { caminho: planilha });
      await janela('importar', () => conteudo.getByRole('button', { name: 'Importar planilha' }).click(), 'Importar clientes da planilha', (d) =>
        d.locator('[data-importacao]').waitFor(),
      );

      await ir('Cobranças', () => conteudo.locator('tbody tr').first().waitFor());
      await conferir('cobrancas');
      await janela('fila-de-avisos', () => conteudo.getByRole('button', { name: 'Iniciar fila de avisos' }).click(), /^Aviso 1 de/);
      await v.chamar('teste_responder_dialogo', { caminho: extrato });
      await janela('conciliar-extrato', () => conteudo.getByRole('button', { name: 'Conciliar extrato' }).click(), 'Conciliar extrato', (d) =>
        d.locator('[data-grupo]').first().waitFor(),
      );
      await janela('extratos-importados', () => conteudo.getByRole('button', { name: 'Extratos importados' }).click(), 'Extratos importados', (d) =>
        d.getByText('Nenhum extrato conciliado ainda.').waitFor(),
      );

      await ir('Planos', () => conteudo.locator('tr[data-plano]').first().waitFor());
      await conferir('planos');
      await janela('plano-formulario', () => conteudo.getByRole('button', { name: 'Novo plano' }).click(), 'Novo plano');

      await ir('Fornecedores', () => conteudo.locator('tr[data-fornecedor]').first().waitFor());
      await conferir('fornecedores');
      await janela('fornecedor-formulario', () => conteudo.getByRole('button', { name: 'Novo fornecedor' }).click(), 'Novo fornecedor');

      await ir('Faturamento', () => conteudo.locator('[data-renovacoes] tbody tr').first().waitFor());
      await conferir('faturamento');
      await ir('Mensagens', () => expect.poll(() => conteudo.locator('textarea').inputValue()).not.toBe(''));
      await conferir('mensagens');
      await ir('Configurações', () => p.getByText('diagnostico.log').waitFor());
      await conferir('configuracoes');
      await v.chamar('teste_responder_dialogo', { caminho: backup });
      await janela('restaurar', () => conteudo.getByRole('button', { name: 'Restaurar backup' }).click(), 'Restaurar backup');
    }

    // The screens before the shell: first run, the lock and the recovery.
    const novo = await sessao.iniciar({ hoje: HOJE });
    // A password locks the next start: set on one run, the page opens on the next.
    const dados = path.join(sessao.pasta('vencora-axe-'), 'dados');
    const preparo = await sessao.iniciar({ hoje: HOJE, dados });
    await preparo.chamar('salvar_empresa', EMPRESA);
    await preparo.chamar('definir_senha', { senha: 'segredo123', confirmacao: 'segredo123' });
    await preparo.parar();
    const trancado = await sessao.iniciar({ hoje: HOJE, dados });
    for (const { largura, altura } of [JANELA, JANELA_MINIMA]) {
      const tamanho = `${largura}×${altura}`;
      const p = await sessao.abrir(novo, { largura, altura });
      await p.locator('form input').first().waitFor();
      for (const x of await verificar(p)) anotar(`${tamanho} primeiro-uso: ${x.id} em ${x.alvos.join(' | ')}`);
      await salvarTela(p, `axe-${largura}x${altura}-primeiro-uso`);
      const q = await sessao.abrir(trancado, { largura, altura });
      await q.locator('input[type=password]').waitFor();
      for (const x of await verificar(q)) anotar(`${tamanho} senha: ${x.id} em ${x.alvos.join(' | ')}`);
      await salvarTela(q, `axe-${largura}x${altura}-senha`);
      await q.getByRole('button', { name: 'Esqueci minha senha' }).click();
      await q.locator('input').first().waitFor();
      for (const x of await verificar(q)) anotar(`${tamanho} recuperacao: ${x.id} em ${x.alvos.join(' | ')}`);
    }

    expect(achados).toEqual([]);
  });
});
