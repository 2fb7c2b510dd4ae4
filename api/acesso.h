#pragma once
#include "api/operacoes.h"

namespace vencora {

// Whether an access password is stored.
bool tem_senha(Banco& banco);

// Refuses the call while a stored password has not been typed in this run, or once
// the minutes without use of the "bloqueio_minutos" setting have passed.
void exigir_acesso(Contexto& ctx);

// The text of that refusal: the page shows its lock screen when it reads it.
inline constexpr const char* TEXTO_BLOQUEADO = "Digite a senha de acesso para continuar.";

}  // namespace vencora
