// Client reads with their status, and the changes of a client's situation.
#include "api/regras_comum.h"
#include "api/lista_em_partes.h"
#include "rules/centavos.h"
#include "rules/formatos.h"
#include "rules/renovacao.h"
#include "storage/renovacao.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
// The storage writes below return how many rows they changed. A count of 0 means that no client
// has the id, so it becomes an error for the page instead of passing as a success.
void exigir_alteracao(long long linhas) {
  if (linhas == 0) throw ErroOperacao("Cliente não encontrado. Ele pode ter sido excluído.");
}
}  // namespace

// The handlers capture nothing and take what they need from `ctx` and the arguments. The four that
// change a client answer null on success and report a missing one through `exigir_alteracao`.
void registrar_regras_clientes(Operacoes& ops) {
  ops.registrar("listar_clientes", [](Contexto& ctx, const Argumentos&) -> Json {
    // The day and the settings are read once, before the loop, so every row is judged by the same
    // values and the settings aren't queried again for each client.
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    Json lista = listar_clientes(ctx.banco);
    for (auto& c : lista) c = cliente_com_situacao(std::move(c), cfg, hoje);
    return lista;
  });

  ops.registrar("buscar_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    return cliente_com_situacao(buscar_cliente(ctx.banco, a.inteiro("id")), ler_configuracoes(ctx.banco),
                                hoje_de(ctx));
  });

  ops.registrar("listar_pagamentos_do_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    return listar_pagamentos_do_cliente(ctx.banco, a.inteiro("id"));
  });

  // {id, limite?} → the client panel: the client with its status, its first `limite`
  // payments newest first (50 by default; the page asks for more as the end of the
  // history nears) and the count and figures over all of them. Null when the client no
  // longer exists.
  ops.registrar("painel_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const size_t limite = limite_da_lista(a, kParteDaLista);
    Json cliente = buscar_cliente(ctx.banco, id);
    // Leaves before the payments are walked and before `cliente_com_situacao`, which would
    // otherwise be given a null client.
    if (cliente.is_null()) return nullptr;
    double total = 0, lucro = 0;
    long long quantidade = 0;
    // Summed in the history's order, as the rows are shown.
    ctx.banco.percorrer("SELECT valor, custo FROM pagamentos WHERE cliente_id = $1 ORDER BY data DESC, id DESC",
                        Json::array({id}), [&](const Linha& l) {
                          // A payment of 50.00 that cost 20.00 adds 50.00 to the total and 30.00
                          // to the profit. The walk ignores `limite`, so the figures stay the same
                          // while the page loads more rows.
                          const double valor = ler_valor(l.valor(0));
                          acumular(total, valor);
                          acumular(lucro, diferenca(valor, ler_valor(l.valor(1))));
                          ++quantidade;
                        });
    // `cliente` is moved away here and must not be read afterwards; the remaining entries work
    // from `id`. The sums are rounded only now, once, after the last payment.
    return Json{{"cliente", cliente_com_situacao(std::move(cliente), ler_configuracoes(ctx.banco), hoje_de(ctx))},
                {"pagamentos", listar_pagamentos_do_cliente(ctx.banco, id, static_cast<long long>(limite))},
                {"total_pago", arredondar(total)},
                {"lucro_gerado", arredondar(lucro)},
                {"quantidade", quantidade},
                {"indicado_por", quem_indicou(ctx.banco, id)},
                {"indicacoes", indicacoes_de(ctx.banco, id)}};
  });

  ops.registrar("buscar_pagamento",
                [](Contexto& ctx, const Argumentos& a) -> Json { return buscar_pagamento(ctx.banco, a.inteiro("id")); });

  // Only reads and suggests: the client stays as it is until `reativar_cliente` receives a date.
  ops.registrar("proposta_reativacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = cliente_com_situacao(exigir_cliente(ctx, a.inteiro("id")), cfg, hoje);
    // `pausado_em` may be null or empty, and taking a string out of a null would throw, so the
    // type is tested first. Any client without a pause date gets the general text.
    const bool pausado_com_data = c["situacao"] == "pausado" && c["pausado_em"].is_string() &&
                                  !c["pausado_em"].get<std::string>().empty();
    return Json{
        {"cliente", c},
        {"hoje", hoje},
        {"vencimento", proposta_reativacao(c, hoje)},
        {"texto", pausado_com_data ? "Pausado desde " + formatar_data(c["pausado_em"]) +
                                         ". O vencimento sugerido devolve os dias que faltavam quando a pausa começou."
                                   : std::string("Escolha o próximo vencimento do cliente.")},
    };
  });

  ops.registrar("reativar_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const std::string data =
        exigir_data(a, "vencimento", "Informe o próximo vencimento.", "O próximo vencimento");
    const auto dia = ler_data(data);
    // The day of the month goes along with the date: a due date on the 15th passes 15. The 1 is
    // used only if `ler_data` can't split a date that `exigir_data` let through.
    exigir_alteracao(reativar_cliente(ctx.banco, id, data, dia ? dia->dia : 1));
    return nullptr;
  });

  ops.registrar("pausar_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    // The pause day comes from `hoje_de`, the same source the reactivation proposal uses for its
    // own today.
    exigir_alteracao(pausar_cliente(ctx.banco, id, hoje_de(ctx)));
    return nullptr;
  });

  ops.registrar("cancelar_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    exigir_alteracao(cancelar_cliente(ctx.banco, a.inteiro("id")));
    return nullptr;
  });

  ops.registrar("excluir_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    // Deleting the same id a second time changes no row and ends in the "não encontrado" error.
    exigir_alteracao(excluir_cliente(ctx.banco, a.inteiro("id")));
    return nullptr;
  });
}

}  // namespace vencora
