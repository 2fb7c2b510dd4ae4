/*
 * Checks what a late fee costs with its fine and interest, and how the settings behind them are
 * read. The first test fixes the calculation with cases worked by hand, the second the range each
 * setting accepts, and the third replays a table of amounts where half a centavo decides the
 * result. Today's date is an argument throughout, so the results don't depend on the clock.
 */
#include "rules/encargos.h"

#include <gtest/gtest.h>

#include <fstream>

#include "caminhos.h"
#include "rules/formatos.h"

using namespace vencora;

TEST(Encargos, ValorAtualizadoPorCaso) {
  struct Caso {
    const char* nome;
    double valor;
    const char* vencimento;
    const char* hoje;
    Encargos encargos;
    // False means the amount stands: no fine, no interest, and a total equal to the amount.
    bool aplicado;
    double multa, juros, total;
  };
  // In order: fine in percent, interest in percent a month, days of grace. For 100 at 45 days late
  // that is 2 of fine plus 100 × 1% × 45/30 = 1.50 of interest.
  const Encargos padrao{2, 1, 0};
  const Caso casos[] = {
      {"desligado", 50, "2025-03-01", "2025-03-31", {0, 0, 0}, false, 0, 0, 50},
      {"em dia", 50, "2025-03-10", "2025-03-10", padrao, false, 0, 0, 50},
      {"antes do vencimento", 50, "2025-03-15", "2025-03-10", padrao, false, 0, 0, 50},
      {"1 dia de atraso", 50, "2025-03-09", "2025-03-10", padrao, true, 1, 0.02, 51.02},  // 50 × 1% × 1/30 = 0,0167
      {"30 dias: um mês de juros", 50, "2025-02-08", "2025-03-10", padrao, true, 1, 0.5, 51.5},
      {"45 dias, pro rata", 100, "2025-01-24", "2025-03-10", padrao, true, 2, 1.5, 103.5},
      {"só multa", 35, "2025-03-01", "2025-03-10", {2, 0, 0}, true, 0.7, 0, 35.7},
      {"só juros", 35, "2025-03-01", "2025-03-10", {0, 1, 0}, true, 0, 0.11, 35.11},  // 35 × 1% × 9/30 = 0,105
      {"meio centavo arredonda para cima", 45, "2025-03-09", "2025-03-10", {0, 0.5, 0}, true, 0, 0.01, 45.01},  // 0,0075
      {"dentro da tolerância", 50, "2025-03-05", "2025-03-10", {2, 1, 5}, false, 0, 0, 50},
      {"um dia após a tolerância: juros desde o vencimento", 50, "2025-03-04", "2025-03-10", {2, 1, 5}, true, 1, 0.1,
       51.1},
      {"multa fracionária", 49.9, "2025-03-09", "2025-03-10", {1.5, 0, 0}, true, 0.75, 0, 50.65},  // 0,7485
      {"sem valor", 0, "2025-03-01", "2025-03-10", padrao, false, 0, 0, 0},
      {"vencimento ilegível", 50, "", "2025-03-10", padrao, false, 0, 0, 50},
  };
  // Grace only delays the charge. With 5 days of it, day 5 costs nothing, but day 6 pays interest
  // for all six: 50 × 1% × 6/30 = 0.10.
  for (const auto& c : casos) {
    const ValorAtualizado v = valor_atualizado(c.valor, c.vencimento, c.hoje, c.encargos);
    EXPECT_EQ(v.aplicado, c.aplicado) << c.nome;
    EXPECT_DOUBLE_EQ(v.multa, c.multa) << c.nome;
    EXPECT_DOUBLE_EQ(v.juros, c.juros) << c.nome;
    EXPECT_DOUBLE_EQ(v.total, c.total) << c.nome;
  }
  const ValorAtualizado v = valor_atualizado(50, "2025-03-09", "2025-03-10", padrao);
  // The text shows fine and interest as one sum, 1.00 + 0.02, with a non-breaking space after R$.
  EXPECT_EQ(texto_valor_atualizado(50, v), "R$\u00a050,00 + R$\u00a01,02 de multa e juros");
}

TEST(Encargos, LimitesDasConfiguracoes) {
  struct Caso {
    const char* texto;
    // An empty optional means the text is refused, while 0 means the charge is off. The fine goes
    // up to 2 and the interest up to 1, so "2" passes for one and fails for the other.
    std::optional<double> multa, juros;
  };
  const Caso casos[] = {
      {"0", 0, 0},     {"2", 2, std::nullopt}, {"1.5", 1.5, std::nullopt}, {"1,5", 1.5, std::nullopt},
      {"0.33", 0.33, 0.33}, {"1", 1, 1},   {"2.01", std::nullopt, std::nullopt}, {"-0.1", std::nullopt, std::nullopt},
      {"", 0, 0} /* an empty box is off */, {"dois", std::nullopt, std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ler_multa(c.texto), c.multa) << c.texto;
    EXPECT_EQ(ler_juros(c.texto), c.juros) << c.texto;
  }
  EXPECT_EQ(ler_tolerancia("0"), 0);
  EXPECT_EQ(ler_tolerancia("30"), 30);
  EXPECT_EQ(ler_tolerancia(""), 0);
  for (const char* ruim : {"31", "-1", "2.5", "x"}) EXPECT_FALSE(ler_tolerancia(ruim)) << ruim;
  // Out of range in the file counts as off, never as more than the law allows.
  const Encargos e = encargos_de({{"multa_percentual", "10"}, {"juros_mensal_percentual", "0.5"}, {"tolerancia_dias", "3"}});
  // Each setting is judged alone: the 10 turns off the fine and leaves the other two as they were.
  EXPECT_EQ(e.multa_percentual, 0);
  EXPECT_EQ(e.juros_mensal_percentual, 0.5);
  EXPECT_EQ(e.tolerancia_dias, 3);
  EXPECT_FALSE(encargos_de(Json::object()).ligados());
}

// Amounts ending in half a centavo, where binary floating point falls a centavo low;
// the table's figures come from decimal arithmetic (tests/referencias/encargos.py).
TEST(Encargos, CentavosComoNaAritmeticaDecimal) {
  std::ifstream f(pasta_de_casos() + "/encargos.json");
  const Json casos = Json::parse(f).at("casos");
  // An empty table would skip the loop and pass with nothing checked.
  ASSERT_FALSE(casos.empty());
  for (const auto& c : casos) {
    // Columns: amount, fine, interest, days late, then the expected fine, interest and total. The
    // rates go through the same readers as the settings, so each must be within their limits for
    // the dereference.
    const Encargos e{*ler_multa(c[1].get<std::string>()), *ler_juros(c[2].get<std::string>()), 0};
    const std::string hoje = "2026-12-16";
    // The due date is found by going back the days late from a fixed today.
    const ValorAtualizado v =
        valor_atualizado(std::stod(c[0].get<std::string>()), somar_dias(hoje, -c[3].get<long long>()), hoje, e);
    ASSERT_TRUE(v.aplicado) << c.dump();
    // Compared as formatted text, so a difference in the last bits of a double doesn't count.
    EXPECT_EQ(formatar_numero(v.multa), formatar_numero(std::stod(c[4].get<std::string>()))) << c.dump();
    EXPECT_EQ(formatar_numero(v.juros), formatar_numero(std::stod(c[5].get<std::string>()))) << c.dump();
    EXPECT_EQ(formatar_numero(v.total), formatar_numero(std::stod(c[6].get<std::string>()))) << c.dump();
  }
}
