// The client form's operations and the client panel's read, called as the bridge
// calls them, on a real database file.
#include <gtest/gtest.h>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "ambiente_operacoes.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// Sends form payloads through chamar or erro, as the page would, then reads the tables directly
// through banco to see what was really stored. The payload builders give complete, valid data, so
// a test passes just the fields it changes and any refusal comes from those. Today is 2025-03-10
// until a test moves it with plataforma.fixar_hoje, and several expected dates are counted from
// that day. Tests compare absolute row counts, so they rely on starting with no clients and no
// payments.
struct FormCliente : ::testing::Test, AmbienteOperacoes {

  // What the form sends for a new monthly client without plan or supplier.
  static Json novo(Json extra = Json::object()) {
    // Valid as it stands and with no first payment, so a test that counts payments starts from
    // none. The due date is one month after the fixture's today.
    Json d{{"nome", "Ana Lima"},  {"telefone", "(44) 99999-0000"}, {"email", ""},        {"cpf_cnpj", ""},
           {"plano_id", nullptr}, {"fornecedor_id", nullptr},      {"valor", 35},        {"custo", 10},
           {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},             {"vencimento", "2025-04-10"},
           {"observacao", ""},    {"primeiro_pagamento", false},   {"forma", "pix"}};
    // Merged last, so a key in extra replaces the default of the same name.
    d.update(extra);
    return d;
  }
  // What the form sends when saving the stored client `c` with some changes.
  static Json edicao(const Json& c, Json extra = Json::object()) {
    // Copies the fields the form owns and leaves out dia_base, pausado_em and ultimo_aviso. The
    // tests on base day and pause depend on that: those columns can change only through what the
    // operation works out itself. The row passed in needs every listed key, as a SELECT * row has.
    Json d;
    for (const char* k : {"id", "nome", "telefone", "email", "cpf_cnpj", "plano_id", "fornecedor_id", "valor", "custo",
                          "ciclo_tipo", "ciclo_qtd", "vencimento", "observacao", "situacao"})
      d[k] = c[k];
    // Applied after the copy, so a test can replace even the id to aim at a client that does not
    // exist.
    d.update(extra);
    return d;
  }

  // Reads the raw row instead of calling an operation, so derived columns such as dia_base and
  // pausado_em can be checked too.
  Json cliente(long long id) { return banco.consultar_um("SELECT * FROM clientes WHERE id = $1", Json::array({id})); }
  Json pagamentos() { return banco.consultar("SELECT * FROM pagamentos ORDER BY id"); }
  // The table name is joined into the SQL because a name cannot be bound as a parameter; callers
  // pass literals.
  long long contar(const char* tabela) {
    return banco.consultar_um(std::string("SELECT COUNT(*) AS n FROM ") + tabela)["n"].get<long long>();
  }
  // For INSERT statements: the new row's id is dereferenced without a check.
  long long inserir(const std::string& sql, const Json& v) { return *banco.executar(sql, v).ultimo_id; }
  // Keeps just the client's id. Tests that also need the payment's id call chamar themselves and
  // read "pagamento" from the answer.
  long long cadastrar(Json extra = Json::object()) { return chamar("cadastrar_cliente", novo(extra))["id"]; }
};

}  // namespace

