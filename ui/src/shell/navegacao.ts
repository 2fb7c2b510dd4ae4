import type { Rota } from './contexto';

// Whether entering `nova` from `atual` creates the page afresh. Another page always
// does; the client list only when its filter or plan differs from the one it was made with,
// so the same record keeps its search text and choices.
export function cria_nova_pagina(atual: Rota, nova: Rota): boolean {
  if (atual.pagina !== nova.pagina) return true;
  if (nova.pagina !== 'clientes') return false;
  return (
    (atual.filtro ?? null) !== (nova.filtro ?? null) ||
    (atual.planoId ?? null) !== (nova.planoId ?? null) ||
    (atual.origem ?? null) !== (nova.origem ?? null) ||
    (atual.indicadoPor?.id ?? null) !== (nova.indicadoPor?.id ?? null) ||
    (atual.grupo ? atual.grupo.tipo + atual.grupo.mes : null) !== (nova.grupo ? nova.grupo.tipo + nova.grupo.mes : null)
  );
}
