#pragma once
// What the renewal and reactivation dialogs propose (the writes are in
// storage/renovacao.h).
#include <string>

#include "common/json.h"

namespace vencora {

// What the renewal dialog proposes for the new due date.
struct PropostaRenovacao {
  std::string pelo_vencimento;  // from the current due date, keeping `dia_base`
  std::string por_hoje;         // from today, with today's day
  long long dias_atraso = 0;    // 0 unless overdue
};
PropostaRenovacao proposta_renovacao(const Json& cliente, const std::string& hoje);

// The next due date proposed when a paused or cancelled client comes back.
std::string proposta_reativacao(const Json& cliente, const std::string& hoje);

}  // namespace vencora
