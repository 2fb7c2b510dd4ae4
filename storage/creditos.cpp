/*
 * Keeps supplier credits as a ledger of signed movements: purchases add the quantity given,
 * renewals write theirs negated along with the payment's id. No balance is stored; saldo_creditos
 * sums the rows each time, so removing a movement corrects it. creditos_da_renovacao only works
 * out the use, and gastar_creditos writes it once the payment has an id.
 */
#include "storage/creditos.h"

namespace vencora {

// Returns nothing when the client has no integer supplier id, the supplier is not found or its
// por_creditos is 0. A plan of 2 credits per cycle with 3 screens gives 6; without a plan or a
// screen count, each missing factor counts as 1.
std::optional<UsoDeCreditos> creditos_da_renovacao(Banco& b, const Json& cliente) {
  const Json fornecedor = valor_do_campo(cliente, "fornecedor_id");
  if (!fornecedor.is_number_integer()) return std::nullopt;
  const Json f =
      b.consultar_um("SELECT por_creditos FROM fornecedores WHERE id = $1", Json::array({fornecedor}));
  if (f.is_null() || f.value("por_creditos", 0) == 0) return std::nullopt;
  long long por_ciclo = 1;
  const Json plano = valor_do_campo(cliente, "plano_id");
  if (plano.is_number_integer()) {
    const Json p = b.consultar_um("SELECT creditos_por_ciclo FROM planos WHERE id = $1", Json::array({plano}));
    if (!p.is_null()) por_ciclo = p.value("creditos_por_ciclo", 1LL);
  }
  const Json telas = valor_do_campo(cliente, "telas");
  return UsoDeCreditos{fornecedor.get<long long>(), por_ciclo * (telas.is_number_integer() ? telas.get<long long>() : 1)};
}

void gastar_creditos(Banco& b, const UsoDeCreditos& uso, long long pagamento_id, const std::string& data,
                     const std::string& cliente_nome) {
  // The sign is turned here: a use of 6 is stored as -6, so after a purchase of 10 the balance
  // reads 4.
  b.executar(
      "INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade, pagamento_id, cliente_nome) VALUES ($1, $2, "
      "$3, $4, $5)",
      Json::array({uso.fornecedor_id, data, -uso.quantidade, pagamento_id, cliente_nome}));
}

long long registrar_compra_creditos(Banco& b, long long fornecedor_id, const std::string& data, long long quantidade,
                                    double valor) {
  return b
      .executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade, valor) VALUES ($1, $2, $3, $4)",
                Json::array({fornecedor_id, data, quantidade, valor}))
      .ultimo_id.value_or(0);
}

long long excluir_compra_creditos(Banco& b, long long id) {
  // The NULL test spares rows tied to a payment: given the id of a renewal's use, nothing is
  // deleted and the result is 0.
  return b.executar("DELETE FROM movimentos_creditos WHERE id = $1 AND pagamento_id IS NULL", Json::array({id}))
      .linhas_afetadas;
}

Json movimentos_creditos(Banco& b, long long fornecedor_id) {
  return b.consultar(
      "SELECT id, data, quantidade, valor, cliente_nome, pagamento_id FROM movimentos_creditos WHERE fornecedor_id = "
      "$1 ORDER BY data DESC, id DESC",
      Json::array({fornecedor_id}));
}

long long saldo_creditos(Banco& b, long long fornecedor_id) {
  // SUM over no rows is NULL, so COALESCE makes a supplier without movements read 0.
  return b
      .consultar_um("SELECT COALESCE(SUM(quantidade), 0) AS saldo FROM movimentos_creditos WHERE fornecedor_id = $1",
                    Json::array({fornecedor_id}))
      .value("saldo", 0LL);
}

}  // namespace vencora