TEST_F(FormCliente, RecusaEntradasRuinsSemGravarNada) {
  // Inserting a plan and deleting it gives an id that was once real, the situation of a form left
  // open while its plan was removed.
  const long long plano = inserir("INSERT INTO planos (nome, valor) VALUES ('Mensal', 35)", Json::array());
  banco.executar("DELETE FROM planos WHERE id = $1", Json::array({plano}));
  struct Caso {
    Json mudanca;
    std::string erro;
  };
  // Each change is laid over the valid payload. The entries with several wrong fields fix the
  // order of the checks: name, then due date, then cycle length. The limits are tested one step
  // beyond: 121 for months and 3651 for days.
  const Caso casos[] = {
      {{{"nome", " \t "}}, "Informe o nome do cliente."},
      // The checks come in the form's order: the name first.
      {{{"nome", ""}, {"vencimento", ""}, {"ciclo_qtd", 0}}, "Informe o nome do cliente."},
      {{{"vencimento", "  "}, {"ciclo_qtd", 0}}, "Informe a data de vencimento."},
      {{{"ciclo_qtd", 0}}, "A duração do ciclo precisa ser de pelo menos 1."},
      {{{"vencimento", "10/04/2025"}},
       "A data de vencimento não é uma data válida: \"10/04/2025\". Use o formato AAAA-MM-DD."},
      {{{"vencimento", "2025-02-30"}},
       "A data de vencimento não é uma data válida: \"2025-02-30\". Use o formato AAAA-MM-DD."},
      {{{"ciclo_tipo", "semanal"}}, "Tipo de ciclo desconhecido: \"semanal\". Use \"mensal\" ou \"dias\"."},
      {{{"ciclo_qtd", 121}}, "A duração do ciclo pode ser de no máximo 120 meses."},
      {{{"ciclo_tipo", "dias"}, {"ciclo_qtd", 3651}}, "A duração do ciclo pode ser de no máximo 3650 dias."},
      {{{"email", "ana.exemplo.com"}}, "O e-mail \"ana.exemplo.com\" não é um endereço válido."},
      {{{"plano_id", plano}}, "O plano escolhido não existe mais. Escolha outro plano."},
      {{{"fornecedor_id", 77}}, "O fornecedor escolhido não existe mais. Escolha outro fornecedor."},
      {{{"primeiro_pagamento", true}, {"forma", "cheque"}}, "Forma de pagamento desconhecida: \"cheque\"."},
      {{{"primeiro_pagamento", true}, {"forma", ""}}, "Escolha a forma de pagamento."},
      {{{"valor", "35"}}, "O argumento \"valor\" deve ser um número."},
  };
  // The dump of the change tells which entry failed, since all of them share one assertion.
  for (const auto& c : casos) {
    EXPECT_EQ(erro("cadastrar_cliente", novo(c.mudanca)), c.erro) << c.mudanca.dump();
  }
  // Checked once after the whole loop: a single accepted or half-written case would leave a row
  // here. Payments are counted too because two cases tick the first payment.
  EXPECT_EQ(contar("clientes"), 0);
  EXPECT_EQ(contar("pagamentos"), 0);

  // An edit is refused the same way and leaves the row as it was.
  const long long id = cadastrar();
  // The whole row is kept, so the comparison after the refusals also catches a change in a column
  // no message mentions.
  const Json antes = cliente(id);
  EXPECT_EQ(erro("atualizar_cliente", edicao(antes, {{"nome", "  "}})), "Informe o nome do cliente.");
  EXPECT_EQ(erro("atualizar_cliente", edicao(antes, {{"situacao", "inativo"}})),
            "Situação desconhecida: \"inativo\". Use ativo, pausado ou cancelado.");
  EXPECT_EQ(erro("atualizar_cliente", edicao(antes, {{"id", 999}})),
            "Cliente não encontrado. Ele pode ter sido excluído.");
  EXPECT_EQ(cliente(id), antes);
}

TEST_F(FormCliente, NovoClienteGuardaOQueOFormularioMostra) {
  // Name and e-mail lose their outer blanks, while the double space inside the name stays. The
  // note is stored exactly as typed, with its leading and trailing spaces and its line break.
  const Json r = chamar("cadastrar_cliente", novo({{"nome", "  Ana  Lima "},
                                                   {"email", " ana@exemplo.com "},
                                                   {"cpf_cnpj", "123.456.789-01"},
                                                   {"valor", 35.005},
                                                   {"custo", 10.004},
                                                   {"observacao", " login ana\nsenha 1 "},
                                                   {"vencimento", "2025-03-31"}}));
  EXPECT_TRUE(r["pagamento"].is_null());
  const Json c = cliente(r["id"]);
  EXPECT_EQ(c["nome"], "Ana  Lima");
  EXPECT_EQ(c["email"], "ana@exemplo.com");
  EXPECT_EQ(c["telefone"], "(44) 99999-0000");
  EXPECT_EQ(c["cpf_cnpj"], "123.456.789-01");
  // Money is rounded to cents, with the half cent going up: 35.005 becomes 35.01 and 10.004
  // becomes 10.
  EXPECT_EQ(c["valor"], 35.01);
  EXPECT_EQ(c["custo"], 10);
  EXPECT_EQ(c["observacao"], " login ana\nsenha 1 ");
  EXPECT_EQ(c["vencimento"], "2025-03-31");
  // Taken from the day of the due date, here the 31st, and not sent by the form.
  EXPECT_EQ(c["dia_base"], 31);
  EXPECT_EQ(c["situacao"], "ativo");
  EXPECT_TRUE(c["pausado_em"].is_null());
  EXPECT_TRUE(c["ultimo_aviso"].is_null());
  EXPECT_EQ(contar("pagamentos"), 0);
}

