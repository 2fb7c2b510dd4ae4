// The ranks and kept orders of the list's index: built from those of the rows kept before,
// they are the ranks a fresh index gives the same rows.
#include "rules/indice_da_lista.h"

#include <gtest/gtest.h>

#include <random>

#include "rules/lista_clientes.h"

using namespace vencora;

namespace {
ClienteLista linha_do_indice(long long id, const std::string& nome, const std::string& vencimento) {
  return cliente_da_lista({{"id", id}, {"nome", nome}, {"vencimento", vencimento}, {"valor", id % 7 * 10}});
}
}  // namespace

TEST(IndiceDaLista, PostosDasLinhasAnterioresComoOsDeUmIndiceNovo) {
  std::mt19937 sorte(11);
  const std::vector<std::string> nomes = {"Ana", "ana", "Ângela", "Bia", "bia", "Caio", "Émile", "Zé", "ze", ""};
  const auto um = [&](size_t n) { return static_cast<size_t>(sorte() % n); };
  std::vector<ClienteLista> antes;
  for (long long i = 0; i < 80; ++i) antes.push_back(linha_do_indice(i, nomes[um(nomes.size())], "2025-03-10"));
  for (int passo = 0; passo < 40; ++passo) {
    const IndiceDaLista anterior(antes);
    // The same rows, some renamed, some gone, some new, in another order.
    std::vector<size_t> lugares(antes.size());
    for (size_t i = 0; i < lugares.size(); ++i) lugares[i] = i;
    std::shuffle(lugares.begin(), lugares.end(), sorte);
    std::vector<ClienteLista> agora;
    std::vector<size_t> de_onde;
    for (const size_t i : lugares) {
      if (um(10) == 0) continue;  // gone
      agora.push_back(antes[i]);
      de_onde.push_back(i);
      if (um(6) == 0) {  // renamed
        agora.back() = linha_do_indice(antes[i].numero_id, nomes[um(nomes.size())], "2025-03-11");
        de_onde.back() = IndiceDaLista::kNova;
      }
    }
    for (int k = 0; k < 6; ++k) {
      agora.push_back(linha_do_indice(1000 + passo * 10 + k, nomes[um(nomes.size())], "2025-03-12"));
      de_onde.push_back(IndiceDaLista::kNova);
    }
    const IndiceDaLista feito(agora, anterior, de_onde), novo(agora);
    for (size_t i = 0; i < agora.size(); ++i)
      ASSERT_EQ(feito.posto_nome(i), novo.posto_nome(i)) << "passo " << passo << ", linha " << i;
    for (const char* ordem : ordens_clientes) ASSERT_EQ(feito.na_ordem(ordem), novo.na_ordem(ordem)) << ordem;
    antes = agora;
  }
}

// The kept order of each key is the list's own sort of every row by that key.
TEST(IndiceDaLista, CadaOrdemGuardadaComoAOrdenacaoDaLista) {
  Json linhas = Json::array();
  const char* nomes[] = {"Caio", "ana", "Ana", "Bia", "Émile", "bia"};
  for (int i = 0; i < 30; ++i)
    linhas.push_back({{"id", 100 - i * 3 % 31},
                      {"nome", nomes[i % 6]},
                      {"vencimento", i % 4 ? "2025-03-" + std::to_string(10 + i % 5) : std::string("10/03/2025")},
                      {"valor", i % 3 * 12.5},
                      {"plano", i % 4 ? Json(i % 2 ? "Ouro" : "prata") : Json(nullptr)}});
  const std::vector<ClienteLista> c = clientes_da_lista(linhas);
  const IndiceDaLista indice(c);
  for (const char* ordem : ordens_clientes) {
    std::vector<size_t> posicoes(c.size());
    for (size_t i = 0; i < c.size(); ++i) posicoes[i] = i;
    ordenar_clientes(linhas, posicoes, ordem);
    const std::vector<uint32_t>& guardada = indice.na_ordem(ordem);
    EXPECT_EQ(std::vector<size_t>(guardada.begin(), guardada.end()), posicoes) << ordem;
  }
}
