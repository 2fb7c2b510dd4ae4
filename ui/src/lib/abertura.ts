// The first screen's answers, asked as soon as the script starts: they travel while the
// framework is still being evaluated, and the first render draws that screen whole
// instead of an empty page that asks, paints, asks again and paints again.
import { invocar } from './ponte';
import type { Configuracoes, Empresa } from '../shell/contexto';

export interface AberturaDaCasca {
  cfg: Configuracoes;
  empresa: Empresa | null;
  tem_senha: boolean;
}

export interface Abertura {
  fase: string;
  // Only when the phase opens the main shell.
  casca?: AberturaDaCasca;
}

async function abrir(): Promise<Abertura | null> {
  // The text's font is fetched only when a first layout needs it; ask for it now, so the
  // first screen is not drawn, then drawn again in it.
  document.fonts?.load('1em "Inter Variable"').catch(() => {});
  // The page's start is logged before any call can open the database.
  await invocar('registrar_log', { texto: 'tela carregada' }).catch(() => {});
  try {
    const { fase } = await invocar('fase_inicial');
    if (fase !== 'liberado') return { fase };
    const [cfg, empresa, senha] = await Promise.all([
      invocar('ler_configuracoes'),
      invocar('ler_empresa'),
      invocar('tem_senha'),
    ]);
    return { fase, casca: { cfg: cfg ?? {}, empresa: empresa ?? null, tem_senha: senha?.tem_senha === true } };
  } catch {
    // The root asks again the usual way and shows whatever fails.
    return null;
  }
}

export const abertura = abrir();
