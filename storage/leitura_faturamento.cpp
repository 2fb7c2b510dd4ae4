#include "storage/leitura_faturamento.h"

namespace vencora {

namespace {
const char* const kColunasPagamento = "SELECT data, id, valor, custo, plano_nome, fornecedor_nome, forma FROM pagamentos";
// Trials are no revenue: the month's clients due leave them out.
const char* const kColunasVencimento = "SELECT vencimento, id, situacao, valor, custo FROM clientes WHERE teste_ate IS NULL";
// The rows whose ids are in the JSON list $1, in one statement.
const char* const kPelosIds = " WHERE id IN (SELECT value FROM json_each($1))";

Json lista_de_ids(const std::vector<int64_t>& ids) { return Json::array({Json(ids).dump()}); }
}  // namespace

ColunasPagamento ColunasPagamento::de(const Linha& l) {
  return {l.posicao("data"),       l.posicao("id"),              l.posicao("valor"), l.posicao("custo"),
          l.posicao("plano_nome"), l.posicao("fornecedor_nome"), l.posicao("forma")};
}

void percorrer_pagamentos_do_periodo(Banco& b, const std::string& de, const std::string& ate,
                                     const std::function<void(const Linha&)>& f) {
  b.percorrer(std::string(kColunasPagamento) + " WHERE data >= $1 AND data < $2 ORDER BY data, id",
              Json::array({de, ate}), f);
}

void percorrer_ultimos_pagamentos(Banco& b, const std::string& de, const std::string& ate, long long limite,
                                  const std::function<void(const Linha&)>& f) {
  b.percorrer("SELECT * FROM pagamentos WHERE data >= $1 AND data < $2 ORDER BY data DESC, id DESC LIMIT $3",
              Json::array({de, ate, limite}), f);
}

void percorrer_pagamentos_dos_ids(Banco& b, const std::vector<int64_t>& ids, const std::function<void(const Linha&)>& f) {
  b.percorrer(std::string("SELECT * FROM pagamentos") + kPelosIds, lista_de_ids(ids), f);
}

void percorrer_vencimentos_do_periodo(Banco& b, const std::string& de, const std::string& ate,
                                      const std::function<void(const Linha&)>& f) {
  b.percorrer(std::string(kColunasVencimento) + " AND vencimento >= $1 AND vencimento < $2 ORDER BY vencimento, id",
              Json::array({de, ate}), f);
}

void percorrer_vencimentos_dos_ids(Banco& b, const std::vector<int64_t>& ids, const std::function<void(const Linha&)>& f) {
  b.percorrer(std::string(kColunasVencimento) + " AND id IN (SELECT value FROM json_each($1))", lista_de_ids(ids), f);
}

}  // namespace vencora
