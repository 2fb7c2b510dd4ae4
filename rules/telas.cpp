/*
 * Checks a client's number of screens against the limits and scales a plan's figure by it.
 */
#include "rules/telas.h"

#include "rules/centavos.h"

namespace vencora {

std::string erro_das_telas(long long telas) {
  if (telas < kTelasMinimo || telas > kTelasMaximo)
    return "O número de telas precisa ser de " + std::to_string(kTelasMinimo) + " a " + std::to_string(kTelasMaximo) +
           ".";
  return {};
}

double valor_pelas_telas(double valor, long long telas, bool por_tela) {
  // Without pricing per screen the figure comes back untouched, whatever telas is.
  return por_tela ? reais_vezes(valor, telas) : valor;
}

}  // namespace vencora
