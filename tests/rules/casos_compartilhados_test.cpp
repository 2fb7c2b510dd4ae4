// The table of cases that the page helpers run too: both sides must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "caminhos.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/telas.h"

using namespace vencora;

namespace {

// Parses the file on the first call and returns the same object from then on, so the references
// that tabela hands out stay good for the whole run. A file that doesn't open makes the parse
// throw; the static then stays uninitialised and the next call tries again.
const Json& casos() {
  static const Json j = [] {
    std::ifstream f(pasta_de_casos() + "/regras.json");
    return Json::parse(f);
  }();
  return j;
}

// JSON has no literal for NaN or the infinities, so the file spells them as strings, and null
// stands for an absent value. Any other string falls through to get<double>, which throws instead
// of reading it as zero.
std::optional<double> numero(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_string() && v == "NaN") return NAN;
  if (v.is_string() && v == "Infinity") return HUGE_VAL;
  if (v.is_string() && v == "-Infinity") return -HUGE_VAL;
  return v.get<double>();
}

// For functions that take a plain double: null and "NaN" both arrive as NaN, the first through
// value_or and the second through numero itself.
double numero_ou_nan(const Json& v) { return numero(v).value_or(NAN); }

// A table of the file; a missing or empty one is a fault of the file, not a pass.
const Json& tabela(const char* nome) {
  // at throws for an unknown name; operator[] on a const object would be undefined behaviour
  // there.
  const Json& t = casos().at(nome);
  if (!t.is_array() || t.empty()) throw std::runtime_error(std::string("tabela vazia: ") + nome);
  return t;
}

}  // namespace

// Rows hold the arguments first and the expected result last; c.dump() puts the whole failing row
// in the message.
TEST(CasosCompartilhados, Dinheiro) {
  for (const auto& c : tabela("formatar_moeda")) EXPECT_EQ(formatar_moeda(numero(c[0])), c[1]) << c.dump();
  for (const auto& c : tabela("formatar_numero")) EXPECT_EQ(formatar_numero(numero(c[0])), c[1]) << c.dump();
  for (const auto& c : tabela("ler_valor")) {
    const double v = ler_valor(c[0].get<std::string>());
    EXPECT_DOUBLE_EQ(v, c[1].get<double>()) << c.dump();
    EXPECT_FALSE(std::isnan(v));
  }
  for (const auto& c : tabela("ler_valor_estrito")) {
    const auto v = ler_valor_estrito(c[0].get<std::string>());
    // null in the second column means that the strict reader must refuse the text, which is not
    // the same as reading a zero.
    if (c[1].is_null()) {
      EXPECT_FALSE(v) << c.dump();
    } else {
      // ASSERT guards the dereference below. When it fails it leaves the whole test, so the tables
      // after this one are not run.
      ASSERT_TRUE(v) << c.dump();
      EXPECT_EQ(*v, *numero(c[1])) << c.dump();
    }
  }
  // The dereference needs a first column that is never null; NaN and the infinities are fine, as
  // strings.
  for (const auto& c : tabela("valor_aceito")) EXPECT_EQ(valor_aceito(*numero(c[0])), c[1].get<bool>()) << c.dump();
  for (const auto& c : tabela("ler_valor_numero"))
    EXPECT_DOUBLE_EQ(ler_valor(numero_ou_nan(c[0])), c[1].get<double>()) << c.dump();
  // Exact equality, where ler_valor above allows a few units in the last place: a rounded amount
  // must be the very same double on both sides.
  for (const auto& c : tabela("arredondar")) EXPECT_EQ(arredondar(c[0].get<double>()), c[1].get<double>()) << c.dump();
}

TEST(CasosCompartilhados, Datas) {
  for (const auto& c : tabela("formatar_data")) EXPECT_EQ(formatar_data(c[0]), c[1]) << c.dump();
  for (const auto& c : tabela("somar_dias"))
    EXPECT_EQ(somar_dias(c[0].get<std::string>(), c[1].get<long long>()), c[2]) << c.dump();
  for (const auto& c : tabela("dias_entre"))
    EXPECT_EQ(dias_entre(c[0].get<std::string>(), c[1].get<std::string>()), c[2].get<long long>()) << c.dump();
  const auto& meses = tabela("nomes_meses");
  // The loop runs to the file's length and indexes both lists, so a shorter nomes_meses would be
  // read past its end without this stop.
  ASSERT_EQ(meses.size(), nomes_meses.size());
  for (size_t i = 0; i < meses.size(); ++i) EXPECT_EQ(meses[i], nomes_meses[i]);
}

