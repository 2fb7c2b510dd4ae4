// Screens of a client's line and plans priced per screen: what the client form saves
// and reads back, and what a plan's push gives each of its clients.
#include <gtest/gtest.h>

#include <string>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"

using namespace vencora;

namespace {

// The tests save clients and plans through the operations and read them back, checking how the
// number of screens is kept, limited and multiplied into amounts. A default client is built once
// and each test overrides only the fields it cares about. Where a client must be paused or
// cancelled, the test sets that by SQL before calling the operation under test.
struct Telas : ::testing::Test, AmbienteOperacoes {
  Json cliente_novo(Json extra = Json::object()) {
    Json c{{"nome", "Ana Lima"}, {"valor", 30}, {"custo", 12}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
           {"vencimento", "2025-04-10"}};
    c.update(extra);
    return c;
  }
  long long cadastrar(Json extra = Json::object()) { return chamar("cadastrar_cliente", cliente_novo(extra))["id"]; }
  Json buscar(long long id) { return chamar("buscar_cliente", {{"id", id}}); }
};

}  // namespace

TEST_F(Telas, ClienteGuardaAsTelasEUmaEdicaoSemElasMantem) {
  // A client registered without a number of screens gets 1.
  EXPECT_EQ(buscar(cadastrar())["telas"], 1);
  const long long id = cadastrar({{"telas", 4}});
  EXPECT_EQ(buscar(id)["telas"], 4);

  Json edicao = cliente_novo({{"id", id}, {"situacao", "ativo"}});
  chamar("atualizar_cliente", edicao);
  EXPECT_EQ(buscar(id)["telas"], 4) << "uma edição que não manda as telas as mantém";
  edicao["telas"] = 99;
  chamar("atualizar_cliente", edicao);
  EXPECT_EQ(buscar(id)["telas"], 99);
}

TEST_F(Telas, TelasForaDoIntervaloSaoRecusadasSemGravar) {
  const long long id = cadastrar({{"telas", 2}});
  const std::string fora = "O número de telas precisa ser de 1 a 99.";
  struct Caso {
    Json telas;
    std::string erro;
  };
  // 2.5 lies between 1 and 99, so a range check alone would let it through; it and the string "3"
  // are refused for their type, with a different text.
  for (const Caso& c : {Caso{0, fora}, Caso{100, fora}, Caso{-3, fora},
                        Caso{2.5, "O argumento \"telas\" deve ser um número inteiro."},
                        Caso{"3", "O argumento \"telas\" deve ser um número inteiro."}}) {
    // The name "Outro" is used only in these refused registrations, so the count after the loop
    // shows whether one was saved.
    EXPECT_EQ(erro("cadastrar_cliente", cliente_novo({{"nome", "Outro"}, {"telas", c.telas}})), c.erro)
        << c.telas.dump();
    EXPECT_EQ(erro("atualizar_cliente", cliente_novo({{"id", id}, {"situacao", "ativo"}, {"telas", c.telas}})), c.erro)
        << c.telas.dump();
  }
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM clientes WHERE nome = 'Outro'")["n"], 0);
  EXPECT_EQ(buscar(id)["telas"], 2);
}

