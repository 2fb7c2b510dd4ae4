#include "rules/regua.h"

#include <gtest/gtest.h>

#include "rules/cobrancas.h"

using namespace vencora;

namespace {

Regua ligada(std::vector<long long> etapas = {-3, 0, 1, 3, 7}, long long repetir = 7) {
  return Regua{true, std::move(etapas), repetir};
}

}  // namespace

TEST(Regua, EtapaDevidaPorDia) {
  struct Caso {
    const char* hoje;
    Regua regua;
    const char* rotulo;  // "" for no step yet
    const char* data;
  };
  // Due on 2025-03-10.
  const Caso casos[] = {
      {"2025-03-06", ligada(), "", ""},                  // D-4: before the first step
      {"2025-03-07", ligada(), "D-3", "2025-03-07"},
      {"2025-03-09", ligada(), "D-3", "2025-03-07"},     // between steps the last one counts
      {"2025-03-10", ligada(), "D0", "2025-03-10"},
      {"2025-03-11", ligada(), "D+1", "2025-03-11"},
      {"2025-03-13", ligada(), "D+3", "2025-03-13"},
      {"2025-03-16", ligada(), "D+3", "2025-03-13"},
      {"2025-03-17", ligada(), "D+7", "2025-03-17"},
      {"2025-03-23", ligada(), "D+7", "2025-03-17"},
      {"2025-03-24", ligada(), "D+14", "2025-03-24"},    // weekly after the last step
      {"2025-04-08", ligada(), "D+28", "2025-04-07"},
      {"2025-04-08", ligada({-3, 0, 1, 3, 7}, 0), "D+7", "2025-03-17"},  // 0 = never again
      {"2025-03-20", ligada({5}, 2), "D+9", "2025-03-19"},
      {"2025-02-08", ligada({-30, 60}, 7), "D-30", "2025-02-08"},
      {"2025-05-09", ligada({-30, 60}, 7), "D+60", "2025-05-09"},  // across months
  };
  for (const auto& c : casos) {
    const auto e = etapa_devida(c.regua, "2025-03-10", c.hoje);
    ASSERT_EQ(e.has_value(), *c.rotulo != 0) << c.hoje;
    if (!e) continue;
    EXPECT_EQ(e->rotulo, c.rotulo) << c.hoje;
    EXPECT_EQ(e->data, c.data) << c.hoje;
  }
  EXPECT_FALSE(etapa_devida(ligada(), "", "2025-03-10"));
  EXPECT_FALSE(etapa_devida(ligada(), "10/03/2025", "2025-03-10"));
}

