// A supplier's credits through the operations: purchases, the use of each renewal (by
// screens and the plan's credits per cycle), its undo, the figures and the dashboard's warning.
#include <gtest/gtest.h>

#include <string>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"

using namespace vencora;

namespace {

// Today is 2025-03-10.
struct Creditos : ::testing::Test, AmbienteOperacoes {
  // With por_creditos true, renewals of this supplier's clients use up credits; with false they
  // use none. Its cost of 5 stays apart from the price of a credit, which comes from the
  // purchases.
  long long fornecedor(bool por_creditos, const std::string& nome = "Painel") {
    return chamar("criar_fornecedor", {{"nome", nome}, {"custo", 5}, {"por_creditos", por_creditos}})["id"];
  }
  // The name is built from the credits alone, so two calls with 1 both make a "Plano 1". Tell
  // plans apart by the returned id.
  long long plano(long long creditos_por_ciclo, long long f) {
    return chamar("criar_plano", {{"nome", "Plano " + std::to_string(creditos_por_ciclo)}, {"valor", 30},
                                  {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}, {"fornecedor_id", f},
                                  {"creditos_por_ciclo", creditos_por_ciclo}})["id"];
  }
  // A key in extra replaces its default here and the others stay. With no plan, supplier or
  // screens passed, the client has none of the three.
  long long cliente(Json extra) {
    Json c{{"nome", "Ana Lima"}, {"valor", 30}, {"custo", 5}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
           {"vencimento", "2025-03-10"}};
    c.update(extra);
    return chamar("cadastrar_cliente", c)["id"];
  }
  // Returns the payment's id, which desfazer_renovacao needs to undo this renewal.
  long long renovar(long long id, const std::string& data = "2025-03-10") {
    return chamar("registrar_renovacao", {{"cliente", id}, {"valor", 30}, {"custo", 5}, {"forma", "pix"},
                                          {"vencimentoNovo", "2025-04-10"}, {"data", data}});
  }
  // valor is the price of the whole lot, not of one credit: 100 credits for 250 come to 2.5 each.
  // The default date is before that of the renewals, so a purchase lists after the uses.
  void comprar(long long f, long long quantidade, double valor, const std::string& data = "2025-03-01") {
    chamar("registrar_compra_creditos", {{"fornecedor", f}, {"data", data}, {"quantidade", quantidade}, {"valor", valor}});
  }
  Json resumo(long long f) { return chamar("creditos_fornecedor", {{"fornecedor", f}}); }
};

}  // namespace

TEST_F(Creditos, CadaRenovacaoGastaTelasVezesCreditosDoPlanoEODesfazerDevolve) {
  const long long f = fornecedor(true);
  comprar(f, 100, 250);
  // usados is telas times por_ciclo, written out by hand so that the test doesn't repeat the
  // code's own sum: 2 screens at 3 credits are 6.
  struct Caso {
    const char* nome;
    long long telas, por_ciclo, usados;
  };
  // The balance expected before each round: 100, then 99, then 96, and 90 after the last.
  long long saldo = 100;
  for (const Caso& c : {Caso{"uma tela, um crédito", 1, 1, 1}, Caso{"três telas", 3, 1, 3},
                        Caso{"trimestral, duas telas", 2, 3, 6}}) {
    const long long id = cliente({{"plano_id", plano(c.por_ciclo, f)}, {"fornecedor_id", f}, {"telas", c.telas}});
    // Asked before the renewal, so its saldo doesn't yet count the credits it proposes to use.
    const Json proposta = chamar("proposta_renovacao", {{"id", id}});
    // Bought at R$ 2,50 each: the cost offered is that times the credits used.
    EXPECT_EQ(proposta["creditos"],
              (Json{{"fornecedor", f}, {"usados", c.usados}, {"saldo", saldo}, {"custo", 2.5 * c.usados}}))
        << c.nome;
    const long long pagamento = renovar(id);
    EXPECT_EQ(resumo(f)["saldo"], saldo - c.usados) << c.nome;
    chamar("desfazer_renovacao", {{"id", pagamento}});
    EXPECT_EQ(resumo(f)["saldo"], saldo) << c.nome << ": desfeita, os créditos voltam";
    // Renewed again after the undo, so that this round's use stays and the next one starts from a
    // lower balance.
    renovar(id);
    saldo -= c.usados;
  }
  const Json r = resumo(f);
  EXPECT_EQ(r["saldo"], 90);
  EXPECT_EQ(r["custo_medio"], 2.5);
  // 10 used today: 90 last 270 days.
  EXPECT_EQ(r["dias_restantes"], 270);
  // One purchase and three uses. Each client was renewed twice, so a use undone leaves no
  // movement, not even a reversing one.
  ASSERT_EQ(r["movimentos"].size(), 4u);
  // Newest first: the last round's 6 credits lead and the purchase closes the list. Uses are
  // negative, purchases positive.
  EXPECT_EQ(r["movimentos"][0]["quantidade"], -6);
  EXPECT_EQ(r["movimentos"][0]["cliente_nome"], "Ana Lima");
  EXPECT_EQ(r["movimentos"][3]["quantidade"], 100);
}

