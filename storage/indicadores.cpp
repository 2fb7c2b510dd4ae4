#include "storage/indicadores.h"

namespace vencora {

namespace {
const char* const kCentavos = "CAST(ROUND(valor * 100) AS INTEGER)";

std::string texto(const Linha& l, int i) { return std::string(l.texto(i)); }

std::vector<std::pair<std::string, long long>> contagens(Banco& b, const std::string& sql, const Json& valores) {
  std::vector<std::pair<std::string, long long>> r;
  b.percorrer(sql, valores, [&](const Linha& l) { r.emplace_back(texto(l, 0), l.inteiro(1)); });
  return r;
}
}  // namespace

std::vector<ClienteDosIndicadores> clientes_dos_indicadores(Banco& b) {
  std::vector<ClienteDosIndicadores> r;
  b.percorrer(std::string("SELECT id, situacao, vencimento, ciclo_tipo, origem, ") + kCentavos +
                  ", ciclo_qtd FROM clientes WHERE teste_ate IS NULL ORDER BY id",
              Json::array(), [&](const Linha& l) {
                r.push_back({l.inteiro(0), texto(l, 1), texto(l, 2), texto(l, 3), texto(l, 4), l.inteiro(5),
                             l.inteiro(6)});
              });
  return r;
}

std::vector<SomaDoDia> pagamentos_por_dia(Banco& b, const std::string& inicio, const std::string& fim) {
  std::vector<SomaDoDia> r;
  b.percorrer(std::string("SELECT data, SUM(") + kCentavos +
                  "), COUNT(*) FROM pagamentos WHERE data BETWEEN $1 AND $2 GROUP BY data ORDER BY data",
              Json::array({inicio, fim}),
              [&](const Linha& l) { r.push_back({texto(l, 0), l.inteiro(1), l.inteiro(2)}); });
  return r;
}

std::vector<std::pair<std::string, long long>> novos_por_dia(Banco& b, const std::string& inicio,
                                                             const std::string& fim) {
  return contagens(b,
                   "SELECT substr(criado_em, 1, 10) AS dia, COUNT(*) FROM clientes WHERE dia BETWEEN $1 AND $2 AND "
                   "teste_ate IS NULL "
                   "GROUP BY dia ORDER BY dia",
                   Json::array({inicio, fim}));
}

std::vector<SomaDoMes> pagamentos_por_mes(Banco& b, const std::string& primeiro, const std::string& ultimo) {
  std::vector<SomaDoMes> r;
  b.percorrer(std::string("SELECT substr(data, 1, 7) AS mes, SUM(") + kCentavos +
                  "), SUM(CAST(ROUND(custo * 100) AS INTEGER)), COUNT(*) FROM pagamentos "
                  "WHERE data >= $1 AND data < $2 GROUP BY mes ORDER BY mes",
              Json::array({primeiro + "-01", ultimo + "-32"}),
              [&](const Linha& l) { r.push_back({texto(l, 0), l.inteiro(1), l.inteiro(2), l.inteiro(3)}); });
  return r;
}

std::vector<std::pair<std::string, long long>> novos_por_mes(Banco& b, const std::string& primeiro,
                                                             const std::string& ultimo) {
  return contagens(b,
                   "SELECT substr(criado_em, 1, 7) AS mes, COUNT(*) FROM clientes WHERE mes BETWEEN $1 AND $2 AND "
                   "teste_ate IS NULL "
                   "GROUP BY mes ORDER BY mes",
                   Json::array({primeiro, ultimo}));
}

std::vector<std::pair<std::string, Centavos>> receita_por_origem(Banco& b, const std::string& inicio,
                                                                 const std::string& fim) {
  return contagens(b,
                   "SELECT COALESCE(c.origem, '') AS origem, SUM(CAST(ROUND(p.valor * 100) AS INTEGER)) "
                   "FROM pagamentos p LEFT JOIN clientes c ON c.id = p.cliente_id "
                   "WHERE p.data BETWEEN $1 AND $2 GROUP BY origem",
                   Json::array({inicio, fim}));
}

std::vector<QuemIndicou> quem_mais_indicou(Banco& b, long long limite) {
  std::vector<QuemIndicou> r;
  b.percorrer(
      "SELECT i.id, i.nome, COUNT(*) AS n, SUM(c.situacao = 'ativo') FROM clientes c JOIN clientes i ON i.id = "
      "c.indicado_por GROUP BY i.id ORDER BY n DESC, i.nome COLLATE NOCASE, i.id LIMIT $1",
      Json::array({limite}),
      [&](const Linha& l) { r.push_back({l.inteiro(0), texto(l, 1), l.inteiro(2), l.inteiro(3)}); });
  return r;
}

void percorrer_vencimentos(Banco& b, const std::function<void(int64_t id, std::string vencimento)>& f) {
  b.percorrer("SELECT id, vencimento FROM clientes WHERE teste_ate IS NULL ORDER BY id", Json::array(),
              [&](const Linha& l) { f(l.inteiro(0), texto(l, 1)); });
}

void percorrer_situacoes(Banco& b, const std::function<void(int64_t id, std::string data, std::string situacao)>& f) {
  b.percorrer("SELECT cliente_id, data, situacao FROM situacoes_cliente ORDER BY cliente_id, data, id", Json::array(),
              [&](const Linha& l) { f(l.inteiro(0), texto(l, 1), texto(l, 2)); });
}

void percorrer_coberturas_antes(Banco& b, const std::string& desde,
                                const std::function<void(int64_t id, std::string vencimento)>& f) {
  b.percorrer(
      "SELECT cliente_id, MAX(vencimento_novo) FROM pagamentos WHERE cliente_id IS NOT NULL AND data < $1 "
      "GROUP BY cliente_id ORDER BY cliente_id",
      Json::array({desde}), [&](const Linha& l) { f(l.inteiro(0), texto(l, 1)); });
}

void percorrer_pagamentos_desde(
    Banco& b, const std::string& desde, const std::string& ate,
    const std::function<void(int64_t id, std::string data, std::string vencimento_novo, std::string anterior)>& f) {
  b.percorrer(
      "SELECT cliente_id, data, vencimento_novo, vencimento_anterior FROM pagamentos "
      "WHERE cliente_id IS NOT NULL AND data >= $1 AND data <= $2 ORDER BY cliente_id, data, id",
      Json::array({desde, ate}), [&](const Linha& l) { f(l.inteiro(0), texto(l, 1), texto(l, 2), texto(l, 3)); });
}

}  // namespace vencora
