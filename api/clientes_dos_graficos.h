#pragma once
// The clients behind a bar of the indicators page, for the client list's filter.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/operacoes.h"

namespace vencora {

// `grupo` "criados": the clients registered in month `mes` (AAAA-MM); "ativos", "perdidos",
// "recuperados", "novos": those the active-clients chart counted so in `mes`, one of the
// last twelve months. By id; an unknown group or a month out of reach is refused.
std::shared_ptr<const std::vector<int64_t>> clientes_do_grafico(Contexto& ctx, const std::string& grupo,
                                                                const std::string& mes);

}  // namespace vencora
