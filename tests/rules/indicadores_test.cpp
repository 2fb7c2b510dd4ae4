// Who counted as active, lost and recovered month by month, the monthly equivalent of a
// fee and the aging buckets.
#include <gtest/gtest.h>

#include "rules/indicadores.h"

using namespace vencora;

TEST(Indicadores, EquivalenteMensalDeCadaCiclo) {
  struct Caso {
    double valor;
    std::string tipo;
    long long qtd;
    double mensal;  // in centavos
  };
  const Caso casos[] = {
      {30, "mensal", 1, 3000}, {90, "mensal", 3, 3000}, {10, "dias", 7, 1000.0 * 30 / 7},
      {100, "dias", 30, 10000}, {59.9, "mensal", 12, 5990.0 / 12},
      {35, "mensal", 0, 3500},  // a cycle that does not read counts as 1
  };
  for (const auto& c : casos) {
    const Fracao f = mensal_equivalente(centavos(c.valor), c.tipo, c.qtd);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.num) / static_cast<double>(f.den), c.mensal) << c.valor << " " << c.tipo;
  }
  EXPECT_EQ(centavos(0.1 + 0.2), 30);
}

TEST(Indicadores, FaixasDeAtraso) {
  const std::pair<long long, const char*> casos[] = {{1, "1-7"},    {7, "1-7"},    {8, "8-15"},  {15, "8-15"},
                                                     {16, "16-30"}, {30, "16-30"}, {31, "31-60"}, {60, "31-60"},
                                                     {61, "60+"},   {400, "60+"}};
  for (const auto& [dias, faixa] : casos) EXPECT_EQ(faixas_atraso[faixa_do_atraso(dias)], faixa) << dias;
}

TEST(Indicadores, PerdidosERecuperadosAtravesDePausasCancelamentosERenovacoes) {
  using P = std::vector<std::pair<std::string, std::string>>;
  const std::vector<PassadoCliente> clientes = {
      // A: pays every month.
      {P{{"2024-12-01", "ativo"}},
       P{{"2025-01-01", "2025-02-01"}, {"2025-02-01", "2025-03-01"}, {"2025-03-01", "2025-04-01"}}, "2025-01-01", ""},
      // B: paused in February, paid up to March.
      {P{{"2024-12-01", "ativo"}, {"2025-02-10", "pausado"}},
       P{{"2025-01-01", "2025-02-01"}, {"2025-02-01", "2025-03-01"}}, "2025-01-01", ""},
      // C: cancelled in January.
      {P{{"2024-12-01", "ativo"}, {"2025-01-20", "cancelado"}}, P{}, "", "2025-01-20"},
      // D: stopped paying at 5 January: lost once 30 days past it, in February.
      {P{{"2024-11-01", "ativo"}}, P{}, "", "2025-01-05"},
      // E: paused in January, back and paying in February.
      {P{{"2024-12-01", "ativo"}, {"2025-01-15", "pausado"}, {"2025-02-05", "ativo"}},
       P{{"2025-01-01", "2025-02-01"}, {"2025-02-05", "2025-03-05"}}, "2025-01-01", ""},
      // F: new in February, first due date in March.
      {P{{"2025-02-15", "ativo"}}, P{}, "2025-03-15", ""},
      // G: lapsed since October, pays again in March.
      {P{{"2024-06-01", "ativo"}}, P{{"2025-03-08", "2025-04-08"}}, "", "2024-10-01"},
  };
  const auto meses = meses_de_clientes(clientes, "2025-01", "2025-03-10");
  struct Esperado {
    std::string mes;
    long long no_inicio, ativos, perdidos, recuperados, novos;
    double churn;
  };
  const Esperado esperados[] = {
      {"2025-01", 5, 3, 2, 0, 0, 40.0},  // C cancelled, E paused
      {"2025-02", 3, 3, 2, 1, 1, 66.7},  // B paused, D lapsed; E back; F new
      {"2025-03", 3, 4, 0, 1, 0, 0.0},   // G back; the month ends today
  };
  ASSERT_EQ(meses.size(), std::size(esperados));
  for (size_t i = 0; i < meses.size(); ++i) {
    const auto& m = meses[i];
    const auto& e = esperados[i];
    EXPECT_EQ(m.mes, e.mes);
    EXPECT_EQ(m.no_inicio, e.no_inicio) << e.mes;
    EXPECT_EQ(m.ativos, e.ativos) << e.mes;
    EXPECT_EQ(m.perdidos, e.perdidos) << e.mes;
    EXPECT_EQ(m.recuperados, e.recuperados) << e.mes;
    EXPECT_EQ(m.novos, e.novos) << e.mes;
    EXPECT_DOUBLE_EQ(taxa(m.perdidos, m.no_inicio), e.churn) << e.mes;
  }
  // Across a year's end, and with nobody active.
  const auto virada = meses_de_clientes({}, "2024-11", "2025-01-31");
  ASSERT_EQ(virada.size(), 3u);
  EXPECT_EQ(virada[1].mes, "2024-12");
  EXPECT_EQ(taxa(0, 0), 0);
}
