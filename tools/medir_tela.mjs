#!/usr/bin/env node
// Keystroke to painted rows on the client list, in Chromium against `vencora --servidor`
// on a data folder made by scripts/medir.sh. Run by hand only:
//   node tools/medir_tela.mjs --dados ~/.cache/vencora-medicao/10000 [--vencora build/vencora ...]
//        [--repeticoes 7] [--intervalo 0] [--rastro pasta]
// For each prefix of "maria" typed into the search box: the time from the key's arrival (the
// keydown event's time stamp) to the end of the first frame that paints the rows of that
// prefix's answer; medians, and the worst prefix of each repetition. Beside it, in the same page
// and turn, the floor: a plain box that asks the core for the same answer at every input and
// writes the same number of rows as one string of HTML, no framework (what the browser, the
// bridge and the core cost); the page's own work is what it takes beyond that.
// --intervalo 0 (default) presses each key once the previous answer is painted and the page
// is at rest. --intervalo N types a key every N ms whatever is on screen, as a person does: an
// answer a newer keystroke overtook may never be painted ("—"), and an answer painted after a
// newer one is counted as a stale paint (it must never happen).
// Several --vencora programs are measured in turns (one repetition each per round) on the
// same data, so that they share the machine's load; the first is the one the others are
// compared with. The data folder holds one program at a time: each turn starts and stops its own.
// --rastro PASTA keeps a Chromium performance trace of each timed pass there (open it in the
// browser's performance panel).
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

const raiz = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const { chromium } = createRequire(path.join(raiz, 'ui', 'package.json'))('playwright-core');

const arg = (nome, padrao) => {
  const i = process.argv.indexOf('--' + nome);
  return i > 0 ? process.argv[i + 1] : padrao;
};
const programas = process.argv.flatMap((a, i) => (a === '--vencora' ? [process.argv[i + 1]] : []));
if (programas.length === 0) programas.push(path.join(raiz, 'build', 'vencora'));
const dados = arg('dados');
const repeticoes = Number(arg('repeticoes', '7'));
const intervalo = Number(arg('intervalo', '0'));
const rastro = arg('rastro');
if (!dados) {
  console.error(
    'uso: node tools/medir_tela.mjs --dados PASTA [--vencora build/vencora ...] [--repeticoes 7] [--intervalo MS] [--rastro PASTA]',
  );
  process.exit(2);
}
if (rastro) mkdirSync(rastro, { recursive: true });
const PALAVRA = 'maria';
const prefixos = [...PALAVRA].map((_, i) => PALAVRA.slice(0, i + 1));

const navegador = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  headless: true,
});

// Runs in the page: watches a search box and its rows, and notes for each prefix typed
// the time from its keydown to the end of the frame that first shows its answer.
function observar({ respostas, sel }) {
  const campo = document.querySelector(sel.campo);
  const m = { pintado: {}, fora_de_ordem: [] };
  const inicio = {};
  let tecla = 0;
  let ultimoPintado = -1;
  const ordem = Object.keys(respostas);
  campo.addEventListener('keydown', (e) => (tecla = e.timeStamp), true);
  campo.addEventListener('input', () => (inicio[campo.value] = tecla || performance.now()), true);
  // The footer's count and the rows drawn say which answer is on screen; of the prefixes
  // typed so far, the newest one with that answer.
  const mostrado = () => {
    const rodape = document.querySelector(sel.rodape)?.textContent ?? '';
    const linhas = [...document.querySelectorAll(sel.linhas)].map((t) => t.dataset.cliente);
    if (linhas.length === 0) return null;
    for (let i = ordem.length - 1; i >= 0; i--) {
      const p = ordem[i];
      const r = respostas[p];
      if (inicio[p] == null || !rodape.startsWith(`${r.quantidade} cliente(s)`)) continue;
      if (linhas.every((id, j) => j >= r.ids.length || id === r.ids[j])) return p;
    }
    return null;
  };
  const observador = new MutationObserver(() => {
    const p = mostrado();
    if (p == null || p in m.pintado) return;
    const i = ordem.indexOf(p);
    if (i < ultimoPintado) m.fora_de_ordem.push(p);
    ultimoPintado = Math.max(ultimoPintado, i);
    m.pintado[p] = null;
    // A frame's style, layout and paint run after its animation-frame callbacks: the time is
    // read in the task that follows them.
    requestAnimationFrame(() => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => (m.pintado[p] = performance.now() - inicio[p]);
      canal.port2.postMessage(0);
    });
  });
  observador.observe(document.querySelector(sel.raiz), { childList: true, subtree: true, characterData: true });
  window.__medida = m;
  window.__pararMedida = () => observador.disconnect();
}

