// The list's further filters as the page sends them: the list, "select all of the
// filter" and their refusals.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

// Fixture joining Google Test with AmbienteOperacoes, whose banco, chamar and erro the tests use.
// Rows go in by plain SQL, so a test can store what it likes without passing through the
// operations that write clients.
struct FiltrosLista : ::testing::Test, AmbienteOperacoes {
  // Today is 2025-03-10.
  long long cliente(const std::string& nome, const std::string& vencimento, double valor, const std::string& telefone,
                    const Json& promessa = nullptr) {
    // Cost, cycle, base day and the active state are the same for all clients, so they differ just
    // in what the filters look at. The values follow the order of $1 to $5 in the SQL, not that of
    // the parameters.
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, situacao, promessa_pagamento) VALUES ($1, $2, $3, 10, 'mensal', 1, $4, 5, 'ativo', $5)",
                          Json::array({nome, telefone, valor, vencimento, promessa}))
                .ultimo_id;
  }
  // Takes args by value because it sets the order itself; the names then come back alphabetically
  // whatever the caller asked for.
  std::vector<std::string> nomes(Json args) {
    args["ordem"] = "nome_asc";
    std::vector<std::string> r;
    // Kept in a variable on purpose: the loop walks a reference into the answer, and a temporary
    // would be gone before the first pass.
    const Json resposta = chamar("lista_clientes", args);
    for (const Json& l : resposta["linhas"]) r.push_back(l["nome"]);
    return r;
  }
};

}  // namespace

TEST_F(FiltrosLista, ListaESelecionarTodosSeguemOsFiltros) {
  // The clients are inserted in alphabetical order, so the ids written in each case are also in
  // the order that nome_asc must give.
  const long long ana = cliente("Ana", "2025-03-05", 30, "(44) 91234-5678");
  const long long bia = cliente("Bia", "2025-03-20", 45, "", "2025-03-15");
  const long long caio = cliente("Caio", "2025-04-02", 60, "(11) 0405-9218");
  struct Caso {
    Json args;
    std::vector<long long> ids;
  };
  // Both ends of a range are included: from 03-06 Ana (03-05) falls out, while 03-05 to 03-20
  // keeps Ana and Bia, who sit on the ends. The same goes for fees, as a minimum of 45 keeps Bia
  // at 45. A flag sent as false chooses nothing. Filters add up: in the last case Bia has the fee
  // and lacks the phone, but is due one day after 03-19, so nobody is left.
  const std::vector<Caso> casos = {
      {{{"vencimento_de", "2025-03-06"}}, {bia, caio}},
      {{{"vencimento_de", "2025-03-05"}, {"vencimento_ate", "2025-03-20"}}, {ana, bia}},
      {{{"vencimento_de", ""}, {"vencimento_ate", nullptr}}, {ana, bia, caio}},  // empty boxes: no range
      {{{"valor_min", 45}}, {bia, caio}},
      {{{"valor_max", 44.99}}, {ana}},
      {{{"sem_telefone", true}}, {bia}},
      {{{"telefone_suspeito", true}}, {caio}},
      {{{"com_promessa", true}}, {bia}},
      {{{"com_promessa", false}, {"sem_telefone", false}}, {ana, bia, caio}},
      {{{"valor_min", 40}, {"telefone_suspeito", true}, {"busca", "cai"}}, {caio}},
      {{{"valor_min", 40}, {"sem_telefone", true}, {"vencimento_ate", "2025-03-19"}}, {}},
  };
  for (const Caso& c : casos) {
    Json args = c.args;
    args["filtro"] = "todos";
    args["ordem"] = "nome_asc";
    // The ids and the rows are asked for with the same arguments, so the two operations cannot
    // drift apart unnoticed. An empty vector becomes [], which is what an unmatched filter must
    // answer.
    EXPECT_EQ(chamar("ids_da_lista", args)["ids"], Json(c.ids)) << c.args.dump();
    const Json lista = chamar("lista_clientes", args);
    EXPECT_EQ(lista["quantidade"], c.ids.size()) << c.args.dump();
    EXPECT_EQ(lista["linhas"].size(), c.ids.size()) << c.args.dump();
  }
  // A phone fixed is no longer suspect: the kept row is read again.
  banco.executar("UPDATE clientes SET telefone = '(11) 94438-4254' WHERE id = $1", Json::array({caio}));
  // The phone was changed by SQL and not through an operation, so the list has to learn of it from
  // the database.
  EXPECT_EQ(nomes({{"filtro", "todos"}, {"telefone_suspeito", true}}), std::vector<std::string>{});
}

