// The dashboard: the month's payments total and the summary of the clients.
#include "api/regras_comum.h"
#include "api/somas_faturamento.h"
#include "api/vista_clientes.h"
#include "rules/ciclo.h"
#include "rules/painel.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

// The month of the payment date, whatever day the payment was recorded; payments
// of deleted clients still count. From the month's rows the revenue report keeps: summing
// through the date index cost one random read per payment.
Json totais_do_mes(Contexto& ctx, const std::string& mes) {
  const SomasFaturamento::TotaisDoMes t = ctx.somas_faturamento->totais_do_mes(ctx.banco, mes);
  return Json{{"recebido", t.recebido}, {"custo", t.custo}, {"qtd", t.qtd}};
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
    return resumo_painel(r, totais_do_mes(ctx, hoje.substr(0, 7)), alerta, hoje, hora);
  });
}

}  // namespace vencora