// With a due date still ahead, the payment covers today up to that date. The three-month cycle is
// not added on top: the client stays due on 2025-06-10 rather than moving to September.
TEST_F(FormCliente, PrimeiroPagamentoVaiDeHojeAoPrimeiroVencimento) {
  const long long fornecedor = inserir("INSERT INTO fornecedores (nome, custo) VALUES ('X', 20)", Json::array());
  const long long plano = inserir(
      "INSERT INTO planos (nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id) VALUES ('Trimestral', 50, 'mensal', 3, $1)",
      Json::array({fornecedor}));
  const Json r = chamar("cadastrar_cliente", novo({{"plano_id", plano},
                                                   {"fornecedor_id", fornecedor},
                                                   {"valor", 50},
                                                   {"custo", 20},
                                                   {"ciclo_qtd", 3},
                                                   {"vencimento", "2025-06-10"},
                                                   {"primeiro_pagamento", true},
                                                   {"forma", "pix"}}));
  const Json ps = pagamentos();
  ASSERT_EQ(ps.size(), 1u);
  const Json& p = ps[0];
  // The answer carries the id of the payment written, or null when there was none.
  EXPECT_EQ(r["pagamento"], p["id"]);
  EXPECT_EQ(p["cliente_id"], r["id"]);
  // The payment row holds the names of client, plan and supplier next to their ids.
  EXPECT_EQ(p["cliente_nome"], "Ana Lima");
  EXPECT_EQ(p["plano_id"], plano);
  EXPECT_EQ(p["plano_nome"], "Trimestral");
  EXPECT_EQ(p["fornecedor_id"], fornecedor);
  EXPECT_EQ(p["fornecedor_nome"], "X");
  EXPECT_EQ(p["data"], "2025-03-10");
  EXPECT_EQ(p["valor"], 50);
  EXPECT_EQ(p["custo"], 20);
  EXPECT_EQ(p["forma"], "pix");
  // A new client has no earlier due date, so today stands as the start of the paid period.
  EXPECT_EQ(p["vencimento_anterior"], "2025-03-10");
  EXPECT_EQ(p["vencimento_novo"], "2025-06-10");
  EXPECT_EQ(p["observacao"], "Primeiro pagamento");
  // The client's due date stays the one the form showed.
  EXPECT_EQ(cliente(r["id"])["vencimento"], "2025-06-10");
  EXPECT_EQ(cliente(r["id"])["dia_base"], 10);

  // A value of 0, or the box unticked, writes no payment.
  EXPECT_TRUE(chamar("cadastrar_cliente", novo({{"valor", 0}, {"primeiro_pagamento", true}}))["pagamento"].is_null());
  // 0.004 rounds to zero cents, so it counts as a value of 0 even though the number sent is
  // positive.
  EXPECT_TRUE(chamar("cadastrar_cliente", novo({{"valor", 0.004}, {"primeiro_pagamento", true}}))["pagamento"].is_null());
  EXPECT_TRUE(chamar("cadastrar_cliente", novo({{"valor", 80}, {"primeiro_pagamento", false}}))["pagamento"].is_null());
  // One client with a payment plus the three without.
  EXPECT_EQ(contar("clientes"), 4);
  EXPECT_EQ(contar("pagamentos"), 1);
}

