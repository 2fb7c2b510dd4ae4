// Moving many clients to a plan or supplier, and a fee that waits for each one's next
// renewal: one transaction, one undo, and every renewal path applying the waiting fee.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ambiente_operacoes.h"
#include "rules/gerador_extratos.h"

using namespace vencora;
using namespace vencora::teste;

namespace {

// Rows are inserted straight into the tables through banco, so a test starts from exactly the
// values it names. The changes under test go through chamar, which takes an operation's name and
// its JSON arguments.
struct LoteMudancas : ::testing::Test, AmbienteOperacoes {
  // Today is 2025-03-10.
  long long plano(const std::string& nome, double valor, bool por_tela, const Json& fornecedor = nullptr,
                  const std::string& ciclo_tipo = "mensal", long long ciclo_qtd = 1) {
    return *banco
                .executar("INSERT INTO planos (nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id, por_tela) "
                          "VALUES ($1, $2, $3, $4, $5, $6)",
                          Json::array({nome, valor, ciclo_tipo, ciclo_qtd, fornecedor, por_tela ? 1 : 0}))
                .ultimo_id;
  }
  long long fornecedor(const std::string& nome, double custo) {
    return *banco.executar("INSERT INTO fornecedores (nome, custo) VALUES ($1, $2)", Json::array({nome, custo}))
                .ultimo_id;
  }
  // Cost 10 and a cycle of one month are fixed here, so a later cost other than 10 came from the
  // operation. dia_base is cut from the due date's characters 8 and 9: "2025-03-20" gives 20. The
  // date must therefore be in the full YYYY-MM-DD form, or substr or stoi throws.
  long long cliente(const std::string& nome, double valor, long long telas = 1, const Json& plano_id = nullptr,
                    const std::string& vencimento = "2025-03-20") {
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, telas, plano_id) VALUES ($1, '(44) 99999-0000', $2, 10, 'mensal', 1, $3, $4, $5, $6)",
                          Json::array({nome, valor, vencimento, std::stoi(vencimento.substr(8, 2)), telas, plano_id}))
                .ultimo_id;
  }
  // Holds the columns that a move or a renewal may write. One expectation below compares this
  // whole object, so adding a column here changes what that expectation must list.
  Json linha(long long id) {
    return banco.consultar_um(
        "SELECT plano_id, fornecedor_id, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, nova_mensalidade "
        "FROM clientes WHERE id = $1",
        Json::array({id}));
  }
  Json nova(long long id) { return linha(id)["nova_mensalidade"]; }
  // The result is the new payment's id, which desfazer_renovacao takes back. The amount is passed
  // explicitly: a waiting fee is applied by the operation, not by this helper.
  Json renovar(long long id, double valor, const std::string& vencimento) {
    return chamar("registrar_renovacao", {{"cliente", id},
                                          {"data", "2025-03-10"},
                                          {"valor", valor},
                                          {"custo", 10},
                                          {"forma", "pix"},
                                          {"vencimentoNovo", vencimento}});
  }
  // The simular key is added only when asked for, so an ordinary call is sent without it.
  Json marcar(const Json& ids, const std::string& modo, double quantia, bool simular = false) {
    Json a = {{"ids", ids}, {"modo", modo}, {"quantia", quantia}, {"a_partir", "proxima_renovacao"}};
    if (simular) a["simular"] = true;
    return chamar("alterar_mensalidade_lote", a);
  }
};

}  // namespace

