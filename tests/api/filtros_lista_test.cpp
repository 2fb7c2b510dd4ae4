// The list's further filters as the page sends them: the list, "select all of the
// filter" and their refusals.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

struct FiltrosLista : ::testing::Test, AmbienteOperacoes {
  // Today is 2025-03-10.
  long long cliente(const std::string& nome, const std::string& vencimento, double valor, const std::string& telefone,
                    const Json& promessa = nullptr) {
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, situacao, promessa_pagamento) VALUES ($1, $2, $3, 10, 'mensal', 1, $4, 5, 'ativo', $5)",
                          Json::array({nome, telefone, valor, vencimento, promessa}))
                .ultimo_id;
  }
  std::vector<std::string> nomes(Json args) {
    args["ordem"] = "nome_asc";
    std::vector<std::string> r;
    for (const Json& l : chamar("lista_clientes", args)["linhas"]) r.push_back(l["nome"]);
    return r;
  }
};

}  // namespace

TEST_F(FiltrosLista, ListaESelecionarTodosSeguemOsFiltros) {
  const long long ana = cliente("Ana", "2025-03-05", 30, "(44) 91234-5678");
  const long long bia = cliente("Bia", "2025-03-20", 45, "", "2025-03-15");
  const long long caio = cliente("Caio", "2025-04-02", 60, "(11) 0405-9218");
  struct Caso {
    Json args;
    std::vector<long long> ids;
  };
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
    EXPECT_EQ(chamar("ids_da_lista", args)["ids"], Json(c.ids)) << c.args.dump();
    const Json lista = chamar("lista_clientes", args);
    EXPECT_EQ(lista["quantidade"], c.ids.size()) << c.args.dump();
    EXPECT_EQ(lista["linhas"].size(), c.ids.size()) << c.args.dump();
  }
  // A phone fixed is no longer suspect: the kept row is read again.
  banco.executar("UPDATE clientes SET telefone = '(11) 94438-4254' WHERE id = $1", Json::array({caio}));
  EXPECT_EQ(nomes({{"filtro", "todos"}, {"telefone_suspeito", true}}), std::vector<std::string>{});
}

TEST_F(FiltrosLista, EscolhasQueNaoFazemSentidoSaoRecusadas) {
  cliente("Ana", "2025-03-05", 30, "");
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
