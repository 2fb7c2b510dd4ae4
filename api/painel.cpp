// The dashboard: the month's payments total and the summary of the clients.
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/faturamento.h"
#include "rules/painel.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

// The month of the payment date, whatever day the payment was recorded; payments
// of deleted clients still count.
Json totais_do_mes(Banco& b, const std::string& mes) {
  return b.consultar_um(
      "SELECT COALESCE(SUM(valor),0) AS recebido, COALESCE(SUM(custo),0) AS custo, COUNT(*) AS qtd FROM pagamentos "
      "WHERE data >= $1 AND data < $2",
      Json::array({mes, fim_da_chave(mes)}));
}

}  // namespace

void registrar_painel(Operacoes& ops) {
  // {hora} (0–23, the page's local clock, for the greeting) → the dashboard.
  ops.registrar("resumo_painel", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long hora = a.inteiro("hora");
    if (hora < 0 || hora > 23) throw ErroOperacao("Hora inválida: " + std::to_string(hora) + ". Use de 0 a 23.");
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const long long alerta = dias_de_alerta(cfg);
    Json clientes = listar_clientes(ctx.banco);
    for (auto& c : clientes) c = cliente_com_situacao(std::move(c), cfg, hoje);
    return resumo_painel(clientes, totais_do_mes(ctx.banco, hoje.substr(0, 7)), alerta, hoje, hora);
  });
}

}  // namespace vencora
