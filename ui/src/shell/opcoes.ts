import type { Configuracoes } from './contexto';

// A flag is off only for the exact stored text "0".
export function opcao_ligada(cfg: Configuracoes, chave: string): boolean {
  return cfg[chave] !== '0';
}
