/*
 * Checks that a renewal and its undo change two rows together: the payment and the client's due
 * date. The tests create clients with the fixture's helpers, renew them, then read the rows back
 * from the database. The renewal returns the payment's id, which is what the undo takes. An undo
 * moves the due date back only when the payment is the client's latest and the date is still the
 * one it set. The last test covers pausing, cancelling, reactivating and deleting, which keep the
 * payment history.
 */
#include <gtest/gtest.h>

#include "banco_temporario.h"
#include "storage/renovacao.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {
class Renovacao : public BancoTemporario {
 public:
  // Renews as the dialog does: the client row as buscar_cliente gives it.
  long long renovar(long long id, const std::string& novo, double valor = 35, const std::string& data = "2025-03-10") {
    // The row is read again on each call, so a second renewal starts from the due date the first
    // one left.
    return registrar_renovacao(b(), EntradaRenovacao{buscar_cliente(b(), id), data, valor, 10, "pix", novo, ""});
  }
};
}  // namespace

// The payment keeps the names beside the ids, so the history can still be read after the client is
// deleted.
TEST_F(Renovacao, GravaOPagamentoComCopiasEMoveOVencimento) {
  const long long f = novo_fornecedor("Distribuidora");
  const long long p = novo_plano("Plano Ouro", f);
  const long long c = novo_cliente("Ana Lima", "2025-03-31", {{"plano_id", p}, {"fornecedor_id", f}});
  const long long id = registrar_renovacao(
      b(), EntradaRenovacao{buscar_cliente(b(), c), "2025-04-02", 10.01, 2.68, "boleto", "2025-04-30", "pago"});

  const Json pg = buscar_pagamento(b(), id);
  ASSERT_FALSE(pg.is_null());
  EXPECT_EQ(pg["cliente_id"], c);
  EXPECT_EQ(pg["cliente_nome"], "Ana Lima");
  EXPECT_EQ(pg["plano_id"], p);
  EXPECT_EQ(pg["plano_nome"], "Plano Ouro");
  EXPECT_EQ(pg["fornecedor_id"], f);
  EXPECT_EQ(pg["fornecedor_nome"], "Distribuidora");
  EXPECT_EQ(pg["data"], "2025-04-02");
  // The amounts are compared exactly, so they must come back from the database without rounding or
  // drift.
  EXPECT_EQ(pg["valor"], 10.01);
  EXPECT_EQ(pg["custo"], 2.68);
  EXPECT_EQ(pg["forma"], "boleto");
  EXPECT_EQ(pg["vencimento_anterior"], "2025-03-31");
  EXPECT_EQ(pg["vencimento_novo"], "2025-04-30");
  EXPECT_EQ(pg["observacao"], "pago");

  const Json cl = cliente(c);
  EXPECT_EQ(cl["vencimento"], "2025-04-30");
  EXPECT_EQ(cl["dia_base"], 31);  // a renewal never changes the base day
  EXPECT_EQ(cl["situacao"], "ativo");

  // Both writes reach the diagnostic log.
  int escritas = 0;
  // rfind with position 0 means "starts with": the client's own INSERT is logged under another
  // prefix and is not counted.
  for (const auto& l : log_)
    if (l.rfind("gravou (INSERT INTO pagamentos", 0) == 0 || l.rfind("gravou (UPDATE clientes SET vencimento", 0) == 0)
      ++escritas;
  EXPECT_EQ(escritas, 2);
}

// With no plan or supplier the ids are null but the copied names are empty strings, so readers of
// the names need no null check.
TEST_F(Renovacao, SemPlanoNemFornecedorEValorZero) {
  const long long c = novo_cliente("Bia", "2025-03-10");
  const long long id = renovar(c, "2025-04-10", 0);
  const Json pg = buscar_pagamento(b(), id);
  EXPECT_TRUE(pg["plano_id"].is_null());
  EXPECT_EQ(pg["plano_nome"], "");
  EXPECT_TRUE(pg["fornecedor_id"].is_null());
  EXPECT_EQ(pg["fornecedor_nome"], "");
  EXPECT_EQ(pg["valor"], 0);
}

