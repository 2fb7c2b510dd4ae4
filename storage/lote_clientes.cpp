/*
 * Reads and writes the set of client columns that a change of many clients may touch. The column
 * list drives the reading, the check of names and the undo, so a column added there takes part in
 * all three. An undo needs two states from estado_do_cliente, one read before the change and one
 * after it.
 */
#include "storage/lote_clientes.h"

#include <stdexcept>

#include "common/json.h"

namespace vencora {

namespace {
// Those a change of many may write and its undo put back, but the id.
constexpr const char* kColunas[] = {"situacao", "pausado_em", "vencimento",    "dia_base",  "valor",     "custo",
                                    "plano_id", "fornecedor_id", "ciclo_tipo", "ciclo_qtd", "nova_mensalidade"};

// Column names are joined into the SQL text and cannot be bound as parameters, so only names from
// the fixed list may pass.
bool coluna_conhecida(const std::string& nome) {
  for (const char* c : kColunas)
    if (nome == c) return true;
  return false;
}
}  // namespace

Json estado_do_cliente(Banco& b, long long id) {
  std::string sql = "SELECT id";
  for (const char* c : kColunas) sql += std::string(", ") + c;
  return b.consultar_um(sql + " FROM clientes WHERE id = $1", Json::array({id}));
}

long long alterar_mensalidade(Banco& b, long long id, double valor) {
  return b.executar("UPDATE clientes SET valor = $1 WHERE id = $2", Json::array({valor, id})).linhas_afetadas;
}

long long marcar_nova_mensalidade(Banco& b, long long id, const Json& valor) {
  return b.executar("UPDATE clientes SET nova_mensalidade = $1 WHERE id = $2", Json::array({valor, id}))
      .linhas_afetadas;
}

long long gravar_colunas_do_cliente(Banco& b, long long id, const Json& colunas) {
  // With no columns the statement would have an empty SET, which SQLite rejects.
  if (!colunas.is_object() || colunas.empty()) return 0;
  std::string sql = "UPDATE clientes SET ";
  Json valores = Json::array();
  for (auto it = colunas.begin(); it != colunas.end(); ++it) {
    if (!coluna_conhecida(it.key())) throw std::invalid_argument("coluna de cliente desconhecida: " + it.key());
    valores.push_back(it.value());
    // The value is already pushed, so the size is its parameter number: custo and valor give
    // "custo = $1, valor = $2", and the id then takes $3.
    sql += (valores.size() > 1 ? ", " : "") + it.key() + " = $" + std::to_string(valores.size());
  }
  valores.push_back(id);
  return b.executar(sql + " WHERE id = $" + std::to_string(valores.size()), valores).linhas_afetadas;
}

bool restaurar_estado_do_cliente(Banco& b, const Json& antes, const Json& depois) {
  // The old values take $1 to $11, the id $12 and the expected current values $13 to $23. Check
  // and write are one UPDATE, so no other change can slip in between. A deleted client also gives
  // false.
  std::string definir, conferir;
  Json valores = Json::array();
  for (const char* c : kColunas) {
    valores.push_back(valor_do_campo(antes, c));
    definir += std::string(definir.empty() ? "" : ", ") + c + " = $" + std::to_string(valores.size());
  }
  valores.push_back(valor_do_campo(antes, "id"));
  const std::string onde = " WHERE id = $" + std::to_string(valores.size());
  for (const char* c : kColunas) {
    valores.push_back(valor_do_campo(depois, c));
    // IS, unlike =, holds between two nulls; with = a client with a null pausado_em would not
    // match.
    conferir += std::string(" AND ") + c + " IS $" + std::to_string(valores.size());
  }
  return b.executar("UPDATE clientes SET " + definir + onde + conferir, valores).linhas_afetadas > 0;
}

}  // namespace vencora
