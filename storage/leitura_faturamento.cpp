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

ParteDoPeriodo parte_do_periodo(Banco& b, const std::string& de, const std::string& ate) {
  // The ids' ends come from the table's tree, one descent each (MIN and MAX in one query
  // would scan it); the sample is read by id in that order (CROSS JOIN keeps it).
  constexpr long long kAmostra = 256;
  const Json r = b.consultar_um(
      "WITH RECURSIVE amostra(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM amostra WHERE k + 1 < $3),\n"
      "limites(de, ate) AS (SELECT (SELECT MIN(id) FROM pagamentos), (SELECT MAX(id) FROM pagamentos))\n"
      "SELECT COUNT(*) AS lidos, TOTAL(p.data >= $1 AND p.data < $2) AS no_periodo, "
      "MAX(limites.ate - limites.de + 1) AS faixa\n"
      "FROM amostra CROSS JOIN limites CROSS JOIN pagamentos p\n"
      "WHERE p.id = limites.de + (limites.ate - limites.de) * amostra.k / ($3 - 1)",
      Json::array({de, ate, kAmostra}));
  const double lidos = r.value("lidos", 0.0);
  if (lidos <= 0) return {};
  const double parte = r.value("no_periodo", 0.0) / lidos;
  const double faixa = r["faixa"].is_number() ? r["faixa"].get<double>() : 0.0;
  // Ids deleted leave holes: only the share of the sample found is rows.
  const double linhas = faixa <= kAmostra ? faixa : faixa * lidos / kAmostra;
  return {parte, static_cast<size_t>(parte * linhas)};
}

void percorrer_pagamentos_do_periodo(Banco& b, const std::string& de, const std::string& ate, bool varrer,
                                     const std::function<void(const Linha&)>& f) {
  // NOT INDEXED: the engine would take the date index for any range.
  b.percorrer(std::string(kColunasPagamento) +
                  (varrer ? " NOT INDEXED WHERE data >= $1 AND data < $2 ORDER BY id"
                          : " WHERE data >= $1 AND data < $2 ORDER BY data, id"),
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