// Runs in the page: the floor. A plain box over the page that, at every input, asks the core
// for the same answer and writes its first `n` rows (the texts the table shows) and the count
// as one string of HTML, with no framework; only the newest request is shown.
function montarChao(n) {
  const caixa = document.createElement('div');
  caixa.id = 'chao';
  caixa.style.cssText = 'position:fixed;inset:0;z-index:99999;overflow:auto;background:#fff;font:14px sans-serif';
  caixa.innerHTML = '<input><table style="width:100%"><tbody></tbody></table><div class="rodape"></div>';
  document.body.append(caixa);
  const [campo, corpo, rodape] = [caixa.querySelector('input'), caixa.querySelector('tbody'), caixa.querySelector('.rodape')];
  const esc = (t) => String(t ?? '').replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
  let pedido = 0;
  campo.addEventListener('input', async () => {
    const meu = ++pedido;
    const r = await fetch('/api/lista_clientes', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Vencora-Token': sessionStorage.getItem('vencora.token') },
      body: JSON.stringify({ filtro: 'ativos', plano_id: null, fornecedor_id: null, busca: campo.value, ordem: null, limite: 100 }),
    }).then((x) => x.json());
    if (meu !== pedido) return;
    corpo.innerHTML = r.linhas
      .slice(0, n)
      .map(
        (l) =>
          `<tr data-cliente="${l.id}"><td>${esc(l.nome)}<div>${esc(l.telefone)}</div></td><td>${esc(l.plano)}<div>${esc(l.rotulo_ciclo)}</div></td>` +
          `<td>${esc(l.valor)}</td><td>${esc(l.custo)}</td><td>${esc(l.vencimento)}</td><td>${esc(l.situacao_vencimento?.rotulo)}</td></tr>`,
      )
      .join('');
    rodape.textContent = `${r.quantidade} cliente(s)`;
  });
}

const SEL_PAGINA = {
  campo: 'input[placeholder^="Buscar"]',
  rodape: '#conteudo tfoot td',
  linhas: '#conteudo tbody tr[data-cliente]',
  raiz: '#conteudo',
};
const SEL_CHAO = { campo: '#chao input', rodape: '#chao .rodape', linhas: '#chao tr[data-cliente]', raiz: '#chao' };

// Types "maria" into `campo` as --intervalo says: { medidas: { prefix: ms | null }, fora_de_ordem }.
async function digitar(p, campo, respostas, sel, nomeDoRastro) {
  await p.evaluate(observar, { respostas, sel });
  if (nomeDoRastro) await navegador.startTracing(p, { path: nomeDoRastro, screenshots: false });
  await campo.focus();
  for (const [i, letra] of [...PALAVRA].entries()) {
    const antes = Date.now();
    await p.keyboard.press(letra);
    if (intervalo > 0) {
      await p.waitForTimeout(Math.max(0, intervalo - (Date.now() - antes)));
    } else {
      await p.waitForFunction((prefixo) => window.__medida.pintado[prefixo] != null, prefixos[i]);
      await p.waitForTimeout(200);
    }
  }
  await p.waitForFunction((ultimo) => window.__medida.pintado[ultimo] != null, PALAVRA);
  await p.waitForTimeout(300);
  if (nomeDoRastro) await navegador.stopTracing();
  const m = await p.evaluate(() => window.__medida);
  return { medidas: Object.fromEntries(prefixos.map((x) => [x, m.pintado[x] ?? null])), fora_de_ordem: m.fora_de_ordem };
}

