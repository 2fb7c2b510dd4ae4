// Filled reminders and thank-yous, and handing them to WhatsApp.
#include "api/regras_comum.h"
#include "host/plataforma.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/mensagens.h"
#include "rules/whatsapp.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

constexpr long long kDiasPrevia = 3660;

std::string texto_de(const Json& linha, const char* campo) {
  if (!linha.is_object()) return "";
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : "";
}

// The preference pix_copia_e_cola is off unless stored as "1".
bool pix_na_linha(const Json& cfg) { return configuracao(cfg, "pix_copia_e_cola") == "1"; }

struct Mensagem {
  std::string texto;
  std::string telefone;
  std::string modo;
};

// The reminder of a client for today: the template of its kind, filled.
Mensagem aviso_do_cliente(Contexto& ctx, const Json& cliente, const Json& cfg, const std::string& hoje) {
  const std::string tipo = tipo_de_aviso(texto_de(cliente, "vencimento"), hoje);
  const std::string modelo = configuracao(cfg, chave_mensagem(tipo));
  return {montar_mensagem(modelo, dados_mensagem(cliente), ler_empresa(ctx.banco), hoje, pix_na_linha(cfg)),
          texto_de(cliente, "telefone"), configuracao(cfg, "whatsapp_modo", "web")};
}

// The thank-you of a payment speaks of its new due date and the amount received.
Mensagem agradecimento_do_pagamento(Contexto& ctx, const Json& pagamento, const Json& cfg, const std::string& hoje) {
  DadosMensagem d;
  d.nome = texto_de(pagamento, "cliente_nome");
  d.vencimento = texto_de(pagamento, "vencimento_novo");
  d.valor = ler_valor(pagamento.value("valor", Json(0)));
  d.plano = texto_de(pagamento, "plano_nome");
  const Json cliente =
      pagamento["cliente_id"].is_number() ? buscar_cliente(ctx.banco, pagamento["cliente_id"].get<long long>()) : Json();
  return {montar_mensagem(configuracao(cfg, "msg_agradecimento"), d, ler_empresa(ctx.banco), hoje, pix_na_linha(cfg)),
          texto_de(cliente, "telefone"), configuracao(cfg, "whatsapp_modo", "web")};
}

Json exigir_pagamento(Contexto& ctx, long long id) {
  Json p = buscar_pagamento(ctx.banco, id);
  if (p.is_null()) throw ErroOperacao("Pagamento não encontrado. Ele pode ter sido excluído.");
  return p;
}

// Hands the text over: opens the link, or copies through the window's clipboard,
// or (when the platform has none) asks the page to copy. `acao` says which.
Json entregar(Contexto& ctx, const Mensagem& m) {
  if (m.modo == "copiar") {
    const bool copiado = ctx.plataforma.copiar_texto(m.texto);
    return Json{{"acao", copiado ? "copiado" : "copiar"}, {"texto", m.texto}, {"link", nullptr}};
  }
  const auto link = link_whatsapp(m.telefone, m.texto, m.modo);
  if (!link) throw ErroOperacao(kTelefoneIncompleto);
  try {
    ctx.plataforma.abrir_link(*link);
  } catch (const ErroPlataforma& e) {
    throw ErroOperacao(e.what(), 500);
  }
  return Json{{"acao", "aberto"}, {"texto", m.texto}, {"link", *link}};
}

DadosMensagem dados_do_argumento(const Json& j) {
  DadosMensagem d;
  d.nome = texto_de(j, "nome");
  d.vencimento = texto_de(j, "vencimento");
  d.valor = j.contains("valor") ? ler_valor(j["valor"]) : 0;
  d.plano = texto_de(j, "plano");
  return d;
}

}  // namespace

