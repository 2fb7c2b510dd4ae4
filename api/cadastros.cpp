#include "api/operacoes.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "storage/repositorios.h"

namespace vencora {

void registrar_cadastros(Operacoes& ops) {
  // Each plan also carries what its row shows: the cycle's name, the price per 30 days
  // and that price times the active clients.
  ops.registrar("listar_planos", [](Contexto& ctx, const Argumentos&) -> Json {
    Json planos = listar_planos(ctx.banco);
    for (auto& p : planos) {
      const std::string tipo = p.value("ciclo_tipo", std::string());
      const double qtd = quantidade_de(p["ciclo_qtd"]);
      const double mensal = equivalente_mensal(ler_valor(p["valor"]), tipo, qtd);
      p["rotulo_ciclo"] = rotulo_ciclo(tipo, qtd);
      p["equivalente_mensal"] = mensal;
      p["receita_mensal"] = mensal * ler_valor(p["clientes"]);
    }
    return planos;
  });
  ops.registrar("listar_fornecedores",
                [](Contexto& ctx, const Argumentos&) -> Json { return listar_fornecedores(ctx.banco); });
}

}  // namespace vencora
