#pragma once
// The client list's choices as the page sends them (filtro, plano_id, fornecedor_id,
// origem, indicado_por, grupo and mes, busca, ordem; vencimento_de/vencimento_ate, valor_min/valor_max,
// sem_telefone, telefone_suspeito, com_promessa), shared by the list and by what acts on every client of a filter.
#include <vector>

#include "api/argumentos.h"
#include "api/operacoes.h"
#include "common/json.h"
#include "rules/lista_clientes.h"

namespace vencora {

// The trials' chip: no state of the kept rows (they hold no trial), listed on its own.
inline constexpr const char* kFiltroTestes = "testes";

// Refuses an unknown filter or order; without an order, the stored one. The filter may be
// kFiltroTestes, which montar_lista does not know: see lista_de_testes.
EscolhasLista ler_escolhas_da_lista(const Argumentos& a, const Json& configuracoes);
// The same, and `grupo` with `mes`: only the clients behind that bar of the indicators
// page (a choice of the moment, never kept in a saved view).
EscolhasLista ler_escolhas_da_lista(Contexto& ctx, const Argumentos& a, const Json& configuracoes);

struct Contexto;

// The trials under their own chip: few, and never in the kept view, so read as they are and
// passed through the same choices (plan, supplier, search, order…) as the clients.
struct ListaDeTestes {
  ListaMontada lista;
  std::vector<ClienteLista> linhas;
  Json lidas;  // the rows as read, in the same places
};
ListaDeTestes lista_de_testes(Contexto& ctx, const EscolhasLista& escolhas, long long dias_alerta,
                              const std::string& hoje, size_t limite);
// The ids of every client the choices show, in the list's order, from the kept rows.
std::vector<long long> ids_da_lista(Contexto& ctx, const Argumentos& a);

}  // namespace vencora
