// The editor's working copies against what is stored.
import { chaves_mensagem, textos_padrao, type TipoMensagem } from '../../lib/whatsapp';
import type { Configuracoes } from '../../shell/contexto';

export const ORDEM: readonly TipoMensagem[] = ['antes', 'hoje', 'vencido', 'agradecimento'];

export type Textos = Record<TipoMensagem, string>;

// The stored template, or the default when the key is missing (an empty text stays empty).
export function guardado(cfg: Configuracoes, tipo: TipoMensagem): string {
  const v = cfg[chaves_mensagem[tipo]];
  return v ?? textos_padrao[tipo];
}

export function copias_iniciais(cfg: Configuracoes): Textos {
  return {
    antes: guardado(cfg, 'antes'),
    hoje: guardado(cfg, 'hoje'),
    vencido: guardado(cfg, 'vencido'),
    agradecimento: guardado(cfg, 'agradecimento'),
  };
}

// The database seeds its templates with CR LF and a text area hands back LF: the
// same text either way.
export function mesmo_texto(a: string, b: string): boolean {
  return a.replace(/\r\n/g, '\n') === b.replace(/\r\n/g, '\n');
}

export function alterado(textos: Textos, cfg: Configuracoes): boolean {
  return ORDEM.some((t) => !mesmo_texto(textos[t], guardado(cfg, t)));
}

// The text with `marcador` in place of [inicio, fim); the caret goes after it.
export function com_marcador(
  texto: string,
  inicio: number,
  fim: number,
  marcador: string,
): { texto: string; cursor: number } {
  return { texto: texto.slice(0, inicio) + marcador + texto.slice(fim), cursor: inicio + marcador.length };
}

// The markers of `texto` that no value fills ("{nome_errado}"): they would go out as typed.
export function marcadores_desconhecidos(texto: string, conhecidos: readonly string[]): string[] {
  const r: string[] = [];
  for (const m of texto.matchAll(/\{[A-Za-z0-9_]+\}/g))
    if (!conhecidos.includes(m[0]) && !r.includes(m[0])) r.push(m[0]);
  return r;
}