TEST_F(Creditos, PrimeiroPagamentoGastaESemCreditosARenovacaoPassa) {
  const long long f = fornecedor(true);
  const long long p = plano(1, f);
  // The registration itself records a payment, with no call to renovar, and that payment uses 2
  // screens times 1 credit.
  chamar("cadastrar_cliente", {{"nome", "Bia"}, {"valor", 30}, {"custo", 5}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
                               {"vencimento", "2025-04-10"}, {"plano_id", p}, {"fornecedor_id", f}, {"telas", 2},
                               {"primeiro_pagamento", true}, {"forma", "pix"}});
  const Json r = resumo(f);
  EXPECT_EQ(r["saldo"], -2) << "sem créditos comprados, a renovação passa e o saldo fica negativo";
  // A negative balance gives zero days, not a negative count, and with no purchase to average the
  // cost is zero as well.
  EXPECT_EQ(r["dias_restantes"], 0);
  EXPECT_EQ(r["custo_medio"], 0);
}

TEST_F(Creditos, FornecedorSemCreditosNaoGastaNemAceitaCompra) {
  const long long f = fornecedor(false);
  // With credits on, this client would use 2 times 3, or 6, at each renewal. The supplier's switch
  // must win over the plan and the screens.
  const long long id = cliente({{"plano_id", plano(2, f)}, {"fornecedor_id", f}, {"telas", 3}});
  EXPECT_TRUE(chamar("proposta_renovacao", {{"id", id}})["creditos"].is_null());
  renovar(id);
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM movimentos_creditos")["n"], 0);
  EXPECT_EQ(erro("registrar_compra_creditos", {{"fornecedor", f}, {"data", "2025-03-01"}, {"quantidade", 10}, {"valor", 5}}),
            "O fornecedor Painel não cobra por créditos.");
  EXPECT_EQ(erro("creditos_fornecedor", {{"fornecedor", f}}), "O fornecedor Painel não cobra por créditos.");
  // Switched on in an edit that leaves the other fields as they are.
  chamar("editar_fornecedor", {{"id", f}, {"nome", "Painel"}, {"custo", 5}, {"por_creditos", true}});
  // por_creditos is left out here, which must not be read as false.
  chamar("editar_fornecedor", {{"id", f}, {"nome", "Painel"}, {"custo", 5}});
  EXPECT_EQ(banco.consultar_um("SELECT por_creditos FROM fornecedores")["por_creditos"], 1);
}

