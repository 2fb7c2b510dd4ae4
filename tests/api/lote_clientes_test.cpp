// Acting on many clients at once: each change is one transaction and one undo takes it
// back; the fee change rounds to whole centavos.
#include <gtest/gtest.h>

#include <chrono>

#include "ambiente_operacoes.h"
#include "rules/mensalidade.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// Fixture shared by the batch tests. Expected values are worked out by hand from the fixed current
// date, so changing that date shifts the overdue counts, the pause dates and the reactivated due
// dates asserted below. Operations run by name through chamar, which gives back the JSON result,
// or through erro, which gives back the message of a refused call.
struct LoteDeClientes : ::testing::Test, AmbienteOperacoes {
  // Today is 2025-03-10.
  long long cliente(const std::string& nome, const std::string& vencimento, double valor = 35,
                    const std::string& situacao = "ativo", const char* pausado_em = nullptr) {
    // The asterisk applies to ultimo_id, the last link of the chain, so a client's id is what
    // comes back. The base day is cut from the due date, "2025-03-05" giving 5, so vencimento must
    // be written as YYYY-MM-DD. Cost 10 and a one-month cycle are the same for each client, and
    // later expectations rely on both.
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, situacao, pausado_em) VALUES ($1, '(44) 99999-0000', $2, 10, 'mensal', 1, $3, $4, "
                          "$5, $6)",
                          Json::array({nome, valor, vencimento, std::stoi(vencimento.substr(8, 2)), situacao,
                                       pausado_em ? Json(pausado_em) : Json(nullptr)}))
                .ultimo_id;
  }
  // Reads the row again on each call, so assertions see what is stored now and not what an
  // operation reported.
  Json linha(long long id) { return banco.consultar_um("SELECT * FROM clientes WHERE id = $1", Json::array({id})); }
  long long pagamentos() { return banco.consultar_um("SELECT count(*) AS n FROM pagamentos")["n"].get<long long>(); }
};

}  // namespace

TEST_F(LoteDeClientes, IdsDaListaSaoTodosOsDoFiltroNaOrdemDaLista) {
  const long long a = cliente("Bia", "2025-03-20");
  const long long b = cliente("Ana", "2025-03-05");
  cliente("Caio", "2025-03-01", 35, "pausado", "2025-02-01");
  const long long d = cliente("Ana Paula", "2025-04-01");
  // Caio has the earliest due date but is paused, so the filter drops him. The rest sort as 03-05,
  // 03-20, 04-01.
  EXPECT_EQ(chamar("ids_da_lista", {{"filtro", "ativos"}, {"ordem", "vencimento_asc"}})["ids"], Json({b, a, d}));
  // The search ignores case: "ana" finds both Ana and Ana Paula, and the shorter name sorts first.
  EXPECT_EQ(chamar("ids_da_lista", {{"filtro", "ativos"}, {"busca", "ana"}, {"ordem", "nome_asc"}})["ids"],
            Json({b, d}));
  // Only Ana's 03-05 lies before 03-10 among the active clients. Caio's 03-01 is older still, but
  // being paused he does not count as overdue.
  EXPECT_EQ(chamar("ids_da_lista", {{"filtro", "vencido"}})["ids"], Json({b}));
  EXPECT_EQ(erro("ids_da_lista", {{"filtro", "quase"}}), "Filtro de situação desconhecido: \"quase\".");
}

