#include "storage/lote_clientes.h"

#include "common/json.h"

namespace vencora {

Json estado_do_cliente(Banco& b, long long id) {
  return b.consultar_um("SELECT id, situacao, pausado_em, vencimento, dia_base, valor FROM clientes WHERE id = $1",
                        Json::array({id}));
}

long long alterar_mensalidade(Banco& b, long long id, double valor) {
  return b.executar("UPDATE clientes SET valor = $1 WHERE id = $2", Json::array({valor, id})).linhas_afetadas;
}

bool restaurar_estado_do_cliente(Banco& b, const Json& antes, const Json& depois) {
  return b
             .executar(
                 "UPDATE clientes SET situacao = $1, pausado_em = $2, vencimento = $3, dia_base = $4, valor = $5 "
                 "WHERE id = $6 AND situacao IS $7 AND pausado_em IS $8 AND vencimento IS $9 AND dia_base IS $10 "
                 "AND valor IS $11",
                 Json::array({valor_do_campo(antes, "situacao"), valor_do_campo(antes, "pausado_em"),
                              valor_do_campo(antes, "vencimento"), valor_do_campo(antes, "dia_base"),
                              valor_do_campo(antes, "valor"), valor_do_campo(antes, "id"),
                              valor_do_campo(depois, "situacao"), valor_do_campo(depois, "pausado_em"),
                              valor_do_campo(depois, "vencimento"), valor_do_campo(depois, "dia_base"),
                              valor_do_campo(depois, "valor")}))
             .linhas_afetadas > 0;
}

}  // namespace vencora