TEST_F(FiltrosLista, EscolhasQueNaoFazemSentidoSaoRecusadas) {
  cliente("Ana", "2025-03-05", 30, "");
  // 2025-02-30 is well formed but no such day exists. In the two range cases each end is valid
  // alone, and it is the pair that is refused.
  const std::vector<std::pair<Json, std::string>> casos = {
      {{{"vencimento_de", "2025-02-30"}}, "O início do vencimento não é uma data válida."},
      {{{"vencimento_ate", "amanhã"}}, "O fim do vencimento não é uma data válida."},
      {{{"vencimento_de", "2025-03-10"}, {"vencimento_ate", "2025-03-09"}}, "O início do vencimento é depois do fim."},
      {{{"valor_min", -1}}, "O valor mínimo deve ser um valor a partir de zero."},
      {{{"valor_min", 50}, {"valor_max", 40}}, "O valor mínimo é maior que o máximo."},
  };
  for (const auto& [args, mensagem] : casos) {
    EXPECT_EQ(erro("lista_clientes", args), mensagem) << args.dump();
    EXPECT_EQ(erro("ids_da_lista", args), mensagem) << args.dump();
  }
}

TEST_F(FiltrosLista, ExportaAListaComoEstaEASelecao) {
  const long long ana = cliente("Ana", "2025-03-05", 30, "(44) 91234-5678");
  cliente("Bia", "2025-03-20", 45, "");
  const long long caio = cliente("Caio", "2025-04-02", 60, "(11) 0405-9218");
  // Looks for each name in quotes and returns those found in its own fixed order, not in the order
  // of the file. That is why the order is checked apart, by comparing positions.
  const auto nomes_no_csv = [](const std::string& bytes) {
    std::vector<std::string> r;
    for (const char* n : {"Ana", "Bia", "Caio"})
      if (const size_t p = bytes.find(std::string("\"") + n + "\""); p != std::string::npos) r.push_back(n);
    return r;
  };
  // The filtered list, in the list's own order (fee, highest first), not by name.
  plataforma.responder(pasta / "filtrados.csv");
  // With a minimum of 40 Ana (30) is left out, and by fee Caio (60) comes before Bia (45), the
  // reverse of alphabetical order.
  const Json r = chamar("exportar_lista_clientes", {{"filtro", "todos"}, {"valor_min", 40}, {"ordem", "valor_desc"}});
  EXPECT_EQ(r["quantidade"], 2);
  const std::string csv = ler_arquivo(pasta / "filtrados.csv");
  EXPECT_EQ(nomes_no_csv(csv), (std::vector<std::string>{"Bia", "Caio"}));
  EXPECT_LT(csv.find("\"Caio\""), csv.find("\"Bia\""));
  EXPECT_EQ(plataforma.registro().back()["detalhe"]["nome"], "clientes_filtrados.csv");

  // The selection, in its own order; a workbook when the name says so.
  plataforma.responder(pasta / "selecao.xlsx");
  EXPECT_EQ(chamar("exportar_lista_clientes", {{"ids", {caio, ana}}})["quantidade"], 2);
  // A workbook is a ZIP archive, whose first two bytes are "PK".
  EXPECT_EQ(ler_arquivo(pasta / "selecao.xlsx").substr(0, 2), "PK");
  // The recorded name still ends in .csv though a workbook was written: the format follows the
  // path answered, not this name.
  EXPECT_EQ(plataforma.registro().back()["detalhe"]["nome"], "clientes_selecionados.csv");

  // The filter is valid but no fee reaches 1000, so there is nothing to write.
  EXPECT_EQ(erro("exportar_lista_clientes", {{"filtro", "todos"}, {"valor_min", 1000}}),
            "Nenhum cliente nesta lista para exportar.");
  // An empty list of ids still counts as a selection and gets its own message; it does not fall
  // back to the filtered list.
  EXPECT_EQ(erro("exportar_lista_clientes", {{"ids", Json::array()}}), "Nenhum cliente selecionado.");
  EXPECT_EQ(erro("exportar_lista_clientes", {{"valor_min", 50}, {"valor_max", 40}}), "O valor mínimo é maior que o máximo.");
}