TEST_F(LoteDeClientes, RenovacaoDeMuitosPropoeCadaUmEGravaTudoDeUmaVez) {
  const long long a = cliente("Ana", "2025-03-05", 35);
  const long long b = cliente("Bia", "2025-03-31", 49.9);
  const Json p = chamar("propostas_renovacao_lote", {{"ids", {a, b}}});
  ASSERT_EQ(p["itens"].size(), 2u);
  EXPECT_EQ(p["itens"][0]["propostas"]["vencimento"], "2025-04-05");
  // Two proposals come back: one month from the old due date (03-05 to 04-05) and one month from
  // today (03-10 to 04-10).
  EXPECT_EQ(p["itens"][0]["propostas"]["hoje"], "2025-04-10");
  EXPECT_EQ(p["itens"][0]["dias_atraso"], 5);
  // April has no day 31, so one month from 03-31 lands on the last day, 04-30.
  EXPECT_EQ(p["itens"][1]["propostas"]["vencimento"], "2025-04-30");
  EXPECT_EQ(p["itens"][1]["valor"], 49.9);

  // Bia's amount and date were changed in the dialog; each keeps its own.
  const Json r = chamar("renovar_lote", {{"data", "2025-03-10"},
                                         {"forma", "pix"},
                                         {"observacao", " lote "},
                                         {"itens",
                                          {{{"cliente", a}, {"valor", 35}, {"vencimentoNovo", "2025-04-05"}},
                                           {{"cliente", b}, {"valor", 45.555}, {"vencimentoNovo", "2025-05-15"}}}}});
  EXPECT_EQ(r["renovados"], 2);
  EXPECT_EQ(linha(a)["vencimento"], "2025-04-05");
  EXPECT_EQ(linha(b)["vencimento"], "2025-05-15");
  const Json pg = banco.consultar("SELECT * FROM pagamentos ORDER BY id");
  ASSERT_EQ(pg.size(), 2u);
  // 45.555 is rounded to whole centavos before it is stored.
  EXPECT_EQ(pg[1]["valor"], 45.56);
  // The request carries no cost, so 10 comes from the client's own record.
  EXPECT_EQ(pg[1]["custo"], 10);
  // The payment keeps the due date it replaced.
  EXPECT_EQ(pg[1]["vencimento_anterior"], "2025-03-31");
  EXPECT_EQ(pg[0]["observacao"], "lote");

  const Json d = chamar("desfazer_lote", {{"lote", r["lote"]}});
  EXPECT_EQ(d["pagamentos"], 2);
  EXPECT_EQ(pagamentos(), 0);
  EXPECT_EQ(linha(a)["vencimento"], "2025-03-05");
  EXPECT_EQ(linha(b)["vencimento"], "2025-03-31");
  // A batch can be undone once; repeating the call is refused.
  EXPECT_EQ(erro("desfazer_lote", {{"lote", r["lote"]}}),
            "Essa alteração já foi desfeita ou é antiga demais para desfazer.");
}

// With fees on, the proposal is the updated amount and says which part is the fee.
TEST_F(LoteDeClientes, PropostaComMultaEJurosTrazAMensalidadeAParte) {
  const long long a = cliente("Ana", "2025-03-05", 35);
  const long long b = cliente("Bia", "2025-03-31", 49.9);
  chamar("gravar_configuracao", {{"chave", "multa_percentual"}, {"valor", "2"}});
  const Json p = chamar("propostas_renovacao_lote", {{"ids", {a, b}}});
  ASSERT_EQ(p["itens"].size(), 2u);
  EXPECT_EQ(p["itens"][0]["mensalidade"], 35);
  // Ana is overdue, so 2% of 35 adds 0.70. The monthly fee stays at 35 in its own field.
  EXPECT_EQ(p["itens"][0]["valor"], 35.7);
  EXPECT_EQ(p["itens"][1]["mensalidade"], 49.9);
  EXPECT_EQ(p["itens"][1]["valor"], 49.9);  // not due yet: no fee
}