TEST_F(Creditos, CompraRecusadaComMotivoEExcluida) {
  const long long f = fornecedor(true);
  struct Caso {
    Json args;
    std::string erro;
  };
  // Each case replaces one field of a valid purchase, so the refusal can only come from that
  // field. 0 and 1000001 lie just outside the accepted range.
  const Caso casos[] = {
      {{{"quantidade", 0}}, "A quantidade de créditos precisa ser de 1 a 1.000.000."},
      {{{"quantidade", 1000001}}, "A quantidade de créditos precisa ser de 1 a 1.000.000."},
      {{{"quantidade", 2.5}}, "O argumento \"quantidade\" deve ser um número inteiro."},
      {{{"valor", -1}}, "O valor pago não pode ser negativo."},
      {{{"data", "2025-02-30"}}, "A data da compra"},
      {{{"data", ""}}, "Informe a data da compra."},
      {{{"fornecedor", 999}}, "Fornecedor não encontrado. Ele pode ter sido excluído."},
  };
  for (const Caso& c : casos) {
    Json a{{"fornecedor", f}, {"data", "2025-03-01"}, {"quantidade", 10}, {"valor", 20}};
    a.update(c.args);
    // Searched for as a part of the message, since the case of 30 February gives only its
    // beginning.
    EXPECT_NE(erro("registrar_compra_creditos", a).find(c.erro), std::string::npos) << c.args.dump();
  }
  EXPECT_EQ(resumo(f)["movimentos"], Json::array());

  comprar(f, 10, 20);
  // Taken while the purchase is the only movement; after the renewal, index 0 is the use.
  const long long compra = resumo(f)["movimentos"][0]["id"];
  const long long id = cliente({{"fornecedor_id", f}});
  renovar(id);
  const long long uso = resumo(f)["movimentos"][0]["id"];
  EXPECT_NE(erro("excluir_compra_creditos", {{"id", uso}}), "(sem erro)") << "o uso sai só com a renovação";
  chamar("excluir_compra_creditos", {{"id", compra}});
  // The balance was 10 - 1 = 9. Without the purchase the use still counts, so it drops to -1.
  EXPECT_EQ(resumo(f)["saldo"], -1);
}

TEST_F(Creditos, PainelAvisaQuandoOSaldoAcabaEmAteSeteDias) {
  // Each renews one client of 30 screens today: 30 credits in 30 days, one a day.
  const long long sete = fornecedor(true, "Sete dias");
  const long long oito = fornecedor(true, "Oito dias");
  const long long zero = fornecedor(true, "Acabou");
  const long long parado = fornecedor(true, "Sem uso");
  comprar(sete, 37, 37);
  comprar(oito, 38, 38);
  comprar(zero, 30, 30);
  comprar(parado, 1, 1);
  for (long long f : {sete, oito, zero}) renovar(cliente({{"fornecedor_id", f}, {"telas", 30}}));
  // The one that runs out first leads, although it was created after the other.
  EXPECT_EQ(chamar("resumo_painel", {{"hora", 9}})["creditos_acabando"],
            (Json::array({{{"fornecedor", zero}, {"nome", "Acabou"}, {"saldo", 0}, {"dias_restantes", 0}},
                          {{"fornecedor", sete}, {"nome", "Sete dias"}, {"saldo", 7}, {"dias_restantes", 7}}})));
  // One more credit makes 8 days, past the limit of seven. With the other supplier deactivated,
  // the warning has nobody left to list.
  comprar(sete, 1, 1);
  chamar("desativar_fornecedor", {{"id", zero}});
  EXPECT_EQ(chamar("resumo_painel", {{"hora", 9}})["creditos_acabando"], Json::array());
}

TEST_F(Creditos, PlanoRecusaCreditosPorCicloForaDoIntervalo) {
  // The nearest values outside 1 to 999. Both need the LL suffix, as the list's elements must have
  // one type.
  for (long long n : {0LL, 1000LL})
    EXPECT_EQ(erro("criar_plano", {{"nome", "X"}, {"valor", 1}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
                                   {"creditos_por_ciclo", n}}),
              "Os créditos por ciclo precisam ser de 1 a 999.");
  const long long p = plano(3, fornecedor(true));
  chamar("editar_plano", {{"id", p}, {"nome", "Plano 3"}, {"valor", 30}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}});
  EXPECT_EQ(banco.consultar_um("SELECT creditos_por_ciclo FROM planos")["creditos_por_ciclo"], 3)
      << "uma edição sem o campo o mantém";
}
