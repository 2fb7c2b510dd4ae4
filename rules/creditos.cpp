/*
 * Sums a supplier's credit movements into a balance, an average cost and a duration, keeping the
 * unrounded cost so that later costs are rounded only once.
 */
#include "rules/creditos.h"

#include <cmath>

#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

ResumoCreditos resumir_creditos(const std::vector<MovimentoCredito>& movimentos, const std::string& hoje) {
  ResumoCreditos r;
  long long comprados = 0, usados_no_mes = 0;
  SomaExata pago;
  for (const auto& m : movimentos) {
    r.saldo += m.quantidade;
    if (m.quantidade > 0) {
      comprados += m.quantidade;
      pago.somar_reais(m.valor);
    } else {
      // The last 30 days: today and the 29 before it.
      const long long dias = dias_entre(m.data, hoje);
      // Uses are negative, so subtracting adds them up; a use dated after today changes the
      // balance but not the pace.
      if (dias >= 0 && dias < 30) usados_no_mes -= m.quantidade;
    }
  }
  if (comprados > 0) {
    r.custo_por_credito = fracao(pago.arredondada(), comprados);
    r.custo_medio = reais_de(arredondar_fracao(r.custo_por_credito));
  }
  // A balance of 10 with 45 used gives 10 × 30 ÷ 45 = 6.67, so 6 days.
  if (usados_no_mes > 0)
    r.dias_restantes = r.saldo <= 0 ? 0
                                    : static_cast<long long>(std::floor(static_cast<double>(r.saldo) * 30.0 /
                                                                        static_cast<double>(usados_no_mes)));
  return r;
}

double custo_dos_creditos(const ResumoCreditos& r, long long usados) {
  return reais_de(arredondar_fracao(r.custo_por_credito * fracao(usados)));
}

}  // namespace vencora
