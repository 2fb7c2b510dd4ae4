#include "rules/creditos.h"

#include <cmath>

#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

ResumoCreditos resumir_creditos(const std::vector<MovimentoCredito>& movimentos, const std::string& hoje) {
  ResumoCreditos r;
  long long comprados = 0, usados_no_mes = 0;
  double pago = 0;
  for (const auto& m : movimentos) {
    r.saldo += m.quantidade;
    if (m.quantidade > 0) {
      comprados += m.quantidade;
      pago += m.valor;
    } else {
      // The last 30 days: today and the 29 before it.
      const long long dias = dias_entre(m.data, hoje);
      if (dias >= 0 && dias < 30) usados_no_mes -= m.quantidade;
    }
  }
  if (comprados > 0) r.custo_medio = arredondar(pago / static_cast<double>(comprados));
  if (usados_no_mes > 0)
    r.dias_restantes = r.saldo <= 0 ? 0
                                    : static_cast<long long>(std::floor(static_cast<double>(r.saldo) * 30.0 /
                                                                        static_cast<double>(usados_no_mes)));
  return r;
}

}  // namespace vencora
