#include "storage/indicadores.h"

#include <unordered_map>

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
                  ", ciclo_qtd FROM clientes ORDER BY id",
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
                   "SELECT substr(criado_em, 1, 10) AS dia, COUNT(*) FROM clientes WHERE dia BETWEEN $1 AND $2 "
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
                   "SELECT substr(criado_em, 1, 7) AS mes, COUNT(*) FROM clientes WHERE mes BETWEEN $1 AND $2 "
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

std::vector<PassadoCliente> passado_dos_clientes(Banco& b, const std::string& desde, const std::string& hoje) {
  std::vector<PassadoCliente> r;
  std::unordered_map<int64_t, size_t> onde;
  std::vector<std::string> vencimentos;
  b.percorrer("SELECT id, vencimento FROM clientes ORDER BY id", Json::array(), [&](const Linha& l) {
    onde.emplace(l.inteiro(0), r.size());
    r.emplace_back();
    vencimentos.push_back(texto(l, 1));
  });
  const auto de = [&](int64_t id) -> PassadoCliente* {
    const auto it = onde.find(id);
    return it == onde.end() ? nullptr : &r[it->second];
  };
  b.percorrer("SELECT cliente_id, data, situacao FROM situacoes_cliente ORDER BY cliente_id, data, id", Json::array(),
              [&](const Linha& l) {
                if (PassadoCliente* p = de(l.inteiro(0))) p->situacoes.emplace_back(texto(l, 1), texto(l, 2));
              });
  b.percorrer(
      "SELECT cliente_id, MAX(vencimento_novo) FROM pagamentos WHERE cliente_id IS NOT NULL AND data < $1 "
      "GROUP BY cliente_id",
      Json::array({desde}), [&](const Linha& l) {
        if (PassadoCliente* p = de(l.inteiro(0))) p->coberto_antes = texto(l, 1);
      });
  b.percorrer(
      "SELECT cliente_id, data, vencimento_novo, vencimento_anterior FROM pagamentos "
      "WHERE cliente_id IS NOT NULL AND data >= $1 AND data <= $2 ORDER BY cliente_id, data, id",
      Json::array({desde, hoje}), [&](const Linha& l) {
        PassadoCliente* p = de(l.inteiro(0));
        if (!p) return;
        if (p->pagamentos.empty() && p->coberto_antes.empty()) p->vencimento_inicial = texto(l, 3);
        p->pagamentos.emplace_back(texto(l, 1), texto(l, 2));
      });
  for (size_t i = 0; i < r.size(); ++i) {
    PassadoCliente& p = r[i];
    if (p.pagamentos.empty() && p.coberto_antes.empty()) p.vencimento_inicial = vencimentos[i];
    // Today the client is paid up to its current due date, whatever moved it.
    p.pagamentos.emplace_back(hoje, vencimentos[i]);
  }
  return r;
}

}  // namespace vencora
