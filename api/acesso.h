#pragma once
#include "api/operacoes.h"

namespace vencora {

// Whether an access password is stored.
bool tem_senha(Banco& banco);

// Refuses the call while a stored password has not been typed in this run.
void exigir_acesso(Contexto& ctx);

}  // namespace vencora
