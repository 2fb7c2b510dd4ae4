#pragma once
// Undoing a payment renames the receipt saved for it, so it cannot pass for a valid one.
#include <optional>
#include <string>

#include "api/operacoes.h"

namespace vencora {

// The receipt's new file name, when one had been saved.
std::optional<std::string> marcar_recibo_cancelado(Contexto& ctx, const Json& pagamento);

}  // namespace vencora
