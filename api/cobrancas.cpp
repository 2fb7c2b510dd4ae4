// The billing queue: who needs a reminder now, and who was reminded today.
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/cobrancas.h"
#include "storage/repositorios.h"

namespace vencora {

void registrar_cobrancas(Operacoes& ops) {
  // → the two tabs, their sums, the "Sem telefone" count and the queue ids, plus
  // every client (the reminder queue looks its clients up there while it runs).
  ops.registrar("listar_cobrancas", [](Contexto& ctx, const Argumentos&) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const long long alerta = dias_de_alerta(cfg);
    const std::string modo = configuracao(cfg, "whatsapp_modo", "web");
    Json clientes = listar_clientes(ctx.banco);
    for (auto& c : clientes) c = cliente_com_situacao(std::move(c), cfg, hoje);
    SelecaoCobrancas s = selecionar_cobrancas(clientes, alerta, hoje, modo);
    return Json{
        {"hoje", hoje},
        {"dias_alerta", alerta},
        {"copiar", modo == "copiar"},
        {"a_avisar", std::move(s.a_avisar)},
        {"avisados_hoje", std::move(s.avisados_hoje)},
        {"valor_a_avisar", s.valor_a_avisar},
        {"valor_avisados", s.valor_avisados},
        {"sem_telefone", s.sem_telefone},
        {"fila", std::move(s.fila)},
        {"clientes", std::move(clientes)},
    };
  });
}

}  // namespace vencora
