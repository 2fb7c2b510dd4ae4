#pragma once
// Late fee and interest of an overdue fee: a fine once, interest pro rata per day of
// delay (a month counted as 30 days), both after the days of tolerance. Pure.
#include <optional>
#include <string>

#include "common/json.h"

namespace vencora {

constexpr double kMultaMaxima = 2;   // % — the cap for consumers
constexpr double kJurosMaximo = 1;   // % a month
constexpr long long kToleranciaMaxima = 30;

struct Encargos {
  double multa_percentual = 0;
  double juros_mensal_percentual = 0;
  long long tolerancia_dias = 0;
  // Both percentages 0 = off.
  bool ligados() const { return multa_percentual > 0 || juros_mensal_percentual > 0; }
};

// From `multa_percentual`, `juros_mensal_percentual` and `tolerancia_dias`; a stored
// value that does not read, or is out of range, counts as 0.
Encargos encargos_de(const Json& configuracoes);

// The settings as typed ("1,5" or "1.5"), or nothing out of range.
std::optional<double> ler_multa(const std::string& texto);
std::optional<double> ler_juros(const std::string& texto);
std::optional<long long> ler_tolerancia(const std::string& texto);

struct ValorAtualizado {
  bool aplicado = false;  // overdue past the tolerance, with fees on
  long long dias_atraso = 0;
  double multa = 0, juros = 0;
  double total = 0;  // valor + multa + juros, each rounded to cents
};
// For a fee due on `vencimento`, on `hoje`.
ValorAtualizado valor_atualizado(double valor, const std::string& vencimento, const std::string& hoje,
                                 const Encargos& encargos);

// "R$ 50,00 + R$ 1,23 de multa e juros".
std::string texto_valor_atualizado(double valor, const ValorAtualizado& v);

}  // namespace vencora
