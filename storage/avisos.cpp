/*
 * Stores each message handed over as a row of avisos and reads a client's rows back, newest first
 * or as a count. Values travel as numbered parameters, so message text never becomes part of the
 * SQL.
 */
#include "storage/avisos.h"

namespace vencora {

namespace {
// A missing stage or due date is stored as NULL, distinct from an empty text.
Json ou_nulo(const std::optional<std::string>& t) { return t ? Json(*t) : Json(nullptr); }
}  // namespace

void guardar_aviso(Banco& b, const AvisoEntregue& a) {
  b.executar(
      "INSERT INTO avisos (cliente_id, data, tipo, etapa, vencimento, modo, texto) VALUES ($1, $2, $3, $4, $5, $6, $7)",
      Json::array({a.cliente_id, a.data, a.tipo, ou_nulo(a.etapa), ou_nulo(a.vencimento), a.modo, a.texto}));
}

Json avisos_do_cliente(Banco& b, long long cliente_id, long long limite) {
  // Ids grow with every insertion, so they order the history even within one second.
  return b.consultar(
      "SELECT data, hora, tipo, etapa, vencimento, modo, texto FROM avisos WHERE cliente_id = $1 ORDER BY id DESC "
      "LIMIT $2",
      Json::array({cliente_id, limite}));
}

long long quantidade_de_avisos(Banco& b, long long cliente_id) {
  // COUNT yields a row even for a client without messages, so "n" is 0 then.
  return b.consultar_um("SELECT COUNT(*) AS n FROM avisos WHERE cliente_id = $1", Json::array({cliente_id}))["n"]
      .get<long long>();
}

}  // namespace vencora
