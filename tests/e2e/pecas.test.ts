// The shared pieces of the page, driven in Chromium on a small page of their own
// (tests/e2e/pecas) built with the page's own toolchain.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { createServer, type Server } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { RAIZ, abrirNavegador } from './servidor';

const UI = path.join(RAIZ, 'ui');
const modulo = (nome: string) => path.join(UI, 'node_modules', nome);

let saida: string;
let servidor: Server;
let endereco: string;
let navegador: Browser;
let p: Page;
// Lines the page sent to the diagnostic log.
let log: string[] = [];

beforeAll(async () => {
  const { build } = await import(modulo('vite/dist/node/index.js'));
  const { default: react } = await import(modulo('@vitejs/plugin-react/dist/index.js'));
  const { default: tailwindcss } = await import(modulo('@tailwindcss/vite/dist/index.mjs'));
  saida = mkdtempSync(path.join(tmpdir(), 'vencora-pecas-'));
  await build({
    configFile: false,
    logLevel: 'error',
    root: path.join(RAIZ, 'tests/e2e/pecas'),
    base: './',
    publicDir: false,
    plugins: [react(), tailwindcss()],
    resolve: {
      alias: {
        react: modulo('react'),
        'react-dom': modulo('react-dom'),
        'lucide-react': modulo('lucide-react'),
      },
      dedupe: ['react', 'react-dom'],
    },
    build: { outDir: saida, emptyOutDir: true },
  });

  servidor = createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/api/registrar_log') {
      let corpo = '';
      req.on('data', (d) => (corpo += d));
      req.on('end', () => {
        log.push(JSON.parse(corpo).texto);
        res.writeHead(200, { 'Content-Type': 'application/json' }).end('null');
      });
      return;
    }
    const arquivo = path.join(saida, req.url === '/' ? 'index.html' : decodeURIComponent(req.url!.split('?')[0]));
    try {
      const dados = readFileSync(arquivo);
      const tipo = arquivo.endsWith('.js') ? 'text/javascript' : arquivo.endsWith('.css') ? 'text/css' : 'text/html';
      res.writeHead(200, { 'Content-Type': tipo }).end(dados);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((r) => servidor.listen(0, '127.0.0.1', r));
  const a = servidor.address();
  endereco = `http://127.0.0.1:${typeof a === 'object' && a ? a.port : 0}/`;
  navegador = await abrirNavegador();
});

afterAll(async () => {
  await navegador?.close();
  await new Promise((r) => servidor?.close(r));
  if (saida) rmSync(saida, { recursive: true, force: true });
});

afterEach(async () => {
  await p?.close();
});

beforeEach(async () => {
  log = [];
  p = await navegador.newPage({ viewport: { width: 1200, height: 800 } });
  await p.clock.install();
  await p.goto(endereco);
  await p.locator('#dinheiro').waitFor();
});

const texto = (sel: string) => p.locator(sel).textContent();
const avisos = () => p.locator('[data-tipo]').evaluateAll((els) => els.map((e) => `${(e as HTMLElement).dataset.tipo}:${e.textContent}`));

describe('campo de dinheiro', () => {
  it('lê o que foi digitado, mostra formatado ao sair e vazio para 0', async () => {
    const campo = p.locator('#dinheiro');
    await expect.poll(() => campo.inputValue()).toBe('');
    await campo.click();
    await p.keyboard.type('1.234,5');
    await expect.poll(() => texto('#valor')).toBe('1234.5');
    // While typing the box keeps the text as typed.
    await expect.poll(() => campo.inputValue()).toBe('1.234,5');
    await campo.blur();
    await expect.poll(() => campo.inputValue()).toBe('1.234,50');
    await campo.fill('0');
    await campo.blur();
    await expect.poll(() => campo.inputValue()).toBe('');
  });

  it('seleciona todo o texto ao receber o foco', async () => {
    await p.click('#valor-mil');
    const campo = p.locator('#dinheiro');
    await campo.click();
    await expect.poll(() => campo.evaluate((el: HTMLInputElement) => [el.selectionStart, el.selectionEnd])).toEqual([0, 8]);
    await p.keyboard.type('35');
    await expect.poll(() => texto('#valor')).toBe('35');
  });
});

