// A supplier's credit figures over its purchases and uses.
#include <gtest/gtest.h>

#include "rules/creditos.h"

using namespace vencora;

TEST(Creditos, SaldoCustoMedioEDiasRestantes) {
  struct Caso {
    const char* nome;
    // Each movement is a date, a quantity and the total paid: a purchase is positive, a use
    // negative. The average cost weighs purchases only: (200 + 150) / 150 = 2.33.
    std::vector<MovimentoCredito> movimentos;
    // Future movements count here, 10 − 5 = 5 in the last case, and the balance may go below zero.
    long long saldo;
    double custo_medio;
    // Balance over the daily use of the last 30 days: 5 left with 15 used is 5 × 30 / 15 = 10.
    // Without use in that window there is no forecast; a balance of zero or less gives 0.
    std::optional<long long> dias;
  };
  // Passed in, so the window doesn't move with the clock.
  const std::string hoje = "2025-03-31";
  const Caso casos[] = {
      {"sem movimentos", {}, 0, 0, std::nullopt},
      {"só compras: nenhum uso, nenhum prazo", {{"2025-03-01", 100, 250}}, 100, 2.5, std::nullopt},
      {"custo médio pesa cada compra pela quantidade",
       {{"2025-01-10", 100, 200}, {"2025-02-10", 50, 150}},
       150, 2.33, std::nullopt},
      // 30 used in the last 30 days: 70 left last 70 days.
      {"ritmo do mês", {{"2025-03-01", 100, 300}, {"2025-03-05", -10, 0}, {"2025-03-30", -20, 0}}, 70, 3, 70},
      {"uso de hoje conta", {{"2025-03-01", 10, 30}, {"2025-03-31", -3, 0}}, 7, 3, 70},
      // The 30 days are today and the 29 before: the 1st of March falls out.
      {"uso de 30 dias atrás já não conta", {{"2025-02-01", 40, 40}, {"2025-03-01", -30, 0}, {"2025-03-02", -3, 0}},
       7, 1, 70},
      {"poucos dias: arredonda para baixo", {{"2025-03-01", 20, 20}, {"2025-03-20", -15, 0}}, 5, 1, 10},
      {"acabou", {{"2025-03-01", 5, 10}, {"2025-03-20", -5, 0}}, 0, 2, 0},
      {"negativo: renovações sem créditos", {{"2025-03-01", 5, 10}, {"2025-03-20", -8, 0}}, -3, 2, 0},
      {"uso futuro não entra no ritmo", {{"2025-03-01", 10, 10}, {"2025-04-02", -5, 0}}, 5, 1, std::nullopt},
  };
  for (const Caso& c : casos) {
    const ResumoCreditos r = resumir_creditos(c.movimentos, hoje);
    EXPECT_EQ(r.saldo, c.saldo) << c.nome;
    EXPECT_DOUBLE_EQ(r.custo_medio, c.custo_medio) << c.nome;
    EXPECT_EQ(r.dias_restantes, c.dias) << c.nome;
  }
}
