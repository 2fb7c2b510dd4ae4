/*
 * Checks that text comparison ignores case and accents, and that sorting JSON rows by one text
 * column keeps the order of equal names.
 */
#include <gtest/gtest.h>

#include "rules/ordenacao.h"

using namespace vencora;

TEST(Ordenacao, PtBrIgnorandoCaixaEAcentos) {
  EXPECT_EQ(comparar_textos("ana", "Ana"), 0);
  EXPECT_EQ(comparar_textos("João", "joao"), 0);
  EXPECT_LT(comparar_textos("Ana", "Ávila"), 0);
  EXPECT_LT(comparar_textos("Ávila", "João"), 0);
  EXPECT_LT(comparar_textos("João", "Zé"), 0);
  EXPECT_LT(comparar_textos("", "a"), 0);
}

TEST(Ordenacao, LinhasEmOrdemEstavel) {
  nlohmann::json linhas = {{{"nome", "Zé"}, {"id", 1}},    {{"nome", "ávila"}, {"id", 2}},
                           {{"nome", "Ana"}, {"id", 3}},   {{"nome", "ana"}, {"id", 4}},
                           {{"nome", nullptr}, {"id", 5}}, {{"nome", "Érica"}, {"id", 6}}};
  ordenar_por_texto(linhas, "nome");
  std::vector<int> ids;
  for (const auto& l : linhas) ids.push_back(l["id"]);
  // The null name goes before the texts; "Ana" (3) and "ana" (4) compare equal, so 3 stays ahead
  // of 4.
  EXPECT_EQ(ids, (std::vector<int>{5, 3, 4, 2, 6, 1}));
}
