// The schedule steps' own texts against what is stored; '' (or nothing stored) means the
// step sends its kind's text.
import type { TipoMensagem } from '../../lib/whatsapp';
import type { Configuracoes } from '../../shell/contexto';

export interface EtapaMensagem {
  chave: string;
  rotulo: string;
  // From the due date: −3 is three days before.
  dias: number;
  tipo: Exclude<TipoMensagem, 'agradecimento'>;
}

export function copias_das_etapas(cfg: Configuracoes): Record<string, string> {
  const r: Record<string, string> = {};
  for (const [chave, valor] of Object.entries(cfg)) if (chave.startsWith('msg_etapa_') && valor != null) r[chave] = valor;
  return r;
}

export function etapas_alteradas(copias: Record<string, string>, cfg: Configuracoes): boolean {
  return Object.entries(copias).some(([chave, valor]) => valor !== (cfg[chave] ?? ''));
}