// Renewing brings a cancelled client back to active, while a paused one only gets the new due date
// and keeps its pause and the day it began.
TEST_F(Renovacao, SituacaoDepoisDeRenovarEDesfazer) {
  const long long cancelado = novo_cliente("Caio", "2025-03-10", {{"situacao", "cancelado"}});
  const long long pausado =
      novo_cliente("Dora", "2025-03-10", {{"situacao", "pausado"}, {"pausado_em", "2025-03-01"}});

  const long long pc = renovar(cancelado, "2025-04-10");
  EXPECT_EQ(cliente(cancelado)["situacao"], "ativo");
  renovar(pausado, "2025-04-10");
  EXPECT_EQ(cliente(pausado)["situacao"], "pausado");
  EXPECT_EQ(cliente(pausado)["pausado_em"], "2025-03-01");
  EXPECT_EQ(cliente(pausado)["vencimento"], "2025-04-10");

  // Undoing puts the due date back and leaves the client active.
  desfazer_renovacao(b(), pc);
  EXPECT_EQ(cliente(cancelado)["vencimento"], "2025-03-10");
  EXPECT_EQ(cliente(cancelado)["situacao"], "ativo");
}

TEST_F(Renovacao, Desfazer) {
  struct Caso {
    // The fixture is passed in because the lambdas capture nothing and still need its database and
    // renovar.
    const char* nome;
    // Runs after the renewal of a client due 2025-03-10 to 2025-04-10 (payment `id`).
    std::function<void(Renovacao&, long long cliente, long long id)> depois;
    std::string vencimento;  // the client's due date after the undo ("" when deleted)
    size_t pagamentos;       // payments left
  };
  // In the second case the payment undone is not the latest, so the date stays at 2025-05-10 and
  // one payment is left. In the third the client is due 2025-04-20, not the 2025-04-10 the payment
  // set, so the manual date wins and only the payment goes.
  const Caso casos[] = {
      {"sozinho", [](Renovacao&, long long, long long) {}, "2025-03-10", 0},
      {"depois de outra renovação",
       [](Renovacao& t, long long c, long long) { t.renovar(c, "2025-05-10"); }, "2025-05-10", 1},
      {"depois de mudar o vencimento à mão",
       [](Renovacao& t, long long c, long long) {
         t.b().executar("UPDATE clientes SET vencimento = '2025-04-20' WHERE id = $1", Json::array({c}));
       },
       "2025-04-20", 0},
      {"de cliente excluído",
       [](Renovacao& t, long long c, long long) { excluir_cliente(t.b(), c); }, "", 0},
  };
  for (const auto& caso : casos) {
    // The cases share one database and the count is of all payments, so what the previous case
    // left must go first.
    b().executar("DELETE FROM pagamentos");
    const long long c = novo_cliente(caso.nome, "2025-03-10");
    const long long id = renovar(c, "2025-04-10");
    caso.depois(*this, c, id);
    desfazer_renovacao(b(), id);
    EXPECT_TRUE(buscar_pagamento(b(), id).is_null()) << caso.nome;
    EXPECT_EQ(pagamentos().size(), caso.pagamentos) << caso.nome;
    const Json cl = cliente(c);
    EXPECT_EQ(cl.is_null() ? "" : cl["vencimento"].get<std::string>(), caso.vencimento) << caso.nome;
  }
}

// Choosing the latest by date would take the payment of 2025-03-20, and undoing the second one
// would leave the client due 2025-05-10.
TEST_F(Renovacao, DesfazerOMaisRecentePorIdNaoPorData) {
  const long long c = novo_cliente("Eva", "2025-03-10");
  renovar(c, "2025-04-10", 35, "2025-03-20");
  // Recorded later, but dated earlier: still the latest by id.
  const long long segundo = renovar(c, "2025-05-10", 35, "2025-03-01");
  desfazer_renovacao(b(), segundo);
  EXPECT_EQ(cliente(c)["vencimento"], "2025-04-10");
}

