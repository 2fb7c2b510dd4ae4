/*
 * These tests drive the plan and supplier operations by name, through calls that take JSON
 * arguments, and then read the tables directly to see what was stored. Plans and suppliers come
 * from the operations themselves, while clients are inserted by SQL so that a test can pick their
 * situation, price and links. Much of the file is about edits that can also be pushed into
 * clients: which clients receive them, which fields move, and that a failed push leaves nothing
 * behind. The rest covers rejected input, list order and totals, and what survives the deletion of
 * a plan or supplier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so ids and rows are not carried from one
// test to the next through its members. The checks that a table is empty and the uses of id + 1 as
// an unknown id rely on each test starting with no rows of its own kind.
struct Cadastros : ::testing::Test, AmbienteOperacoes {

  // Goes through the real operation, so the name and cost pass the same checks as in the program,
  // and returns the new row's id.
  long long fornecedor(const std::string& nome, double custo) {
    return chamar("criar_fornecedor", {{"nome", nome}, {"custo", custo}})["id"];
  }
  long long plano(const std::string& nome, double valor, Json extra = Json::object()) {
    Json a{{"nome", nome}, {"valor", valor}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}};
    // Keys in extra replace the defaults and new ones are added: {"ciclo_qtd", 3} turns the
    // monthly plan into a three-month one, and {"fornecedor_id", f} links a supplier.
    a.update(extra);
    return chamar("criar_plano", a)["id"];
  }
  // Writes the row by SQL, so no operation checks or fills in these values. A test must therefore
  // give a cost that matches the supplier it links, as with 8 for a supplier that costs 8;
  // otherwise the client keeps the default cost of 10.
  long long cliente(const std::string& nome, const std::string& situacao, Json extra = Json::object()) {
    Json c{{"nome", nome}, {"valor", 35}, {"custo", 10}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
           {"vencimento", "2025-03-31"}, {"dia_base", 31}, {"situacao", situacao}, {"plano_id", nullptr},
           {"fornecedor_id", nullptr}};
    c.update(extra);
    // The star applies to ultimo_id, the id of the inserted row, and not to the result of
    // executar. The JSON array must keep the same order as the ten columns, since the values are
    // bound by position.
    return *banco
                .executar(
                    "INSERT INTO clientes (nome, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base, situacao, "
                    "plano_id, fornecedor_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                    Json::array({c["nome"], c["valor"], c["custo"], c["ciclo_tipo"], c["ciclo_qtd"], c["vencimento"],
                                 c["dia_base"], c["situacao"], c["plano_id"], c["fornecedor_id"]}))
                .ultimo_id;
  }
  // The table name is joined into the text because a placeholder can stand for a value but not for
  // a table. A row that is gone reads as null, which the deletion test relies on.
  Json linha(const std::string& tabela, long long id) {
    return banco.consultar_um("SELECT * FROM " + tabela + " WHERE id = $1", Json::array({id}));
  }
  long long contar(const std::string& tabela) {
    return banco.consultar_um("SELECT COUNT(*) AS n FROM " + tabela)["n"];
  }
  // Returns the first match, or null when the name is absent. Indexing that null result gives
  // another null, so a missing name shows up as a failed comparison.
  Json por_nome(const Json& lista, const std::string& nome) {
    for (const auto& l : lista)
      if (l["nome"] == nome) return l;
    return nullptr;
  }
  // Makes every later change of a client fail, to see a half-done edit undone.
  void clientes_recusam_alteracao() {
    // SQLite's ABORT undoes only the statement that hit the trigger; earlier statements of the
    // same transaction stay. So a plan or supplier that is back to its old values afterwards shows
    // that the operation itself rolled back. The trigger runs once per row being updated, so a
    // test needs a client that the push really reaches, while inserts still work.
    banco.executar(
        "CREATE TRIGGER recusa BEFORE UPDATE ON clientes BEGIN SELECT RAISE(ABORT, 'alteração recusada'); END");
  }
};

}  // namespace

TEST_F(Cadastros, CriarEEditarPlanoGuardaDadosAparadosEArredondados) {
  const long long f = fornecedor("Servidor A", 12);
  // The outer spaces of name and description have to go, and half a cent rounds up: 90.005 is
  // stored as 90.01.
  const long long id = chamar("criar_plano", {{"nome", "  Trimestral "},
                                              {"valor", 90.005},
                                              {"ciclo_tipo", "mensal"},
                                              {"ciclo_qtd", 3},
                                              {"fornecedor_id", f},
                                              {"descricao", "  três meses  "}})["id"];
  Json p = linha("planos", id);
  EXPECT_EQ(p["nome"], "Trimestral");
  EXPECT_DOUBLE_EQ(p["valor"].get<double>(), 90.01);
  EXPECT_EQ(p["ciclo_qtd"], 3);
  EXPECT_EQ(p["fornecedor_id"], f);
  EXPECT_EQ(p["descricao"], "três meses");
  EXPECT_EQ(p["ativo"], 1);

  // Description may be left out; a missing supplier is stored as null.
  const Json r = chamar("editar_plano", {{"id", id},
                                         {"nome", "Quinzenal"},
                                         {"valor", 20},
                                         {"ciclo_tipo", "dias"},
                                         {"ciclo_qtd", 15},
                                         {"fornecedor_id", nullptr}});
  // No client has this plan and the call does not ask for a push, so the count is zero but still
  // present in the answer.
  EXPECT_EQ(r["clientes_atualizados"], 0);
  p = linha("planos", id);
  EXPECT_EQ(p["nome"], "Quinzenal");
  EXPECT_EQ(p["ciclo_tipo"], "dias");
  EXPECT_EQ(p["ciclo_qtd"], 15);
  EXPECT_TRUE(p["fornecedor_id"].is_null());
  // An edit replaces the whole record: leaving the description out clears the old "três meses"
  // instead of keeping it.
  EXPECT_EQ(p["descricao"], "");
  bool logado = false;
  // Looks for the statement text with its placeholder, so rewording the start of that UPDATE, even
  // its spacing, makes this check fail.
  for (const auto& l : log) logado |= l.find("UPDATE planos SET nome=$1") != std::string::npos;
  EXPECT_TRUE(logado);
}

TEST_F(Cadastros, ListaDePlanosTrazCicloEquivalenteEReceita) {
  const long long trimestral = plano("trimestral", 90, {{"ciclo_qtd", 3}});
  const long long quinzena = plano("Quinzena", 10, {{"ciclo_tipo", "dias"}, {"ciclo_qtd", 15}});
  const long long antigo = plano("Antigo", 50);
  // "Antigo" would come first by name, so finding it last shows that being active outranks the
  // name.
  chamar("desativar_plano", {{"id", antigo}});
  // Four clients on the same plan, of which only the two active ones may enter the count and the
  // revenue.
  for (const char* s : {"ativo", "ativo", "pausado", "cancelado"}) cliente("C", s, {{"plano_id", trimestral}});

  const Json lista = chamar("listar_planos");
  ASSERT_EQ(lista.size(), 3u);
  // Active first, then by name regardless of case.
  EXPECT_EQ(lista[0]["nome"], "Quinzena");
  EXPECT_EQ(lista[1]["nome"], "trimestral");
  EXPECT_EQ(lista[2]["nome"], "Antigo");
  const Json t = lista[1];
  EXPECT_EQ(t["clientes"], 2);  // paused and cancelled clients don't count
  EXPECT_EQ(t["rotulo_ciclo"], "Trimestral");
  // 90 over 3 months is 30 a month, and two active clients make the 60 of monthly revenue below.
  EXPECT_DOUBLE_EQ(t["equivalente_mensal"].get<double>(), 30);
  EXPECT_DOUBLE_EQ(t["receita_mensal"].get<double>(), 60);
  EXPECT_EQ(lista[0]["rotulo_ciclo"], "A cada 15 dias");
  // For cycles in days a month counts as 30 days: 10 every 15 days gives 10 * 30 / 15 = 20. With
  // no clients the revenue is 0, although the monthly equivalent is not.
  EXPECT_DOUBLE_EQ(lista[0]["equivalente_mensal"].get<double>(), 20);
  EXPECT_DOUBLE_EQ(lista[0]["receita_mensal"].get<double>(), 0);
  EXPECT_EQ(lista[0]["id"], quinzena);

  chamar("ativar_plano", {{"id", antigo}});
  // Once active again, the plan returns to its place by name, ahead of "Quinzena".
  EXPECT_EQ(chamar("listar_planos")[0]["nome"], "Antigo");
}

TEST_F(Cadastros, PlanoComDadosRuinsNaoGravaNada) {
  // Creating and deleting a supplier gives an id that was real but no longer exists, for the last
  // case of the table. No other supplier is created in this test, so the id stays unused.
  const long long f = fornecedor("F", 5);
  chamar("excluir_fornecedor", {{"id", f}});
  // A valid plan that each case spoils in one respect, so the expected message can be traced to
  // that change.
  const Json bom{{"nome", "Mensal"}, {"valor", 35}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}};
  // The upper limit depends on the cycle type: 121 is one past the limit of 120 months, and 3651
  // one past the limit of 3650 days. Types are strict too: 1.5 is not cut to 1, and the text "35"
  // is not read as a number.
  const std::vector<std::pair<Json, std::string>> casos = {
      {{{"nome", "   "}}, "Informe o nome do plano."},
      {{{"ciclo_qtd", 0}}, "A duração precisa ser de pelo menos 1."},
      {{{"ciclo_qtd", -2}}, "A duração precisa ser de pelo menos 1."},
      {{{"ciclo_qtd", 121}}, "A duração pode ser de no máximo 120 meses."},
      {{{"ciclo_tipo", "dias"}, {"ciclo_qtd", 3651}}, "A duração pode ser de no máximo 3650 dias."},
      {{{"ciclo_tipo", "semanal"}}, "Tipo de ciclo desconhecido: \"semanal\". Use \"mensal\" ou \"dias\"."},
      {{{"ciclo_qtd", 1.5}}, "O argumento \"ciclo_qtd\" deve ser um número inteiro."},
      {{{"valor", -1}}, "O valor do plano não pode ser negativo."},
      {{{"valor", "35"}}, "O argumento \"valor\" deve ser um número."},
      {{{"fornecedor_id", f}}, "O fornecedor escolhido não existe mais. Escolha outro fornecedor."},
  };
  for (const auto& [mudanca, esperado] : casos) {
    // A fresh copy for each case keeps one bad value from leaking into the next.
    Json a = bom;
    a.update(mudanca);
    EXPECT_EQ(erro("criar_plano", a), esperado) << mudanca.dump();
  }
  // Counted after all ten rejections, so a case that reported its error but still inserted a row
  // would show here.
  EXPECT_EQ(contar("planos"), 0);

  const long long id = plano("Mensal", 35);
  // The same table runs against editing, which must refuse the same input with the same messages.
  for (const auto& [mudanca, esperado] : casos) {
    Json a = bom;
    a.update(mudanca);
    a["id"] = id;
    EXPECT_EQ(erro("editar_plano", a), esperado) << mudanca.dump();
  }
  EXPECT_EQ(linha("planos", id)["nome"], "Mensal");
  Json a = bom;
  // Only one plan exists, so id + 1 names none. The other fields are valid here, which leaves the
  // unknown id as the only thing to complain about.
  a["id"] = id + 1;
  EXPECT_EQ(erro("editar_plano", a), "Plano não encontrado. Ele pode ter sido excluído.");
  for (const char* op : {"ativar_plano", "desativar_plano", "excluir_plano"})
    EXPECT_EQ(erro(op, {{"id", id + 1}}), "Plano não encontrado. Ele pode ter sido excluído.") << op;
}

TEST_F(Cadastros, AplicarPlanoAosClientes) {
  const long long antigo = fornecedor("Antigo", 8);
  const long long novo = fornecedor("Novo", 15.5);
  const long long id = plano("Mensal", 35, {{"fornecedor_id", antigo}});
  // Three clients share the plan and differ only in situation. Their cost of 8 is that of the old
  // supplier, so a later 15.5 can only come from the push.
  const long long ativo = cliente("Ana", "ativo", {{"plano_id", id}, {"fornecedor_id", antigo}, {"custo", 8}});
  const long long pausado = cliente("Bia", "pausado", {{"plano_id", id}, {"fornecedor_id", antigo}, {"custo", 8}});
  const long long cancelado =
      cliente("Caio", "cancelado", {{"plano_id", id}, {"fornecedor_id", antigo}, {"custo", 8}});
  // Has the same supplier but no plan: the push must follow the plan link and leave this client
  // alone.
  const long long outro = cliente("Duda", "ativo", {{"fornecedor_id", antigo}});

  // Price, cycle and supplier change in one edit, and 40.004 is rounded to 40 before it reaches
  // the clients.
  const Json r = chamar("editar_plano", {{"id", id},
                                         {"nome", "Mensal"},
                                         {"valor", 40.004},
                                         {"ciclo_tipo", "dias"},
                                         {"ciclo_qtd", 30},
                                         {"fornecedor_id", novo},
                                         {"descricao", ""},
                                         {"aplicar_aos_clientes", true}});
  // The active and the paused client. The cancelled one has the plan as well but is not touched.
  EXPECT_EQ(r["clientes_atualizados"], 2);
  for (long long c : {ativo, pausado}) {
    const Json l = linha("clientes", c);
    EXPECT_DOUBLE_EQ(l["valor"].get<double>(), 40);
    EXPECT_EQ(l["ciclo_tipo"], "dias");
    EXPECT_EQ(l["ciclo_qtd"], 30);
    EXPECT_EQ(l["fornecedor_id"], novo);
    // The edit carries no cost: it is taken from the new supplier, whose cost is 15.5.
    EXPECT_DOUBLE_EQ(l["custo"].get<double>(), 15.5);
    EXPECT_EQ(l["vencimento"], "2025-03-31");  // due dates stay
    EXPECT_EQ(l["dia_base"], 31);
  }
  // The cancelled client and the one without the plan keep their price, their cycle and the old
  // supplier.
  for (long long c : {cancelado, outro}) {
    const Json l = linha("clientes", c);
    EXPECT_DOUBLE_EQ(l["valor"].get<double>(), 35) << c;
    EXPECT_EQ(l["ciclo_tipo"], "mensal");
    EXPECT_EQ(l["fornecedor_id"], antigo);
  }

  // "Nenhum" as supplier: value and cycle go, each client keeps its supplier and cost.
  chamar("editar_plano", {{"id", id},
                          {"nome", "Mensal"},
                          {"valor", 45},
                          {"ciclo_tipo", "mensal"},
                          {"ciclo_qtd", 1},
                          {"fornecedor_id", nullptr},
                          {"aplicar_aos_clientes", true}});
  // The active client went from 40 every 30 days to 45 a month, while supplier and cost are still
  // those of the previous push.
  Json l = linha("clientes", ativo);
  EXPECT_DOUBLE_EQ(l["valor"].get<double>(), 45);
  EXPECT_EQ(l["ciclo_tipo"], "mensal");
  EXPECT_EQ(l["ciclo_qtd"], 1);
  EXPECT_EQ(l["fornecedor_id"], novo);
  EXPECT_DOUBLE_EQ(l["custo"].get<double>(), 15.5);

  // A client with its own price, then only name and description change: nothing is pushed.
  banco.executar("UPDATE clientes SET valor = 99 WHERE id = $1", Json::array({ativo}));
  // Price, cycle and supplier equal what the plan already holds, so the ticked box has nothing to
  // push. Otherwise renaming a plan would overwrite the client's own price of 99 with 45.
  const Json so_nome = chamar("editar_plano", {{"id", id},
                                               {"nome", "Mensal VIP"},
                                               {"valor", 45},
                                               {"ciclo_tipo", "mensal"},
                                               {"ciclo_qtd", 1},
                                               {"fornecedor_id", nullptr},
                                               {"descricao", "nova"},
                                               {"aplicar_aos_clientes", true}});
  EXPECT_EQ(so_nome["clientes_atualizados"], 0);
  EXPECT_DOUBLE_EQ(linha("clientes", ativo)["valor"].get<double>(), 99);

  // Without the box ticked a real change stays in the plan only.
  chamar("editar_plano", {{"id", id},
                          {"nome", "Mensal VIP"},
                          {"valor", 50},
                          {"ciclo_tipo", "mensal"},
                          {"ciclo_qtd", 1},
                          {"fornecedor_id", nullptr},
                          {"aplicar_aos_clientes", false}});
  // The plan moves from 45 to 50 and the client stays at 99: a changed price alone is not enough,
  // the push must also be asked for.
  EXPECT_DOUBLE_EQ(linha("planos", id)["valor"].get<double>(), 50);
  EXPECT_DOUBLE_EQ(linha("clientes", ativo)["valor"].get<double>(), 99);
}

// Editing the plan and updating its clients must succeed or fail together. The new price and cycle
// length are what make the push happen at all; a change of name alone would never reach the
// trigger.
TEST_F(Cadastros, FalhaAoAplicarNoClienteDesfazAEdicaoDoPlano) {
  const long long id = plano("Mensal", 35);
  const long long c = cliente("Ana", "ativo", {{"plano_id", id}});
  clientes_recusam_alteracao();
  EXPECT_THROW(chamar("editar_plano", {{"id", id},
                                       {"nome", "Outro nome"},
                                       {"valor", 60},
                                       {"ciclo_tipo", "mensal"},
                                       {"ciclo_qtd", 2},
                                       {"aplicar_aos_clientes", true}}),
               ErroBanco);
  // The name is checked too, although it is never pushed: it shows that the plan's own row was
  // restored.
  const Json p = linha("planos", id);
  EXPECT_EQ(p["nome"], "Mensal");
  EXPECT_DOUBLE_EQ(p["valor"].get<double>(), 35);
  EXPECT_DOUBLE_EQ(linha("clientes", c)["valor"].get<double>(), 35);
}

TEST_F(Cadastros, FornecedorCriarEditarEAplicarCusto) {
  // The texts are trimmed and the cost rounded as for plans: 10.005 becomes 10.01. The clients
  // below are created with that rounded cost.
  const long long id = chamar("criar_fornecedor", {{"nome", "  Servidor  "},
                                                   {"custo", 10.005},
                                                   {"contato", " (44) 3333-0000 "},
                                                   {"observacao", " paga no boleto "}})["id"];
  Json f = linha("fornecedores", id);
  EXPECT_EQ(f["nome"], "Servidor");
  EXPECT_DOUBLE_EQ(f["custo"].get<double>(), 10.01);
  EXPECT_EQ(f["contato"], "(44) 3333-0000");
  EXPECT_EQ(f["observacao"], "paga no boleto");
  // A larger id than the first supplier's means a second row was really created.
  EXPECT_GT(fornecedor("Grátis", 0), id);  // a zero cost is fine

  std::vector<long long> clientes;
  // One client per situation, each named after it; their ids keep this order, so clientes[0] is
  // the active one.
  for (const char* s : {"ativo", "pausado", "cancelado"})
    clientes.push_back(cliente(s, s, {{"fornecedor_id", id}, {"custo", 10.01}}));
  // Same cost but no supplier: the push has to select by supplier and not by matching the old
  // cost.
  const long long alheio = cliente("Outro", "ativo", {{"custo", 10.01}});

  // The same cost typed again pushes nothing, even with the box ticked.
  Json r = chamar("editar_fornecedor",
                  {{"id", id}, {"nome", "Servidor"}, {"custo", 10.01}, {"aplicar_aos_clientes", true}});
  // The comparison is with the stored 10.01, not with the 10.005 first typed, so this edit counts
  // as no change.
  EXPECT_EQ(r["clientes_atualizados"], 0);
  // Unticked: only the supplier changes.
  r = chamar("editar_fornecedor", {{"id", id}, {"nome", "Servidor"}, {"custo", 12}, {"aplicar_aos_clientes", false}});
  EXPECT_EQ(r["clientes_atualizados"], 0);
  EXPECT_DOUBLE_EQ(linha("clientes", clientes[0])["custo"].get<double>(), 10.01);
  // Ticked: every client of the supplier, cancelled ones too.
  r = chamar("editar_fornecedor", {{"id", id},
                                   {"nome", "Servidor B"},
                                   {"custo", 15.499},
                                   {"contato", ""},
                                   {"observacao", ""},
                                   {"aplicar_aos_clientes", true}});
  // Three here, where a plan's push would leave the cancelled client out. The typed 15.499 arrives
  // in each of them as 15.5.
  EXPECT_EQ(r["clientes_atualizados"], 3);
  for (long long c : clientes) EXPECT_DOUBLE_EQ(linha("clientes", c)["custo"].get<double>(), 15.5) << c;
  EXPECT_DOUBLE_EQ(linha("clientes", alheio)["custo"].get<double>(), 10.01);
  f = linha("fornecedores", id);
  EXPECT_EQ(f["nome"], "Servidor B");
  EXPECT_EQ(f["contato"], "");

  const Json lista = chamar("listar_fornecedores");
  // The list counts active clients only, so this is 1 although three clients have just been
  // updated.
  EXPECT_EQ(por_nome(lista, "Servidor B")["clientes"], 1);
  chamar("desativar_fornecedor", {{"id", id}});
  EXPECT_EQ(chamar("listar_fornecedores").back()["nome"], "Servidor B");
  EXPECT_EQ(linha("fornecedores", id)["ativo"], 0);
  chamar("ativar_fornecedor", {{"id", id}});
  EXPECT_EQ(linha("fornecedores", id)["ativo"], 1);
}

TEST_F(Cadastros, FornecedorComDadosRuinsNaoGravaNada) {
  // Each case is a complete set of arguments and not a change to a valid one, because one of them
  // tests a missing cost. Tabs count as blank in a name, just like spaces.
  const std::vector<std::pair<Json, std::string>> casos = {
      {{{"nome", " \t "}, {"custo", 1}}, "Informe o nome."},
      {{{"nome", "F"}, {"custo", -0.5}}, "O custo não pode ser negativo."},
      {{{"nome", "F"}}, "Falta o argumento \"custo\"."},
  };
  for (const auto& [a, esperado] : casos) EXPECT_EQ(erro("criar_fornecedor", a), esperado) << a.dump();
  EXPECT_EQ(contar("fornecedores"), 0);

  const long long id = fornecedor("F", 3);
  // Taken by value, so that the id can be added to this copy while the shared table stays
  // constant.
  for (auto [a, esperado] : casos) {
    a["id"] = id;
    EXPECT_EQ(erro("editar_fornecedor", a), esperado) << a.dump();
  }
  EXPECT_EQ(linha("fornecedores", id)["nome"], "F");
  EXPECT_EQ(erro("editar_fornecedor", {{"id", id + 1}, {"nome", "X"}, {"custo", 1}}),
            "Fornecedor não encontrado. Ele pode ter sido excluído.");
  for (const char* op : {"ativar_fornecedor", "desativar_fornecedor", "excluir_fornecedor"})
    EXPECT_EQ(erro(op, {{"id", id + 1}}), "Fornecedor não encontrado. Ele pode ter sido excluído.") << op;

  // A failing push leaves the supplier as it was.
  cliente("Ana", "ativo", {{"fornecedor_id", id}, {"custo", 3}});
  // The client is linked to the supplier and the cost goes from 3 to 4, so the push reaches the
  // trigger and the whole edit, name included, must be undone.
  clientes_recusam_alteracao();
  EXPECT_THROW(chamar("editar_fornecedor", {{"id", id}, {"nome", "G"}, {"custo", 4}, {"aplicar_aos_clientes", true}}),
               ErroBanco);
  EXPECT_EQ(linha("fornecedores", id)["nome"], "F");
  EXPECT_DOUBLE_EQ(linha("fornecedores", id)["custo"].get<double>(), 3);
}

TEST_F(Cadastros, ExcluirPlanoEFornecedorMantemClientesEPagamentos) {
  const long long f = fornecedor("Servidor", 10);
  const long long p = plano("Mensal", 35, {{"fornecedor_id", f}});
  // A second plan with the same supplier and no clients: it gives a count of zero and later shows
  // what deleting the supplier does to a plan.
  const long long outro = plano("Anual", 300, {{"fornecedor_id", f}, {"ciclo_qtd", 12}});
  const long long ana = cliente("Ana", "ativo", {{"plano_id", p}, {"fornecedor_id", f}, {"dia_base", 31}});
  const long long bia = cliente("Bia", "pausado", {{"plano_id", p}, {"fornecedor_id", f}});
  // The renewal stores a payment with the plan and supplier names of that moment, and moves Ana's
  // due date to 2025-04-30.
  chamar("registrar_renovacao", {{"cliente", ana},
                                 {"valor", 35},
                                 {"custo", 10},
                                 {"forma", "pix"},
                                 {"vencimentoNovo", "2025-04-30"},
                                 {"data", "2025-03-10"}});

  // A push into clients never rewrites the names and costs copied into payments.
  chamar("editar_fornecedor", {{"id", f}, {"nome", "Servidor Novo"}, {"custo", 20}, {"aplicar_aos_clientes", true}});
  // After both edits the clients stand at price 50 and cost 20, while the payment must keep 35 and
  // 10. The deletion checks below build on these new client values.
  chamar("editar_plano", {{"id", p},
                          {"nome", "Mensal Plus"},
                          {"valor", 50},
                          {"ciclo_tipo", "mensal"},
                          {"ciclo_qtd", 1},
                          {"fornecedor_id", f},
                          {"aplicar_aos_clientes", true}});
  // No condition is needed: this test registers a single payment.
  Json pg = banco.consultar_um("SELECT * FROM pagamentos");
  EXPECT_EQ(pg["plano_nome"], "Mensal");
  EXPECT_EQ(pg["fornecedor_nome"], "Servidor");
  EXPECT_DOUBLE_EQ(pg["custo"].get<double>(), 10);
  EXPECT_DOUBLE_EQ(pg["valor"].get<double>(), 35);

  // The count before deletion covers every situation.
  EXPECT_EQ(chamar("contar_clientes_do_plano", {{"id", p}})["total"], 2);
  EXPECT_EQ(chamar("contar_clientes_do_plano", {{"id", outro}})["total"], 0);
  // Deleting the plan cuts the links to it but deletes no client. Price, cost and supplier stay as
  // they were last pushed.
  chamar("excluir_plano", {{"id", p}});
  EXPECT_TRUE(linha("planos", p).is_null());
  for (long long c : {ana, bia}) {
    const Json l = linha("clientes", c);
    EXPECT_TRUE(l["plano_id"].is_null());
    EXPECT_DOUBLE_EQ(l["valor"].get<double>(), 50);
    EXPECT_EQ(l["fornecedor_id"], f);
    EXPECT_DOUBLE_EQ(l["custo"].get<double>(), 20);
  }
  EXPECT_EQ(linha("clientes", ana)["vencimento"], "2025-04-30");
  pg = banco.consultar_um("SELECT * FROM pagamentos");
  // The payment loses its link as well, so the copied name is all that still tells which plan was
  // paid.
  EXPECT_TRUE(pg["plano_id"].is_null());
  EXPECT_EQ(pg["plano_nome"], "Mensal");

  chamar("excluir_fornecedor", {{"id", f}});
  EXPECT_TRUE(linha("fornecedores", f).is_null());
  // The plan outlives its supplier and is simply left without one.
  EXPECT_TRUE(linha("planos", outro)["fornecedor_id"].is_null());
  for (long long c : {ana, bia}) {
    const Json l = linha("clientes", c);
    EXPECT_TRUE(l["fornecedor_id"].is_null());
    EXPECT_DOUBLE_EQ(l["custo"].get<double>(), 20);
  }
  pg = banco.consultar_um("SELECT * FROM pagamentos");
  EXPECT_TRUE(pg["fornecedor_id"].is_null());
  EXPECT_EQ(pg["fornecedor_nome"], "Servidor");
  // The payment still points to its client after both deletions; only the plan and supplier links
  // were emptied.
  EXPECT_EQ(pg["cliente_id"], ana);
  EXPECT_EQ(contar("clientes"), 2);
  EXPECT_EQ(contar("pagamentos"), 1);
}

TEST_F(Cadastros, ListasEmOrdemPtBrComAtivosPrimeiro) {
  for (const char* nome : {"Zé", "ávila", "Beto", "Ana"}) fornecedor(nome, 0);
  // The order is Ana, ávila, Beto, Zé, so index 2 is Beto. Comparing raw UTF-8 bytes would put
  // "ávila" after "Zé", because the accented letter starts with a byte above every ASCII one.
  const long long beto = chamar("listar_fornecedores")[2]["id"];
  chamar("desativar_fornecedor", {{"id", beto}});
  std::vector<std::string> nomes;
  for (const auto& f : chamar("listar_fornecedores")) nomes.push_back(f["nome"]);
  // Inactive, Beto moves behind Zé, while the active names keep their alphabetical order.
  EXPECT_EQ(nomes, (std::vector<std::string>{"Ana", "ávila", "Zé", "Beto"}));
}
