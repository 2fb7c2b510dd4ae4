// What every browser test starts with: `vencora --servidor` on fresh temporary
// folders with the test platform, Debian's Chromium, and `sessaoDeTeste()`, which
// gives a file one browser and each test its own core and browser contexts.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

export const RAIZ = path.resolve(__dirname, '../..');
export const BINARIO = process.env.VENCORA_BIN ?? path.join(RAIZ, 'build/vencora');

export interface Instancia {
  endereco: string; // http://127.0.0.1:PORT/#TOKEN
  base: string; // http://127.0.0.1:PORT
  token: string;
  dados: string;
  documentos: string;
  processo: ChildProcess;
  chamar<T = unknown>(operacao: string, args?: Record<string, unknown>): Promise<T>;
  log(): string;
  parar(): Promise<void>;
}

export interface OpcoesInstancia {
  dados?: string; // reuse a data folder (e.g. one prepared by an earlier instance)
  hoje?: string; // fixed date, AAAA-MM-DD
  extras?: string[];
}

export async function iniciar(opcoes: OpcoesInstancia = {}): Promise<Instancia> {
  const pasta = mkdtempSync(path.join(tmpdir(), 'vencora-e2e-'));
  const dados = opcoes.dados ?? path.join(pasta, 'dados');
  const documentos = path.join(pasta, 'documentos');
  const args = ['--servidor', '--dados', dados, '--documentos', documentos, '--plataforma', 'teste'];
  if (opcoes.hoje) args.push('--hoje', opcoes.hoje);
  args.push(...(opcoes.extras ?? []));
  // Under Wine a program now and then ends at its very start, before its first line (Wine's
  // client losing its server: exit code 1): the Windows stage allows one more start then.
  const tentativas = Number(process.env.VENCORA_TENTATIVAS_DE_INICIO ?? '1');
  let processo!: ChildProcess;
  let endereco = '';
  for (let tentativa = 1; !endereco; tentativa++) {
    processo = spawn(BINARIO, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    const p = processo;
    endereco = await new Promise<string>((resolve, reject) => {
      const linhas = createInterface({ input: p.stdout! });
      linhas.once('line', (l) => resolve(l.trim()));
      p.once('exit', (c) => (tentativa < tentativas ? resolve('') : reject(new Error(`vencora saiu com código ${c}`))));
      setTimeout(() => reject(new Error('vencora não informou o endereço')), 15000);
    });
  }
  const saida = new Promise<void>((r) => {
    if (processo.exitCode !== null || processo.signalCode !== null) r();
    else processo.once('exit', () => r());
  });
  const [base, token] = endereco.replace(/\/#/, '#').split('#');
  const instancia: Instancia = {
    endereco,
    base,
    token,
    dados,
    documentos,
    processo,
    async chamar<T>(operacao: string, a: Record<string, unknown> = {}) {
      const r = await fetch(`${base}/api/${operacao}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Vencora-Token': token },
        body: JSON.stringify(a),
      });
      const corpo = await r.json();
      if (!r.ok) throw new Error(corpo?.erro ?? `HTTP ${r.status}`);
      return corpo as T;
    },
    log() {
      const arquivo = path.join(dados, 'diagnostico.log');
      return existsSync(arquivo) ? readFileSync(arquivo, 'utf8') : '';
    },
    // Safe to call again: a core already stopped (by a signal too) is not waited for twice.
    async parar() {
      const jaSaiu = processo.exitCode !== null || processo.signalCode !== null;
      if (!jaSaiu) processo.kill('SIGTERM');
      await saida;
      // A restart on Windows goes on in a new process holding the folder (on Linux it is
      // this one): it is asked to close, as the installer does, and waited for.
      if (jaSaiu && processo.exitCode === 0) {
        try {
          execFileSync(BINARIO, ['--fechar', '--dados', dados], { stdio: 'ignore' });
        } catch {
          // Still running after the wait: the stage's own clean-up ends it.
        }
      }
      if (!opcoes.dados) rmSync(pasta, { recursive: true, force: true });
    },
  };
  return instancia;
}

export async function abrirNavegador(): Promise<Browser> {
  // playwright gives every launch a fresh, empty profile of its own.
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    headless: true,
  });
}

// The restored window's size, and the smallest the window allows.
export const JANELA = { largura: 1366, altura: 820 };
export const JANELA_MINIMA = { largura: 1100, altura: 680 };

// The business every test starts with, unless it changes a field.
export const EMPRESA = {
  nome: 'Loja Teste',
  cpf_cnpj: '',
  telefone: '',
  email: '',
  cidade: '',
  estado: '',
  pix: '',
  logo: '',
  rodape: '',
};
export const empresa = (campos: Partial<typeof EMPRESA> = {}) => ({ ...EMPRESA, ...campos });

// A new client as the form sends it (monthly, R$ 35,00, paid by Pix); `campos` change any field.
export const dadosDeCliente = (nome: string, vencimento: string, campos: Record<string, unknown> = {}) => ({
  nome,
  telefone: '(44) 99999-0000',
  email: '',
  cpf_cnpj: '',
  plano_id: null,
  fornecedor_id: null,
  valor: 35,
  custo: 10,
  ciclo_tipo: 'mensal',
  ciclo_qtd: 1,
  vencimento,
  observacao: '',
  primeiro_pagamento: false,
  forma: 'pix',
  ...campos,
});

export interface OpcoesPagina {
  largura?: number;
  altura?: number;
  // Lets the page use the clipboard, as the real window does.
  areaDeTransferencia?: boolean;
  // Runs on the new context before the page loads (init scripts, clock).
  antes?: (contexto: BrowserContext) => Promise<void>;
  // Another address of the same core (e.g. the one printed after a restart).
  endereco?: string;
}

export interface Sessao {
  navegador(): Browser;
  // A core stopped (and its folders removed) after the test.
  iniciar(opcoes?: OpcoesInstancia): Promise<Instancia>;
  // The application in a context of its own, closed after the test.
  abrir(instancia: Instancia, opcoes?: OpcoesPagina): Promise<Page>;
  // A temporary folder removed after the test.
  pasta(prefixo?: string): string;
}

// Call once at the top of a describe block (or file): registers the hooks that
// open the browser once and clean up after every test.
export function sessaoDeTeste(): Sessao {
  let navegador: Browser | undefined;
  let contextos: BrowserContext[] = [];
  let instancias: Instancia[] = [];
  let pastas: string[] = [];
  beforeAll(async () => {
    navegador = await abrirNavegador();
  });
  afterAll(async () => {
    await navegador?.close();
  });
  afterEach(async () => {
    const [c, i, p] = [contextos, instancias, pastas];
    contextos = [];
    instancias = [];
    pastas = [];
    for (const x of c) await x.close();
    for (const x of i) await x.parar();
    for (const x of p) rmSync(x, { recursive: true, force: true });
  });
  return {
    navegador: () => navegador!,
    async iniciar(opcoes = {}) {
      const instancia = await iniciar(opcoes);
      instancias.push(instancia);
      return instancia;
    },
    async abrir(instancia, opcoes = {}) {
      const contexto = await navegador!.newContext({
        viewport: { width: opcoes.largura ?? JANELA.largura, height: opcoes.altura ?? JANELA.altura },
        locale: 'pt-BR',
      });
      contextos.push(contexto);
      if (opcoes.areaDeTransferencia)
        await contexto.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: instancia.base });
      await opcoes.antes?.(contexto);
      const pagina = await contexto.newPage();
      await pagina.goto(opcoes.endereco ?? instancia.endereco);
      return pagina;
    },
    pasta(prefixo = 'vencora-e2e-') {
      const p = mkdtempSync(path.join(tmpdir(), prefixo));
      pastas.push(p);
      return p;
    },
  };
}

// VENCORA_TELAS=<folder> keeps a screenshot of each state a test looks at.
export const PASTA_TELAS = process.env.VENCORA_TELAS;

// Saves a screenshot when asked for; `inteira` grows the window to the whole
// content area first, so a long page shows every row.
export async function salvarTela(p: Page, nome: string, opcoes: { inteira?: boolean } = {}) {
  if (!PASTA_TELAS) return;
  mkdirSync(PASTA_TELAS, { recursive: true });
  const tamanho = p.viewportSize()!;
  if (opcoes.inteira) {
    const alto = await p.evaluate(() => document.getElementById('conteudo')?.scrollHeight ?? 0);
    await p.setViewportSize({ width: tamanho.width, height: Math.max(alto, tamanho.height) });
  }
  await p.screenshot({ path: path.join(PASTA_TELAS, `${nome}.png`) });
  if (opcoes.inteira) await p.setViewportSize(tamanho);
}

// Waits until `texto` appears in the diagnostic log.
export async function esperarNoLog(instancia: Instancia, texto: string, ms = 10000): Promise<void> {
  await expect.poll(() => instancia.log(), { timeout: ms, message: `"${texto}" não apareceu no log` }).toContain(texto);
}

// Stores a setting straight in the data file, as an older version or a hand edit
// may have left it: the bridge refuses values outside each setting's catalogue.
export function configuracaoNoArquivo(instancia: Instancia, chave: string, valor: string): void {
  const texto = (t: string) => `'${t.replaceAll("'", "''")}'`;
  // The running core may hold the write lock for a moment: wait for it as the core does.
  execFileSync('sqlite3', [
    '-cmd',
    '.timeout 5000',
    path.join(instancia.dados, 'vencora.db'),
    `INSERT INTO configuracoes (chave, valor) VALUES (${texto(chave)}, ${texto(valor)}) ON CONFLICT(chave) DO UPDATE SET valor = excluded.valor;`,
  ]);
}

// The focused element: its role-ish tag and accessible text.
export const focado = (p: Page) =>
  p.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return '(nada)';
    return (el.getAttribute('aria-label') || el.textContent || el.getAttribute('title') || '').trim();
  });

// Presses Tab (or Shift+Tab) until the focus is on `alvo`, as a person would.
export async function tabAte(p: Page, alvo: string, tecla = 'Tab', limite = 80) {
  for (let i = 0; i < limite; i++) {
    if ((await focado(p)) === alvo) return;
    await p.keyboard.press(tecla);
  }
  throw new Error(`o foco não chegou a "${alvo}" com ${tecla}; está em "${await focado(p)}"`);
}
