// The dashboard: the month's payments total and the summary of the clients.
#include "api/regras_comum.h"
#include "api/vista_clientes.h"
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
  // {hora, limite?} (hora 0–23, the page's local clock, for the greeting) → the dashboard.
  // `vencidos` and `proximos` hold the first `limite` rows of each list (50 by default;
  // the page asks for more as the end of a list nears); `qtd_vencidos`, `qtd_proximos`
  // and every figure cover all of them.
  ops.registrar("resumo_painel", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long hora = a.inteiro("hora");
    if (hora < 0 || hora > 23) throw ErroOperacao("Hora inválida: " + std::to_string(hora) + ". Use de 0 a 23.");
    const size_t limite = limite_da_lista(a, kParteDaLista);
    const std::string hoje = hoje_de(ctx);
    std::shared_ptr<const Json> configuracoes;
    const auto clientes = ctx.vista_clientes->atual(ctx.banco, nullptr, &configuracoes);
    const Json& cfg = *configuracoes;
    const long long alerta = dias_de_alerta(cfg);
    const ResumoVista v = resumir_vista(*clientes, alerta, hoje);
    ResumoClientes r = com_linhas(v, linhas_completas(ctx.banco, *clientes, v.vencidos, limite, cfg, hoje),
                                  linhas_completas(ctx.banco, *clientes, v.proximos, limite, cfg, hoje));
    return resumo_painel(r, totais_do_mes(ctx.banco, hoje.substr(0, 7)), alerta, hoje, hora);
  });
}

}  // namespace vencora