TEST_F(FiltrosLista, MeusFiltrosSalvarAplicarRenomearApagar) {
  // Of these choices sem_telefone false, the empty busca and limite must be dropped on saving,
  // while the empty origem must stay.
  const Json escolhas = {{"filtro", "vencido"}, {"valor_min", 40},   {"sem_telefone", false},
                         {"busca", ""},         {"limite", 100},     {"vencimento_ate", "2025-03-31"},
                         {"origem", ""}};
  chamar("salvar_meu_filtro", {{"nome", "  Vencidos caros "}, {"escolhas", escolhas}});
  chamar("salvar_meu_filtro", {{"nome", "Sem telefone"}, {"escolhas", {{"sem_telefone", true}}}});
  // Only what chooses something is kept; "" still chooses clients without an origin.
  EXPECT_EQ(chamar("meus_filtros"),
            Json::parse(R"({"filtros":[{"nome":"Vencidos caros","escolhas":{"filtro":"vencido","origem":"",
              "valor_min":40,"vencimento_ate":"2025-03-31"}},{"nome":"Sem telefone","escolhas":{"sem_telefone":true}}],
              "ilegivel":false,"descartados":0})"));

  // Names are compared without regard to case and the message repeats the name as typed. A name of
  // spaces counts as none, and 41 characters is one over the limit. The choices pass through
  // checks with the same messages as the list's.
  const std::vector<std::pair<Json, std::string>> recusas = {
      {{{"nome", "vencidos CAROS"}, {"escolhas", Json::object()}}, "Já existe um filtro chamado \"vencidos CAROS\"."},
      {{{"nome", "  "}, {"escolhas", Json::object()}}, "Dê um nome a este filtro."},
      {{{"nome", std::string(41, 'x')}, {"escolhas", Json::object()}}, "O nome do filtro pode ter no máximo 40 caracteres."},
      {{{"nome", "Outro"}, {"escolhas", {{"filtro", "quase"}}}}, "Filtro de situação desconhecido: \"quase\"."},
      {{{"nome", "Outro"}, {"escolhas", {{"valor_min", 50}, {"valor_max", 40}}}}, "O valor mínimo é maior que o máximo."},
  };
  for (const auto& [args, mensagem] : recusas) EXPECT_EQ(erro("salvar_meu_filtro", args), mensagem) << args.dump();

  chamar("renomear_meu_filtro", {{"nome", "Sem telefone"}, {"novo", "Ligar para pegar o número"}});
  // Another view's name is refused on renaming too, yet the next call shows that a view does not
  // clash with itself.
  EXPECT_EQ(erro("renomear_meu_filtro", {{"nome", "Ligar para pegar o número"}, {"novo", "Vencidos caros"}}),
            "Já existe um filtro chamado \"Vencidos caros\".");
  chamar("renomear_meu_filtro", {{"nome", "Vencidos caros"}, {"novo", "VENCIDOS CAROS"}});  // its own name, recased
  chamar("apagar_meu_filtro", {{"nome", "VENCIDOS CAROS"}});
  EXPECT_EQ(erro("apagar_meu_filtro", {{"nome", "VENCIDOS CAROS"}}), "O filtro \"VENCIDOS CAROS\" não existe mais.");
  const Json depois = chamar("meus_filtros")["filtros"];
  // Two views were saved and one deleted, so one remaining also shows that none of the refused
  // calls stored anything.
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(depois[0]["nome"], "Ligar para pegar o número");
}

// Whatever the setting holds, the views read as what can be read and the list still answers.
TEST_F(FiltrosLista, MeusFiltrosGuardadosIlegiveisNaoQuebramNada) {
  cliente("Ana", "2025-03-05", 30, "");
  struct Caso {
    std::string guardado;
    std::vector<std::string> nomes;
    bool ilegivel;
    long long descartados;
  };
  // Text that does not parse, or that is not an array, is unreadable as a whole and counts no
  // discarded entries. An empty text just means no views. In an array each bad entry is dropped
  // and counted alone: a number, a null, an empty name, missing choices and a numeric name make 5.
  const std::vector<Caso> casos = {
      {"{", {}, true, 0},
      {"{\"nome\":\"A\"}", {}, true, 0},
      {"", {}, false, 0},
      {"[1, null, {\"nome\": \"\"}, {\"nome\": \"Sem escolhas\"}, {\"nome\": 3, \"escolhas\": {}}]", {}, false, 5},
      // A view the list would refuse (an unknown status, a date that is none) is left out; the others stay.
      {R"([{"nome":"Bom","escolhas":{"filtro":"todos","estranho":1}},{"nome":"Ruim","escolhas":{"filtro":"quase"}},
          {"nome":"Data","escolhas":{"vencimento_de":"31/02"}}])",
       {"Bom"}, false, 2},
  };
  for (const Caso& c : casos) {
    // OR REPLACE lets each case overwrite the text left by the one before.
    banco.executar("INSERT OR REPLACE INTO configuracoes (chave, valor) VALUES ('meus_filtros', $1)",
                   Json::array({c.guardado}));
    const Json r = chamar("meus_filtros");
    std::vector<std::string> nomes;
    for (const Json& f : r["filtros"]) nomes.push_back(f["nome"]);
    EXPECT_EQ(nomes, c.nomes) << c.guardado;
    EXPECT_EQ(r["ilegivel"], c.ilegivel) << c.guardado;
    EXPECT_EQ(r["descartados"], c.descartados) << c.guardado;
    EXPECT_EQ(chamar("lista_clientes", {{"filtro", "todos"}})["quantidade"], 1) << c.guardado;
    // The guard is needed because the other cases return no view to index. An unknown key is
    // removed from the choices without costing the view its place.
    if (!c.nomes.empty()) EXPECT_FALSE(r["filtros"][0]["escolhas"].contains("estranho"));
  }
  // Saving over a text that could not be read starts a new list with the new view.
  banco.executar("UPDATE configuracoes SET valor = '{' WHERE chave = 'meus_filtros'");
  chamar("salvar_meu_filtro", {{"nome", "Novo"}, {"escolhas", {{"com_promessa", true}}}});
  EXPECT_EQ(chamar("meus_filtros")["filtros"].size(), 1u);
}