void registrar_regras_mensagens(Operacoes& ops) {
  ops.registrar("mensagem_aviso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = exigir_cliente(ctx, a.inteiro("id"));
    const Mensagem m = aviso_do_cliente(ctx, c, cfg, hoje);
    return Json{{"tipo", tipo_de_aviso(texto_de(c, "vencimento"), hoje)},
                {"texto", m.texto},
                {"modo", m.modo},
                {"pode_avisar", pode_avisar(m.telefone, m.modo)}};
  });

  ops.registrar("mensagem_agradecimento", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Mensagem m = agradecimento_do_pagamento(ctx, exigir_pagamento(ctx, a.inteiro("id")), cfg, hoje_de(ctx));
    return Json{{"texto", m.texto}, {"modo", m.modo}, {"pode_avisar", pode_avisar(m.telefone, m.modo)}};
  });

  // Any template with any data; without `empresa` the stored business row is used.
  ops.registrar("montar_mensagem", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string modelo = a.texto("modelo");
    const DadosMensagem d = dados_do_argumento(a.objeto("dados"));
    Json empresa = a.json().contains("empresa") ? a.json()["empresa"] : ler_empresa(ctx.banco);
    if (!empresa.is_null() && !empresa.is_object()) throw ErroOperacao("O argumento \"empresa\" deve ser um objeto.");
    return montar_mensagem(modelo, d, empresa, hoje_de(ctx), pix_na_linha(ler_configuracoes(ctx.banco)));
  });

  // The message editor's preview: the fictitious client Maria Souza, plan Mensal
  // at R$ 35,00, due `dias` days from today.
  ops.registrar("previa_mensagem", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string modelo = a.texto("modelo");
    const long long dias = a.inteiro("dias");
    // The editor's examples lie days or weeks away; far dates would only overflow.
    if (dias < -kDiasPrevia || dias > kDiasPrevia)
      throw ErroOperacao("Os dias da prévia devem estar entre -" + std::to_string(kDiasPrevia) + " e " +
                         std::to_string(kDiasPrevia) + ".");
    const std::string hoje = hoje_de(ctx);
    const Json linha = ler_empresa(ctx.banco);
    const Json empresa{{"nome", linha.is_null() ? std::string("Seu negócio") : texto_de(linha, "nome")},
                       {"pix", texto_de(linha, "pix")},
                       {"cidade", texto_de(linha, "cidade")}};
    return montar_mensagem(modelo, DadosMensagem{"Maria Souza", somar_dias(hoje, dias), 35, "Mensal"}, empresa, hoje,
                           pix_na_linha(ler_configuracoes(ctx.banco)));
  });

  // The client action `whatsapp`: deliver the reminder, then record the day. When
  // the answer is `copiar` nothing is recorded yet: the page copies the text and
  // then calls `registrar_aviso`.
  ops.registrar("enviar_aviso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = exigir_cliente(ctx, id);
    const Mensagem m = aviso_do_cliente(ctx, c, cfg, hoje);
    if (m.modo != "copiar" && !telefone_completo(m.telefone))
      throw ErroOperacao(texto_de(c, "nome") + " não tem um telefone completo (DDD + número). Edite o cadastro.");
    Json r = entregar(ctx, m);
    if (r["acao"] != "copiar") registrar_aviso(ctx.banco, id, hoje);
    r["aviso"] = r["acao"] == "aberto" ? Json(nullptr)
                                       : Json(texto_de(c, "nome") +
                                              ": Mensagem copiada! Abra a conversa do cliente no WhatsApp e cole com "
                                              "Ctrl+V.");
    return r;
  });

  ops.registrar("registrar_aviso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    exigir_cliente(ctx, id);
    registrar_aviso(ctx.banco, id, hoje_de(ctx));
    return nullptr;
  });

  // The thank-you after a renewal, for a payment id. It never touches `ultimo_aviso`.
  ops.registrar("enviar_agradecimento", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json p = exigir_pagamento(ctx, a.inteiro("id"));
    Json r = entregar(ctx, agradecimento_do_pagamento(ctx, p, cfg, hoje_de(ctx)));
    r["aviso"] = r["acao"] == "aberto" ? Json(nullptr)
                                       : Json("Agradecimento copiado! Abra a conversa de " +
                                              texto_de(p, "cliente_nome") + " no WhatsApp e cole com Ctrl+V.");
    return r;
  });
}

}  // namespace vencora
