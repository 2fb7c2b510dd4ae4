// Starts `vencora --servidor` on fresh temporary folders with the test platform,
// and Debian's Chromium, for one test.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { chromium, type Browser, type Page } from 'playwright-core';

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
  const processo = spawn(BINARIO, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const endereco = await new Promise<string>((resolve, reject) => {
    const linhas = createInterface({ input: processo.stdout! });
    linhas.once('line', (l) => resolve(l.trim()));
    processo.once('exit', (c) => reject(new Error(`vencora saiu com código ${c}`)));
    setTimeout(() => reject(new Error('vencora não informou o endereço')), 15000);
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
    async parar() {
      if (processo.exitCode === null) {
        const fim = new Promise((r) => processo.once('exit', r));
        processo.kill('SIGTERM');
        await fim;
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

// A page of the application, 1366 × 820 like the restored window.
export async function abrirPagina(navegador: Browser, instancia: Instancia): Promise<Page> {
  const pagina = await navegador.newPage({ viewport: { width: 1366, height: 820 }, locale: 'pt-BR' });
  await pagina.goto(instancia.endereco);
  return pagina;
}

// Waits until `texto` appears in the diagnostic log.
export async function esperarNoLog(instancia: Instancia, texto: string, ms = 10000): Promise<void> {
  const limite = Date.now() + ms;
  while (Date.now() < limite) {
    if (instancia.log().includes(texto)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`"${texto}" não apareceu no log:\n${instancia.log()}`);
}
