#pragma once
// Screens (connections) of a client's line, and what a plan priced per screen charges.
#include <string>

namespace vencora {

inline constexpr long long kTelasMinimo = 1;
inline constexpr long long kTelasMaximo = 99;

// The refusal for a number of screens out of range; empty when it is accepted.
std::string erro_das_telas(long long telas);

// A plan's fee or its supplier's cost for a client with `telas` screens: the figure is
// for one screen only when the plan is priced per screen.
double valor_pelas_telas(double valor, long long telas, bool por_tela);

}  // namespace vencora