TEST(CasosCompartilhados, Ciclo) {
  for (const auto& c : tabela("somar_meses"))
    EXPECT_EQ(somar_meses(c[0].get<std::string>(), c[1].get<long long>(), c[2].get<double>()), c[3]) << c.dump();
  for (const auto& c : tabela("proximo_vencimento")) {
    // A null fourth column passes no base at all, a different input from a base of 0.
    const auto base = c[3].is_null() ? std::nullopt : std::optional<double>(c[3].get<double>());
    EXPECT_EQ(proximo_vencimento(c[0].get<std::string>(), c[1].get<std::string>(), numero_ou_nan(c[2]), base), c[4])
        << c.dump();
  }
  for (const auto& c : tabela("rotulo_ciclo"))
    EXPECT_EQ(rotulo_ciclo(c[0].get<std::string>(), numero_ou_nan(c[1])), c[2]) << c.dump();
  for (const auto& c : tabela("equivalente_mensal"))
    EXPECT_DOUBLE_EQ(equivalente_mensal(c[0].get<double>(), c[1].get<std::string>(), numero_ou_nan(c[2])),
                     c[3].get<double>())
        << c.dump();
  for (const auto& c : tabela("qtd_ao_trocar_tipo"))
    EXPECT_EQ(qtd_ao_trocar_tipo(c[0].get<std::string>(), c[1].get<std::string>(), c[2].get<long long>()),
              c[3].get<long long>())
        << c.dump();
  for (const auto& c : tabela("ler_qtd_ciclo"))
    EXPECT_EQ(ler_qtd_ciclo(c[0].get<std::string>()), c[1].get<long long>()) << c.dump();
  for (const auto& c : tabela("unidade_ciclo"))
    EXPECT_EQ(unidade_ciclo(c[0].get<std::string>(), c[1].get<long long>()), c[2]) << c.dump();
}

TEST(CasosCompartilhados, TelefonesEDocumentos) {
  for (const auto& c : tabela("so_digitos")) EXPECT_EQ(so_digitos(c[0].get<std::string>()), c[1]) << c.dump();
  for (const auto& c : tabela("telefone_whatsapp"))
    EXPECT_EQ(telefone_whatsapp(c[0].get<std::string>()), c[1]) << c.dump();
  // One text goes through four functions, so a row fixes together its mask, the name of its type,
  // the form to store and the form for WhatsApp.
  for (const auto& c : tabela("telefones")) {
    const std::string t = c[0];
    EXPECT_EQ(mascara_telefone(t), c[1]) << c.dump();
    EXPECT_EQ(nome_do_tipo(ler_telefone(t).tipo), c[2].get<std::string>()) << c.dump();
    EXPECT_EQ(telefone_para_guardar(t), c[3]) << c.dump();
    EXPECT_EQ(telefone_whatsapp(t), c[4]) << c.dump();
  }
  for (const auto& c : tabela("mascara_telefone"))
    EXPECT_EQ(mascara_telefone(c[0].get<std::string>()), c[1]) << c.dump();
  for (const auto& c : tabela("mascara_documento"))
    EXPECT_EQ(mascara_documento(c[0].get<std::string>()), c[1]) << c.dump();
}

TEST(CasosCompartilhados, Tabelas) {
  for (const auto& c : tabela("rotulo_forma")) EXPECT_EQ(rotulo_forma(c[0].get<std::string>()), c[1]) << c.dump();
  for (const auto& c : tabela("cores_situacao"))
    EXPECT_EQ(cores_situacao(c[0].get<std::string>()), c[1]) << c.dump();
  const auto& formas = tabela("formas_pagamento");
  // Order counts as well as content: entry i of the file is held against entry i of
  // formas_pagamento, first and second part apart.
  ASSERT_EQ(formas.size(), formas_pagamento.size());
  for (size_t i = 0; i < formas.size(); ++i) {
    EXPECT_EQ(formas[i][0], formas_pagamento[i].first);
    EXPECT_EQ(formas[i][1], formas_pagamento[i].second);
  }
}

TEST(CasosCompartilhados, Telas) {
  for (const auto& c : tabela("valor_pelas_telas"))
    EXPECT_EQ(valor_pelas_telas(c[0].get<double>(), c[1].get<long long>(), c[2].get<bool>()), c[3].get<double>())
        << c.dump();
}
