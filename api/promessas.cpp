// The promise to pay: a date that holds the client's reminders back until it passes.
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/regua.h"
#include "storage/avisos.h"
#include "storage/repositorios.h"

namespace vencora {

void registrar_promessas(Operacoes& ops) {
  // {id, data} (data "AAAA-MM-DD" from today to today + 60, or null to clear it). The
  // history keeps each promise made or taken back.
  ops.registrar("registrar_promessa", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const std::string hoje = hoje_de(ctx);
    if (!a.json().contains("data")) throw ErroOperacao("Falta o argumento \"data\".");
    std::optional<std::string> data;
    if (!a.json()["data"].is_null()) {
      data = exigir_data(a, "data", "Informe a data prometida.", "A data prometida");
      if (*data < hoje || *data > somar_dias(hoje, kPromessaMaxima))
        throw ErroOperacao("A data prometida deve ser de hoje (" + formatar_data(hoje) + ") até " +
                           formatar_data(somar_dias(hoje, kPromessaMaxima)) + ".");
    }
    ctx.banco.transacao([&] {
      const Json c = exigir_cliente(ctx, id);
      ctx.banco.executar("UPDATE clientes SET promessa_pagamento = $1 WHERE id = $2",
                         Json::array({data ? Json(*data) : Json(nullptr), id}));
      const std::string vencimento = c.value("vencimento", std::string());
      guardar_aviso(ctx.banco, {id, hoje, "promessa", std::nullopt, vencimento, "",
                                data ? "Prometeu pagar em " + formatar_data(*data) + "." : "Promessa retirada."});
    });
    return nullptr;
  });
}

}  // namespace vencora
