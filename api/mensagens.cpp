// Filled reminders and thank-yous, and handing them to WhatsApp.
#include "api/cofre_acessos.h"
#include "api/plataforma.h"
#include "api/regras_comum.h"
#include "api/lista_em_partes.h"
#include "common/json.h"
#include "rules/acesso.h"
#include "rules/ciclo.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/mensagens.h"
#include "rules/regua.h"
#include "rules/whatsapp.h"
#include "storage/avisos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

constexpr long long kDiasPrevia = 3660;

// Said when a link for the application went to WhatsApp Web instead.
constexpr const char* kSemAplicativoWhatsapp =
    "O aplicativo WhatsApp não foi encontrado neste computador: a conversa foi aberta no WhatsApp Web, no navegador.";

// What the page tells after a delivery: the copy's instructions, or a word when the
// conversation opened in WhatsApp Web instead of the application.
Json aviso_da_entrega(const Json& r, const std::string& ao_copiar) {
  if (r["acao"] != "aberto") return ao_copiar;
  return r.value("no_whatsapp_web", false) ? Json(kSemAplicativoWhatsapp) : Json(nullptr);
}

// The preference pix_copia_e_cola is off unless stored as "1".
bool pix_na_linha(const Json& cfg) { return configuracao(cfg, "pix_copia_e_cola") == "1"; }

struct Mensagem {
  std::string texto;
  std::string telefone;
  std::string modo;
  AvisoEntregue historico;
  // The schedule's step whose own template was used; empty when it was the kind's.
  std::string modelo_da_etapa;  // what the history keeps once it is handed over
  // Markers of the template that nothing filled: the page warns before handing it over.
  std::vector<std::string> desconhecidos = {};
  // Which template it was, for the editor: the kind, the step's key, or "boas_vindas".
  std::string modelo = {};
};

// With late fee and interest on, the data of a message carry them for `hoje`.
DadosMensagem com_encargos(DadosMensagem d, const Json& cfg, const std::string& hoje) {
  const Encargos e = encargos_de(cfg);
  if (e.ligados()) d.encargos = valor_atualizado(d.valor, d.vencimento, hoje, e);
  return d;
}

// The reminder of a client for today: the template of the schedule's step due, when that
// step has one stored, else the template of its kind; filled.
Mensagem aviso_do_cliente(Contexto& ctx, const Json& cliente, const Json& cfg, const std::string& hoje) {
  const std::string vencimento = texto_do_campo(cliente, "vencimento");
  const std::string tipo = tipo_de_aviso(vencimento, hoje);
  std::string modelo = configuracao(cfg, chave_mensagem(tipo));
  std::string da_etapa, chave_do_modelo = tipo;
  const Regua regua = regua_de(cfg);
  std::optional<std::string> etapa;
  if (regua.ativa)
    if (const auto e = etapa_devida(regua, vencimento, hoje)) {
      etapa = e->rotulo;
      const std::string chave = chave_da_etapa(regua, *e);
      // An empty text is no text of its own: the step goes back to its kind's.
      if (!configuracao(cfg, chave).empty()) {
        modelo = configuracao(cfg, chave);
        chave_do_modelo = chave;
        da_etapa = chave == "msg_etapa_repeticao" ? "repetição" : e->rotulo;
      }
    }
  std::vector<std::string> desconhecidos;
  Mensagem m{montar_mensagem(modelo, com_encargos(dados_mensagem(cliente), cfg, hoje), ler_empresa(ctx.banco), hoje,
                             pix_na_linha(cfg), &desconhecidos),
             texto_do_campo(cliente, "telefone"), configuracao(cfg, "whatsapp_modo", "web"), {}, da_etapa, desconhecidos,
             chave_do_modelo};
  m.historico = {cliente.value("id", 0LL), hoje, tipo, etapa, vencimento, m.modo, m.texto};
  return m;
}

// The reminder is on its way: the day it was sent and the history, together.
void guardar_entrega_do_aviso(Contexto& ctx, const Mensagem& m) {
  ctx.banco.transacao([&] {
    registrar_aviso(ctx.banco, m.historico.cliente_id, m.historico.data);
    guardar_aviso(ctx.banco, m.historico);
  });
}

