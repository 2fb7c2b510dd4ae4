/*
 * Prepares client rows for the billing screens and renewals, and refuses missing clients, trials
 * and malformed dates with a finished message in ErroOperacao. Date and time come from the
 * platform, so a test can fix them. cliente_com_situacao must run before valor_proposto, which
 * reads the updated amount that it adds to the row.
 */
#include "api/plataforma.h"
#include "api/regras_comum.h"

#include <ctime>

#include "storage/sistema.h"
#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/mensagens.h"
#include "rules/regua.h"
#include "rules/whatsapp.h"
#include "storage/repositorios.h"

namespace vencora {

std::string hoje_de(Contexto& ctx) { return ctx.plataforma.hoje(); }

std::string agora_de(Contexto& ctx) {
  const std::tm local = hora_local(static_cast<std::time_t>(ctx.plataforma.agora_em_segundos()));
  char hora[8];
  std::strftime(hora, sizeof hora, "%H:%M", &local);
  // Date and time come from separate platform calls, so a fixed date is joined to whatever the
  // clock shows.
  return hoje_de(ctx) + " " + hora;
}

// Works on its own copy of the row and returns anything that is not an object, such as null,
// unchanged. Optional keys are left out rather than set empty, so readers must test for their
// presence.
Json cliente_com_situacao(Json cliente, const Json& cfg, const std::string& hoje) {
  if (!cliente.is_object()) return cliente;
  cliente["situacao_vencimento"] = situacao_vencimento(cliente, dias_de_alerta(cfg), hoje);
  cliente["pode_avisar"] = pode_avisar(texto_do_campo(cliente, "telefone"), configuracao(cfg, "whatsapp_modo", "web"));
  cliente["tipo_aviso"] = tipo_de_aviso(texto_do_campo(cliente, "vencimento"), hoje);
  // Only a client whose phone cannot be a Brazilian number carries why.
  if (const std::string p = problema_do_telefone(texto_do_campo(cliente, "telefone")); !p.empty())
    cliente["telefone_problema"] = p;
  // Only a client with a promise carries its tag.
  if (const std::string p = rotulo_promessa(texto_do_campo(cliente, "promessa_pagamento"), hoje); !p.empty())
    cliente["rotulo_promessa"] = p;
  // Only an active client overdue past the tolerance, with fees on, carries them.
  if (texto_do_campo(cliente, "situacao") == "ativo") {
    const double valor = ler_valor(cliente.value("valor", Json(0)));
    const ValorAtualizado v = valor_atualizado(valor, texto_do_campo(cliente, "vencimento"), hoje, encargos_de(cfg));
    if (v.aplicado) {
      cliente["valor_atualizado"] = v.total;
      cliente["multa"] = v.multa;
      cliente["juros"] = v.juros;
      cliente["rotulo_valor_atualizado"] = texto_valor_atualizado(valor, v);
    }
  }
  return cliente;
}

double valor_proposto(const Json& c) {
  const double valor = ler_valor(c.value("valor", Json(0)));
  double total = ler_valor(c.value("valor_atualizado", Json(valor)));
  // Swaps the old fee for the new one and keeps the late charges already in the total: fee 100,
  // updated 103.50 and new fee 120 give 103.50 + 20 = 123.50.
  if (const Json nova = valor_do_campo(c, "nova_mensalidade"); nova.is_number()) total += nova.get<double>() - valor;
  return arredondar(total);
}

void exigir_que_nao_seja_teste(const Json& cliente) {
  // A filled teste_ate is enough to refuse; its date is not compared with today.
  if (!texto_do_campo(cliente, "teste_ate").empty())
    throw ErroOperacao(texto_do_campo(cliente, "nome") + " está em teste: use “Virou cliente” para o primeiro pagamento.");
}

Json exigir_cliente(Contexto& ctx, long long id) {
  Json c = buscar_cliente(ctx.banco, id);
  if (c.is_null()) throw ErroOperacao("Cliente não encontrado. Ele pode ter sido excluído.");
  return c;
}

std::string exigir_data(const Argumentos& a, const std::string& nome, const std::string& vazio,
                        const std::string& rotulo) {
  // Callers should use the returned text, not the raw argument, since the checks ran on the result
  // of aparar.
  const std::string d = aparar(a.texto(nome));
  if (d.empty()) throw ErroOperacao(vazio);
  if (!data_valida(d)) throw ErroOperacao(rotulo + " não é uma data válida: \"" + d + "\". Use o formato AAAA-MM-DD.");
  return d;
}

void registrar_regras(Operacoes& ops) {
  registrar_regras_clientes(ops);
  registrar_regras_renovacao(ops);
  registrar_regras_mensagens(ops);
}

}  // namespace vencora
