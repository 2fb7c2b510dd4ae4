import type { Configuracoes } from '../shell/contexto';

// The channels offered when the settings hold none (the core keeps the same list).
export const ORIGENS_PADRAO = ['Indicação', 'Instagram', 'Facebook', 'WhatsApp', 'Google', 'Outro'];

// The stored list (`origens`, a JSON list of texts), or the default one.
export function origens_da_configuracao(cfg: Configuracoes): string[] {
  const texto = cfg.origens;
  if (texto == null) return ORIGENS_PADRAO;
  try {
    const lista: unknown = JSON.parse(texto);
    if (Array.isArray(lista) && lista.every((o) => typeof o === 'string')) return lista;
  } catch {
    // an unreadable value counts as absent, as in the core
  }
  return ORIGENS_PADRAO;
}

export const rotulo_origem = (origem: string) => (origem === '' ? 'Não informada' : origem);

// The origin that asks who referred the client.
export const ORIGEM_INDICACAO = 'Indicação';
