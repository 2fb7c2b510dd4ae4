// The renewal and reactivation operations hand the statements what they store: the
// amounts in cents, the note trimmed, the base day of the new due date.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// Each test puts one client straight into the database with SQL, runs the operations by name
// through the fixture, then reads the stored row back and checks it. The insert skips the
// operations, so the starting due date and base day are known exactly.
struct OperacoesDeRenovacao : ::testing::Test, AmbienteOperacoes {
  long long cliente(const std::string& vencimento) {
    // The base day comes from characters 8 and 9 of the date, so "2025-03-31" gives 31; the
    // argument must be in YYYY-MM-DD form.
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, situacao) VALUES ('Ana Lima', '(44) 99999-0000', 35, 10, 'mensal', 1, $1, $2, "
                          "'ativo')",
                          Json::array({vencimento, std::stoi(vencimento.substr(8, 2))}))
                .ultimo_id;
  }
};

}  // namespace

TEST_F(OperacoesDeRenovacao, PagamentoEmCentavosEObservacaoAparada) {
  const long long c = cliente("2025-03-31");
  // 2.675 has no exact binary form and is held slightly below its decimal value, so the expected
  // 2.68 needs rounding that follows the decimal amount.
  const long long id = chamar("registrar_renovacao", {{"cliente", c},
                                                      {"data", "2025-04-02"},
                                                      {"valor", 10.005},
                                                      {"custo", 2.675},
                                                      {"forma", "boleto"},
                                                      {"vencimentoNovo", "2025-04-30"},
                                                      {"observacao", "  pago \n"}})
                           .get<long long>();
  const Json pg = buscar_pagamento(banco, id);
  EXPECT_EQ(pg["valor"], 10.01);
  EXPECT_EQ(pg["custo"], 2.68);
  EXPECT_EQ(pg["observacao"], "pago");
  // The call doesn't send this date: it is the due date the client's row had before the renewal.
  EXPECT_EQ(pg["vencimento_anterior"], "2025-03-31");
}

TEST_F(OperacoesDeRenovacao, ReativarTomaODiaDoNovoVencimento) {
  const long long c = cliente("2025-03-31");
  chamar("pausar_cliente", {{"id", c}});
  chamar("reativar_cliente", {{"id", c}, {"vencimento", "2025-05-17"}});
  const Json cl = banco.consultar_um("SELECT * FROM clientes WHERE id = $1", Json::array({c}));
  EXPECT_EQ(cl["situacao"], "ativo");
  EXPECT_EQ(cl["vencimento"], "2025-05-17");
  EXPECT_EQ(cl["dia_base"], 17);
  EXPECT_EQ(erro("reativar_cliente", {{"id", c + 1}, {"vencimento", "2025-05-17"}}),
            "Cliente não encontrado. Ele pode ter sido excluído.");
}