TEST(Regua, QuemVaiParaAAvisar) {
  struct Caso {
    const char* nome;
    Regua regua;
    const char* vencimento;
    const char* ultimo_aviso;
    const char* promessa;
    const char* hoje;
    bool avisar;
  };
  const Regua desligada;
  const Caso casos[] = {
      // Without the schedule: every day until reminded today.
      {"sem régua, nunca avisado", desligada, "2025-03-01", "", "", "2025-03-10", true},
      {"sem régua, avisado ontem", desligada, "2025-03-01", "2025-03-09", "", "2025-03-10", true},
      {"sem régua, avisado hoje", desligada, "2025-03-01", "2025-03-10", "", "2025-03-10", false},
      // With it: only when a step came due and nothing went since its day.
      {"D-3 nunca avisado", ligada(), "2025-03-13", "", "", "2025-03-10", true},
      {"D-2, avisado no D-3", ligada(), "2025-03-12", "2025-03-09", "", "2025-03-10", false},
      {"D0, avisado no D-3", ligada(), "2025-03-10", "2025-03-07", "", "2025-03-10", true},
      {"D+5, avisado no D+3", ligada(), "2025-03-05", "2025-03-08", "", "2025-03-10", false},
      {"D+5, avisado só no D-3: passos perdidos não se somam", ligada(), "2025-03-05", "2025-03-02", "", "2025-03-10",
       true},
      {"D+13, avisado no D+7", ligada(), "2025-02-25", "2025-03-04", "", "2025-03-10", false},
      {"D+14, avisado no D+7", ligada(), "2025-02-24", "2025-03-03", "", "2025-03-10", true},
      {"D+30 sem repetir, avisado no D+7", ligada({-3, 0, 1, 3, 7}, 0), "2025-02-08", "2025-02-15", "", "2025-03-10",
       false},
      {"D-5, antes da primeira etapa", ligada(), "2025-03-15", "", "", "2025-03-10", false},
      // Renewed in the middle: the new due date's steps start from nothing sent for them.
      {"renovado, avisado no D+1 do antigo", ligada(), "2025-04-10", "2025-03-11", "", "2025-04-07", true},
      {"renovado, antes do D-3 novo", ligada(), "2025-04-10", "2025-03-11", "", "2025-04-06", false},
      // A promise holds reminders back until its day has passed.
      {"promessa para hoje", ligada(), "2025-03-05", "", "2025-03-10", "2025-03-10", false},
      {"promessa futura, sem régua", desligada, "2025-03-05", "", "2025-03-12", "2025-03-10", false},
      {"promessa vencida ontem", ligada(), "2025-03-01", "2025-03-08", "2025-03-09", "2025-03-10", true},
      {"promessa vencida, já cobrada depois", ligada(), "2025-02-28", "2025-03-10", "2025-03-09", "2025-03-11",
       false},
      {"promessa ilegível não segura", desligada, "2025-03-05", "", "amanhã", "2025-03-10", true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(deve_avisar(c.regua, c.vencimento, c.ultimo_aviso, c.promessa, c.hoje), c.avisar) << c.nome;
}

TEST(Regua, ConfiguracoesLidasEValidadas) {
  EXPECT_EQ(ler_etapas("[7, -3, 0, 3, 1, 3]"), (std::vector<long long>{-3, 0, 1, 3, 7}));
  EXPECT_EQ(ler_etapas("[-30,60]"), (std::vector<long long>{-30, 60}));
  EXPECT_EQ(ler_etapas("[2.0]"), (std::vector<long long>{2}));
  for (const char* ruim : {"", "[]", "[-31]", "[61]", "[1.5]", "[\"3\"]", "3", "{\"a\":1}", "[1,", "[null]"})
    EXPECT_FALSE(ler_etapas(ruim)) << ruim;
  EXPECT_EQ(ler_repetir("0"), 0);
  EXPECT_EQ(ler_repetir("60"), 60);
  for (const char* ruim : {"", "-1", "61", "2.5", "sete", "[7]"}) EXPECT_FALSE(ler_repetir(ruim)) << ruim;

  const Regua padrao = regua_de(Json::object());
  EXPECT_FALSE(padrao.ativa);
  EXPECT_EQ(padrao.etapas, (std::vector<long long>{-3, 0, 1, 3, 7}));
  EXPECT_EQ(padrao.repetir, 7);
  const Regua lida =
      regua_de({{"regua_ativa", "1"}, {"regua_etapas", "[0,5]"}, {"regua_repetir_dias", "3"}});
  EXPECT_TRUE(lida.ativa);
  EXPECT_EQ(lida.etapas, (std::vector<long long>{0, 5}));
  EXPECT_EQ(lida.repetir, 3);
  // What does not read falls back to the default, never to "no schedule".
  const Regua estragada = regua_de({{"regua_ativa", "sim"}, {"regua_etapas", "x"}, {"regua_repetir_dias", "-2"}});
  EXPECT_FALSE(estragada.ativa);
  EXPECT_EQ(estragada.etapas, padrao.etapas);
  EXPECT_EQ(estragada.repetir, 7);
  EXPECT_EQ(rotulo_etapa(-3), "D-3");
  EXPECT_EQ(rotulo_etapa(0), "D0");
  EXPECT_EQ(rotulo_etapa(14), "D+14");
}

TEST(Regua, FilaDeCobrancaComARegua) {
  auto cliente = [](int id, const char* nome, const char* vencimento, const char* ultimo = nullptr) {
    Json c{{"id", id},         {"nome", nome},         {"telefone", "(44) 99999-0000"},
           {"valor", 35.0},    {"vencimento", vencimento}, {"situacao", "ativo"}};
    c["ultimo_aviso"] = ultimo ? Json(ultimo) : Json(nullptr);
    return c;
  };
  const Json clientes = Json::array({
      cliente(1, "Ana", "2025-03-05", "2025-03-08"),  // D+5, reminded at D+3: waits for D+7
      cliente(2, "Bia", "2025-03-09"),                // D+1 due
      cliente(3, "Caio", "2025-03-10", "2025-03-10"), // reminded today
      cliente(4, "Davi", "2025-03-12"),               // D-2: the D-3 step is due
      cliente(5, "Eva", "2025-03-15"),                // D-5: in the alert window, no step yet
      cliente(6, "Fábio", "2025-03-20"),              // D-10, with a step of -10 below
  });
  const SelecaoCobrancas s = selecionar_cobrancas(clientes, 5, "2025-03-10", "web", ligada());
  std::vector<std::string> a_avisar, etapas;
  for (const auto& c : s.a_avisar) {
    a_avisar.push_back(c["nome"]);
    etapas.push_back(c["etapa"]);
  }
  EXPECT_EQ(a_avisar, (std::vector<std::string>{"Bia", "Davi"}));
  EXPECT_EQ(etapas, (std::vector<std::string>{"D+1", "D-3"}));
  EXPECT_EQ(s.fila, Json::array({2, 4}));
  ASSERT_EQ(s.avisados_hoje.size(), 1u);
  EXPECT_EQ(s.avisados_hoje[0]["etapa"], "D0");
  // A step before the alert window brings the client in.
  const SelecaoCobrancas longe = selecionar_cobrancas(clientes, 5, "2025-03-10", "web", ligada({-10, 0}, 0));
  EXPECT_EQ(longe.fila, Json::array({2, 4, 5, 6}));
  // Off, the rows say no step and the queue is today's.
  const SelecaoCobrancas sem = selecionar_cobrancas(clientes, 5, "2025-03-10", "web");
  EXPECT_EQ(sem.fila, Json::array({1, 2, 4, 5}));
  EXPECT_TRUE(sem.a_avisar[0]["etapa"].is_null());
}
