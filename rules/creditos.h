#pragma once
// A supplier's credits: the balance, what a credit cost on average and how long the
// balance lasts at the pace of the last 30 days. Pure: the movements in, the figures out.
#include <optional>
#include <string>
#include <vector>

namespace vencora {

struct MovimentoCredito {
  std::string data;         // "AAAA-MM-DD"
  long long quantidade = 0;  // > 0 bought, < 0 used by a renewal
  double valor = 0;          // paid for a purchase
};

struct ResumoCreditos {
  long long saldo = 0;
  double custo_medio = 0;  // paid ÷ bought, over every purchase (0 without any)
  // Whole days the balance lasts at the last 30 days' use; none without use in them.
  std::optional<long long> dias_restantes;
};

ResumoCreditos resumir_creditos(const std::vector<MovimentoCredito>& movimentos, const std::string& hoje);

// The days within which a balance running out is warned of.
inline constexpr long long kDiasAvisoCreditos = 7;

}  // namespace vencora