// Each case runs the same round on three fresh clients: simulate, check that nothing was written,
// move, check, undo, and compare with the start. The clients differ in plan and screens, so one
// call covers a client with no plan, one on a flat plan and one already on the plan per screen.
TEST_F(LoteMudancas, MoverParaPlanoOuFornecedorContaGravaEDesfazComoUm) {
  const long long barato = fornecedor("Barato", 4);
  const long long caro = fornecedor("Caro", 7);
  const long long basico = plano("Básico", 30, false);
  const long long telas = plano("Por tela", 20, true, caro, "dias", 15);
  const struct {
    std::string nome;
    Json args;  // without ids
    // Counts the clients whose row really changes, not the ids sent. With the link alone Caio is
    // already on the plan, leaving 2. With the plan's values his cost goes from 10 to 14 and his
    // cycle to 15 days, so he counts and it is 3. Removing the plan skips Ana, who has none.
    long long alterados;
    std::function<void(LoteMudancas&, long long ana, long long bia, long long caio)> conferir;
  } casos[] = {
      {"plano, só o vínculo", {{"plano_id", telas}}, 2,
       [&](LoteMudancas& t, long long ana, long long bia, long long) {
         EXPECT_EQ(t.linha(ana)["plano_id"], telas);
         EXPECT_EQ(t.linha(ana)["valor"], 35);  // the fee stays
         EXPECT_EQ(t.linha(bia)["ciclo_tipo"], "mensal");
       }},
      {"plano com os seus valores, vezes as telas", {{"plano_id", telas}, {"aplicar_valores", true}}, 3,
       [&](LoteMudancas& t, long long ana, long long bia, long long caio) {
         // The whole row is compared, so the due date is covered too: taking over a cycle of 15
         // days does not move the current due date. The supplier comes from the plan, and its cost
         // of 7 counts once for Ana's single screen.
         EXPECT_EQ(t.linha(ana), Json::parse(R"({"plano_id":)" + std::to_string(telas) + R"(,"fornecedor_id":)" +
                                             std::to_string(caro) + R"(,"valor":20.0,"custo":7.0,"ciclo_tipo":"dias",)"
                                             R"("ciclo_qtd":15,"vencimento":"2025-03-20","nova_mensalidade":null})"));
         // The plan charges 20 per screen and its supplier 7, so Bia's three screens give 3 x 20 =
         // 60 and 3 x 7 = 21.
         EXPECT_EQ(t.linha(bia)["valor"], 60);  // three screens
         EXPECT_EQ(t.linha(bia)["custo"], 21);
         // Already on the plan at its fee for two screens, but not at its cycle and cost.
         EXPECT_EQ(t.linha(caio)["valor"], 40);
         EXPECT_EQ(t.linha(caio)["custo"], 14);
       }},
      {"sem plano", {{"plano_id", nullptr}}, 2,
       [&](LoteMudancas& t, long long, long long bia, long long caio) {
         EXPECT_TRUE(t.linha(bia)["plano_id"].is_null());
         EXPECT_TRUE(t.linha(caio)["plano_id"].is_null());
       }},
      {"fornecedor com o custo pelas telas do plano de cada um", {{"fornecedor_id", barato}, {"aplicar_valores", true}}, 3,
       [&](LoteMudancas& t, long long ana, long long bia, long long caio) {
         EXPECT_EQ(t.linha(ana)["custo"], 4);   // no plan: one screen's cost
         EXPECT_EQ(t.linha(bia)["custo"], 4);   // three screens, but not on a plan per screen
         EXPECT_EQ(t.linha(caio)["custo"], 8);  // two screens on the plan per screen
         EXPECT_EQ(t.linha(caio)["fornecedor_id"], barato);
         // Applying a supplier's values touches the cost only. The fee stays at 40.
         EXPECT_EQ(t.linha(caio)["valor"], 40);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clients are recreated for every case, while the plans and suppliers above are shared,
    // because the cases hold their ids.
    banco.executar("DELETE FROM clientes");
    const long long ana = cliente("Ana", 35);
    const long long bia = cliente("Bia", 35, 3, basico);
    const long long caio = cliente("Caio", 40, 2, telas);
    const Json ids = {ana, bia, caio};
    // SELECT * lets the comparisons notice a change in any column, including those linha leaves
    // out. The order by id keeps the two arrays comparable.
    const Json antes = banco.consultar("SELECT * FROM clientes ORDER BY id");
    Json a = c.args;
    a["ids"] = ids;
    a["simular"] = true;
    EXPECT_EQ(chamar("mover_lote", a)["alterados"], c.alterados);
    EXPECT_EQ(banco.consultar("SELECT * FROM clientes ORDER BY id"), antes);
    // The same arguments are used again for the real call, so the flag has to go first. Otherwise
    // the second call would be another simulation, with nothing to check or undo.
    a.erase("simular");
    const Json r = chamar("mover_lote", a);
    EXPECT_EQ(r["alterados"], c.alterados);
    c.conferir(*this, ana, bia, caio);
    // The undo reports how many clients it put back. It must equal the number changed, since a
    // client the move left alone has nothing to restore.
    EXPECT_EQ(chamar("desfazer_lote", {{"lote", r["lote"]}})["clientes"], c.alterados);
    EXPECT_EQ(banco.consultar("SELECT * FROM clientes ORDER BY id"), antes);
  }
}

TEST_F(LoteMudancas, DesfazerAMudancaDePlanoDeixaQuemMudouDepois) {
  const long long basico = plano("Básico", 30, false);
  const long long ana = cliente("Ana", 35);
  const long long bia = cliente("Bia", 35);
  const Json r = chamar("mover_lote", {{"ids", {ana, bia}}, {"plano_id", basico}, {"aplicar_valores", true}});
  EXPECT_EQ(linha(bia)["valor"], 30);
  // Bia's supplier was changed by hand afterwards: the undo leaves her on the plan.
  const long long f = fornecedor("Outro", 5);
  banco.executar("UPDATE clientes SET fornecedor_id = $1 WHERE id = $2", Json::array({f, bia}));
  // One column that differs from what the batch left is enough to skip the client entirely. Bia
  // keeps both the plan and its fee of 30 rather than being half restored, and only Ana is
  // counted.
  EXPECT_EQ(chamar("desfazer_lote", {{"lote", r["lote"]}})["clientes"], 1);
  EXPECT_TRUE(linha(ana)["plano_id"].is_null());
  EXPECT_EQ(linha(ana)["valor"], 35);
  EXPECT_EQ(linha(bia)["plano_id"], basico);
  EXPECT_EQ(linha(bia)["valor"], 30);
}

TEST_F(LoteMudancas, MoverRecusaSemDestinoOuComDestinoQueSumiu) {
  const long long ana = cliente("Ana", 35);
  const long long f = fornecedor("F", 3);
  const long long p = plano("P", 30, false);
  // Exactly one destination is required: naming none and naming both are refused with the same
  // message.
  EXPECT_EQ(erro("mover_lote", {{"ids", {ana}}}), "Escolha um plano ou um fornecedor.");
  EXPECT_EQ(erro("mover_lote", {{"ids", {ana}}, {"plano_id", p}, {"fornecedor_id", f}}),
            "Escolha um plano ou um fornecedor.");
  // The ids five past the ones just inserted belong to no row, which stands for a plan or supplier
  // deleted while the page was open.
  EXPECT_EQ(erro("mover_lote", {{"ids", {ana}}, {"plano_id", p + 5}}), "Plano não encontrado. Ele pode ter sido excluído.");
  EXPECT_EQ(erro("mover_lote", {{"ids", {ana}}, {"fornecedor_id", f + 5}}),
            "Fornecedor não encontrado. Ele pode ter sido excluído.");
  EXPECT_EQ(erro("mover_lote", {{"ids", Json::array()}, {"plano_id", p}}), "Nenhum cliente selecionado.");
  // None of the refused calls may have left a partial move behind.
  EXPECT_TRUE(linha(ana)["plano_id"].is_null());
}

TEST_F(LoteMudancas, NovaMensalidadeEsperaAProximaRenovacaoESubstituiAAnterior) {
  const long long ana = cliente("Ana", 35.05);
  const long long bia = cliente("Bia", 50);
  // The list (its kept rows read before the change) shows the waiting fee of those with one.
  const auto na_lista = [&](long long id) {
    const Json lista = chamar("lista_clientes", {{"filtro", "todos"}});
    // A client missing from the list yields a text instead of null, so the null checks below
    // cannot pass just because the row is gone. A row without the key reads as null.
    for (const Json& l : lista["linhas"])
      if (l["id"] == id) return l.value("nova_mensalidade", Json(nullptr));
    return Json("fora da lista");
  };
  EXPECT_TRUE(na_lista(ana).is_null());
  // The simulation counts both clients but leaves nothing waiting, as the next line checks.
  EXPECT_EQ(marcar({ana, bia}, "percentual", 10, true)["alterados"], 2);
  EXPECT_TRUE(nova(ana).is_null());
  const Json primeira = marcar({ana, bia}, "percentual", 10);
  EXPECT_EQ(primeira["alterados"], 2);
  EXPECT_EQ(linha(ana)["valor"], 35.05);  // the fee itself waits
  // 35.05 plus 10 percent is 38.555, kept as 38.56: the waiting fee is rounded to whole centavos.
  // Bia's 50 gives exactly 55.
  EXPECT_EQ(nova(ana), 38.56);
  EXPECT_EQ(nova(bia), 55);
  EXPECT_EQ(na_lista(ana), 38.56);
  // The renewal dialogs propose it.
  EXPECT_EQ(chamar("proposta_renovacao", {{"id", bia}})["valor"], 55);
  EXPECT_EQ(chamar("propostas_renovacao_lote", {{"ids", {ana, bia}}})["itens"][0]["valor"], 38.56);

  // A second change replaces the waiting one; one back to the fee itself drops it.
  const Json segunda = marcar({ana, bia}, "valor", 50);
  // Both count. Ana's waiting fee goes from 38.56 to 50, while Bia already pays 50, so her waiting
  // 55 is removed instead of being replaced by an equal fee.
  EXPECT_EQ(segunda["alterados"], 2);
  EXPECT_EQ(nova(ana), 50);
  EXPECT_TRUE(nova(bia).is_null());
  // Repeating the change finds Ana already waiting for 50 and Bia with nothing to drop, so nobody
  // is altered.
  EXPECT_EQ(marcar({ana, bia}, "valor", 50)["alterados"], 0);
  // Its undo brings back the first one's.
  chamar("desfazer_lote", {{"lote", segunda["lote"]}});
  EXPECT_EQ(nova(ana), 38.56);
  EXPECT_EQ(nova(bia), 55);

  // Cancelled for one client only.
  EXPECT_TRUE(chamar("cancelar_nova_mensalidade", {{"id", bia}}).is_null());
  EXPECT_TRUE(nova(bia).is_null());
  EXPECT_EQ(nova(ana), 38.56);
  EXPECT_TRUE(na_lista(bia).is_null());
  EXPECT_EQ(erro("cancelar_nova_mensalidade", {{"id", bia + 10}}), "Cliente não encontrado. Ele pode ter sido excluído.");
  // The start must be one of the known choices. An unknown one is refused rather than taken as an
  // immediate change.
  EXPECT_EQ(erro("alterar_mensalidade_lote", {{"ids", {ana}}, {"modo", "valor"}, {"quantia", 1}, {"a_partir", "ontem"}}),
            "Escolha se a mensalidade muda agora ou a partir da próxima renovação.");
  EXPECT_EQ(linha(ana)["valor"], 35.05);
}

TEST_F(LoteMudancas, CadaRenovacaoAplicaANovaMensalidadeESeuDesfazerADevolve) {
  // One way of renewing paired with its own undo. Whatever renovar returns is handed whole to
  // desfazer: the payment's id for the dialog, an object holding lote or extrato for the other
  // two.
  struct Caminho {
    std::string nome;
    std::function<Json(LoteMudancas&, long long id)> renovar;  // the payment's id
    std::function<void(LoteMudancas&, const Json& feito)> desfazer;
  };
  const Caminho caminhos[] = {
      {"diálogo", [](LoteMudancas& t, long long id) { return t.renovar(id, 40, "2025-04-20"); },
       [](LoteMudancas& t, const Json& p) { t.chamar("desfazer_renovacao", {{"id", p}}); }},
      {"renovação de vários",
       [](LoteMudancas& t, long long id) {
         // The extra pair of braces makes itens an array holding one object. Without it the three
         // pairs would form a single object.
         return t.chamar("renovar_lote", {{"data", "2025-03-10"},
                                          {"forma", "pix"},
                                          {"itens", {{{"cliente", id}, {"valor", 40}, {"vencimentoNovo", "2025-04-20"}}}}});
       },
       [](LoteMudancas& t, const Json& r) { t.chamar("desfazer_lote", {{"lote", r["lote"]}}); }},
      {"extrato",
       [](LoteMudancas& t, long long id) {
         const auto arquivo = t.pasta / "marco.csv";
         // The temporary stream is closed at the end of this statement, so the file is complete
         // before it is chosen. The 4000 is in centavos and becomes the payment of 40.0 checked
         // below.
         std::ofstream(arquivo, std::ios::binary) << csv(BancoCsv::nubank, {{"2025-03-09", 4000, "Ana Souza"}});
         // The answer to the file dialog has to be set before escolher_extrato asks for it.
         t.plataforma.responder(arquivo);
         const Json r = t.chamar("escolher_extrato");
         // Only the entry and the client are confirmed here. The new due date is not given, so it
         // has to come from the client's own monthly cycle: 2025-03-20 to 2025-04-20.
         return t.chamar("conciliar_extrato",
                         {{"escolha", r["escolha"]}, {"confirmar", {{{"lancamento", 1}, {"cliente", id}}}}});
       },
       [](LoteMudancas& t, const Json& r) { t.chamar("desfazer_conciliacao", {{"extrato", r["extrato"]}}); }},
  };
  for (const auto& c : caminhos) {
    SCOPED_TRACE(c.nome);
    // The payments are read below without a WHERE, so those of the previous case must be gone for
    // exactly one row to be found.
    banco.executar("DELETE FROM pagamentos");
    banco.executar("DELETE FROM clientes");
    const long long ana = cliente("Ana Souza", 35);
    marcar({ana}, "valor", 40);
    const Json feito = c.renovar(*this, ana);
    EXPECT_EQ(linha(ana)["valor"], 40);
    EXPECT_TRUE(nova(ana).is_null());
    EXPECT_EQ(linha(ana)["vencimento"], "2025-04-20");
    // The payment records the fee before, 35, and the one applied, 40. These are the two values
    // the undo puts back, the first as the fee and the second as the waiting one.
    EXPECT_EQ(banco.consultar("SELECT valor, mensalidade_anterior, mensalidade_aplicada FROM pagamentos"),
              Json::parse(R"([{"valor":40.0,"mensalidade_anterior":35.0,"mensalidade_aplicada":40.0}])"));
    // The next renewal has nothing waiting.
    c.desfazer(*this, feito);
    EXPECT_EQ(linha(ana)["valor"], 35);
    EXPECT_EQ(nova(ana), 40);
    EXPECT_EQ(linha(ana)["vencimento"], "2025-03-20");
  }
}

TEST_F(LoteMudancas, DesfazerARenovacaoNaoPassaPorCimaDaMensalidadeMudadaDepois) {
  const long long ana = cliente("Ana", 35);
  const long long bia = cliente("Bia", 35);
  marcar({ana, bia}, "valor", 40);
  const Json pa = renovar(ana, 40, "2025-04-20");
  const Json pb = renovar(bia, 40, "2025-04-20");
  // Ana's fee was edited by hand after the renewal; Bia got a new waiting one.
  banco.executar("UPDATE clientes SET valor = 45 WHERE id = $1", Json::array({ana}));
  marcar({bia}, "valor", 42);
  chamar("desfazer_renovacao", {{"id", pa}});
  chamar("desfazer_renovacao", {{"id", pb}});
  // The fee is no longer the 40 that the renewal applied, so the undo leaves 45 alone and does not
  // bring 40 back as waiting. The due date still returns.
  EXPECT_EQ(linha(ana)["valor"], 45);
  EXPECT_TRUE(nova(ana).is_null());
  EXPECT_EQ(linha(ana)["vencimento"], "2025-03-20");
  // Bia's fee is still the applied 40, but a newer 42 is waiting. Restoring 35 and 40 would
  // overwrite that later choice, so both values stay.
  EXPECT_EQ(linha(bia)["valor"], 40);
  EXPECT_EQ(nova(bia), 42);
  // A renewal without a waiting fee leaves the fee as it was, and so does its undo.
  const Json pc = renovar(ana, 45, "2025-04-20");
  // Null tells a renewal that applied no waiting fee from one that did, so its undo has no fee to
  // restore.
  EXPECT_EQ(banco.consultar_um("SELECT mensalidade_aplicada FROM pagamentos WHERE id = $1", Json::array({pc}))
                ["mensalidade_aplicada"],
            nullptr);
  chamar("desfazer_renovacao", {{"id", pc}});
  EXPECT_EQ(linha(ana)["valor"], 45);
}

TEST_F(LoteMudancas, OFormularioMarcaOuTiraANovaMensalidadeDeUmCliente) {
  const long long ana = cliente("Ana", 35);
  // Builds the form's arguments from the row as it is now and lays the case's fields over them.
  // nova_mensalidade is not among the columns read, so a case that omits it really sends no such
  // key.
  const auto editar = [&](const Json& extra) {
    Json d = banco.consultar_um(
        "SELECT id, nome, telefone, email, cpf_cnpj, plano_id, fornecedor_id, valor, custo, ciclo_tipo, ciclo_qtd, "
        "vencimento, observacao, situacao FROM clientes WHERE id = $1",
        Json::array({ana}));
    d.update(extra);
    return d;
  };
  // The cases run in order on the same client, and each starts from what the last one left. The
  // second expects the 45 set by the first, and the last one clears the 42 that 41.999 was rounded
  // to.
  const struct {
    Json extra;
    Json nova;  // waiting afterwards
  } casos[] = {
      {{{"nova_mensalidade", 45}}, 45},
      {{{"observacao", "sem mudar a mensalidade"}}, 45},  // absent: it stays
      {{{"nova_mensalidade", 35}}, nullptr},               // the fee itself: nothing waits
      {{{"nova_mensalidade", 41.999}}, 42},
      {{{"nova_mensalidade", nullptr}}, nullptr},
  };
  for (const auto& c : casos) {
    chamar("atualizar_cliente", editar(c.extra));
    EXPECT_EQ(nova(ana), c.nova) << c.extra.dump();
    // The form's own valor is sent unchanged every time, so marking or dropping a waiting fee must
    // never alter the current one.
    EXPECT_EQ(linha(ana)["valor"], 35) << c.extra.dump();
  }
  EXPECT_EQ(erro("atualizar_cliente", editar({{"nova_mensalidade", -1}})),
            "O valor da nova mensalidade não pode ser negativo.");
}