describe('campo de data', () => {
  it('mostra e lê dd/mm/aaaa num navegador em inglês, recusa meia data e escolhe no calendário', async () => {
    expect(await p.evaluate(() => navigator.language)).toMatch(/^en/);
    const campo = p.locator('#data');
    const calendario = p.getByRole('group', { name: 'Calendário' });
    await expect.poll(() => campo.inputValue()).toBe('10/03/2025');
    await expect.poll(() => campo.getAttribute('placeholder')).toBe('dd/mm/aaaa');

    await campo.fill('');
    await campo.pressSequentially('25122025');
    await expect.poll(() => campo.inputValue()).toBe('25/12/2025');
    await expect.poll(() => texto('#data-valor')).toBe('2025-12-25');

    // Half a date, or a day the month doesn't have, is no date: the form is not sent.
    for (const digitado of ['3102', '31022025']) {
      await campo.fill('');
      await campo.pressSequentially(digitado);
      await expect.poll(() => texto('#data-valor')).toBe('');
      await p.click('#enviar-data');
      await expect
        .poll(() => campo.evaluate((el: HTMLInputElement) => el.validationMessage))
        .toBe('Data incompleta ou inexistente: use dd/mm/aaaa.');
      await expect.poll(() => texto('#data-enviada')).toBe('0');
    }

    // A change from outside shows at once.
    await p.click('#data-fora');
    await expect.poll(() => campo.inputValue()).toBe('31/12/2025');

    await p.getByRole('button', { name: 'Escolher no calendário' }).click();
    await calendario.getByText('Dezembro de 2025').waitFor();
    await calendario.getByRole('button', { name: 'Próximo mês' }).click();
    await calendario.getByText('Janeiro de 2026').waitFor();
    await calendario.locator('[data-dia="2026-01-15"]').click();
    await calendario.waitFor({ state: 'detached' });
    await expect.poll(() => campo.inputValue()).toBe('15/01/2026');
    await expect.poll(() => texto('#data-valor')).toBe('2026-01-15');
    await p.click('#enviar-data');
    await expect.poll(() => texto('#data-enviada')).toBe('1');

    // Escape closes only the calendar.
    await p.getByRole('button', { name: 'Escolher no calendário' }).click();
    await calendario.waitFor();
    await p.keyboard.press('Escape');
    await calendario.waitFor({ state: 'detached' });
    await expect.poll(() => campo.inputValue()).toBe('15/01/2026');
  });
});

describe('campo de ciclo', () => {
  it('segue as regras dos botões e da caixa', async () => {
    const caixa = p.locator('#form-ciclo input[type=number]');
    const unidade = p.locator('#form-ciclo input[type=number] + span');
    const passos: [() => Promise<void>, string, string, string][] = [
      [() => p.click('button:text-is("Dias")'), 'dias 30', '30', 'dias'],
      [() => p.click('button:text-is("Dias")'), 'dias 30', '30', 'dias'],
      [() => caixa.fill('1'), 'dias 1', '1', 'dia'],
      [() => p.click('button:text-is("Meses")'), 'mensal 1', '1', 'mês'],
      [() => caixa.fill(''), 'mensal 0', '', 'meses'],
      [() => caixa.fill('-3'), 'mensal 0', '', 'meses'],
      [() => caixa.fill('12'), 'mensal 12', '12', 'meses'],
    ];
    for (const [acao, ciclo, caixaMostra, palavra] of passos) {
      await acao();
      await expect.poll(() => texto('#ciclo')).toBe(ciclo);
      await expect.poll(() => caixa.inputValue()).toBe(caixaMostra);
      await expect.poll(() => unidade.textContent()).toBe(palavra);
    }
    await expect.poll(() => caixa.getAttribute('title')).toBe('Vence a cada quantos meses');
  });

  it('não deixa o formulário seguir com uma quantidade acima do limite', async () => {
    const caixa = p.locator('#form-ciclo input[type=number]');
    for (const [tipo, limite] of [
      ['Meses', 120],
      ['Dias', 3650],
    ] as const) {
      await p.click(`button:text-is("${tipo}")`);
      const antes = await texto('#enviado');
      await caixa.fill(String(limite + 1));
      await p.click('#enviar-ciclo');
      await expect.poll(() => texto('#enviado'), { message: `${tipo} ${limite + 1}` }).toBe(antes);
      await caixa.fill(String(limite));
      await p.click('#enviar-ciclo');
      await expect.poll(() => texto('#enviado'), { message: `${tipo} ${limite}` }).toBe(String(Number(antes) + 1));
    }
  });
});

