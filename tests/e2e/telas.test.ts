// Every page, and the client dialogs, at the restored window's size and at the
// smallest the window allows, with the data of a business that has grown: names of
// 80+ characters with accents and emoji, amounts of 12 digits, more than 100 rows,
// collections with the reminder schedule, fees and promises on.
// Fails on a page, card, table or dialog that runs wider than its box, a cut text
// without its whole text in a tooltip, an amount cut at all, and a placeholder its box cuts. A screenshot
// of every state is kept for a person to look at, in $VENCORA_TELAS or build/telas.
import { describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { JANELA, JANELA_MINIMA, RAIZ, empresa, sessaoDeTeste, type Instancia } from './servidor';

const HOJE = '2025-03-10';
const PASTA = process.env.VENCORA_TELAS ?? path.join(RAIZ, 'build/telas');
const CLIENTES = 120;

const NOME = (i: number) =>
  `Conceição Aparecida de Assunção Gonçalves Albuquerque Magalhães nº${String(i).padStart(3, '0')} 🎉📺 Ltda`;
const PLANO = 'Plano Família Premium com Acentuação, Emoji 🎬 e Descrição Muito Longa para Testar a Tela';
const FORNECEDOR = ('Distribuidora Nacional de Serviços Digitais São João 🚀 ' as string).repeat(4).slice(0, 200);
const OBSERVACAO = 'Usuário joão.magalhães@exemplo.com.br, senha no caderno, combinado pagar no dia 5 🙏 '.repeat(3);

// Days from HOJE, as AAAA-MM-DD.
function dia(n: number): string {
  const d = new Date(`${HOJE}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + n);
  return d.toISOString().slice(0, 10);
}

// Many clients, plans and suppliers with long names, a client with years of payments,
// renewals this month; then amounts no form accepts, straight into the file.
async function povoar(v: Instancia): Promise<number> {
  const chamar = <T = { id: number }>(op: string, a: Record<string, unknown>) => v.chamar<T>(op, a);
  await chamar(
    'salvar_empresa',
    empresa({
      nome: 'Assinaturas & Serviços Digitais da Conceição — Atendimento 24h 📺 São João del-Rei',
      pix: 'conceicao.magalhaes@assinaturas-e-servicos-digitais.com.br',
      cidade: 'São João del-Rei',
      estado: 'MG',
    }),
  );
  const longo = (await chamar('criar_fornecedor', { nome: FORNECEDOR, custo: 999999.99, contato: OBSERVACAO, observacao: OBSERVACAO })).id;
  const curto = (await chamar('criar_fornecedor', { nome: 'Servidor B', custo: 10 })).id;
  const plano = (
    await chamar('criar_plano', { nome: PLANO, valor: 999999.99, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: longo, descricao: OBSERVACAO })
  ).id;
  const mensal = (await chamar('criar_plano', { nome: 'Mensal', valor: 35, ciclo_tipo: 'mensal', ciclo_qtd: 1, fornecedor_id: curto })).id;
  const ids: number[] = [];
  for (let i = 0; i < CLIENTES; i++) {
    ids.push(
      (
        await chamar('cadastrar_cliente', {
          nome: NOME(i),
          telefone: `(44) 9${String(8000 + i)}-${String(1000 + i)}`,
          email: `conceicao.magalhaes.${i}@assinaturas-e-servicos-digitais.com.br`,
          cpf_cnpj: '',
          plano_id: i % 2 ? plano : mensal,
          fornecedor_id: i % 3 ? longo : curto,
          valor: 999999.99,
          custo: 123456.78,
          ciclo_tipo: 'mensal',
          ciclo_qtd: 1,
          vencimento: dia((i % 45) - 15),
          observacao: OBSERVACAO,
        })
      ).id,
    );
  }
  // Years of monthly payments for the first client; one renewal this month for many others.
  for (let m = 0; m < 30; m++) {
    const antes = dia(-900 + 30 * m);
    await chamar('registrar_renovacao', {
      cliente: ids[0], data: antes, vencimentoNovo: dia(-870 + 30 * m), valor: 999999.99, custo: 123456.78, forma: 'pix',
    });
  }
  for (let i = 1; i < 80; i++) {
    await chamar('registrar_renovacao', {
      cliente: ids[i], data: dia(-(i % 9)), vencimentoNovo: dia(20 + (i % 10)), valor: 999999.99, custo: 123456.78,
      forma: i % 2 ? 'pix' : 'cartao_credito', observacao: OBSERVACAO,
    });
  }
  for (const i of [100, 101, 102]) await chamar('pausar_cliente', { id: ids[i] });
  for (const i of [103, 104]) await chamar('cancelar_cliente', { id: ids[i] });
  // Collections as a professional runs them: the schedule, both fees at their caps, and
  // a long history of reminders for the first client.
  for (const [chave, valor] of [['regua_ativa', '1'], ['multa_percentual', '2'], ['juros_mensal_percentual', '1'], ['tolerancia_dias', '3']])
    await chamar('gravar_configuracao', { chave, valor });
  for (let i = 0; i < 12; i++) await chamar('enviar_aviso', { id: ids[0] });
  return ids[0];
}

// The largest amounts a row may hold; the totals they add up to stay under R$ 1 bilhão.
const SQL_GRANDES = `
  UPDATE clientes SET valor = 1000000.00, custo = 999999.99 WHERE id % 4 = 0;
  UPDATE pagamentos SET valor = 1000000.00, custo = 999999.99;
  UPDATE planos SET valor = 1000000.00;
  UPDATE fornecedores SET custo = 999999.99;
  UPDATE clientes SET promessa_pagamento = '2025-03-05' WHERE id % 7 = 1;
  UPDATE clientes SET promessa_pagamento = '2025-05-09' WHERE id % 7 = 2;
`;

// Runs in the page: what runs wider than its box, and what is cut without a tooltip.
function problemasDaTela(): string[] {
  const r: string[] = [];
  const nome = (el: Element) => {
    const classes = typeof el.className === 'string' ? el.className.trim().split(/\s+/).slice(0, 4).join('.') : '';
    const texto = (el.textContent ?? '').trim().slice(0, 40);
    return `<${el.tagName.toLowerCase()}${classes ? '.' + classes : ''}> "${texto}"`;
  };
  const raiz = document.scrollingElement!;
  if (raiz.scrollWidth > raiz.clientWidth) r.push(`a página rola na horizontal (${raiz.scrollWidth} > ${raiz.clientWidth})`);
  for (const el of Array.from(document.querySelectorAll<HTMLElement>('body *'))) {
    if (['INPUT', 'SELECT', 'TEXTAREA', 'OPTION'].includes(el.tagName) || el.clientWidth <= 1) continue;
    const e = getComputedStyle(el);
    if (el.scrollWidth <= el.clientWidth + 1) continue;
    if (e.textOverflow === 'ellipsis' && e.overflowX !== 'visible') {
      // An amount is never cut, tooltip or not.
      if (/R\$/.test(el.textContent ?? '')) {
        r.push(`${nome(el)} valor cortado`);
        continue;
      }
      const dica = el.closest('[title]')?.getAttribute('title') ?? '';
      if (!dica.includes((el.textContent ?? '').trim())) r.push(`${nome(el)} cortado sem o texto inteiro na dica`);
      continue;
    }
    const caixa = el.matches('.cartao, table, [role=dialog], #conteudo') || e.overflowX !== 'visible';
    if (caixa) r.push(`${nome(el)} transborda (${el.scrollWidth} > ${el.clientWidth})`);
  }
  for (const t of Array.from(document.querySelectorAll('table'))) {
    const dono = t.parentElement?.closest('.cartao, [role=dialog]');
    if (dono && t.getBoundingClientRect().right > dono.getBoundingClientRect().right + 1)
      r.push(`${nome(t)} passa da borda do seu cartão`);
  }
  for (const d of Array.from(document.querySelectorAll('[role=dialog]'))) {
    const q = d.getBoundingClientRect();
    if (q.bottom > window.innerHeight + 1 || q.right > window.innerWidth + 1 || q.top < -1)
      r.push(`${nome(d)} não cabe na janela (${Math.round(q.right)} × ${Math.round(q.bottom)})`);
  }
  const regua = document.createElement('canvas').getContext('2d')!;
  for (const i of Array.from(document.querySelectorAll<HTMLInputElement>('input[placeholder]'))) {
    if (i.offsetParent === null || i.value !== '') continue;
    const e = getComputedStyle(i);
    regua.font = `${e.fontWeight} ${e.fontSize} ${e.fontFamily}`;
    const util = i.clientWidth - parseFloat(e.paddingLeft) - parseFloat(e.paddingRight);
    if (regua.measureText(i.placeholder).width > util + 1) r.push(`o texto de ajuda "${i.placeholder}" não cabe na caixa`);
  }
  for (const s of Array.from(document.querySelectorAll<HTMLSelectElement>('select'))) {
    const texto = s.selectedOptions[0]?.textContent ?? '';
    if (s.offsetParent === null || texto === '' || (s.title ?? '').includes(texto)) continue;
    const e = getComputedStyle(s);
    regua.font = `${e.fontWeight} ${e.fontSize} ${e.fontFamily}`;
    // The arrow takes the right padding's room.
    const util = s.clientWidth - parseFloat(e.paddingLeft) - parseFloat(e.paddingRight);
    if (regua.measureText(texto).width > util + 1) r.push(`a opção "${texto}" não cabe na caixa nem está na dica`);
  }
  return r;
}

describe('telas com dados de verdade', () => {
  const sessao = sessaoDeTeste();

  it('nenhuma página transborda em 1366 × 820 nem em 1100 × 680', async () => {
    const dados = path.join(sessao.pasta('vencora-telas-'), 'dados');
    const preparo = await sessao.iniciar({ hoje: HOJE, dados });
    const primeiro = await povoar(preparo);
    await preparo.parar();
    execFileSync('sqlite3', [path.join(dados, 'vencora.db'), SQL_GRANDES]);
    const v = await sessao.iniciar({ hoje: HOJE, dados });
    mkdirSync(PASTA, { recursive: true });

    const problemas = new Set<string>();
    for (const { largura, altura } of [JANELA, JANELA_MINIMA]) {
      const p = await sessao.abrir(v, { largura, altura });
      const conferir = async (tela: string) => {
        for (const x of await p.evaluate(problemasDaTela)) problemas.add(`${largura}×${altura} ${tela}: ${x}`);
        await p.screenshot({ path: path.join(PASTA, `${largura}x${altura}-${tela}.png`) });
      };
      const ir = async (item: string, pronto: () => Promise<unknown>) => {
        await p.locator('aside').getByRole('button', { name: item, exact: true }).click();
        await pronto();
      };
      const linhas = () => p.locator('#conteudo tbody tr').first().waitFor();

      await p.locator('[data-cartoes]').waitFor();
      await p.getByText('cliente(s) vencido(s)').waitFor();
      await p.getByText('Avisos de hoje').waitFor();
      await conferir('painel');
      // The cards' labels are read whole ("Receita recorrente (30 dias)"), wrapping if they must.
      const rotulosCortados = await p.locator('#conteudo [data-rotulo-cartao]').evaluateAll((els) =>
        els.filter((e) => e.scrollHeight > e.clientHeight + 1 || e.scrollWidth > e.clientWidth + 1).map((e) => e.textContent),
      );
      for (const r of rotulosCortados) problemas.add(`${largura}×${altura} painel: rótulo cortado "${r}"`);

      await ir('Clientes', () => p.locator('#conteudo tr[data-cliente]').first().waitFor());
      await conferir('clientes');
      if (largura === JANELA_MINIMA.largura) {
        // In the smallest window: 8 whole rows in sight, and 24 letters of a name before its "…".
        const medida = await p.evaluate(() => {
          const caixa = document.getElementById('conteudo')!.getBoundingClientRect();
          const linhas = Array.from(document.querySelectorAll('#conteudo tr[data-cliente]')).filter((tr) => {
            const q = tr.getBoundingClientRect();
            return q.top >= caixa.top && q.bottom <= caixa.bottom + 0.5;
          });
          const botao = linhas[0].querySelector('td button') as HTMLElement;
          const trecho = document.createRange();
          trecho.setStart(botao.firstChild!, 0);
          trecho.setEnd(botao.firstChild!, 24);
          return { linhas: linhas.length, letras24: trecho.getBoundingClientRect().width <= botao.clientWidth };
        });
        console.log(`linhas de clientes à vista em ${largura}×${altura}: ${medida.linhas}`);
        if (medida.linhas < 8) problemas.add(`${largura}×${altura} clientes: só ${medida.linhas} linhas à vista`);
        if (!medida.letras24) problemas.add(`${largura}×${altura} clientes: o nome é cortado antes de 24 letras`);
      }
      await p.locator('[data-filtro="todos"]').click();
      await p.locator('[data-filtro="todos"][aria-pressed=true]').waitFor();
      // Rows are drawn as they come near the screen: scrolled down to the second part, then back.
      await expect
        .poll(async () => {
          await p.evaluate(() => document.getElementById('conteudo')!.scrollTo(0, 1e6));
          return p.locator('#conteudo tr[data-cliente]').count();
        })
        .toBeGreaterThan(100);
      await p.evaluate(() => document.getElementById('conteudo')!.scrollTo(0, 0));
      await conferir('clientes-todos');

      await p.locator('#conteudo').getByRole('button', { name: 'Novo cliente' }).click();
      const formulario = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Novo cliente' }) });
      await formulario.locator('select[name=plano_id] option').nth(2).waitFor({ state: 'attached' });
      await formulario.locator('select[name=plano_id]').selectOption({ index: 1 });
      await formulario.locator('select[name=fornecedor_id]').selectOption({ index: 1 });
      // The buttons stay in sight without scrolling.
      await expect.poll(() => formulario.getByRole('button', { name: 'Cadastrar cliente' }).isVisible()).toBe(true);
      await expect
        .poll(() =>
          formulario
            .getByRole('button', { name: 'Cadastrar cliente' })
            .evaluate((b) => b.getBoundingClientRect().bottom <= window.innerHeight),
        )
        .toBe(true);
      await conferir('cliente-formulario');
      await formulario.getByRole('button', { name: 'Cancelar' }).click();
      await formulario.waitFor({ state: 'detached' });

      await p.getByPlaceholder('Buscar por nome, telefone, e-mail ou observação').fill('nº000');
      await p.locator(`#conteudo tr[data-cliente="${primeiro}"]`).click();
      const painel = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: NOME(0) }) });
      await painel.getByText('Histórico de pagamentos').waitFor();
      // The payments' table, not the reminders' one below it.
      const pagamentos = painel.locator('table:not([data-avisos-enviados]) tbody tr');
      await expect.poll(() => pagamentos.count()).toBe(30);
      // The period stays on one line.
      await expect
        .poll(() =>
          pagamentos.locator('td:nth-child(2)').evaluateAll((tds) =>
            tds.filter((td) => {
              const trecho = document.createRange();
              trecho.selectNodeContents(td);
              return new Set(Array.from(trecho.getClientRects(), (q) => Math.round(q.top))).size > 1;
            }).length,
          ),
        )
        .toBe(0);
      await conferir('cliente-painel');
      const avisos = painel.getByRole('region', { name: 'Avisos enviados' });
      await avisos.scrollIntoViewIfNeeded();
      await avisos.getByRole('button', { name: 'Ver texto' }).first().click();
      await avisos.getByRole('button', { name: 'Ocultar texto' }).waitFor();
      await conferir('cliente-painel-avisos');
      await painel.getByRole('button', { name: 'Renovar' }).click();
      const renovacao = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: 'Confirmar renovação' }) });
      await renovacao.locator('input[name=vencimentoNovo]').waitFor();
      await conferir('cliente-renovacao');
      await renovacao.getByRole('button', { name: 'Cancelar' }).click();
      await renovacao.waitFor({ state: 'detached' });

      await ir('Cobranças', linhas);
      await conferir('cobrancas');
      await p.locator('#conteudo').getByRole('button', { name: 'Iniciar fila de avisos' }).click();
      const fila = p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: /^Aviso 1 de/ }) });
      await fila.getByRole('button', { name: 'Prometeu pagar em…' }).waitFor();
      await conferir('cobrancas-fila');
      await p.keyboard.press('Escape');
      await fila.waitFor({ state: 'detached' });
      await ir('Planos', () => p.locator('tr[data-plano]').first().waitFor());
      await conferir('planos');
      await ir('Fornecedores', () => p.locator('tr[data-fornecedor]').first().waitFor());
      await conferir('fornecedores');
      await ir('Faturamento', () => p.locator('[data-renovacoes] tbody tr').first().waitFor());
      await conferir('faturamento');
      await ir('Mensagens', () => expect.poll(() => p.locator('#conteudo textarea').inputValue()).not.toBe(''));
      await conferir('mensagens');
      await ir('Configurações', () => p.getByText('diagnostico.log').waitFor());
      await conferir('configuracoes');
      // The business's city is read whole in its box ("São João del-Rei").
      const cidade = p.locator('#conteudo input[name="cidade"]');
      await expect.poll(() => cidade.inputValue()).toBe('São João del-Rei');
      const cabe = await cidade.evaluate((e: HTMLInputElement) => {
        const estilo = getComputedStyle(e);
        const regua = document.createElement('canvas').getContext('2d')!;
        regua.font = `${estilo.fontWeight} ${estilo.fontSize} ${estilo.fontFamily}`;
        const util = e.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
        return regua.measureText(e.value).width <= util + 1;
      });
      if (!cabe) problemas.add(`${largura}×${altura} configuracoes: a cidade não cabe na caixa`);
      const cobranca = p.getByRole('group', { name: 'Cobrança' });
      await cobranca.scrollIntoViewIfNeeded();
      await cobranca.locator('input[name="regua_etapas"]').waitFor();
      await conferir('configuracoes-cobranca');
    }
    expect([...problemas]).toEqual([]);
  });
});