// The thank-you of a payment speaks of its new due date and the amount received.
Mensagem agradecimento_do_pagamento(Contexto& ctx, const Json& pagamento, const Json& cfg, const std::string& hoje) {
  DadosMensagem d;
  d.nome = texto_do_campo(pagamento, "cliente_nome");
  d.vencimento = texto_do_campo(pagamento, "vencimento_novo");
  d.valor = ler_valor(pagamento.value("valor", Json(0)));
  d.plano = texto_do_campo(pagamento, "plano_nome");
  const Json cliente =
      pagamento["cliente_id"].is_number() ? buscar_cliente(ctx.banco, pagamento["cliente_id"].get<long long>()) : Json();
  std::vector<std::string> desconhecidos;
  Mensagem m{montar_mensagem(configuracao(cfg, "msg_agradecimento"), d, ler_empresa(ctx.banco), hoje, pix_na_linha(cfg),
                             &desconhecidos),
             texto_do_campo(cliente, "telefone"), configuracao(cfg, "whatsapp_modo", "web"), {}, "", desconhecidos,
             "agradecimento"};
  // A payment whose client was deleted has no history to join.
  m.historico = {cliente.is_object() ? cliente.value("id", 0LL) : 0LL, hoje, "agradecimento", std::nullopt,
                 d.vencimento, m.modo, m.texto};
  return m;
}

// A message about one client, from its own template (the default while none is kept),
// handed over and kept in the history under `tipo`.
Mensagem mensagem_do_cliente(Contexto& ctx, const Json& cliente, const Json& cfg, const std::string& hoje,
                             const char* chave, const std::string& padrao, const char* tipo) {
  const std::string modelo = cfg.is_object() && cfg.contains(chave) ? configuracao(cfg, chave) : padrao;
  std::vector<std::string> desconhecidos;
  Mensagem m{montar_mensagem(modelo, dados_mensagem(cliente), ler_empresa(ctx.banco), hoje, pix_na_linha(cfg),
                             &desconhecidos),
             texto_do_campo(cliente, "telefone"), configuracao(cfg, "whatsapp_modo", "web"), {}, "", desconhecidos,
             tipo};
  m.historico = {cliente.value("id", 0LL), hoje, tipo, std::nullopt, texto_do_campo(cliente, "vencimento"), m.modo,
                 m.texto};
  return m;
}

// The welcome of a client just registered: its plan, amount and first due date.
Mensagem boas_vindas_do_cliente(Contexto& ctx, const Json& cliente, const Json& cfg, const std::string& hoje) {
  return mensagem_do_cliente(ctx, cliente, cfg, hoje, "msg_boas_vindas", texto_boas_vindas_padrao, "boas_vindas");
}

// The end of a trial: handed over and kept in the history like the welcome.
Mensagem fim_do_teste_do_cliente(Contexto& ctx, const Json& cliente, const Json& cfg, const std::string& hoje) {
  if (texto_do_campo(cliente, "teste_ate").empty()) throw ErroOperacao("Este cliente não é um teste.");
  return mensagem_do_cliente(ctx, cliente, cfg, hoje, "msg_fim_teste", texto_fim_teste_padrao, "fim_teste");
}

// A client's access data, handed over on request. The text holds the values, so it goes
// to no history: the file keeps them only where they may be sealed.
Mensagem dados_acesso_do_cliente(Contexto& ctx, const Json& cliente, const Json& cfg, const std::string& hoje) {
  const std::string guardado = configuracao(cfg, "msg_dados_acesso");
  const std::string modelo = guardado.empty() ? texto_dados_acesso_padrao : guardado;
  std::vector<std::string> desconhecidos;
  const std::string texto = montar_mensagem(modelo, dados_mensagem(cliente), ler_empresa(ctx.banco), hoje,
                                            pix_na_linha(cfg), &desconhecidos);
  // A marker of a field no longer listed is unknown too.
  const std::string preenchido = preencher_campos(texto, campos_configurados(ctx.banco),
                                                  valores_de_acesso(ctx, cliente.value("id", 0LL)), &desconhecidos);
  return Mensagem{preenchido,
                  texto_do_campo(cliente, "telefone"),
                  configuracao(cfg, "whatsapp_modo", "web"),
                  {},
                  "",
                  desconhecidos,
                  "dados_acesso"};
}

void guardar_agradecimento(Contexto& ctx, const Mensagem& m) {
  if (m.historico.cliente_id != 0) guardar_aviso(ctx.banco, m.historico);
}

