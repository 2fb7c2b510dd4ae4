/*
 * Stores imported bank statements and the lines matched to payments, and reads what the matching
 * needs: clients, remembered payer keys and lines already reconciled. gravar_extrato comes first,
 * because its id ties each line to its statement; pagamentos_do_extrato later finds the payments
 * through that id. No function here opens a transaction, so a caller that needs several writes to
 * land together wraps them in Banco::transacao.
 */
#include "storage/extratos.h"

namespace vencora {

// Columns go by position, id at 0 through situacao at 5, so reordering the SELECT changes what a
// callback reading by position gets.
void percorrer_clientes_para_conciliar(Banco& b, const std::function<void(const Linha&)>& f) {
  b.percorrer("SELECT id, nome, cpf_cnpj, valor, vencimento, situacao FROM clientes", Json::array(), f);
}

std::vector<std::pair<long long, std::string>> pagadores_lembrados(Banco& b) {
  std::vector<std::pair<long long, std::string>> r;
  // The text is copied because a Linha is valid only during the callback.
  b.percorrer("SELECT cliente_id, chave FROM pagadores_lembrados", Json::array(),
              [&](const Linha& l) { r.emplace_back(l.inteiro(0), std::string(l.texto(1))); });
  return r;
}

void lembrar_pagador(Banco& b, long long cliente, const std::string& nome, const std::string& chave) {
  // A row that would break a uniqueness rule is skipped silently instead of failing the call.
  b.executar("INSERT OR IGNORE INTO pagadores_lembrados (cliente_id, nome, chave) VALUES ($1, $2, $3)",
             Json::array({cliente, nome, chave}));
}

Json linhas_conciliadas(Banco& b, const std::string& banco, const std::string& conta, const std::string& inicio,
                        const std::string& fim) {
  // BETWEEN includes both ends, so lines dated exactly inicio or fim are returned.
  return b.consultar(
      "SELECT fitid, fitid_repetido, data, centavos, descricao, ordem FROM extrato_linhas "
      "WHERE banco = $1 AND conta = $2 AND data BETWEEN $3 AND $4",
      Json::array({banco, conta, inicio, fim}));
}

long long gravar_extrato(Banco& b, const NovoExtrato& e) {
  // An empty inicio or fim is stored as NULL, not as empty text. ultimo_id is dereferenced
  // directly because this is an INSERT; a failed one throws before reaching it.
  return *b.executar("INSERT INTO extratos (arquivo, banco, conta, inicio, fim) VALUES ($1, $2, $3, $4, $5)",
                     Json::array({e.arquivo, e.banco, e.conta, e.inicio.empty() ? Json(nullptr) : Json(e.inicio),
                                  e.fim.empty() ? Json(nullptr) : Json(e.fim)}))
              .ultimo_id;
}

void gravar_linha_conciliada(Banco& b, const LinhaConciliada& l) {
  b.executar(
      "INSERT INTO extrato_linhas (extrato_id, banco, conta, fitid, fitid_repetido, data, centavos, descricao, ordem, "
      "pagador, cliente_id, pagamento_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)",
      Json::array({l.extrato, l.banco, l.conta, l.fitid, l.fitid_repetido ? 1 : 0, l.data, l.centavos, l.descricao,
                   l.ordem, l.pagador, l.cliente, l.pagamento}));
}

Json listar_extratos(Banco& b) {
  // The count is a subquery per statement, so one without lines is still listed, with renovados 0.
  return b.consultar(
      "SELECT e.id, e.arquivo, e.banco, e.conta, e.inicio, e.fim, e.importado_em, e.desfeito_em, "
      "(SELECT COUNT(*) FROM extrato_linhas l WHERE l.extrato_id = e.id) AS renovados "
      "FROM extratos e ORDER BY e.id DESC");
}

Json buscar_extrato(Banco& b, long long id) {
  return b.consultar_um("SELECT * FROM extratos WHERE id = $1", Json::array({id}));
}

std::vector<long long> pagamentos_do_extrato(Banco& b, long long extrato) {
  std::vector<long long> r;
  // Highest payment id first, so a caller walking the list meets the latest payments before the
  // earlier ones.
  b.percorrer("SELECT pagamento_id FROM extrato_linhas WHERE extrato_id = $1 ORDER BY pagamento_id DESC",
              Json::array({extrato}), [&](const Linha& l) { r.push_back(l.inteiro(0)); });
  return r;
}

void marcar_extrato_desfeito(Banco& b, long long extrato) {
  // Only stamps the local time; the statement and its lines stay stored, and a second call
  // overwrites the stamp.
  b.executar("UPDATE extratos SET desfeito_em = datetime('now','localtime') WHERE id = $1", Json::array({extrato}));
}

}  // namespace vencora
