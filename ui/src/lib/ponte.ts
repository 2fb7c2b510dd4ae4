// Client of the host's loopback bridge: POST /api/<operação> with the session token.
import type { Argumentos, NomeOperacao, Resposta } from './operacoes';

const CHAVE_TOKEN = 'vencora.token';

declare global {
  interface Window {
    __VENCORA_TOKEN__?: string;
  }
}

function lerToken(): string {
  // The window hands the token over before any script runs; a browser gets it
  // in the address fragment, which is removed at once so it is not left on screen.
  if (window.__VENCORA_TOKEN__) {
    sessionStorage.setItem(CHAVE_TOKEN, window.__VENCORA_TOKEN__);
  }
  const hash = window.location.hash.replace(/^#/, '');
  if (/^[0-9a-f]{64}$/.test(hash)) {
    sessionStorage.setItem(CHAVE_TOKEN, hash);
    history.replaceState(null, '', window.location.pathname + window.location.search);
  }
  return sessionStorage.getItem(CHAVE_TOKEN) ?? '';
}

const token = lerToken();

// The core's refusal once it is locked (by the user or after minutes without use):
// the page goes back to its lock screen when it reads it.
export const TEXTO_BLOQUEADO = 'Digite a senha de acesso para continuar.';
export const EVENTO_BLOQUEADO = 'vencora:bloqueado';

// In a browser tab (no window handed the token over), a restore starts the core again
// on another address and opens a new tab: this one must stop calling the old one.
export const EM_ABA_DO_NAVEGADOR = !window.__VENCORA_TOKEN__;
export const EVENTO_REINICIADO = 'vencora:reiniciado';

// Operations without arguments may be called without them.
type ArgumentosDe<N extends NomeOperacao> =
  Record<string, never> extends Argumentos<N> ? [args?: Argumentos<N>] : [args: Argumentos<N>];

export async function invocar<N extends NomeOperacao>(nome: N, ...[args = {}]: ArgumentosDe<N>): Promise<Resposta<N>> {
  let resposta: Response;
  try {
    resposta = await fetch(`/api/${nome}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Vencora-Token': token },
      body: JSON.stringify(args),
    });
  } catch {
    throw new Error('Não foi possível falar com o Vencora Pro. Reinicie o programa.');
  }
  let corpo: unknown = null;
  const texto = await resposta.text();
  if (texto) {
    try {
      corpo = JSON.parse(texto);
    } catch {
      throw new Error('Resposta inválida do Vencora Pro.');
    }
  }
  if (!resposta.ok) {
    const erro = (corpo as { erro?: unknown } | null)?.erro;
    if (resposta.status === 403 && erro === TEXTO_BLOQUEADO) window.dispatchEvent(new Event(EVENTO_BLOQUEADO));
    throw new Error(typeof erro === 'string' ? erro : `Falha na operação ${nome}.`);
  }
  return corpo as Resposta<N>;
}

// Logging never disturbs the caller.
export function registrar_no_log(texto: string): void {
  invocar('registrar_log', { texto }).catch(() => {});
}

export function texto_do_erro(e: unknown): string {
  if (e instanceof Error) return e.message;
  return String(e);
}
