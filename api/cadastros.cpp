#include "api/operacoes.h"
#include "storage/repositorios.h"

namespace vencora {

void registrar_cadastros(Operacoes& ops) {
  ops.registrar("listar_planos", [](Contexto& ctx, const Argumentos&) -> Json { return listar_planos(ctx.banco); });
  ops.registrar("listar_fornecedores",
                [](Contexto& ctx, const Argumentos&) -> Json { return listar_fornecedores(ctx.banco); });
}

}  // namespace vencora