Json exigir_pagamento(Contexto& ctx, long long id) {
  Json p = buscar_pagamento(ctx.banco, id);
  if (p.is_null()) throw ErroOperacao("Pagamento não encontrado. Ele pode ter sido excluído.");
  return p;
}

// A text whose template has markers nothing filled is not handed over unless the page says
// `enviar_assim` (the user saw them): the answer names them, with `acao` "marcadores".
bool parar_nos_marcadores(const Argumentos& a, const Mensagem& m) {
  return !m.desconhecidos.empty() && !(a.tem("enviar_assim") && a.logico("enviar_assim"));
}

Json resposta_dos_marcadores(const Mensagem& m) {
  return Json{{"acao", "marcadores"}, {"marcadores", m.desconhecidos}, {"modelo", m.modelo}, {"texto", m.texto},
              {"link", nullptr}, {"aviso", nullptr}};
}

// Hands the text over: opens the link, or copies through the window's clipboard,
// or (when the platform has none) asks the page to copy. `acao` says which.
Json entregar(Contexto& ctx, const Mensagem& m) {
  if (m.modo == "copiar") {
    const bool copiado = ctx.plataforma.copiar_texto(m.texto);
    return Json{{"acao", copiado ? "copiado" : "copiar"}, {"texto", m.texto}, {"link", nullptr}};
  }
  // Without the application the system would offer to install one and the message
  // would be taken as sent: WhatsApp Web instead, and the page says so.
  const bool sem_aplicativo = m.modo == "app" && !ctx.plataforma.abre_aplicativo_whatsapp();
  const auto link = link_whatsapp(m.telefone, m.texto, sem_aplicativo ? "web" : m.modo);
  if (!link) throw ErroOperacao(kTelefoneIncompleto);
  try {
    ctx.plataforma.abrir_link(*link);
  } catch (const ErroPlataforma& e) {
    throw ErroOperacao(e.what(), 500);
  }
  return Json{{"acao", "aberto"}, {"texto", m.texto}, {"link", *link}, {"no_whatsapp_web", sem_aplicativo}};
}

// Handed over and kept in the client's history; when the page is to copy it, the history
// waits for the page's word (`copiado`: the notice shown then).
Json entregar_para_o_historico(Contexto& ctx, const Mensagem& m, const std::string& copiado) {
  Json r = entregar(ctx, m);
  if (r["acao"] != "copiar") guardar_aviso(ctx.banco, m.historico);
  r["aviso"] = r["acao"] == "aberto" ? Json(nullptr) : Json(copiado);
  return r;
}

DadosMensagem dados_do_argumento(const Json& j) {
  DadosMensagem d;
  d.nome = texto_do_campo(j, "nome");
  d.vencimento = texto_do_campo(j, "vencimento");
  d.valor = j.contains("valor") ? ler_valor(j["valor"]) : 0;
  d.plano = texto_do_campo(j, "plano");
  return d;
}

}  // namespace

