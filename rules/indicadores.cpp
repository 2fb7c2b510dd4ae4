/*
 * Stateless conversions: reais to whole centavos, fees to exact monthly fractions, days overdue to
 * a bucket index, counts to a percentage.
 */
#include "rules/indicadores.h"

#include <algorithm>
#include <cmath>

#include "rules/formatos.h"

namespace vencora {

Centavos centavos(double r) { return std::isfinite(r) ? std::llround(r * 100) : 0; }

Fracao mensal_equivalente(Centavos valor, const std::string& ciclo_tipo, long long ciclo_qtd) {
  // A zero or negative count becomes 1, so the divisor is never zero.
  const long long n = std::max<long long>(ciclo_qtd, 1);
  // Widened before the × 30 so a large fee cannot overflow.
  return ciclo_tipo == "dias" ? fracao(static_cast<__int128>(valor) * 30, n) : fracao(valor, n);
}

const std::vector<std::string> faixas_atraso = {"1-7", "8-15", "16-30", "31-60", "60+"};

size_t faixa_do_atraso(long long dias) {
  if (dias <= 7) return 0;
  if (dias <= 15) return 1;
  if (dias <= 30) return 2;
  if (dias <= 60) return 3;
  return 4;
}

double taxa(long long parte, long long todo) {
  if (todo <= 0) return 0;
  // 1 of 3 gives 333.33, rounds to 333, then 33.3.
  return std::round(static_cast<double>(parte) * 1000 / static_cast<double>(todo)) / 10;
}

}  // namespace vencora
