#pragma once
// A new fee for many clients at once: a value for all, or each one's own moved by a
// percentage. Pure.
#include <optional>
#include <string>

namespace vencora {

enum class ModoMensalidade { valor, percentual };

// The mode as the page sends it ("valor", "percentual"), or nothing.
std::optional<ModoMensalidade> modo_mensalidade(const std::string& texto);

// The new fee, in whole centavos (half a centavo rounds away from zero, as the money
// fields round): `quantia` is the new value, or the percentage (+10 raises by 10 %,
// −5 lowers by 5 %). Never below zero.
double nova_mensalidade(double atual, ModoMensalidade modo, double quantia);

}  // namespace vencora