// The cases run in order on the same plan, each starting from what the one before left. The
// clients begin at 30 and 12 whatever their screens, so multiplied amounts can come only from the
// plan's push.
TEST_F(Telas, PlanoPorTelaLevaValorECustoVezesAsTelasDeCadaCliente) {
  const long long f = chamar("criar_fornecedor", {{"nome", "Servidor"}, {"custo", 6}})["id"];
  const long long p = chamar("criar_plano", {{"nome", "Tela"}, {"valor", 20}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
                                             {"por_tela", true}})["id"];
  EXPECT_EQ(banco.consultar_um("SELECT por_tela FROM planos WHERE id = $1", Json::array({p}))["por_tela"], 1);
  const long long um = cadastrar({{"plano_id", p}, {"telas", 1}});
  const long long tres = cadastrar({{"plano_id", p}, {"telas", 3}});
  const long long cancelado = cadastrar({{"plano_id", p}, {"telas", 2}});
  banco.executar("UPDATE clientes SET situacao = 'cancelado' WHERE id = $1", Json::array({cancelado}));

  struct Caso {
    std::string nome;
    Json plano;     // what the edit sends besides the usual fields
    double valor1, custo1, valor3, custo3;
  };
  // With 3 screens, 25.5 becomes 76.5 and the supplier's cost of 6 becomes 18. The amounts are
  // compared exactly, so 9.99 times 3 must come out as 29.97 with no binary remainder.
  const Caso casos[] = {
      {"valor novo, sem fornecedor: o custo de cada um fica", {{"valor", 25.5}}, 25.5, 12, 76.5, 12},
      {"com fornecedor: o custo dele por tela", {{"valor", 25.5}, {"fornecedor_id", f}}, 25.5, 6, 76.5, 18},
      // Leaving `por_tela` out keeps the plan per screen.
      {"valor com centavos", {{"valor", 9.99}, {"fornecedor_id", f}}, 9.99, 6, 29.97, 18},
      {"deixa de ser por tela", {{"valor", 40}, {"fornecedor_id", f}, {"por_tela", false}}, 40, 6, 40, 6},
      {"volta a ser por tela, mesmo valor", {{"valor", 40}, {"fornecedor_id", f}, {"por_tela", true}}, 40, 6, 120, 18},
  };
  for (const Caso& c : casos) {
    Json a{{"id", p}, {"nome", "Tela"}, {"valor", 20}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
           {"aplicar_aos_clientes", true}};
    // The case's fields go over the usual ones, so its `valor` replaces the 20 above.
    a.update(c.plano);
    const Json r = chamar("editar_plano", a);
    // The count is of clients the push reaches, not of changed amounts: in the last case the
    // one-screen client already has 40 and 6 and is still counted. The cancelled one is not.
    EXPECT_EQ(r["clientes_atualizados"], 2) << c.nome;
    EXPECT_EQ(buscar(um)["valor"], c.valor1) << c.nome;
    EXPECT_EQ(buscar(um)["custo"], c.custo1) << c.nome;
    EXPECT_EQ(buscar(tres)["valor"], c.valor3) << c.nome;
    EXPECT_EQ(buscar(tres)["custo"], c.custo3) << c.nome;
  }
  EXPECT_EQ(buscar(cancelado)["valor"], 30) << "um cliente cancelado não recebe o plano";
}

TEST_F(Telas, RenovacaoPropoeOValorDoClienteComAsTelas) {
  const long long p = chamar("criar_plano", {{"nome", "Tela"}, {"valor", 15}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
                                             {"por_tela", true}})["id"];
  const long long id = cadastrar({{"plano_id", p}, {"telas", 3}, {"valor", 45}, {"custo", 18}});
  const Json proposta = chamar("proposta_renovacao", {{"id", id}});
  // The client's stored 45 already covers 3 screens at 15, so the proposal must not multiply it
  // again, which would give 135.
  EXPECT_EQ(proposta["valor"], 45);
  EXPECT_EQ(proposta["custo"], 18);
  EXPECT_EQ(proposta["cliente"]["telas"], 3);
}

TEST_F(Telas, ReceitaDoPlanoPorTelaContaAsTelasDosClientesAtivos) {
  struct Caso {
    bool por_tela;
    double receita;
  };
  // Active clients have 1 and 3 screens: per screen that is 20 times 4, or 80; otherwise 20 times
  // 2 clients, or 40. Counting the paused client's 5 screens would give 180 and 60.
  for (const Caso& c : {Caso{true, 80}, Caso{false, 40}}) {
    const std::string nome = c.por_tela ? "Por tela" : "Inteiro";
    const long long p = chamar("criar_plano", {{"nome", nome}, {"valor", 20}, {"ciclo_tipo", "mensal"},
                                               {"ciclo_qtd", 1}, {"por_tela", c.por_tela}})["id"];
    cadastrar({{"plano_id", p}, {"telas", 1}});
    cadastrar({{"plano_id", p}, {"telas", 3}});
    const long long pausado = cadastrar({{"plano_id", p}, {"telas", 5}});
    banco.executar("UPDATE clientes SET situacao = 'pausado' WHERE id = $1", Json::array({pausado}));
    for (const Json& linha : chamar("listar_planos"))
      if (linha["nome"] == nome) {
        EXPECT_EQ(linha["clientes"], 2) << nome;
        EXPECT_DOUBLE_EQ(linha["receita_mensal"].get<double>(), c.receita) << nome;
      }
  }
}