TEST_F(FormCliente, PagamentoQueFalhaNaoDeixaOClienteSemEle) {
  // The trigger makes any insert into pagamentos fail, after the client's own fields have passed
  // the checks. Client and payment must therefore succeed or fail together; otherwise a client
  // would remain whose ticked payment was never recorded.
  banco.executar(
      "CREATE TRIGGER recusa BEFORE INSERT ON pagamentos BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
  // The database's own message reaches the caller unchanged.
  EXPECT_EQ(erro("cadastrar_cliente", novo({{"primeiro_pagamento", true}})), "disco cheio");
  EXPECT_EQ(contar("clientes"), 0);
  EXPECT_EQ(contar("pagamentos"), 0);
  // Without the payment the same client is registered.
  EXPECT_NO_THROW(cadastrar());
  EXPECT_EQ(contar("clientes"), 1);
}

TEST_F(FormCliente, FormularioTrazHojeAPropostaEAsListas) {
  // A month after 31 January has no 31st, so the proposed due date falls back to the last day of
  // February: the 28th in 2025, the 29th in 2024.
  plataforma.fixar_hoje("2025-01-31");
  inserir("INSERT INTO planos (nome, valor, ativo) VALUES ('Antigo', 20, 0)", Json::array());
  inserir("INSERT INTO fornecedores (nome, custo, ativo) VALUES ('Velho', 5, 0)", Json::array());
  Json f = chamar("formulario_cliente");
  EXPECT_EQ(f["hoje"], "2025-01-31");
  EXPECT_EQ(f["vencimento"], "2025-02-28");
  EXPECT_EQ(f["forma"], "pix");
  EXPECT_TRUE(f["cliente"].is_null());
  ASSERT_EQ(f["planos"].size(), 1u);  // inactive ones too
  EXPECT_EQ(f["planos"][0]["nome"], "Antigo");
  ASSERT_EQ(f["fornecedores"].size(), 1u);

  // The proposal saved as it was gives a base day of 28.
  const long long id = cadastrar({{"vencimento", f["vencimento"]}});
  // The base day follows the saved date, not the 31st on which the form was opened.
  EXPECT_EQ(cliente(id)["dia_base"], 28);

  plataforma.fixar_hoje("2024-01-31");
  EXPECT_EQ(chamar("formulario_cliente")["vencimento"], "2024-02-29");

  // Until this setting is written the form proposes pix; afterwards it proposes the stored choice.
  gravar_configuracao(banco, "forma_padrao", "dinheiro");
  f = chamar("formulario_cliente", {{"id", id}});
  EXPECT_EQ(f["forma"], "dinheiro");
  EXPECT_EQ(f["cliente"]["nome"], "Ana Lima");
  // This client has no plan, so the check is on the key being present, not on its value.
  EXPECT_TRUE(f["cliente"].contains("plano"));
  EXPECT_EQ(erro("formulario_cliente", {{"id", 999}}), "Cliente não encontrado. Ele pode ter sido excluído.");
}

TEST_F(FormCliente, DiaBaseSoMudaQuandoOVencimentoMuda) {
  // Stored due 28/02 with base day 31: a renewal will bring it back to the 31st.
  const long long id = cadastrar({{"vencimento", "2025-02-28"}});
  // Set by SQL because registering with 2025-02-28 gives a base day of 28.
  banco.executar("UPDATE clientes SET dia_base = 31 WHERE id = $1", Json::array({id}));

  // The payload repeats the stored due date. Working the base day out again on each save would
  // turn 31 into 28, and editing a note would shift later renewals.
  chamar("atualizar_cliente", edicao(cliente(id), {{"observacao", "novo login"}}));
  EXPECT_EQ(cliente(id)["dia_base"], 31);
  EXPECT_EQ(cliente(id)["observacao"], "novo login");

  // A date that differs from the stored one does reset the base day, to 10 here and to 31 in the
  // next save.
  chamar("atualizar_cliente", edicao(cliente(id), {{"vencimento", "2025-04-10"}}));
  EXPECT_EQ(cliente(id)["dia_base"], 10);
  chamar("atualizar_cliente", edicao(cliente(id), {{"vencimento", "2025-05-31"}}));
  EXPECT_EQ(cliente(id)["dia_base"], 31);
  EXPECT_EQ(cliente(id)["vencimento"], "2025-05-31");
}

TEST_F(FormCliente, PausadoEmMarcaOInicioDaPausa) {
  const long long id = cadastrar();
  chamar("atualizar_cliente", edicao(cliente(id), {{"situacao", "pausado"}}));
  EXPECT_EQ(cliente(id)["situacao"], "pausado");
  EXPECT_EQ(cliente(id)["pausado_em"], "2025-03-10");

  // Saved again days later while still paused: the pause keeps its first day.
  plataforma.fixar_hoje("2025-03-20");
  // The payload copies the stored situation, so this save goes from paused to paused. Writing
  // today's date on each paused save would give 2025-03-20.
  chamar("atualizar_cliente", edicao(cliente(id), {{"nome", "Ana L."}}));
  EXPECT_EQ(cliente(id)["pausado_em"], "2025-03-10");

  // Leaving the pause clears its date, whichever situation follows. The list ends with
  // "cancelado", and the step after the loop relies on the client being left in that state.
  for (const char* situacao : {"ativo", "cancelado"}) {
    chamar("atualizar_cliente", edicao(cliente(id), {{"situacao", "pausado"}}));
    chamar("atualizar_cliente", edicao(cliente(id), {{"situacao", situacao}}));
    EXPECT_EQ(cliente(id)["situacao"], situacao);
    EXPECT_TRUE(cliente(id)["pausado_em"].is_null()) << situacao;
  }
  // A cancelled client set to paused starts a new pause today.
  chamar("atualizar_cliente", edicao(cliente(id), {{"situacao", "pausado"}}));
  EXPECT_EQ(cliente(id)["pausado_em"], "2025-03-20");
}

TEST_F(FormCliente, EdicaoTrocaPlanoEFornecedorSemMexerNoResto) {
  const long long f = inserir("INSERT INTO fornecedores (nome, custo) VALUES ('Y', 12)", Json::array());
  const long long p = inserir("INSERT INTO planos (nome, valor) VALUES ('Mensal', 40)", Json::array());
  const long long id = cadastrar();
  // Value and cost are sent along with the new plan and supplier. Doubling the cycle length leaves
  // the current due date alone.
  chamar("atualizar_cliente",
         edicao(cliente(id), {{"plano_id", p}, {"fornecedor_id", f}, {"valor", 40}, {"custo", 12}, {"ciclo_qtd", 2}}));
  Json c = cliente(id);
  EXPECT_EQ(c["plano_id"], p);
  EXPECT_EQ(c["fornecedor_id"], f);
  EXPECT_EQ(c["valor"], 40);
  EXPECT_EQ(c["custo"], 12);
  EXPECT_EQ(c["ciclo_qtd"], 2);
  EXPECT_EQ(c["vencimento"], "2025-04-10");
  // Removing the plan and supplier clears the two links but keeps the agreed value.
  chamar("atualizar_cliente", edicao(c, {{"plano_id", nullptr}, {"fornecedor_id", nullptr}}));
  c = cliente(id);
  EXPECT_TRUE(c["plano_id"].is_null());
  EXPECT_TRUE(c["fornecedor_id"].is_null());
  EXPECT_EQ(c["valor"], 40);
}

TEST_F(FormCliente, PainelSomaOsPagamentosDoCliente) {
  const long long id = cadastrar({{"valor", 30.1}, {"custo", 10.2}, {"primeiro_pagamento", true}});
  Json painel = chamar("painel_cliente", {{"id", id}});
  EXPECT_EQ(painel["cliente"]["nome"], "Ana Lima");
  EXPECT_EQ(painel["cliente"]["situacao_vencimento"]["estado"], "em_dia");
  EXPECT_EQ(painel["quantidade"], 1);
  EXPECT_EQ(painel["total_pago"], 30.1);
  // 30.1 less 10.2. The comparison is exact, so the total has to come out as clean cents, without
  // the small remainder that subtracting doubles can leave.
  EXPECT_EQ(painel["lucro_gerado"], 19.9);

  // Two payments on one date: the one recorded last comes first.
  for (double valor : {30.2, 30.3})
    chamar("registrar_renovacao", {{"cliente", id},
                                   {"data", "2025-03-10"},
                                   {"valor", valor},
                                   {"custo", 10.2},
                                   {"forma", "dinheiro"},
                                   {"vencimentoNovo", "2025-05-10"},
                                   {"observacao", ""}});
  painel = chamar("painel_cliente", {{"id", id}});
  ASSERT_EQ(painel["pagamentos"].size(), 3u);
  EXPECT_EQ(painel["pagamentos"][0]["valor"], 30.3);
  EXPECT_EQ(painel["pagamentos"][1]["valor"], 30.2);
  EXPECT_EQ(painel["quantidade"], 3);
  // 30.1 + 30.2 + 30.3 is 90.6; less three costs of 10.2, that leaves a profit of 60.
  EXPECT_EQ(painel["total_pago"], 90.6);
  EXPECT_EQ(painel["lucro_gerado"], 60);

  const long long sem = cadastrar({{"nome", "Bia"}});
  painel = chamar("painel_cliente", {{"id", sem}});
  // A client without payments gets zeros and an empty list, not nulls.
  EXPECT_EQ(painel["quantidade"], 0);
  EXPECT_EQ(painel["total_pago"], 0);
  EXPECT_EQ(painel["lucro_gerado"], 0);
  EXPECT_TRUE(painel["pagamentos"].empty());

  chamar("excluir_cliente", {{"id", id}});
  // For a deleted client the panel answers null, whereas formulario_cliente raises an error for an
  // id it cannot find.
  EXPECT_TRUE(chamar("painel_cliente", {{"id", id}}).is_null());
}

TEST_F(FormCliente, HistoricoLongoEmPartesComASomaDeTodos) {
  const long long id = cadastrar();
  // Odd turns get the 2024 date and even turns the 2025 one, 125 each and interleaved, so the
  // order of insertion differs from the order by date.
  for (int i = 0; i < 250; ++i)
    inserir("INSERT INTO pagamentos (cliente_id, cliente_nome, data, valor, custo, forma, vencimento_anterior, "
            "vencimento_novo) VALUES ($1, 'Ana Lima', $2, 10.1, 0.3, 'pix', '2025-01-01', '2025-02-01')",
            Json::array({id, i % 2 ? "2024-05-01" : "2025-01-02"}));
  const Json parte = chamar("painel_cliente", {{"id", id}});
  // Without a limit the list stops at 50 rows, but the count and sums cover all 250: 250 × 10.1 is
  // 2525, and less 250 × 0.3 that is 2450.
  EXPECT_EQ(parte["pagamentos"].size(), 50u);
  EXPECT_EQ(parte["quantidade"], 250);
  EXPECT_EQ(parte["total_pago"], 2525);
  EXPECT_EQ(parte["lucro_gerado"], 2450);
  const Json tudo = chamar("painel_cliente", {{"id", id}, {"limite", 1000}});
  ASSERT_EQ(tudo["pagamentos"].size(), 250u);
  // The short list must be the start of the long one, row by row. With so many equal dates this
  // holds only if ties are broken the same way in both reads.
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(tudo["pagamentos"][i], parte["pagamentos"][i]) << i;
  // The 125 newer payments fill positions 0 to 124, so the date changes exactly between these two
  // rows.
  EXPECT_EQ(tudo["pagamentos"][124]["data"], "2025-01-02");
  EXPECT_EQ(tudo["pagamentos"][125]["data"], "2024-05-01");
  EXPECT_EQ(erro("painel_cliente", {{"id", id}, {"limite", 0}}), "O limite de linhas da lista deve ser pelo menos 1.");
}

// A first due date already past, with the first payment ticked: the payment covers the
// period that starts at that date, so the client is not left owing right after paying.
TEST_F(FormCliente, PrimeiroPagamentoComVencimentoPassadoCobreOPeriodoDoVencimento) {
  struct Caso {
    const char* vencimento;
    const char* ciclo_tipo;
    long long qtd;
    const char* anterior;
    const char* novo;
  };
  // The new due date is the old one plus one cycle: 1 March plus 15 days is 16 March, and 31
  // January plus a month is cut to 28 February. A due date equal to today does not count as past,
  // so no cycle is added and the period starts and ends on the same day.
  const Caso casos[] = {
      {"2025-03-04", "mensal", 1, "2025-03-04", "2025-04-04"},
      {"2025-01-31", "mensal", 1, "2025-01-31", "2025-02-28"},  // still past: one period paid, still owing
      {"2025-03-01", "dias", 15, "2025-03-01", "2025-03-16"},
      {"2025-03-10", "mensal", 1, "2025-03-10", "2025-03-10"},  // today: as a future date, from today
  };
  for (const auto& c : casos) {
    const Json r = chamar("cadastrar_cliente", novo({{"vencimento", c.vencimento},
                                                     {"ciclo_tipo", c.ciclo_tipo},
                                                     {"ciclo_qtd", c.qtd},
                                                     {"primeiro_pagamento", true}}));
    // Looked up by the returned id because the clients and payments of earlier cases stay in the
    // tables.
    const Json p = banco.consultar_um("SELECT * FROM pagamentos WHERE id = $1", Json::array({r["pagamento"]}));
    EXPECT_EQ(p["vencimento_anterior"], c.anterior) << c.vencimento;
    EXPECT_EQ(p["vencimento_novo"], c.novo) << c.vencimento;
    EXPECT_EQ(p["data"], "2025-03-10") << c.vencimento;
    // Unlike a future first due date, a past one moves: the client ends up with the due date the
    // payment reached.
    EXPECT_EQ(cliente(r["id"])["vencimento"], c.novo) << c.vencimento;
  }
}
