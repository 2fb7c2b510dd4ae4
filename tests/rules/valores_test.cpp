// Amounts derived from amounts, against the figures decimal arithmetic gives
// (tests/casos/valores.json, written and checked by tests/referencias/valores.py; the
// page helpers run the same table).
#include <gtest/gtest.h>

#include <fstream>

#include "caminhos.h"
#include "rules/centavos.h"
#include "rules/creditos.h"
#include "rules/faturamento.h"
#include "rules/formatos.h"
#include "rules/mensalidade.h"
#include "rules/painel.h"
#include "rules/telas.h"

using namespace vencora;

namespace {

const Json& tabela(const char* nome) {
  // Parsed on the first call and kept until the program ends, so the references handed out stay
  // valid. A missing file or table name throws.
  static const Json j = [] {
    std::ifstream f(pasta_de_casos() + "/valores.json");
    return Json::parse(f);
  }();
  const Json& t = j.at(nome);
  // A loop over an empty table would pass without checking anything.
  EXPECT_FALSE(t.empty()) << nome;
  return t;
}

// "12.35" as the two-decimal text the table writes.
std::string texto(double reais) {
  const Centavos c = centavos_exatos(reais);
  // The sign is written apart because integer division loses it for small debts: -5 centavos
  // divided by 100 is 0, yet the text must be "-0.05".
  const Centavos a = c < 0 ? -c : c;
  return std::string(c < 0 ? "-" : "") + std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") +
         std::to_string(a % 100);
}

// JSON has no NaN, so the table writes null for a missing quantity.
double qtd(const Json& q) { return q.is_null() ? std::nan("") : q.get<double>(); }

}  // namespace

TEST(Valores, PorMesPorTelaEPorPercentual) {
  for (const auto& c : tabela("mensal"))
    EXPECT_EQ(texto(reais_de(arredondar_fracao(por_mes(c[0].get<double>(), c[1].get<std::string>(), qtd(c[2]))))),
              c[3].get<std::string>())
        << c.dump();
  for (const auto& c : tabela("telas"))
    EXPECT_EQ(texto(valor_pelas_telas(c[0].get<double>(), c[1].get<long long>(), true)), c[2].get<std::string>())
        << c.dump();
  for (const auto& c : tabela("percentual"))
    EXPECT_EQ(texto(nova_mensalidade(c[0].get<double>(), ModoMensalidade::percentual, c[1].get<double>())),
              c[2].get<std::string>())
        << c.dump();
}

TEST(Valores, CustoDosCreditos) {
  for (const auto& c : tabela("creditos")) {
    // The purchase split in two, as people buy: the average is over every purchase.
    const double pago = c[0].get<double>(), metade = reais_de(centavos_exatos(pago) / 2);
    const long long comprados = c[1].get<long long>();
    const ResumoCreditos r = resumir_creditos(
        {{"2026-12-01", comprados / 2, metade}, {"2026-12-02", comprados - comprados / 2, diferenca(pago, metade)}},
        "2026-12-16");
    EXPECT_EQ(texto(r.custo_medio), c[3].get<std::string>()) << c.dump();
    EXPECT_EQ(texto(custo_dos_creditos(r, c[2].get<long long>())), c[4].get<std::string>()) << c.dump();
  }
}

TEST(Valores, SomasMediasEMargensDoRelatorio) {
  for (const auto& c : tabela("media")) {
    Json pagamentos = Json::array();
    for (const auto& v : c[0]) pagamentos.push_back({{"valor", v}, {"custo", 0}});
    const Totais t = totais_do_periodo(pagamentos);
    EXPECT_EQ(texto(t.receita), c[1].get<std::string>()) << c.dump();
    EXPECT_EQ(texto(t.ticket_medio), c[2].get<std::string>()) << c.dump();
  }
  for (const auto& c : tabela("margem")) {
    const Totais t = totais_do_periodo(Json::array({{{"valor", c[0]}, {"custo", c[1]}}}));
    // The margin is optional and is dereferenced next, so an absent one has to stop the test here.
    ASSERT_TRUE(t.margem) << c.dump();
    EXPECT_EQ(std::to_string(*t.margem), c[2].get<std::string>()) << c.dump();
  }
}

TEST(Valores, ReceitaELucroRecorrentesDoPainel) {
  for (const auto& c : tabela("soma_mensal")) {
    Json clientes = Json::array();
    // Each client is active and due long after the 3-day window, so only value, cost and cycle
    // vary.
    for (const auto& l : c[0])
      clientes.push_back({{"situacao", "ativo"}, {"valor", l[0]}, {"custo", l[1]}, {"ciclo_tipo", l[2]},
                          {"ciclo_qtd", l[3]}, {"vencimento", "2027-03-01"}});
    const ResumoClientes r = resumir_clientes(clientes, 3, "2026-12-16");
    EXPECT_EQ(texto(r.recorrente), c[1].get<std::string>()) << c.dump();
    EXPECT_EQ(texto(r.lucro_recorrente), c[2].get<std::string>()) << c.dump();
  }
}

// Many denominators at once: the sum stays exact, rounded once.
TEST(Valores, SomaDeMuitosCiclosArredondadaUmaVez) {
  SomaExata s;
  // 1/7 + 1/11 + 1/13 … of a centavo, each far below half of one: rounded one by one they vanish.
  long double esperado = 0;
  // The denominators are the odd numbers from 3 to 399, whose common multiple is far beyond 64
  // bits. The terms add up to about 2.63, which rounds to 3, while each alone would round to 0.
  for (long long n = 3; n < 400; n += 2) {
    s.somar(fracao(1, n));
    esperado += 1.0L / static_cast<long double>(n);
  }
  EXPECT_EQ(s.arredondada(), static_cast<Centavos>(esperado + 0.5L));
  SomaExata meio;
  meio.somar(fracao(1, 4));
  meio.somar(fracao(1, 4));
  EXPECT_EQ(meio.arredondada(), 1);  // exactly half a centavo rounds up
  // Reading the rounded value must not change the sum: it still holds 1/2, so adding -3/2 gives
  // -1. Had the rounded 1 been kept, -1/2 would be left, which rounds up to 0.
  meio.somar(fracao(-3, 2));
  EXPECT_EQ(meio.arredondada(), -1);  // −1 exactly
  SomaExata negativo;
  negativo.somar(fracao(-5, 2));
  EXPECT_EQ(negativo.arredondada(), -2);  // −2,5 goes up, as arredondar goes
}

TEST(Valores, LeODecimalQueONumeroEscreve) {
  const struct {
    double reais;
    // A fraction of a centavo stays in lowest terms: 10.333 reais are 1033.3 centavos, so
    // 10333/10. The sum 0.1 + 0.2 is stored slightly above 0.3, and that binary noise must not
    // reach the fraction, hence 30/1. NaN reads as zero.
    long long num, den;
  } casos[] = {{35.05, 3505, 1}, {10.333, 10333, 10}, {1e-7, 1, 100000}, {0.1 + 0.2, 30, 1},
               {-2.5, -250, 1},  {1.5e15, 150000000000000000, 1}, {std::nan(""), 0, 1}};
  for (const auto& c : casos) {
    const Fracao f = centavos_de_reais(c.reais);
    EXPECT_EQ(static_cast<long long>(f.num), c.num) << c.reais;
    EXPECT_EQ(static_cast<long long>(f.den), c.den) << c.reais;
  }
}
