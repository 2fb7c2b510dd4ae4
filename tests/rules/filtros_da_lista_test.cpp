// The list's further filters (due-date and fee ranges, phone, promise), alone and
// together with the status, plan and origin ones, give the same rows through the kept
// index and day's figures, the index alone and the rows alone.
#include "rules/filtros_da_lista.h"

#include <gtest/gtest.h>

#include "rules/lista_clientes.h"

using namespace vencora;

namespace {

// A fixed day keeps the results independent of the clock; the clients' due dates and promises fall
// on both sides of it.
const std::string kHoje = "2025-03-10";

Json linha(long long id, const std::string& nome, const std::string& vencimento, double valor,
           const std::string& telefone, Json extra = Json::object()) {
  Json c{{"id", id},           {"nome", nome},           {"telefone", telefone}, {"email", ""},
         {"observacao", ""},   {"valor", valor},         {"custo", 10},          {"plano_id", nullptr},
         {"plano", nullptr},   {"fornecedor_id", nullptr}, {"fornecedor", nullptr}, {"vencimento", vencimento},
         {"situacao", "ativo"}, {"origem", ""}};
  // Keys in extra replace the defaults above, so a client states only what sets it apart, such as
  // a plan, a paused status or a promise.
  c.update(extra);
  return c;
}

// Dereferences the result unchecked, so pass only real dates in the AAAA-MM-DD form.
long long dia(const std::string& d) { return *numero_do_dia_de(d); }

}  // namespace

TEST(FiltrosDaLista, TelefoneSuspeito) {
  struct Caso {
    const char* telefone;
    bool suspeito;
  };
  // Blank text is a missing number, not a suspect one, which keeps this filter apart from
  // sem_telefone. The 0800 number passes in spite of its leading zero, and a foreign number with
  // its + is not held to Brazilian rules.
  for (const Caso& c : std::vector<Caso>{{"(44) 91234-5678", false},
                                         {"", false},
                                         {"   ", false},
                                         {"(11) 0405-9218", true},  // no Brazilian number starts with 0
                                         {"(15) 8328-9262", true},  // a mobile without its 9
                                         {"liga depois", true},
                                         {"+1 415 555 2671", false},
                                         {"0800 123 4567", false},
                                         {"9123-4567", false}})  // no area code: kept, not impossible
    EXPECT_EQ(telefone_suspeito(c.telefone), c.suspeito) << c.telefone;
}

