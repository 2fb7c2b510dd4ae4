#include "rules/mensalidade.h"

#include <algorithm>
#include <cmath>

#include "rules/centavos.h"
#include "rules/formatos.h"


namespace vencora {

std::optional<ModoMensalidade> modo_mensalidade(const std::string& texto) {
  if (texto == "valor") return ModoMensalidade::valor;
  if (texto == "percentual") return ModoMensalidade::percentual;
  return std::nullopt;
}

double nova_mensalidade(double atual, ModoMensalidade modo, double quantia) {
  if (modo == ModoMensalidade::valor) return std::max(0.0, arredondar(quantia));
  // Exact, so 10 % more of R$ 35,05 is 3855,5 centavos and rounds up, where reais
  // times 1.1 lands a hair under the half.
  const Fracao fator = fracao(100) + centavos_de_reais(quantia) / fracao(100);
  return std::max(0.0, reais_de(arredondar_fracao(centavos_de_reais(atual) * fator / fracao(100))));
}

}  // namespace vencora
