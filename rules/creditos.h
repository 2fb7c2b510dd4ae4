#pragma once
// A supplier's credits: the balance, what a credit cost on average and how long the
// balance lasts at the pace of the last 30 days. Pure: the movements in, the figures out.
#include <optional>
#include <string>
#include <vector>

#include "rules/centavos.h"

namespace vencora {

struct MovimentoCredito {
  std::string data;         // "AAAA-MM-DD"
  long long quantidade = 0;  // > 0 bought, < 0 used by a renewal
  double valor = 0;          // paid for a purchase
};

struct ResumoCreditos {
  long long saldo = 0;
  double custo_medio = 0;  // paid ÷ bought, over every purchase (0 without any)
  Fracao custo_por_credito;  // the same unrounded, in centavos
  // Whole days the balance lasts at the last 30 days' use; none without use in them.
  std::optional<long long> dias_restantes;
};

ResumoCreditos resumir_creditos(const std::vector<MovimentoCredito>& movimentos, const std::string& hoje);

// What `usados` credits cost at the average: paid × used ÷ bought, rounded once (not the
// rounded average times the credits: 3 of 3 credits bought for R$ 100 cost R$ 100,00).
double custo_dos_creditos(const ResumoCreditos& r, long long usados);

// The days within which a balance running out is warned of.
inline constexpr long long kDiasAvisoCreditos = 7;

}  // namespace vencora
