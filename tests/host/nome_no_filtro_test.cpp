/*
 * Runs a table of names through nome_no_filtro and checks when the extension is swapped, added or
 * left alone for the chosen filter.
 */
#include "host/nome_no_filtro.h"

#include <gtest/gtest.h>

using namespace vencora;

namespace teste_nome_no_filtro {

TEST(NomeNoFiltro, ONomeSegueOTipoEscolhido) {
  // Index 2 is past the end of this two-entry list, so that case expects the name back unchanged;
  // an extension of no filter, .txt, stays too.
  const std::vector<FiltroArquivo> filtros = {{"Planilha CSV", {"csv"}}, {"Planilha XLSX", {"xlsx"}}};
  struct Caso {
    const char* nome;
    size_t filtro;
    const char* esperado;
  } casos[] = {
      {"clientes.csv", 1, "clientes.xlsx"},        {"clientes.xlsx", 0, "clientes.csv"},
      {"faturamento_2026-12.CSV", 1, "faturamento_2026-12.xlsx"},
      {"clientes.XLSX", 1, "clientes.XLSX"},       {"clientes", 1, "clientes.xlsx"},
      {"lista.txt", 1, "lista.txt"},               {"v1.2 clientes.csv", 1, "v1.2 clientes.xlsx"},
      {".csv", 1, ".csv.xlsx"},                    {"", 1, ""},
      {"clientes.csv", 2, "clientes.csv"},
  };
  for (const auto& c : casos) EXPECT_EQ(nome_no_filtro(c.nome, filtros, c.filtro), c.esperado) << c.nome << " " << c.filtro;
}

}  // namespace teste_nome_no_filtro