describe('menu de opções', () => {
  const botao = () => p.locator('#linha button[title="Mais opções"]');
  const lista = () => p.locator('[role=menu]');

  it('fecha com Escape, com clique fora e pelo próprio botão', async () => {
    await botao().click();
    await expect.poll(() => lista().locator('[role=menuitem]').allTextContents()).toEqual(['Editar', 'Excluir']);
    await p.keyboard.press('Escape');
    await expect.poll(() => lista().count()).toBe(0);
    await botao().click();
    await p.mouse.click(1100, 700);
    await expect.poll(() => lista().count()).toBe(0);
    await botao().click();
    await botao().click();
    await expect.poll(() => lista().count()).toBe(0);
    await expect.poll(() => texto('#linha-estado')).toBe('');
  });

  it('escolher uma opção fecha a lista, roda a ação e não chega à linha', async () => {
    await botao().click();
    await p.click('[role=menuitem]:text-is("Excluir")');
    await expect.poll(() => lista().count()).toBe(0);
    await expect.poll(() => texto('#escolha')).toBe('excluir');
    await expect.poll(() => texto('#linha-estado')).toBe('');
    await p.click('#linha td:first-child');
    await expect.poll(() => texto('#linha-estado')).toBe('aberta');
  });
});

// The focused element by id, or by its accessible label.
const focado = () =>
  p.evaluate(() => {
    const el = document.activeElement;
    return el?.id || el?.getAttribute('aria-label') || el?.textContent || el?.tagName;
  });

describe('teclado', () => {
  it('a janela prende o foco, deixa o fundo inerte e devolve o foco a quem a abriu', async () => {
    await p.focus('#abrir-janela');
    await p.keyboard.press('Enter');
    await p.locator('[role=dialog]').waitFor();
    await expect.poll(focado).toBe('janela-campo');
    expect(await p.evaluate(() => document.getElementById('root')!.inert)).toBe(true);
    await expect.poll(() => p.getByRole('dialog', { name: 'Janela' }).count()).toBe(1);

    const passos: [string, string][] = [
      ['Tab', 'perguntar-na-janela'],
      ['Tab', 'Fechar'],
      ['Tab', 'janela-campo'],
      ['Shift+Tab', 'Fechar'],
      ['Shift+Tab', 'perguntar-na-janela'],
    ];
    for (const [tecla, esperado] of passos) {
      await p.keyboard.press(tecla);
      await expect.poll(focado, { message: tecla + ' → ' + esperado }).toBe(esperado);
    }

    // A question over the window: its answer gives the focus back inside the window.
    await p.keyboard.press('Enter');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(2);
    await expect.poll(focado).toBe('Excluir');
    expect(await p.locator('[role=dialog]').first().evaluate((el) => el.closest('[inert]') != null)).toBe(true);
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(1);
    await expect.poll(focado).toBe('perguntar-na-janela');
    expect(await p.locator('[role=dialog]').evaluate((el) => el.closest('[inert]') != null)).toBe(false);

    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(0);
    await expect.poll(focado).toBe('abrir-janela');
    expect(await p.evaluate(() => document.getElementById('root')!.inert)).toBe(false);

    // The close button gives it back too.
    await p.click('#abrir-janela');
    await p.click('[role=dialog] button[aria-label="Fechar"]');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(0);
    await expect.poll(focado).toBe('abrir-janela');
  });

  it('o menu "⋮" anda pelas setas, fecha com Escape no próprio botão e escolhe com Enter', async () => {
    const item = () => p.evaluate(() => document.activeElement?.getAttribute('role') + ':' + document.activeElement?.textContent);
    await p.focus('#linha button[title="Mais opções"]');
    await p.keyboard.press('Enter');
    await expect.poll(item).toBe('menuitem:Editar');
    for (const [tecla, esperado] of [
      ['ArrowDown', 'Excluir'],
      ['ArrowDown', 'Editar'],
      ['ArrowUp', 'Excluir'],
      ['Home', 'Editar'],
      ['End', 'Excluir'],
    ]) {
      await p.keyboard.press(tecla);
      await expect.poll(item, { message: tecla }).toBe('menuitem:' + esperado);
    }
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('[role=menu]').count()).toBe(0);
    await expect.poll(focado).toBe('Mais opções');

    await p.keyboard.press('ArrowUp');
    await expect.poll(item).toBe('menuitem:Excluir');
    await p.keyboard.press('Enter');
    await expect.poll(() => texto('#escolha')).toBe('excluir');
    await expect.poll(focado).toBe('Mais opções');
    await expect.poll(() => texto('#linha-estado')).toBe('');
  });
});

