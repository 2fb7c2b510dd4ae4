// The billing queue: who needs a reminder now, and who was reminded today.
#include "api/regras_comum.h"
#include "api/lista_em_partes.h"
#include "vistas/vistas.h"
#include "rules/ciclo.h"
#include "rules/cobrancas.h"
#include "rules/whatsapp.h"

namespace vencora {

namespace {
// The kept rows and the settings read with them go to `clientes` and `cfg`.
std::shared_ptr<const SelecaoVista> selecao(Contexto& ctx, const std::string& hoje,
                                            std::shared_ptr<const VistaClientes::Linhas>& clientes,
                                            std::shared_ptr<const Json>& cfg) {
  clientes = ctx.vistas->clientes.atual(ctx.banco, nullptr, &cfg);
  return ctx.vistas->clientes.selecao(clientes, dias_de_alerta(*cfg), hoje, configuracao(*cfg, "whatsapp_modo", "web"),
                                      regua_de(*cfg));
}
}  // namespace

void registrar_cobrancas(Operacoes& ops) {
  // {limite?} → the two tabs (the first `limite` rows of each, 50 by default; the page
  // asks for more as the end of the table nears), their lengths and sums, the "Sem
  // telefone" count and the length of the reminder queue.
  ops.registrar("listar_cobrancas", [](Contexto& ctx, const Argumentos& a) -> Json {
    const size_t limite = limite_da_lista(a, kParteDaLista);
    const std::string hoje = hoje_de(ctx);
    std::shared_ptr<const VistaClientes::Linhas> clientes;
    std::shared_ptr<const Json> configuracoes;
    const std::shared_ptr<const SelecaoVista> selecionados = selecao(ctx, hoje, clientes, configuracoes);
    const SelecaoVista& s = *selecionados;
    const Json& cfg = *configuracoes;
    const auto linhas = [&](const std::vector<size_t>& posicoes) {
      Json r = linhas_completas(ctx.banco, *clientes, posicoes, limite, cfg, hoje);
      const Regua regua = regua_de(cfg);
      for (auto& c : r) c = linha_de_cobranca(std::move(c), hoje, regua);
      return r;
    };
    return Json{
        {"hoje", hoje},
        {"dias_alerta", dias_de_alerta(cfg)},
        {"copiar", configuracao(cfg, "whatsapp_modo", "web") == "copiar"},
        {"a_avisar", linhas(s.a_avisar)},
        {"avisados_hoje", linhas(s.avisados_hoje)},
        {"qtd_a_avisar", s.a_avisar.size()},
        {"qtd_avisados_hoje", s.avisados_hoje.size()},
        {"valor_a_avisar", s.valor_a_avisar},
        {"valor_avisados", s.valor_avisados},
        {"sem_telefone", s.sem_telefone},
        {"qtd_fila", s.fila.size()},
    };
  });

  // → {fila, fora}: the ids of the "A avisar" clients that can be reminded, in the table's
  // order; asked for when the reminder queue starts.
  ops.registrar("fila_cobrancas", [](Contexto& ctx, const Argumentos&) -> Json {
    std::shared_ptr<const VistaClientes::Linhas> clientes;
    std::shared_ptr<const Json> configuracoes;
    const std::shared_ptr<const SelecaoVista> s = selecao(ctx, hoje_de(ctx), clientes, configuracoes);
    // The "A avisar" clients the queue leaves out, so the page can say who and why.
    const std::string modo = configuracao(*configuracoes, "whatsapp_modo", "web");
    Json fora = Json::array();
    for (const size_t i : s->a_avisar) {
      const ClienteLista& c = (*clientes)[i];
      if (pode_avisar(c.telefone, modo)) continue;
      fora.push_back({{"id", c.id}, {"nome", c.nome}, {"motivo", c.telefone.empty() ? "sem telefone" : "telefone incompleto"}});
    }
    return Json{{"fila", s->fila}, {"fora", std::move(fora)}};
  });
}

}  // namespace vencora