TEST_F(Renovacao, DesfazerPagamentoInexistenteNaoFazNada) {
  const long long c = novo_cliente("Fabio", "2025-03-10");
  renovar(c, "2025-04-10");
  EXPECT_NO_THROW(desfazer_renovacao(b(), 9999));
  EXPECT_EQ(pagamentos().size(), 1u);
  EXPECT_EQ(cliente(c)["vencimento"], "2025-04-10");
}

TEST_F(Renovacao, FalhaNaSegundaGravacaoNaoDeixaNada) {
  const long long c = novo_cliente("Gil", "2025-03-10");
  // The trigger fires only for updates that set the due date, so creating clients and inserting
  // payments still work and the failure falls inside the renewal.
  b().executar(
      "CREATE TRIGGER falha_vencimento BEFORE UPDATE OF vencimento ON clientes BEGIN SELECT RAISE(ABORT, 'falha de "
      "teste'); END");
  EXPECT_THROW(renovar(c, "2025-04-10"), ErroBanco);
  EXPECT_TRUE(pagamentos().empty());
  EXPECT_EQ(cliente(c)["vencimento"], "2025-03-10");

  // The connection is usable again and nothing is left half-open.
  b().executar("DROP TRIGGER falha_vencimento");
  // This renewal would fail if the aborted one had left its transaction open.
  const long long id = renovar(c, "2025-04-10");
  EXPECT_EQ(pagamentos().size(), 1u);

  // Undo: a failing delete takes the due-date move back with it.
  b().executar(
      "CREATE TRIGGER falha_exclusao BEFORE DELETE ON pagamentos BEGIN SELECT RAISE(ABORT, 'falha de teste'); END");
  EXPECT_THROW(desfazer_renovacao(b(), id), ErroBanco);
  EXPECT_EQ(pagamentos().size(), 1u);
  EXPECT_EQ(cliente(c)["vencimento"], "2025-04-10");
}

TEST_F(Renovacao, PausarCancelarReativarExcluir) {
  const long long c = novo_cliente("Hugo", "2025-03-31");
  const long long id = renovar(c, "2025-04-30");

  // These calls return the number of rows changed: 1 here, and 0 at the end, once the client is
  // gone.
  EXPECT_EQ(pausar_cliente(b(), c, "2025-04-05"), 1);
  EXPECT_EQ(cliente(c)["situacao"], "pausado");
  EXPECT_EQ(cliente(c)["pausado_em"], "2025-04-05");

  EXPECT_EQ(cancelar_cliente(b(), c), 1);
  EXPECT_EQ(cliente(c)["situacao"], "cancelado");
  // Cancelling leaves the pause date alone; it is reactivating that clears it.
  EXPECT_EQ(cliente(c)["pausado_em"], "2025-04-05");

  // Unlike a renewal, reactivating sets the base day too, here from 31 to 17.
  EXPECT_EQ(reativar_cliente(b(), c, "2025-05-17", 17), 1);
  const Json cl = cliente(c);
  EXPECT_EQ(cl["situacao"], "ativo");
  EXPECT_TRUE(cl["pausado_em"].is_null());
  EXPECT_EQ(cl["vencimento"], "2025-05-17");
  EXPECT_EQ(cl["dia_base"], 17);

  EXPECT_EQ(excluir_cliente(b(), c), 1);
  EXPECT_TRUE(cliente(c).is_null());
  const Json pg = buscar_pagamento(b(), id);
  // Deleting the client empties the link but keeps the payment, which still names the client
  // through its copy.
  EXPECT_TRUE(pg["cliente_id"].is_null());
  EXPECT_EQ(pg["cliente_nome"], "Hugo");

  EXPECT_EQ(pausar_cliente(b(), c, "2025-04-05"), 0);
  EXPECT_EQ(excluir_cliente(b(), c), 0);
}