describe('confirmação e janelas', () => {
  it('foco no botão da ação; Escape e o X respondem não, o botão responde sim', async () => {
    await p.click('#perguntar-perigo');
    const dialogo = p.locator('[role=dialog]');
    await dialogo.waitFor();
    await expect
      .poll(() => p.evaluate(() => [document.activeElement?.textContent, document.activeElement?.className]))
      .toEqual(['Excluir', 'btn-perigo-cheio']);
    await p.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => texto('#resposta')).toBe('false');

    await p.click('#perguntar');
    await expect.poll(() => p.evaluate(() => document.activeElement?.className)).toBe('btn-primario');
    await p.click('[role=dialog] button[title="Fechar (Esc)"]');
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => texto('#resposta')).toBe('false');

    await p.click('#perguntar');
    await p.click('[role=dialog] button:text-is("Cancelar")');
    await expect.poll(() => texto('#resposta')).toBe('false');

    await p.click('#perguntar');
    await p.keyboard.press('Enter');
    await dialogo.waitFor({ state: 'detached' });
    await expect.poll(() => texto('#resposta')).toBe('true');
  });

  it('Escape fecha só a janela de cima; clique no véu não fecha', async () => {
    await p.click('#abrir-janela');
    await p.click('#perguntar-na-janela');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(2);
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(1);
    await expect.poll(() => texto('#resposta')).toBe('false');
    await p.mouse.click(20, 780);
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(1);
    await p.keyboard.press('Escape');
    await expect.poll(() => p.locator('[role=dialog]').count()).toBe(0);
  });
});

describe('avisos', () => {
  it('empilham do mais antigo ao mais novo; "ok" some em 3 s e "erro" em 7 s', async () => {
    // Time stands still between the clicks and moves only by runFor.
    await p.clock.pauseAt(Date.now() + 60_000);
    await p.click('#aviso-ok');
    await p.click('#aviso-erro');
    await p.click('#aviso-ok');
    await expect.poll(() => avisos()).toEqual(['ok:Tudo certo.', 'erro:Deu errado.', 'ok:Tudo certo.']);
    await p.clock.runFor(2900);
    await expect.poll(() => avisos()).toHaveLength(3);
    await p.clock.runFor(200);
    await expect.poll(() => avisos()).toEqual(['erro:Deu errado.']);
    await p.clock.runFor(3800);
    await expect.poll(() => avisos()).toEqual(['erro:Deu errado.']);
    await p.clock.runFor(200);
    await expect.poll(() => avisos()).toEqual([]);
  });

  it('executar_e_avisar mostra a falha sem acréscimos, registra no log e devolve falso', async () => {
    await p.click('#executar-falha');
    await p.locator('[data-tipo=erro]').waitFor();
    await expect.poll(() => avisos()).toEqual(['erro:Falha simulada.']);
    await expect.poll(() => texto('#resposta')).toBe('false');
    await expect.poll(() => log).toContain('erro mostrado ao usuário: Falha simulada.');

    await p.click('#executar-ok');
    await p.locator('[data-tipo=ok]').waitFor();
    await expect.poll(() => avisos()).toEqual(['erro:Falha simulada.', 'ok:Salvo.']);
    await expect.poll(() => texto('#resposta')).toBe('true');
  });
});

describe('leitura do núcleo', () => {
  it('mostra a resposta da leitura mais nova, mesmo quando a anterior chega depois', async () => {
    await p.click('#ler-a');
    await p.click('#ler-b');
    await p.click('#responder-b');
    await expect.poll(() => texto('#leitura')).toBe('resposta b');
    await p.click('#responder-a');
    await expect.poll(() => texto('#respondidas')).toBe('2');
    expect(await texto('#leitura')).toBe('resposta b');
  });

  it('mostra a resposta que chega antes de a próxima leitura começar', async () => {
    await p.click('#ler-a');
    await p.click('#responder-a');
    await expect.poll(() => texto('#leitura')).toBe('resposta a');
    await p.click('#ler-b');
    await p.click('#responder-b');
    await expect.poll(() => texto('#leitura')).toBe('resposta b');
  });
});
