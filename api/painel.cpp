// The dashboard: the month's payments total and the summary of the clients.
#include <algorithm>

#include "api/lista_em_partes.h"
#include "api/regras_comum.h"
#include "rules/centavos.h"
#include "rules/creditos.h"
#include "rules/ciclo.h"
#include "rules/cobrancas.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/painel.h"
#include "rules/regua.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {

// The month of the payment date, whatever day the payment was recorded; payments
// of deleted clients still count. From the month's rows the revenue report keeps: summing
// through the date index cost one random read per payment.
Json totais_do_mes(Contexto& ctx, const std::string& mes) {
  const SomasFaturamento::TotaisDoMes t = ctx.vistas->faturamento.totais_do_mes(ctx.banco, mes);
  return Json{{"recebido", t.recebido}, {"custo", t.custo}, {"qtd", t.qtd}};
}

// The cards of the reminder schedule and of late fees, each only while it is on:
// `avisos_hoje` {enviados, devidos} (reminded today out of those due today),
// `promessas` {hoje, nao_cumpridas}, and `valor_vencido_com_encargos`.
void cartoes_de_cobranca(Json& painel, VistaClientes& vista, const std::shared_ptr<const VistaClientes::Linhas>& linhas,
                         const ResumoVista& v, const Json& cfg, const std::string& hoje, long long alerta) {
  const VistaClientes::Linhas& clientes = *linhas;
  const Regua regua = regua_de(cfg);
  if (regua.ativa) {
    const std::shared_ptr<const SelecaoVista> selecionados =
        vista.selecao(linhas, alerta, hoje, configuracao(cfg, "whatsapp_modo", "web"), regua);
    const SelecaoVista& s = *selecionados;
    painel["avisos_hoje"] = {{"enviados", s.avisados_hoje.size()},
                             {"devidos", s.avisados_hoje.size() + s.a_avisar.size()}};
    long long para_hoje = 0, nao_cumpridas = 0;
    for (const auto& c : clientes) {
      if (c.pausado || c.cancelado) continue;
      if (c.promessa == hoje) ++para_hoje;
      if (estado_promessa(c.promessa, hoje) == Promessa::nao_cumprida) ++nao_cumpridas;
    }
    painel["promessas"] = {{"hoje", para_hoje}, {"nao_cumpridas", nao_cumpridas}};
  }
  const Encargos encargos = encargos_de(cfg);
  if (encargos.ligados()) {
    double total = 0;
    for (const size_t i : v.vencidos)
      acumular(total, valor_atualizado(clientes[i].numero_valor, clientes[i].vencimento, hoje, encargos).total);
    painel["valor_vencido_com_encargos"] = total;
  }
}

}  // namespace

namespace {

// The active suppliers selling credits whose balance ends within the warning's days at
// the last 30 days' pace (or is already used up), the soonest first.
Json creditos_acabando(Banco& b, const std::string& hoje) {
  Json r = Json::array();
  for (const Json& f : b.consultar("SELECT id, nome FROM fornecedores WHERE por_creditos = 1 AND ativo = 1")) {
    const Json c = resumo_de_creditos(b, f["id"].get<long long>(), hoje);
    if (c["dias_restantes"].is_null() || c["dias_restantes"].get<long long>() > kDiasAvisoCreditos) continue;
    r.push_back({{"fornecedor", f["id"]}, {"nome", f["nome"]}, {"saldo", c["saldo"]}, {"dias_restantes", c["dias_restantes"]}});
  }
  std::stable_sort(r.begin(), r.end(),
                   [](const Json& x, const Json& y) { return x["dias_restantes"].get<long long>() < y["dias_restantes"].get<long long>(); });
  return r;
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
    const auto clientes = ctx.vistas->clientes.atual(ctx.banco, nullptr, &configuracoes);
    const Json& cfg = *configuracoes;
    const long long alerta = dias_de_alerta(cfg);
    const std::shared_ptr<const ResumoVista> resumo = ctx.vistas->clientes.resumo(clientes, alerta, hoje);
    const ResumoVista& v = *resumo;
    ResumoClientes r = com_linhas(v, linhas_completas(ctx.banco, *clientes, v.vencidos, limite, cfg, hoje),
                                  linhas_completas(ctx.banco, *clientes, v.proximos, limite, cfg, hoje));
    Json painel = resumo_painel(r, totais_do_mes(ctx, hoje.substr(0, 7)), alerta, hoje, hora);
    cartoes_de_cobranca(painel, ctx.vistas->clientes, clientes, v, cfg, hoje, alerta);
    painel["creditos_acabando"] = creditos_acabando(ctx.banco, hoje);
    // Trials given and turned into clients this month; absent in a month without any.
    const std::string primeiro = hoje.substr(0, 7) + "-01";
    if (const TestesDoPeriodo t = testes_do_periodo(ctx.banco, primeiro, somar_meses(primeiro, 1, 1));
        t.dados > 0 || t.convertidos > 0)
      painel["testes_do_mes"] = {{"dados", t.dados}, {"convertidos", t.convertidos}};
    return painel;
  });
}

}  // namespace vencora
