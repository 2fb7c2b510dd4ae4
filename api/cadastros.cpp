#include <algorithm>

#include "api/operacoes.h"
#include "rules/centavos.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/ordenacao.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
// The statements order names with NOCASE, which doesn't ignore accents; the
// final order is the pt-BR one, active rows first.
Json ativos_primeiro_por_nome(Json linhas) {
  ordenar_por_texto(linhas, "nome");
  std::stable_sort(linhas.begin(), linhas.end(),
                   [](const Json& a, const Json& b) { return ler_valor(a["ativo"]) > ler_valor(b["ativo"]); });
  return linhas;
}
}  // namespace

void registrar_cadastros(Operacoes& ops) {
  // Each plan also carries what its row shows: the cycle's name, the price per 30 days
  // and that price times the active clients (times their screens, for a plan priced per screen).
  ops.registrar("listar_planos", [](Contexto& ctx, const Argumentos&) -> Json {
    Json planos = ativos_primeiro_por_nome(listar_planos(ctx.banco));
    for (auto& p : planos) {
      const std::string tipo = p.value("ciclo_tipo", std::string());
      const double qtd = quantidade_de(p["ciclo_qtd"]);
      // Each figure rounded once from the exact price per 30 days.
      const Fracao mensal = por_mes(ler_valor(p["valor"]), tipo, qtd);
      p["rotulo_ciclo"] = rotulo_ciclo(tipo, qtd);
      p["equivalente_mensal"] = reais_de(arredondar_fracao(mensal));
      const bool por_tela = p.value("por_tela", 0) != 0;
      const auto quantos = static_cast<long long>(ler_valor(p[por_tela ? "telas_ativas" : "clientes"]));
      p["receita_mensal"] = reais_de(arredondar_fracao(mensal * fracao(quantos)));
    }
    return planos;
  });
  ops.registrar("listar_fornecedores",
                [](Contexto& ctx, const Argumentos&) -> Json {
                  return ativos_primeiro_por_nome(listar_fornecedores(ctx.banco));
                });
}

}  // namespace vencora
