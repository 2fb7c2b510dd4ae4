/*
 * Works out, from a client's stored fields and today, the dates offered for a renewal or a return,
 * without changing the client.
 */
#include "rules/renovacao.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

PropostaRenovacao proposta_renovacao(const Json& cliente, const std::string& hoje) {
  const std::string vencimento = texto_do_campo(cliente, "vencimento");
  const std::string tipo = texto_do_campo(cliente, "ciclo_tipo");
  const double qtd = quantidade_de(valor_do_campo(cliente, "ciclo_qtd"));
  const double dia_base = quantidade_de(valor_do_campo(cliente, "dia_base"));
  PropostaRenovacao p;
  // A dia_base that is NaN is passed on as no base day at all.
  p.pelo_vencimento = proximo_vencimento(vencimento, tipo, qtd,
                                         std::isnan(dia_base) ? std::nullopt : std::optional<double>(dia_base));
  p.por_hoje = proximo_vencimento(hoje, tipo, qtd);
  // The difference is negative once the due date has passed: due on the 10th, on the 13th it is
  // -3, giving 3.
  p.dias_atraso = std::max<long long>(0, -dias_entre(hoje, vencimento));
  return p;
}

std::string proposta_reativacao(const Json& cliente, const std::string& hoje) {
  const std::string vencimento = texto_do_campo(cliente, "vencimento");
  const std::string pausado_em = texto_do_campo(cliente, "pausado_em");
  if (texto_do_campo(cliente, "situacao") == "pausado" && !pausado_em.empty() && pausado_em <= vencimento) {
    // Give back, from today, the days that were left when the pause began.
    const long long restantes = std::max<long long>(0, dias_entre(pausado_em, vencimento));
    // Paused on the 5th and due on the 10th, 5 days are given back; paused on the due date itself,
    // 0 becomes 1.
    return proximo_vencimento(hoje, "dias", static_cast<double>(std::max<long long>(1, restantes)));
  }
  // Otherwise a due date still to come is kept, and a past one becomes today.
  return vencimento >= hoje ? vencimento : hoje;
}

}  // namespace vencora
