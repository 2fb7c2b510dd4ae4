#include "rules/mensalidade.h"

#include <algorithm>
#include <cmath>

#include "rules/formatos.h"


namespace vencora {

std::optional<ModoMensalidade> modo_mensalidade(const std::string& texto) {
  if (texto == "valor") return ModoMensalidade::valor;
  if (texto == "percentual") return ModoMensalidade::percentual;
  return std::nullopt;
}

double nova_mensalidade(double atual, ModoMensalidade modo, double quantia) {
  if (modo == ModoMensalidade::valor) return std::max(0.0, arredondar(quantia));
  // Worked in centavos, so 10 % more of R$ 35,05 is exactly 3855,5 centavos and rounds
  // up, where reais times 1.1 lands a hair under the half.
  const double centavos = std::round(atual * 100);
  const double novo = std::floor(centavos * (100 + quantia) / 100 + 0.5 + 1e-9);
  return std::max(0.0, novo / 100);
}

}  // namespace vencora
