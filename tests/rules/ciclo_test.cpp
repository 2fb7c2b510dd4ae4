/*
 * Pins down the date rules around a client's due date: the state and label for a given day,
 * settings texts turned into an alert window and options, the stepping from one due date to the
 * next, and the dates proposed for a renewal or a reactivation. The rule functions get literal
 * JSON and ISO dates, and today's date is always an argument, so neither database nor clock takes
 * part. Most tests loop over a table and print the input of the failing case. They share no
 * changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include "rules/ciclo.h"
#include "rules/renovacao.h"

using namespace vencora;

namespace {
// Holds just two keys, so the cases also show that the state is worked out without any other field
// of the client.
Json cliente(const std::string& situacao, const std::string& vencimento) {
  return Json{{"situacao", situacao}, {"vencimento", vencimento}};
}
}  // namespace

// The window includes its last day: with 5 days, the 15th (5 ahead) is "proximo" and the 16th (6
// ahead) is "em_dia". A window of 0 makes tomorrow "em_dia" but leaves today as "hoje". Paused and
// cancelled win over any date, though the days are still counted: 1 March seen from 10 March gives
// -9.
TEST(Situacao, RotulosNasBordasDaJanelaDeAlerta) {
  const std::string hoje = "2025-03-10";
  struct Caso {
    std::string situacao, vencimento;
    long long alerta;
    std::string estado;
    long long dias;
    std::string rotulo;
  };
  const Caso casos[] = {
      {"ativo", "2025-03-15", 5, "proximo", 5, "Vence em 5 dias"},
      {"ativo", "2025-03-16", 5, "em_dia", 6, "Em dia · 6 dias"},
      {"ativo", "2025-03-11", 5, "proximo", 1, "Vence amanhã"},
      {"ativo", "2025-03-12", 5, "proximo", 2, "Vence em 2 dias"},
      {"ativo", "2025-03-10", 5, "hoje", 0, "Vence hoje"},
      {"ativo", "2025-03-09", 5, "vencido", -1, "Vencido há 1 dia"},
      {"ativo", "2025-02-28", 5, "vencido", -10, "Vencido há 10 dias"},
      {"ativo", "2025-03-11", 0, "em_dia", 1, "Em dia · 1 dia"},
      {"ativo", "2025-03-10", 0, "hoje", 0, "Vence hoje"},
      {"ativo", "2025-03-09", 0, "vencido", -1, "Vencido há 1 dia"},
      {"pausado", "2025-03-01", 5, "pausado", -9, "Pausado"},
      {"cancelado", "2025-04-10", 5, "cancelado", 31, "Cancelado"},
  };
  for (const auto& c : casos) {
    const Situacao s = situacao_vencimento(cliente(c.situacao, c.vencimento), c.alerta, hoje);
    EXPECT_EQ(s.estado, c.estado) << c.vencimento << " alerta " << c.alerta;
    EXPECT_EQ(s.dias, c.dias) << c.vencimento;
    EXPECT_EQ(s.rotulo, c.rotulo) << c.vencimento;
    // Attention follows from the state alone, so a paused client with -9 days needs none.
    EXPECT_EQ(precisa_de_atencao(s.estado), c.estado == "vencido" || c.estado == "hoje" || c.estado == "proximo");
  }
  // Whole objects are compared, so a key added to the JSON form of Situacao fails here too.
  EXPECT_EQ(Json(situacao_vencimento(cliente("ativo", "2025-03-12"), 5, hoje)),
            (Json{{"estado", "proximo"}, {"dias", 2}, {"rotulo", "Vence em 2 dias"}}));
}

TEST(Configuracoes, JanelaDeAlertaEOpcoes) {
  // A missing setting gives 5, but one that is present and empty, unreadable or negative gives 0.
  // Spaces around the number are ignored.
  const std::pair<Json, long long> alertas[] = {
      {Json::object(), 5},           {{{"dias_alerta", "10"}}, 10}, {{{"dias_alerta", ""}}, 0},
      {{{"dias_alerta", "abc"}}, 0}, {{{"dias_alerta", "-3"}}, 0},  {{{"dias_alerta", " 7 "}}, 7},
      {{{"dias_alerta", "90"}}, 90},
  };
  for (const auto& [cfg, esperado] : alertas) EXPECT_EQ(dias_de_alerta(cfg), esperado) << cfg.dump();

  // Nothing but the exact text "0" turns an option off; "0 " with a space still counts as on.
  EXPECT_TRUE(opcao_ligada(Json::object(), "usar_recibo"));
  EXPECT_TRUE(opcao_ligada({{"usar_recibo", ""}}, "usar_recibo"));
  EXPECT_TRUE(opcao_ligada({{"usar_recibo", "1"}}, "usar_recibo"));
  EXPECT_TRUE(opcao_ligada({{"usar_recibo", "0 "}}, "usar_recibo"));
  EXPECT_TRUE(opcao_ligada({{"usar_recibo", "nao"}}, "usar_recibo"));
  EXPECT_FALSE(opcao_ligada({{"usar_recibo", "0"}}, "usar_recibo"));

  EXPECT_EQ(forma_padrao(Json::object()), "pix");
  EXPECT_EQ(forma_padrao({{"forma_padrao", ""}}), "pix");
  EXPECT_EQ(forma_padrao({{"forma_padrao", "boleto"}}), "boleto");
}

TEST(Ciclo, DiaBase31AtravessaFevereiroEVolta) {
  // Each renewal counted from the due date keeps the client on day 31.
  std::string v = "2024-12-31";
  const char* esperados[] = {"2025-01-31", "2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31"};
  // Each result feeds the next step, so the 28 February reached on the way must not replace base
  // day 31: the following step gives 31 March.
  for (const char* e : esperados) {
    v = proximo_vencimento(v, "mensal", 1, 31);
    EXPECT_EQ(v, e);
  }
  // Without the base day the cut day sticks.
  EXPECT_EQ(proximo_vencimento("2025-02-28", "mensal", 1), "2025-03-28");
}

TEST(Ciclo, CampoDeCiclo) {
  EXPECT_EQ(maximo_ciclo("dias"), 3650);
  EXPECT_EQ(maximo_ciclo("mensal"), 120);
  EXPECT_EQ(dica_ciclo("dias"), "Vence a cada quantos dias");
  EXPECT_EQ(dica_ciclo("mensal"), "Vence a cada quantos meses");
}

// Counting from the due date honours dia_base; counting from today ignores it: a month from 25
// March is 25 April even with base day 10. A cycle in days ignores it both ways: 10 March plus 30
// days is 9 April. The delay is 0, not negative, while the due date lies ahead.
TEST(Propostas, Renovacao) {
  struct Caso {
    Json cliente;
    std::string hoje, pelo_vencimento, por_hoje;
    long long atraso;
  };
  const Caso casos[] = {
      // Ten days late: counted from the due date the fixed day is kept.
      {{{"vencimento", "2025-03-10"}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}, {"dia_base", 10}},
       "2025-03-25", "2025-04-10", "2025-04-25", 15},
      // The following renewal from the due date returns to the stored base day.
      {{{"vencimento", "2025-04-25"}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}, {"dia_base", 10}},
       "2025-04-20", "2025-05-10", "2025-05-20", 0},
      {{{"vencimento", "2025-03-10"}, {"ciclo_tipo", "dias"}, {"ciclo_qtd", 30}, {"dia_base", 10}},
       "2025-03-25", "2025-04-09", "2025-04-24", 15},
      {{{"vencimento", "2025-02-28"}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}, {"dia_base", 31}},
       "2025-02-20", "2025-03-31", "2025-03-20", 0},
  };
  for (const auto& c : casos) {
    const PropostaRenovacao p = proposta_renovacao(c.cliente, c.hoje);
    EXPECT_EQ(p.pelo_vencimento, c.pelo_vencimento) << c.cliente.dump();
    EXPECT_EQ(p.por_hoje, c.por_hoje) << c.cliente.dump();
    EXPECT_EQ(p.dias_atraso, c.atraso) << c.cliente.dump();
  }
}

// Days left are the due date minus the pause day, added to today: 1 to 13 March is 12, and 20
// April plus 12 is 2 May. For a cancelled client pausado_em plays no part: the due date stands if
// it is ahead, otherwise today is proposed.
TEST(Propostas, Reativacao) {
  struct Caso {
    Json cliente;
    std::string hoje, esperado;
  };
  const Caso casos[] = {
      // 12 days were left when the pause began: given back from today.
      {{{"situacao", "pausado"}, {"pausado_em", "2025-03-01"}, {"vencimento", "2025-03-13"}}, "2025-04-20",
       "2025-05-02"},
      // Paused on its due date: tomorrow.
      {{{"situacao", "pausado"}, {"pausado_em", "2025-03-13"}, {"vencimento", "2025-03-13"}}, "2025-04-20",
       "2025-04-21"},
      // Paused after the due date had passed: today, or the due date when it lies ahead.
      {{{"situacao", "pausado"}, {"pausado_em", "2025-03-20"}, {"vencimento", "2025-03-13"}}, "2025-04-20",
       "2025-04-20"},
      // A due date moved past the pause day counts as days left again.
      {{{"situacao", "pausado"}, {"pausado_em", "2025-03-20"}, {"vencimento", "2025-04-25"}}, "2025-04-20",
       "2025-05-26"},
      {{{"situacao", "pausado"}, {"pausado_em", nullptr}, {"vencimento", "2025-03-13"}}, "2025-04-20", "2025-04-20"},
      {{{"situacao", "cancelado"}, {"pausado_em", "2025-03-01"}, {"vencimento", "2025-05-01"}}, "2025-04-20",
       "2025-05-01"},
      {{{"situacao", "cancelado"}, {"pausado_em", nullptr}, {"vencimento", "2025-04-01"}}, "2025-04-20",
       "2025-04-20"},
  };
  for (const auto& c : casos) EXPECT_EQ(proposta_reativacao(c.cliente, c.hoje), c.esperado) << c.cliente.dump();
}
