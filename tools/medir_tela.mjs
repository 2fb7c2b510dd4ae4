#!/usr/bin/env node
// Keystroke to painted row on the client list, in Chromium against `vencora --servidor`
// on a data folder made by scripts/medir.sh. Run by hand only:
//   node tools/medir_tela.mjs --dados ~/.cache/vencora-medicao/10000 [--vencora build/vencora ...] [--repeticoes 7]
// For each prefix of "maria" typed into the search box, the time from the input event
// to the end of the first frame that paints the rows of the new answer; median and minimum.
// Several --vencora programs are measured in turns (one repetition each per round) on the
// same data, so that they share the machine's load; the first is the one the others are
// compared with. The data folder holds one program at a time: each turn starts and stops its own.
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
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
if (!dados) {
  console.error('uso: node tools/medir_tela.mjs --dados PASTA [--vencora build/vencora ...] [--repeticoes 7]');
  process.exit(2);
}

const navegador = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  headless: true,
});

// One repetition of "maria" on one program: { prefix: ms }.
async function umaRodada(vencora) {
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
    for (const letra of 'maria') {
      await busca.press(letra);
      await p.waitForTimeout(150);
    }
    await busca.fill('');
    await p.waitForFunction(() => !document.querySelector('#conteudo input')?.value);
    await p.waitForTimeout(300);
    const medidas = {};
    for (const letra of 'maria') {
      const prefixo = (await busca.inputValue()) + letra;
      // What the page will show, asked of the core before the key is pressed.
      const esperado = await p.evaluate(async (termo) => {
        const r = await fetch('/api/lista_clientes', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Vencora-Token': sessionStorage.getItem('vencora.token') },
          body: JSON.stringify({ filtro: 'ativos', plano_id: null, fornecedor_id: null, busca: termo, ordem: null, limite: 100 }),
        }).then((x) => x.json());
        return { quantidade: r.quantidade, ids: r.linhas.map((l) => String(l.id)) };
      }, prefixo);
      // From the input event to the end of the first frame that shows the new answer:
      // the footer's count and the first rows drawn are those of the answer. A frame's
      // style, layout and paint run after its animation-frame callbacks, so the time is
      // read in the task that follows them.
      const espera = p.evaluate(
        ({ quantidade, ids }) =>
          new Promise((ok) => {
            const campo = document.querySelector('input[placeholder^="Buscar"]');
            let inicio = 0;
            campo.addEventListener('input', () => (inicio = performance.now()), { once: true });
            const mostraAResposta = () => {
              const rodape = document.querySelector('#conteudo tfoot td')?.textContent ?? '';
              if (!rodape.startsWith(`${quantidade} cliente(s)`)) return false;
              const linhas = [...document.querySelectorAll('#conteudo tbody tr[data-cliente]')].map((t) => t.dataset.cliente);
              return linhas.length > 0 && linhas.every((id, i) => id === ids[i]);
            };
            const obs = new MutationObserver(() => {
              if (!inicio || !mostraAResposta()) return;
              obs.disconnect();
              requestAnimationFrame(() => {
                const canal = new MessageChannel();
                canal.port1.onmessage = () => ok(performance.now() - inicio);
                canal.port2.postMessage(0);
              });
            });
            obs.observe(document.getElementById('conteudo'), { childList: true, subtree: true, characterData: true });
          }),
        esperado,
      );
      await p.waitForTimeout(50);
      await busca.press(letra);
      medidas[prefixo] = await espera;
      await p.waitForTimeout(200);
    }
    return medidas;
  } finally {
    await p.close();
    nucleo.kill();
    await saiu;
    rmSync(documentos, { recursive: true, force: true });
  }
}

try {
  const medidas = programas.map(() => ({}));
  for (let r = 0; r < repeticoes; r++) {
    for (const [i, vencora] of programas.entries()) {
      for (const [prefixo, ms] of Object.entries(await umaRodada(vencora))) (medidas[i][prefixo] ??= []).push(ms);
    }
  }
  const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  programas.forEach((v, i) => console.log(`${i + 1}: ${v}`));
  const cabeca = programas.map((_, i) => `${i + 1} mediana ms | ${i + 1} mín ms`).join(' | ');
  const razoes = programas.slice(1).map((_, i) => `${i + 2} ÷ 1`);
  console.log(`| Busca | ${[cabeca, ...razoes].join(' | ')} |`);
  console.log(`|---|${'---|'.repeat(programas.length * 2 + razoes.length)}`);
  for (const prefixo of Object.keys(medidas[0])) {
    const colunas = medidas.map((m) => `${mediana(m[prefixo]).toFixed(1)} | ${Math.min(...m[prefixo]).toFixed(1)}`);
    const base = mediana(medidas[0][prefixo]);
    const r = medidas.slice(1).map((m) => (mediana(m[prefixo]) / base).toFixed(2));
    console.log(`| "${prefixo}" | ${[...colunas, ...r].join(' | ')} |`);
  }
} finally {
  await navegador.close();
}
