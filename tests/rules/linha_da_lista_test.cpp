// A client row as the list works on it: what is worked out of it once, when it is read.
#include "rules/linha_da_lista.h"

#include <gtest/gtest.h>

#include "rules/ordenacao.h"

using namespace vencora;

TEST(LinhaDaLista, MinusculasComoONavegador) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"JOÃO", "joão"}, {"ÁGUA É", "água é"}, {"Ação", "ação"}, {"ABC-12", "abc-12"}, {"ÇÑÜ", "çñü"},
      {"A\xCC\x83", "ã"},  // composed after lower-casing
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(minusculas(texto), esperado) << texto;
}

TEST(LinhaDaLista, CamposDerivadosDaLinha) {
  struct Caso {
    Json linha;
    long long data;
    std::optional<long long> dia;
    std::string digitos;
    bool pausado, cancelado;
  };
  const Caso casos[] = {
      {{{"vencimento", "2025-03-10"}, {"telefone", "(44) 99123-4567"}, {"situacao", "ativo"}}, 20250310,
       numero_do_dia_de("2025-03-10"), "44991234567", false, false},
      // Only a plain date is a number; another form still reads as a day when it is one.
      {{{"vencimento", "2025-3-9"}, {"situacao", "pausado"}}, -1, numero_do_dia_de("2025-3-9"), "", true, false},
      {{{"vencimento", "15/03/2025"}, {"situacao", "cancelado"}}, -1, numero_do_dia_de("15/03/2025"), "", false, true},
      {{{"vencimento", ""}, {"telefone", "sem número"}}, -1, std::nullopt, "", false, false},
      {{{"vencimento", 20250310}}, -1, std::nullopt, "", false, false},  // not a text: no due date
  };
  for (const Caso& caso : casos) {
    const ClienteLista c = cliente_da_lista(caso.linha);
    EXPECT_EQ(c.data, caso.data) << caso.linha.dump();
    EXPECT_EQ(c.dia, caso.dia) << caso.linha.dump();
    EXPECT_EQ(c.digitos, caso.digitos) << caso.linha.dump();
    EXPECT_EQ(c.pausado, caso.pausado) << caso.linha.dump();
    EXPECT_EQ(c.cancelado, caso.cancelado) << caso.linha.dump();
  }
}

// What the same client as kept before lends is only ever what its own name and plan give:
// a changed name or plan is worked out anew.
TEST(LinhaDaLista, AnteriorSoEmprestaONomeEOPlanoIguais) {
  const ClienteLista antes = cliente_da_lista({{"nome", "Ana"}, {"plano", "Ouro"}, {"email", "A@X.COM"}});
  const std::vector<std::pair<Json, Json>> casos = {
      {{{"nome", "Ana"}, {"plano", "Ouro"}}, {{"nome", "Ana"}, {"plano", "Ouro"}}},
      {{{"nome", "Ângela"}, {"plano", "Ouro"}}, {{"nome", "Ângela"}, {"plano", "Ouro"}}},
      {{{"nome", "Ana"}, {"plano", nullptr}}, {{"nome", "Ana"}, {"plano", nullptr}}},
      {{{"nome", "ANA"}, {"plano", "ouro"}, {"email", "b@y.com"}}, {{"nome", "ANA"}, {"plano", "ouro"}, {"email", "b@y.com"}}},
  };
  for (const auto& [linha, esperada] : casos) {
    ClienteLista c;
    c.nome = linha["nome"];
    c.plano = linha["plano"];
    c.email = linha.value("email", "");
    completar_cliente_da_lista(c, &antes);
    const ClienteLista nova = cliente_da_lista(esperada);
    EXPECT_EQ(c.nome_min, nova.nome_min) << linha.dump();
    EXPECT_EQ(c.chave_nome, nova.chave_nome) << linha.dump();
    EXPECT_EQ(c.chave_plano, nova.chave_plano) << linha.dump();
    EXPECT_EQ(c.email_min, nova.email_min) << linha.dump();
  }
}