// The good item for Ana goes first and the bad one second, so the checks on Ana's row and on the
// payment count show that a late refusal leaves nothing of the earlier item behind.
TEST_F(LoteDeClientes, UmaRenovacaoRecusadaNaoGravaNenhuma) {
  const long long a = cliente("Ana", "2025-03-05");
  const long long b = cliente("Bia", "2025-03-31");
  const struct {
    Json item_b;
    std::string erro;
  } casos[] = {
      {{{"cliente", b}, {"valor", 35}, {"vencimentoNovo", "31/04/2025"}},
       "Bia: O novo vencimento não é uma data válida: \"31/04/2025\". Use o formato AAAA-MM-DD."},
      {{{"cliente", b}, {"valor", -1}, {"vencimentoNovo", "2025-04-30"}}, "Bia: O valor recebido não pode ser negativo."},
      {{{"cliente", b + 10}, {"valor", 35}, {"vencimentoNovo", "2025-04-30"}},
       "Cliente não encontrado. Ele pode ter sido excluído."},
  };
  for (const auto& c : casos) {
    const std::string e =
        erro("renovar_lote", {{"data", "2025-03-10"},
                              {"forma", "pix"},
                              {"itens", {{{"cliente", a}, {"valor", 35}, {"vencimentoNovo", "2025-04-05"}}, c.item_b}}});
    EXPECT_EQ(e, c.erro);
    // Printing the item tells which case of the table failed.
    EXPECT_EQ(pagamentos(), 0) << c.item_b.dump();
    EXPECT_EQ(linha(a)["vencimento"], "2025-03-05");
  }
  EXPECT_EQ(erro("renovar_lote", {{"data", "2025-03-10"}, {"forma", "pix"}, {"itens", Json::array()}}),
            "Nenhum cliente selecionado.");
}

TEST_F(LoteDeClientes, DesfazerNaoPassaPorCimaDoQueMudouDepois) {
  const long long a = cliente("Ana", "2025-03-05");
  const long long b = cliente("Bia", "2025-03-31");
  const Json r = chamar("renovar_lote", {{"data", "2025-03-10"},
                                         {"forma", "pix"},
                                         {"itens",
                                          {{{"cliente", a}, {"valor", 35}, {"vencimentoNovo", "2025-04-05"}},
                                           {{"cliente", b}, {"valor", 35}, {"vencimentoNovo", "2025-04-30"}}}}});
  // Bia renewed once more afterwards: her later payment and due date stay.
  chamar("registrar_renovacao", {{"cliente", b},
                                 {"data", "2025-03-11"},
                                 {"valor", 35},
                                 {"custo", 10},
                                 {"forma", "pix"},
                                 {"vencimentoNovo", "2025-05-31"}});
  // Ana still has the date the batch gave her, so she returns to 03-05. Bia has moved from 04-30
  // to 05-31, so her date is left alone. Of three payments, the two from the batch go and the
  // later one remains.
  chamar("desfazer_lote", {{"lote", r["lote"]}});
  EXPECT_EQ(linha(a)["vencimento"], "2025-03-05");
  EXPECT_EQ(linha(b)["vencimento"], "2025-05-31");
  EXPECT_EQ(pagamentos(), 1);
}

TEST_F(LoteDeClientes, PausarEReativarSoQuemPodeEDesfazerVolta) {
  const long long a = cliente("Ana", "2025-03-20");
  const long long b = cliente("Bia", "2025-03-13", 35, "pausado", "2025-03-01");
  const long long c = cliente("Caio", "2025-04-20", 35, "cancelado");
  const Json ids = {a, b, c};

  // With simular the call only counts who would change; the next line checks that Ana was not
  // touched. Of the three, only she is active and can be paused.
  EXPECT_EQ(chamar("pausar_lote", {{"ids", ids}, {"simular", true}})["alterados"], 1);
  EXPECT_EQ(linha(a)["situacao"], "ativo");
  const Json p = chamar("pausar_lote", {{"ids", ids}});
  EXPECT_EQ(p["alterados"], 1);
  EXPECT_EQ(linha(a)["situacao"], "pausado");
  EXPECT_EQ(linha(a)["pausado_em"], "2025-03-10");
  // Bia was already paused and keeps her first pause date, which the days credited on reactivation
  // depend on.
  EXPECT_EQ(linha(b)["pausado_em"], "2025-03-01");
  chamar("desfazer_lote", {{"lote", p["lote"]}});
  EXPECT_EQ(linha(a)["situacao"], "ativo");
  EXPECT_TRUE(linha(a)["pausado_em"].is_null());

  const Json r = chamar("reativar_lote", {{"ids", ids}});
  EXPECT_EQ(r["alterados"], 2);
  // Bia had 12 days left when paused; Caio's due date is still ahead.
  EXPECT_EQ(linha(b)["situacao"], "ativo");
  // From 03-01 to 03-13 is 12 days, and 03-10 plus 12 gives 03-22. The base day follows the new
  // date, so later monthly cycles fall on day 22.
  EXPECT_EQ(linha(b)["vencimento"], "2025-03-22");
  EXPECT_EQ(linha(b)["dia_base"], 22);
  EXPECT_EQ(linha(c)["vencimento"], "2025-04-20");
  chamar("desfazer_lote", {{"lote", r["lote"]}});
  // Undo has to restore status, due date, base day and pause date together, since reactivation
  // changes them as a group.
  EXPECT_EQ(linha(b)["situacao"], "pausado");
  EXPECT_EQ(linha(b)["vencimento"], "2025-03-13");
  EXPECT_EQ(linha(b)["dia_base"], 13);
  EXPECT_EQ(linha(b)["pausado_em"], "2025-03-01");
  EXPECT_EQ(linha(c)["situacao"], "cancelado");

  EXPECT_EQ(erro("pausar_lote", {{"ids", Json::array()}}), "Nenhum cliente selecionado.");
  EXPECT_EQ(erro("pausar_lote", {{"ids", {"a"}}}), "A seleção de clientes não é uma lista de números.");
}

