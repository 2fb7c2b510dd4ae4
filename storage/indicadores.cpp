/*
 * Runs the queries behind the indicator figures. Payments and state changes go row by row to a
 * callback, while the client lists come back as vectors. The client queries leave out rows with
 * teste_ate set, but payments and state changes come unfiltered, so their ids may include clients
 * that clientes_dos_indicadores did not return.
 */
#include "storage/indicadores.h"

namespace vencora {

namespace {
std::string texto(const Linha& l, int i) { return std::string(l.texto(i)); }
}  // namespace

std::vector<ClienteDosIndicadores> clientes_dos_indicadores(Banco& b) {
  std::vector<ClienteDosIndicadores> r;
  // ROUND comes before CAST because CAST cuts the fraction off: 4.35 * 100 is 434.99999999999994
  // in floating point and would become 434 centavos instead of 435.
  b.percorrer("SELECT id, situacao, vencimento, ciclo_tipo, origem, CAST(ROUND(valor * 100) AS INTEGER), ciclo_qtd, "
              "substr(criado_em, 1, 10) FROM clientes WHERE teste_ate IS NULL ORDER BY id",
              Json::array(), [&](const Linha& l) {
                // The values follow the struct's field order, not the query's, so column 7
                // (criado_em) comes before 5 and 6.
                r.push_back({l.inteiro(0), texto(l, 1), texto(l, 2), texto(l, 3), texto(l, 4), texto(l, 7),
                             l.inteiro(5), l.inteiro(6)});
              });
  return r;
}

void percorrer_pagamentos_dos_indicadores(Banco& b, const std::function<void(const PagamentoDosIndicadores&)>& f) {
  // One object serves all rows. Each field is assigned again per row, so nothing carries over, and
  // a callback that keeps a text must copy it.
  PagamentoDosIndicadores p;
  b.percorrer("SELECT id, cliente_id, data, vencimento_novo, vencimento_anterior, CAST(ROUND(valor * 100) AS INTEGER), "
              "CAST(ROUND(custo * 100) AS INTEGER) FROM pagamentos",
              Json::array(), [&](const Linha& l) {
                p.id = l.inteiro(0);
                p.cliente = l.nulo(1) ? std::nullopt : std::optional<int64_t>(l.inteiro(1));
                p.data = l.texto(2);
                p.vencimento_novo = l.texto(3);
                p.vencimento_anterior = l.texto(4);
                p.valor = l.inteiro(5);
                p.custo = l.nulo(6) ? 0 : l.inteiro(6);
                f(p);
              });
}

void percorrer_situacoes(Banco& b,
                         const std::function<void(int64_t id, std::string_view data, std::string_view situacao)>& f) {
  b.percorrer("SELECT cliente_id, data, situacao FROM situacoes_cliente ORDER BY cliente_id, data, id", Json::array(),
              [&](const Linha& l) { f(l.inteiro(0), l.texto(1), l.texto(2)); });
}

std::vector<int64_t> clientes_criados_no_mes(Banco& b, const std::string& mes) {
  std::vector<int64_t> r;
  b.percorrer("SELECT id FROM clientes WHERE substr(criado_em, 1, 7) = $1 AND teste_ate IS NULL ORDER BY id", Json::array({mes}),
              [&](const Linha& l) { r.push_back(l.inteiro(0)); });
  return r;
}

std::vector<QuemIndicou> quem_mais_indicou(Banco& b, long long limite) {
  std::vector<QuemIndicou> r;
  // c is the referred client and i the one who referred. The comparison inside SUM is 1 or 0, so
  // three referred with two active give 3 and 2.
  b.percorrer(
      "SELECT i.id, i.nome, COUNT(*) AS n, SUM(c.situacao = 'ativo') FROM clientes c JOIN clientes i ON i.id = "
      "c.indicado_por WHERE c.teste_ate IS NULL GROUP BY i.id ORDER BY n DESC, i.nome COLLATE NOCASE, i.id LIMIT $1",
      Json::array({limite}),
      [&](const Linha& l) { r.push_back({l.inteiro(0), texto(l, 1), l.inteiro(2), l.inteiro(3)}); });
  return r;
}

}  // namespace vencora