// One repetition of "maria" on one program, the page's and the floor's.
async function umaRodada(vencora, nomeDoRastro) {
  const documentos = mkdtempSync(path.join(tmpdir(), 'medir-tela-'));
  const nucleo = spawn(vencora, ['--servidor', '--dados', dados, '--documentos', documentos, '--plataforma', 'teste', '--hoje', '2026-06-15'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const saiu = new Promise((ok) => nucleo.once('exit', ok));
  const p = await navegador.newPage({ viewport: { width: 1366, height: 820 } });
  try {
    const endereco = await new Promise((ok) => readline.createInterface({ input: nucleo.stdout }).once('line', ok));
    await p.goto(endereco.trim());
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo tbody tr[data-cliente]').first().waitFor();
    const busca = p.getByPlaceholder('Buscar por nome, telefone, e-mail ou observação');
    // Untimed first pass: the core builds its view of the clients, the page's code warms up.
    for (const letra of PALAVRA) {
      await busca.press(letra);
      await p.waitForTimeout(150);
    }
    await busca.fill('');
    await p.waitForFunction(() => !document.querySelector('#conteudo input')?.value);
    // What the page will show for each prefix, asked of the core before any key is pressed.
    const respostas = await p.evaluate(async (lista) => {
      const r = {};
      for (const termo of lista) {
        const x = await fetch('/api/lista_clientes', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Vencora-Token': sessionStorage.getItem('vencora.token') },
          body: JSON.stringify({ filtro: 'ativos', plano_id: null, fornecedor_id: null, busca: termo, ordem: null, limite: 100 }),
        }).then((y) => y.json());
        r[termo] = { quantidade: x.quantidade, ids: x.linhas.map((l) => String(l.id)) };
      }
      return r;
    }, prefixos);
    await p.waitForTimeout(300);
    const pagina = await digitar(p, busca, respostas, SEL_PAGINA, nomeDoRastro);
    // The floor, in the same page and turn: as many rows as the page had drawn.
    const n = await p.locator(SEL_PAGINA.linhas).count();
    await p.evaluate(() => window.__pararMedida());
    await p.evaluate(montarChao, n);
    const campoDoChao = p.locator(SEL_CHAO.campo);
    for (const letra of PALAVRA) {
      await campoDoChao.press(letra);
      await p.waitForTimeout(150);
    }
    await campoDoChao.fill('');
    await p.waitForTimeout(300);
    const chao = await digitar(p, campoDoChao, respostas, SEL_CHAO, null);
    return { pagina, chao };
  } finally {
    await p.close();
    nucleo.kill();
    await saiu;
    rmSync(documentos, { recursive: true, force: true });
  }
}

try {
  // Per program, the page's and the floor's: { prefix: [ms] }, the worst prefix of each turn, stale paints.
  const serie = () => ({ prefixos: Object.fromEntries(prefixos.map((x) => [x, []])), piores: [], fora_de_ordem: [] });
  const medidas = programas.map(() => ({ pagina: serie(), chao: serie() }));
  for (let r = 0; r < repeticoes; r++) {
    for (const [i, vencora] of programas.entries()) {
      const nome = rastro ? path.join(rastro, `rastro-${i + 1}-${r + 1}.json`) : null;
      const rodada = await umaRodada(vencora, nome);
      for (const lado of ['pagina', 'chao']) {
        const { medidas: ms, fora_de_ordem } = rodada[lado];
        const s = medidas[i][lado];
        for (const [prefixo, v] of Object.entries(ms)) if (v != null) s.prefixos[prefixo].push(v);
        s.piores.push(Math.max(...Object.values(ms).filter((x) => x != null)));
        s.fora_de_ordem.push(...fora_de_ordem);
      }
    }
  }
  const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const num = (v) => (v.length ? mediana(v).toFixed(1) : '—');
  const razao = (a, b) => (a.length && b.length ? (mediana(a) / mediana(b)).toFixed(2) : '—');
  console.log(intervalo > 0 ? `uma tecla a cada ${intervalo} ms` : 'cada tecla depois da resposta pintada');
  console.log('chão: a mesma resposta pedida a cada tecla e as mesmas linhas escritas como HTML simples, sem a página');
  programas.forEach((v, i) => console.log(`${i + 1}: ${v}`));
  const cabeca = programas.map((_, i) => `${i + 1} página ms | ${i + 1} chão ms | ${i + 1} ÷ chão | ${i + 1} pintadas`);
  const razoes = programas.slice(1).map((_, i) => `${i + 2} ÷ 1`);
  console.log(`| Busca (medianas) | ${[...cabeca, ...razoes].join(' | ')} |`);
  console.log(`|---|${'---|'.repeat(programas.length * 4 + razoes.length)}`);
  const linha = (rotulo, pegar) => {
    const colunas = medidas.map(({ pagina, chao }) => {
      const [a, b] = [pegar(pagina), pegar(chao)];
      return `${num(a)} | ${num(b)} | ${razao(a, b)} | ${a.length}/${repeticoes}`;
    });
    const r = medidas.slice(1).map((m) => razao(pegar(m.pagina), pegar(medidas[0].pagina)));
    console.log(`| ${rotulo} | ${[...colunas, ...r].join(' | ')} |`);
  };
  for (const prefixo of prefixos) linha(`"${prefixo}"`, (s) => s.prefixos[prefixo]);
  linha('pior prefixo de cada vez', (s) => s.piores);
  medidas.forEach(({ pagina, chao }, i) => {
    if (pagina.fora_de_ordem.length) console.log(`${i + 1}: resposta antiga pintada depois de uma nova: ${pagina.fora_de_ordem.join(', ')}`);
    if (chao.fora_de_ordem.length) console.log(`${i + 1} (chão): resposta antiga pintada depois de uma nova: ${chao.fora_de_ordem.join(', ')}`);
  });
} finally {
  await navegador.close();
}