// Halves round up to the next centavo: 10% on 35.05 is 38.555 and becomes 38.56. Amounts such as
// 10.005 have no exact binary form, so rounding must not depend on which side the double falls.
// Results below zero stop at 0, as with the value -3.
TEST(NovaMensalidade, ValoresEPercentuaisEmCentavosInteiros) {
  const struct {
    double atual;
    ModoMensalidade modo;
    double quantia, novo;
  } casos[] = {
      {35, ModoMensalidade::valor, 39.9, 39.9},
      {35, ModoMensalidade::valor, 10.005, 10.01},
      {35.05, ModoMensalidade::percentual, 10, 38.56},   // 38,555
      {35, ModoMensalidade::percentual, -5, 33.25},
      {19.99, ModoMensalidade::percentual, 7.5, 21.49},  // 21,48925
      {0.01, ModoMensalidade::percentual, 50, 0.02},     // 0,015
      {10, ModoMensalidade::percentual, -100, 0},
      {10, ModoMensalidade::valor, -3, 0},
  };
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(nova_mensalidade(c.atual, c.modo, c.quantia), c.novo) << c.atual << " " << c.quantia;
}

TEST_F(LoteDeClientes, NovaMensalidadeParaMuitosEDesfazer) {
  const long long a = cliente("Ana", "2025-03-20", 35.05);
  const long long b = cliente("Bia", "2025-03-20", 50);
  const Json r = chamar("alterar_mensalidade_lote", {{"ids", {a, b}}, {"modo", "percentual"}, {"quantia", 10}});
  EXPECT_EQ(r["alterados"], 2);
  EXPECT_EQ(linha(a)["valor"], 38.56);
  EXPECT_EQ(linha(b)["valor"], 55);
  // Someone edited Bia by hand since: the undo leaves her as she is now.
  banco.executar("UPDATE clientes SET valor = 60 WHERE id = $1", Json::array({b}));
  // The count covers only clients really restored. Bia's 60 no longer matches the 55 written by
  // the batch, so only Ana goes back.
  EXPECT_EQ(chamar("desfazer_lote", {{"lote", r["lote"]}})["clientes"], 1);
  EXPECT_EQ(linha(a)["valor"], 35.05);
  EXPECT_EQ(linha(b)["valor"], 60);

  // Clients already at the value are not counted.
  EXPECT_EQ(chamar("alterar_mensalidade_lote", {{"ids", {a, b}}, {"modo", "valor"}, {"quantia", 60}})["alterados"], 1);
  // One step past the lower limit; -100 itself is a valid percentage and brings the fee to 0.
  EXPECT_EQ(erro("alterar_mensalidade_lote", {{"ids", {a}}, {"modo", "percentual"}, {"quantia", -101}}),
            "O percentual deve estar entre -100% e 1000%.");
  EXPECT_EQ(erro("alterar_mensalidade_lote", {{"ids", {a}}, {"modo", "dobro"}, {"quantia", 1}}),
            "Escolha um novo valor ou um percentual.");
}