TEST(FiltrosDaLista, CadaFiltroSozinhoEJuntosPorTodosOsCaminhos) {
  const Json clientes = Json::array({
      linha(1, "Ana", "2025-03-01", 30, "(44) 91234-5678", {{"plano_id", 7}}),
      linha(2, "Bia", "2025-03-10", 35.5, "", {{"promessa_pagamento", "2025-03-12"}, {"origem", "Instagram"}}),
      linha(3, "Caio", "2025-03-15", 50, "(11) 0405-9218", {{"plano_id", 7}, {"origem", "Instagram"}}),
      linha(4, "Davi", "2025-04-30", 80, "liga depois", {{"promessa_pagamento", "2025-03-05"}}),
      linha(5, "Eva", "2025-03-12", 35.5, "", {{"situacao", "pausado"}, {"plano_id", 7}}),
      linha(6, "Fabi", "todo dia 5", 20, "(44) 99876-5432", {{"origem", "Indicação"}, {"promessa_pagamento", "semana que vem"}}),
      linha(7, "Gil", "2025-03-20", 0, "(44) 3025-1234", {{"promessa_pagamento", "2025-02-01"}}),
  });
  struct Caso {
    const char* nome;
    std::string filtro;
    FiltrosDaLista mais;
    std::optional<long long> plano;
    std::optional<std::string> origem;
    std::vector<std::string> esperados;  // by due date
    // Total of valor over all clients that pass, not just those on the page; with no filter it is
    // 30 + 35.5 + 50 + 80 + 35.5 + 20 + 0 = 251.
    double soma;
  };
  // Starts from default filters and changes only the fields the case names, so each case can be
  // written inline in the list.
  const auto f = [](auto ajustar) {
    FiltrosDaLista x;
    ajustar(x);
    return x;
  };
  // Both ends of a range are included: a minimum of 35.5 keeps Bia and Eva, a maximum of 30 keeps
  // Ana. A bound of zero is a real bound, so zero to zero finds only Gil. The last case is empty
  // because a missing phone is never suspect.
  const std::vector<Caso> casos = {
      {"nenhum", "todos", {}, {}, {}, {"Ana", "Bia", "Eva", "Caio", "Gil", "Davi", "Fabi"}, 251},
      {"vencimento de", "todos", f([](auto& x) { x.vencimento_de = dia("2025-03-12"); }), {}, {}, {"Eva", "Caio", "Gil", "Davi"}, 165.5},
      {"vencimento até", "todos", f([](auto& x) { x.vencimento_ate = dia("2025-03-10"); }), {}, {}, {"Ana", "Bia"}, 65.5},
      {"vencimento entre, pontas incluídas", "todos",
       f([](auto& x) { x.vencimento_de = dia("2025-03-10"); x.vencimento_ate = dia("2025-03-15"); }), {}, {},
       {"Bia", "Eva", "Caio"}, 121},
      {"valor mínimo", "todos", f([](auto& x) { x.valor_min = 35.5; }), {}, {}, {"Bia", "Eva", "Caio", "Davi"}, 201},
      {"valor máximo", "todos", f([](auto& x) { x.valor_max = 30; }), {}, {}, {"Ana", "Gil", "Fabi"}, 50},
      {"valor zero a zero", "todos", f([](auto& x) { x.valor_min = 0; x.valor_max = 0; }), {}, {}, {"Gil"}, 0},
      {"sem telefone", "todos", f([](auto& x) { x.sem_telefone = true; }), {}, {}, {"Bia", "Eva"}, 71},
      {"telefone suspeito", "todos", f([](auto& x) { x.telefone_suspeito = true; }), {}, {}, {"Caio", "Davi"}, 130},
      // A promise whose day passed unkept still counts (as its tag shows); a text that is no date does not.
      {"com promessa", "todos", f([](auto& x) { x.com_promessa = true; }), {}, {}, {"Bia", "Gil", "Davi"}, 115.5},
      {"com situação", "ativos", f([](auto& x) { x.sem_telefone = true; }), {}, {}, {"Bia"}, 35.5},
      {"com plano", "todos", f([](auto& x) { x.valor_min = 40; }), 7, {}, {"Caio"}, 50},
      {"com origem", "todos", f([](auto& x) { x.telefone_suspeito = true; }), {}, "Instagram", {"Caio"}, 50},
      {"juntos", "ativos",
       f([](auto& x) { x.vencimento_ate = dia("2025-03-31"); x.valor_min = 30; x.valor_max = 40; x.com_promessa = true; }),
       {}, {}, {"Bia"}, 35.5},
      {"nenhum passa", "todos", f([](auto& x) { x.sem_telefone = true; x.telefone_suspeito = true; }), {}, {}, {}, 0},
  };
  const std::vector<ClienteLista> linhas = clientes_da_lista(clientes);
  const IndiceDaLista indice(linhas);
  // Built from the same rows, the same 5 and the same day that montar_lista receives below; with
  // other arguments the kept figures would describe another list.
  const DiaDaLista dia_kept = dia_da_lista(linhas, 5, numero_do_dia_de(kHoje));
  for (const Caso& c : casos) {
    EscolhasLista e;
    e.filtro = c.filtro;
    e.mais = c.mais;
    e.plano_id = c.plano;
    e.origem = c.origem;
    // Path 0 passes the index and the day's figures, path 1 the index alone, path 2 neither. A
    // null pointer selects the slower route, and the expected rows do not change with it.
    for (int caminho = 0; caminho < 3; ++caminho) {
      const IndiceDaLista* i = caminho < 2 ? &indice : nullptr;
      const DiaDaLista* d = caminho == 0 ? &dia_kept : nullptr;
      // The page of 50 is larger than the seven clients, so mostrados holds everything that
      // passes. Its entries are positions in linhas, which must stay unchanged while they are
      // used.
      const ListaMontada r = montar_lista(linhas, e, 5, kHoje, 50, i, d);
      std::vector<std::string> nomes;
      for (size_t p : r.mostrados) nomes.push_back(linhas[p].nome);
      const char* por = caminho == 0 ? "índice e dia" : caminho == 1 ? "índice" : "linhas";
      EXPECT_EQ(nomes, c.esperados) << c.nome << ", " << por;
      EXPECT_EQ(r.quantidade, c.esperados.size()) << c.nome << ", " << por;
      EXPECT_DOUBLE_EQ(r.soma_valor, c.soma) << c.nome << ", " << por;
      // The chips still count every client by status alone.
      EXPECT_EQ(r.contagens["todos"], 7) << c.nome << ", " << por;
    }
    // A first page shorter than what passes keeps the count and the sums.
    if (c.esperados.size() > 1) {
      // With a page of one, mostrados is cut but quantidade is not: "vencimento até" shows Ana and
      // still counts 2.
      const ListaMontada r = montar_lista(linhas, e, 5, kHoje, 1, &indice, &dia_kept);
      // Fatal, because the next line reads the first entry.
      ASSERT_EQ(r.mostrados.size(), 1u) << c.nome;
      EXPECT_EQ(linhas[r.mostrados[0]].nome, c.esperados[0]) << c.nome;
      EXPECT_EQ(r.quantidade, c.esperados.size()) << c.nome;
    }
  }
}