void registrar_regras_mensagens(Operacoes& ops) {
  ops.registrar("mensagem_aviso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = exigir_cliente(ctx, a.inteiro("id"));
    const Mensagem m = aviso_do_cliente(ctx, c, cfg, hoje);
    return Json{{"tipo", tipo_de_aviso(texto_do_campo(c, "vencimento"), hoje)},
                {"texto", m.texto},
                {"modo", m.modo},
                {"pode_avisar", pode_avisar(m.telefone, m.modo)},
                // Which step's own text went, or null when it was the kind's.
                {"modelo_etapa", m.modelo_da_etapa.empty() ? Json(nullptr) : Json(m.modelo_da_etapa)},
                {"marcadores_desconhecidos", m.desconhecidos}};
  });

  // Any template with any data; without `empresa` the stored business row is used.
  // The steps of the schedule whose template may be its own, for the editor: {ativa,
  // etapas: [{chave, rotulo, dias (from the due date), tipo (the kind it falls back on)}]},
  // the repetitions last (when the schedule repeats).
  ops.registrar("etapas_das_mensagens", [](Contexto& ctx, const Argumentos&) -> Json {
    const Regua regua = regua_de(ler_configuracoes(ctx.banco));
    Json etapas = Json::array();
    const auto tipo = [](long long dias) { return dias < 0 ? "antes" : dias == 0 ? "hoje" : "vencido"; };
    for (const long long d : regua.etapas)
      etapas.push_back({{"chave", chave_da_etapa(regua, {d, "", rotulo_etapa(d)})}, {"rotulo", rotulo_etapa(d)},
                        {"dias", d}, {"tipo", tipo(d)}});
    if (regua.repetir > 0 && !regua.etapas.empty()) {
      const long long d = regua.etapas.back() + regua.repetir;
      etapas.push_back({{"chave", "msg_etapa_repeticao"}, {"rotulo", "Repetições"}, {"dias", d}, {"tipo", tipo(d)}});
    }
    return Json{{"ativa", regua.ativa}, {"etapas", std::move(etapas)}};
  });

  ops.registrar("montar_mensagem", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string modelo = a.texto("modelo");
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const DadosMensagem d = com_encargos(dados_do_argumento(a.objeto("dados")), cfg, hoje);
    Json empresa = a.json().contains("empresa") ? a.json()["empresa"] : ler_empresa(ctx.banco);
    if (!empresa.is_null() && !empresa.is_object()) throw ErroOperacao("O argumento \"empresa\" deve ser um objeto.");
    return montar_mensagem(modelo, d, empresa, hoje, pix_na_linha(cfg));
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
    const Json empresa{{"nome", linha.is_null() ? std::string("Seu negócio") : texto_do_campo(linha, "nome")},
                       {"pix", texto_do_campo(linha, "pix")},
                       {"cidade", texto_do_campo(linha, "cidade")}};
    const Json cfg = ler_configuracoes(ctx.banco);
    return montar_mensagem(modelo, com_encargos(DadosMensagem{"Maria Souza", somar_dias(hoje, dias), 35, "Mensal"}, cfg, hoje),
                           empresa, hoje, pix_na_linha(cfg));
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
    if (m.modo != "copiar" && !telefone_completo(m.telefone)) {
      if (const std::string problema = problema_do_telefone(m.telefone); !problema.empty())
        throw ErroOperacao("O telefone de " + texto_do_campo(c, "nome") + " não pode ser um número do Brasil. " + problema +
                           " Corrija o cadastro.");
      throw ErroOperacao(texto_do_campo(c, "nome") + " não tem um telefone completo (DDD + número). Edite o cadastro.");
    }
    if (parar_nos_marcadores(a, m)) return resposta_dos_marcadores(m);
    Json r = entregar(ctx, m);
    if (r["acao"] != "copiar") guardar_entrega_do_aviso(ctx, m);
    r["aviso"] = aviso_da_entrega(r, texto_do_campo(c, "nome") +
                                         ": Mensagem copiada! Abra a conversa do cliente no WhatsApp e cole com "
                                         "Ctrl+V.");
    return r;
  });

  // After the page copied the reminder: the same text, built again, goes to the history.
  ops.registrar("registrar_aviso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json c = exigir_cliente(ctx, a.inteiro("id"));
    guardar_entrega_do_aviso(ctx, aviso_do_cliente(ctx, c, ler_configuracoes(ctx.banco), hoje));
    return nullptr;
  });

  // The thank-you after a renewal, for a payment id. It never touches `ultimo_aviso`.
  ops.registrar("enviar_agradecimento", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json p = exigir_pagamento(ctx, a.inteiro("id"));
    const Mensagem m = agradecimento_do_pagamento(ctx, p, cfg, hoje_de(ctx));
    if (parar_nos_marcadores(a, m)) return resposta_dos_marcadores(m);
    Json r = entregar(ctx, m);
    if (r["acao"] != "copiar") guardar_agradecimento(ctx, m);
    r["aviso"] = aviso_da_entrega(r, "Agradecimento copiado! Abra a conversa de " +
                                         texto_do_campo(p, "cliente_nome") + " no WhatsApp e cole com Ctrl+V.");
    return r;
  });

  // After the page copied the thank-you of a payment: it goes to the history.
  // The welcome: handed over like the thank-you, and kept in the client's history (it
  // never touches the day of the last reminder).
  ops.registrar("enviar_boas_vindas", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = exigir_cliente(ctx, a.inteiro("id"));
    const Mensagem m = boas_vindas_do_cliente(ctx, c, cfg, hoje_de(ctx));
    if (parar_nos_marcadores(a, m)) return resposta_dos_marcadores(m);
    return entregar_para_o_historico(ctx, m,
                                     "Boas-vindas copiadas! Abra a conversa de " + texto_do_campo(c, "nome") +
                                         " no WhatsApp e cole com Ctrl+V.");
  });
  ops.registrar("registrar_boas_vindas", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    guardar_aviso(ctx.banco, boas_vindas_do_cliente(ctx, exigir_cliente(ctx, a.inteiro("id")), cfg, hoje_de(ctx)).historico);
    return nullptr;
  });
  ops.registrar("modelo_boas_vindas", [](Contexto&, const Argumentos&) -> Json {
    return Json{{"padrao", texto_boas_vindas_padrao}};
  });

  ops.registrar("enviar_fim_do_teste", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = exigir_cliente(ctx, a.inteiro("id"));
    const Mensagem m = fim_do_teste_do_cliente(ctx, c, cfg, hoje_de(ctx));
    if (parar_nos_marcadores(a, m)) return resposta_dos_marcadores(m);
    return entregar_para_o_historico(ctx, m,
                                     "Mensagem copiada! Abra a conversa de " + texto_do_campo(c, "nome") +
                                         " no WhatsApp e cole com Ctrl+V.");
  });
  ops.registrar("registrar_fim_do_teste", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    guardar_aviso(ctx.banco, fim_do_teste_do_cliente(ctx, exigir_cliente(ctx, a.inteiro("id")), cfg, hoje_de(ctx)).historico);
    return nullptr;
  });
  // `com_testes`: some trial was ever given, so the template editor offers this one.
  ops.registrar("modelo_fim_do_teste", [](Contexto& ctx, const Argumentos&) -> Json {
    return Json{{"padrao", texto_fim_teste_padrao}, {"com_testes", algum_teste_dado(ctx.banco)}};
  });
  ops.registrar("modelo_dados_acesso", [](Contexto&, const Argumentos&) -> Json {
    return Json{{"padrao", texto_dados_acesso_padrao}};
  });
  // The editor's preview: Maria Souza, each field shown by its name, a secret one hidden.
  ops.registrar("previa_dados_acesso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string modelo = a.texto("modelo");
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const auto campos = campos_configurados(ctx.banco);
    std::vector<std::pair<std::string, std::string>> exemplo;
    for (const auto& c : campos) exemplo.emplace_back(c.nome, c.secreto ? "••••••" : "‹" + c.nome + "›");
    const std::string texto = montar_mensagem(modelo, DadosMensagem{"Maria Souza", somar_dias(hoje, 30), 35, "Mensal"},
                                              ler_empresa(ctx.banco), hoje, pix_na_linha(cfg));
    return preencher_campos(texto, campos, exemplo);
  });
  // {id} → the filled text, for the panel to show before it goes.
  ops.registrar("mensagem_dados_acesso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Mensagem m = dados_acesso_do_cliente(ctx, exigir_cliente(ctx, a.inteiro("id")), cfg, hoje_de(ctx));
    return Json{{"texto", m.texto},
                {"modo", m.modo},
                {"pode_avisar", pode_avisar(m.telefone, m.modo)},
                {"marcadores_desconhecidos", m.desconhecidos}};
  });
  ops.registrar("enviar_dados_acesso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = exigir_cliente(ctx, a.inteiro("id"));
    const Mensagem m = dados_acesso_do_cliente(ctx, c, cfg, hoje_de(ctx));
    if (parar_nos_marcadores(a, m)) return resposta_dos_marcadores(m);
    Json r = entregar(ctx, m);
    r["aviso"] = r["acao"] == "aberto" ? Json(nullptr)
                                       : Json("Dados de acesso copiados! Abra a conversa de " + texto_do_campo(c, "nome") +
                                              " no WhatsApp e cole com Ctrl+V.");
    return r;
  });

  ops.registrar("registrar_agradecimento", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    guardar_agradecimento(ctx, agradecimento_do_pagamento(ctx, exigir_pagamento(ctx, a.inteiro("id")), cfg, hoje_de(ctx)));
    return nullptr;
  });

  // {id, limite?} → the client's messages, newest first (50 by default), and how many there are.
  ops.registrar("historico_avisos", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    exigir_cliente(ctx, id);
    const auto limite = static_cast<long long>(limite_da_lista(a, kParteDaLista));
    return Json{{"avisos", avisos_do_cliente(ctx.banco, id, limite)}, {"quantidade", quantidade_de_avisos(ctx.banco, id)}};
  });
}

}  // namespace vencora
