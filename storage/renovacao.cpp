/*
 * Records and undoes renewals, and changes a client's situation with single statements. A renewal
 * runs in one transaction: it reads the fee waiting on the client, inserts the payment, spends
 * credits when the renewal uses them, then updates the client. The payment row keeps the old and
 * new due dates and fees, which is what the undo later reads to put them back.
 */
#include "storage/renovacao.h"

#include "storage/creditos.h"

#include "common/json.h"

namespace vencora {

long long registrar_renovacao(Banco& b, const EntradaRenovacao& e) {
  const Json& c = e.cliente;
  // The order matches $1 to $13 of the INSERT below; the two fee values are appended as $14 and
  // $15. Names are stored beside the ids, so the payment carries its own copy of them.
  const Json valores = Json::array({
      valor_do_campo(c, "id"),
      texto_do_campo(c, "nome"),
      valor_do_campo(c, "plano_id"),
      texto_do_campo(c, "plano"),
      valor_do_campo(c, "fornecedor_id"),
      texto_do_campo(c, "fornecedor"),
      e.data,
      e.valor,
      e.custo,
      e.forma,
      texto_do_campo(c, "vencimento"),
      e.vencimento_novo,
      e.observacao,
  });
  // Both writes or neither: a payment without its due-date move would be counted
  // as revenue while the client still shows as owing.
  return b.transacao([&] {
    // A fee marked for the next renewal becomes the client's fee with this one; the
    // payment keeps both so that its undo gives them back.
    const Json mensalidade = b.consultar_um("SELECT valor, nova_mensalidade FROM clientes WHERE id = $1",
                                            Json::array({valor_do_campo(c, "id")}));
    // Has to be read before the UPDATE below, which clears it.
    const Json nova = valor_do_campo(mensalidade, "nova_mensalidade");
    Json linha = valores;
    // The old fee is kept only when a new one applies; both stay null otherwise, and the undo then
    // leaves the fee alone.
    linha.push_back(nova.is_null() ? Json(nullptr) : valor_do_campo(mensalidade, "valor"));
    linha.push_back(nova);
    const auto r = b.executar(
        "INSERT INTO pagamentos (cliente_id, cliente_nome, plano_id, plano_nome, fornecedor_id, fornecedor_nome, data, "
        "valor, custo, forma, vencimento_anterior, vencimento_novo, observacao, mensalidade_anterior, "
        "mensalidade_aplicada) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
        linha);
    // Comes after the INSERT because the spending is tied to the new payment's id.
    if (const auto uso = creditos_da_renovacao(b, c))
      gastar_creditos(b, *uso, r.ultimo_id.value_or(0), e.data, texto_do_campo(c, "nome"));
    // SQLite evaluates the right-hand sides against the old row, so `valor` takes the waiting fee
    // before it is cleared: 30 with 35 waiting becomes 35 with NULL, and the payment holds 30 and
    // 35. A cancelled client becomes active again, while a paused one stays paused.
    b.executar(
        "UPDATE clientes SET vencimento = $1, situacao = CASE WHEN situacao = 'cancelado' THEN 'ativo' ELSE situacao "
        "END, promessa_pagamento = NULL, valor = COALESCE(nova_mensalidade, valor), nova_mensalidade = NULL "
        "WHERE id = $2",
        Json::array({e.vencimento_novo, valor_do_campo(c, "id")}));
    return r.ultimo_id.value_or(0);
  });
}

void desfazer_renovacao(Banco& b, long long id) {
  b.transacao([&] {
    const Json p = b.consultar_um("SELECT * FROM pagamentos WHERE id = $1", Json::array({id}));
    if (p.is_null()) return;
    const Json cliente = valor_do_campo(p, "cliente_id");
    if (!cliente.is_null()) {
      // Latest means the highest id, not the newest `data`: a payment recorded later with an
      // earlier date still counts as the last.
      const Json ultimo = b.consultar_um("SELECT id FROM pagamentos WHERE cliente_id = $1 ORDER BY id DESC LIMIT 1",
                                        Json::array({cliente}));
      if (!ultimo.is_null() && ultimo["id"] == p["id"]) {
        // Matching the due date this payment set keeps a date edited afterwards from being
        // overwritten.
        b.executar("UPDATE clientes SET vencimento = $1 WHERE id = $2 AND vencimento = $3",
                   Json::array({p["vencimento_anterior"], cliente, p["vencimento_novo"]}));
        // The fee it applied goes back to waiting for the next renewal, unless changed since.
        const Json aplicada = valor_do_campo(p, "mensalidade_aplicada");
        // `IS` also compares NULLs, and the update is skipped if another fee is already waiting,
        // so a later choice wins.
        if (!aplicada.is_null())
          b.executar(
              "UPDATE clientes SET valor = $1, nova_mensalidade = $2 WHERE id = $3 AND valor IS $2 AND "
              "nova_mensalidade IS NULL",
              Json::array({valor_do_campo(p, "mensalidade_anterior"), aplicada, cliente}));
      }
    }
    // Runs even when the client is gone or a newer payment exists; in those cases nothing on the
    // client moves.
    b.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({id}));
  });
}

long long pausar_cliente(Banco& b, long long id, const std::string& hoje) {
  return b.executar("UPDATE clientes SET situacao = 'pausado', pausado_em = $1 WHERE id = $2", Json::array({hoje, id}))
      .linhas_afetadas;
}

long long cancelar_cliente(Banco& b, long long id) {
  return b.executar("UPDATE clientes SET situacao = 'cancelado' WHERE id = $1", Json::array({id})).linhas_afetadas;
}

long long excluir_cliente(Banco& b, long long id) {
  return b.executar("DELETE FROM clientes WHERE id = $1", Json::array({id})).linhas_afetadas;
}

long long reativar_cliente(Banco& b, long long id, const std::string& vencimento, long long dia) {
  return b
      .executar("UPDATE clientes SET situacao='ativo', pausado_em=NULL, vencimento=$1, dia_base=$2 WHERE id=$3",
                Json::array({vencimento, dia, id}))
      .linhas_afetadas;
}

}  // namespace vencora
