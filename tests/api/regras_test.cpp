// The billing-rule operations of the bridge, on a real database and a scripted platform.
#include <gtest/gtest.h>

#include "api/operacoes.h"
#include "api/regras_comum.h"
#include "ambiente_operacoes.h"
#include "api/plataforma.h"
#include "rules/whatsapp.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// Fixture for operations called by name. The tests count on the platform's day being 2025-03-10
// until one moves it with fixar_hoje, so due dates such as 2025-03-13 are meant as "in 3 days".
class Operacoes_ : public ::testing::Test, public AmbienteOperacoes {
 public:
  Banco& b() { return banco; }
  // Settings are stored as text, numbers and flags included: "3" for days, "0" for off. A change
  // counts from the next operation, so tests switch modes halfway through.
  void configurar(const std::string& chave, const std::string& valor) { gravar_configuracao(b(), chave, valor); }
  // The addresses the opener was given, in order.
  std::vector<std::string> abertos() const {
    // Filters the platform's whole record on each call. Addresses pile up during a test, so after
    // the first one tests look at back().
    std::vector<std::string> r;
    for (const auto& e : plataforma.registro())
      if (e["tipo"] == "abrir_endereco") r.push_back(e["detalhe"]);
    return r;
  }
  // The last text handed to the clipboard.
  std::string copiado() const {
    // Runs to the end without stopping so that the latest copy wins, and stays empty if nothing
    // was copied.
    std::string r;
    for (const auto& e : plataforma.registro())
      if (e["tipo"] == "copiar_texto") r = e["detalhe"];
    return r;
  }
};

}  // namespace

// With an alert of 3 days and today on the 10th, the 13th is just inside the window and the 14th
// just outside. The paused client is past due, yet shows "Pausado" and not an overdue label.
TEST_F(Operacoes_, ClientesVemComASituacaoDeHoje) {
  configurar("dias_alerta", "3");
  const long long a = novo_cliente("Ana", "2025-03-13");
  const long long b_ = novo_cliente("Bia", "2025-03-14", {{"telefone", "9999-0000"}});
  const long long c = novo_cliente("Caio", "2025-03-01", {{"situacao", "pausado"}});

  const Json lista = chamar("listar_clientes");
  ASSERT_EQ(lista.size(), 3u);
  for (const auto& linha : lista) {
    EXPECT_TRUE(linha.contains("plano"));
    EXPECT_TRUE(linha.contains("fornecedor"));
  }
  const Json ana = chamar("buscar_cliente", {{"id", a}});
  EXPECT_EQ(ana["situacao_vencimento"], (Json{{"estado", "proximo"}, {"dias", 3}, {"rotulo", "Vence em 3 dias"}}));
  EXPECT_EQ(ana["pode_avisar"], true);
  EXPECT_EQ(ana["tipo_aviso"], "antes");
  const Json bia = chamar("buscar_cliente", {{"id", b_}});
  EXPECT_EQ(bia["situacao_vencimento"]["estado"], "em_dia");
  EXPECT_EQ(bia["pode_avisar"], false);
  EXPECT_EQ(chamar("buscar_cliente", {{"id", c}})["situacao_vencimento"]["rotulo"], "Pausado");
  // Looking up an unknown id answers null, unlike the operations that change a client, which
  // refuse it with an error.
  EXPECT_TRUE(chamar("buscar_cliente", {{"id", 999}}).is_null());

  configurar("whatsapp_modo", "copiar");
  // Copying a message needs no number, so the incomplete phone that blocked Bia before no longer
  // matters.
  EXPECT_EQ(chamar("buscar_cliente", {{"id", b_}})["pode_avisar"], true);
}

// Takes the settings and the day as arguments, so it runs without a database or a platform. With
// an alert of 0 days, a due date tomorrow still counts as "Em dia".
TEST(ClienteComSituacao, AcrescentaOQueATelaMostra) {
  const Json cfg{{"dias_alerta", "0"}, {"whatsapp_modo", "app"}};
  const Json c = cliente_com_situacao(
      Json{{"id", 1}, {"situacao", "ativo"}, {"vencimento", "2025-03-11"}, {"telefone", "(44) 3999-0000"}}, cfg,
      "2025-03-10");
  EXPECT_EQ(c["id"], 1);
  // The key is left out when the number is fine, rather than set to null, and a landline with
  // eight digits counts as fine.
  EXPECT_FALSE(c.contains("telefone_problema"));
  EXPECT_EQ(c["situacao_vencimento"]["rotulo"], "Em dia · 1 dia");
  EXPECT_EQ(c["pode_avisar"], true);
  EXPECT_EQ(c["tipo_aviso"], "antes");
  EXPECT_TRUE(cliente_com_situacao(nullptr, cfg, "2025-03-10").is_null());
  // A number that cannot exist is kept, said why, and never handed to WhatsApp.
  const Json impossivel = cliente_com_situacao(
      Json{{"id", 2}, {"situacao", "ativo"}, {"vencimento", "2025-03-11"}, {"telefone", "(49) 9585-2589"}}, cfg,
      "2025-03-10");
  EXPECT_EQ(impossivel["pode_avisar"], false);
  EXPECT_EQ(impossivel["telefone_problema"], "Celular sem o 9 da frente: os celulares têm 9 dígitos depois do DDD.");
}

// Starts from arguments that would be accepted and spoils one at a time, so each message can only
// come from the field that was changed.
TEST_F(Operacoes_, RenovacaoRecusaEntradasRuinsSemGravar) {
  const long long c = novo_cliente("Ana", "2025-03-10");
  const Json boa{{"cliente", c},  {"data", "2025-03-10"},        {"valor", 35}, {"custo", 10},
                 {"forma", "pix"}, {"vencimentoNovo", "2025-04-10"}, {"observacao", ""}};
  // One refusal: the fields to replace in the good arguments, and the exact message the user
  // should see.
  struct Caso {
    Json mudanca;
    std::string erro;
  };
  const Caso casos[] = {
      {{{"vencimentoNovo", ""}}, "Informe o novo vencimento."},
      {{{"vencimentoNovo", "10/04/2025"}},
       "O novo vencimento não é uma data válida: \"10/04/2025\". Use o formato AAAA-MM-DD."},
      {{{"vencimentoNovo", "2025-02-30"}},
       "O novo vencimento não é uma data válida: \"2025-02-30\". Use o formato AAAA-MM-DD."},
      {{{"data", ""}}, "Informe a data do pagamento."},
      {{{"data", "ontem"}}, "A data do pagamento não é uma data válida: \"ontem\". Use o formato AAAA-MM-DD."},
      {{{"valor", "35,00"}}, "O argumento \"valor\" deve ser um número."},
      {{{"cliente", "Ana"}}, "O argumento \"cliente\" deve ser um número inteiro."},
      {{{"forma", ""}}, "Escolha a forma de pagamento."},
      {{{"forma", "cheque"}}, "Forma de pagamento desconhecida: \"cheque\"."},
      {{{"cliente", 999}}, "Cliente não encontrado. Ele pode ter sido excluído."},
  };
  for (const auto& caso : casos) {
    Json args = boa;
    // Works on a fresh copy for each case, so a bad value does not leak into the next.
    args.update(caso.mudanca);
    EXPECT_EQ(erro("registrar_renovacao", args), caso.erro) << caso.mudanca.dump();
  }
  // An argument that is missing and one that is empty get different messages: the first is a
  // mistake in the call, the second a field the user left blank.
  Json sem_vencimento = boa;
  sem_vencimento.erase("vencimentoNovo");
  EXPECT_EQ(erro("registrar_renovacao", sem_vencimento), "Falta o argumento \"vencimentoNovo\".");
  // After all the refusals there is no payment and the due date has not moved, so validation must
  // finish before the first write.
  EXPECT_TRUE(pagamentos().empty());
  EXPECT_EQ(cliente(c)["vencimento"], "2025-03-10");

  // A good one: amounts rounded, the note trimmed.
  Json args = boa;
  // The binary value of 1.005 lies just under it, so rounding 1.005 × 100 directly would give
  // 1.00. The expected 1.01 needs a rounding that allows for this.
  args.update({{"valor", 10.005}, {"custo", 1.005}, {"observacao", "  Pix do filho  "}});
  const Json id = chamar("registrar_renovacao", args);
  ASSERT_TRUE(id.is_number_integer());
  const Json pg = chamar("buscar_pagamento", {{"id", id}});
  EXPECT_EQ(pg["valor"], 10.01);
  EXPECT_EQ(pg["custo"], 1.01);
  EXPECT_EQ(pg["observacao"], "Pix do filho");
  EXPECT_EQ(chamar("listar_pagamentos_do_cliente", {{"id", c}}).size(), 1u);

  // The answer is null because no receipt was saved for this payment. The second call finds the
  // payment already undone and answers the same, so repeating it does no harm.
  EXPECT_TRUE(chamar("desfazer_renovacao", {{"id", id}}).is_null());
  EXPECT_TRUE(chamar("desfazer_renovacao", {{"id", id}}).is_null());
  EXPECT_EQ(cliente(c)["vencimento"], "2025-03-10");
}

// Checks the values the renewal and reactivation dialogs open with, on days chosen so that the
// possible starting dates give different results.
TEST_F(Operacoes_, PropostasDosDialogos) {
  plataforma.fixar_hoje("2025-03-25");
  configurar("renovar_base", "hoje");
  configurar("forma_padrao", "dinheiro");
  configurar("agradecer_ao_renovar", "0");
  const long long c = novo_cliente("Ana", "2025-03-10", {{"telefone", ""}, {"valor", 49.9}});
  const Json p = chamar("proposta_renovacao", {{"id", c}});
  EXPECT_EQ(p["hoje"], "2025-03-25");
  EXPECT_EQ(p["base"], "hoje");
  // Both dates are sent whatever the setting: a month from the due date of the 10th, or a month
  // from today, the 25th. The base field only says which one is preferred.
  EXPECT_EQ(p["propostas"], (Json{{"vencimento", "2025-04-10"}, {"hoje", "2025-04-25"}}));
  EXPECT_EQ(p["dias_atraso"], 15);
  EXPECT_EQ(p["valor"], 49.9);
  EXPECT_EQ(p["forma"], "dinheiro");
  EXPECT_EQ(p["agradecer"], false);
  EXPECT_EQ(p["pode_avisar"], false);
  EXPECT_EQ(p["modo"], "web");
  EXPECT_EQ(p["cliente"]["situacao_vencimento"]["estado"], "vencido");

  // Paused on the 1st with the due date on the 13th, this client had 12 days left. Twelve days
  // after 2025-04-20 is 2025-05-02, the date proposed below.
  const long long pausado =
      novo_cliente("Bia", "2025-03-13", {{"situacao", "pausado"}, {"pausado_em", "2025-03-01"}});
  plataforma.fixar_hoje("2025-04-20");
  const Json r = chamar("proposta_reativacao", {{"id", pausado}});
  EXPECT_EQ(r["vencimento"], "2025-05-02");
  EXPECT_EQ(r["texto"],
            "Pausado desde 01/03/2025. O vencimento sugerido devolve os dias que faltavam quando a pausa começou.");

  EXPECT_EQ(erro("reativar_cliente", {{"id", pausado}, {"vencimento", ""}}), "Informe o próximo vencimento.");
  chamar("reativar_cliente", {{"id", pausado}, {"vencimento", "2025-05-02"}});
  EXPECT_EQ(cliente(pausado)["situacao"], "ativo");
  // The base day follows the date given at reactivation, here the 2nd, and no longer the 13th of
  // the old due date.
  EXPECT_EQ(cliente(pausado)["dia_base"], 2);
  EXPECT_EQ(erro("pausar_cliente", {{"id", 999}}), "Cliente não encontrado. Ele pode ter sido excluído.");
  chamar("pausar_cliente", {{"id", pausado}});
  // The pause is dated by the platform's day, not by a value from the caller.
  EXPECT_EQ(cliente(pausado)["pausado_em"], "2025-04-20");
  EXPECT_EQ(erro("proposta_renovacao", {{"id", 999}}), "Cliente não encontrado. Ele pode ter sido excluído.");
}

// Follows a reminder through the link modes and checks that the address opened, the answer and the
// recorded day agree.
TEST_F(Operacoes_, AvisoAbreOLinkEDepoisRegistraODia) {
  salvar_empresa(b(), {{"nome", "Loja"}, {"pix", "chave@pix"}});
  const long long c = novo_cliente("Maria Souza", "2025-03-13");
  const Json r = chamar("enviar_aviso", {{"id", c}});
  EXPECT_EQ(r["acao"], "aberto");
  ASSERT_EQ(abertos().size(), 1u);
  EXPECT_EQ(abertos()[0], r["link"]);
  // The number is reduced to digits with 55 in front, and the text is percent-encoded as UTF-8, so
  // "á" becomes %C3%A1. Only the start is compared, and the wording is checked below on the plain
  // text.
  EXPECT_EQ(abertos()[0].rfind("https://web.whatsapp.com/send?phone=5544999990000&text=Ol%C3%A1%2C%20Maria", 0),
            0u);
  EXPECT_NE(r["texto"].get<std::string>().find("vence em 3 dias (13/03/2025)"), std::string::npos);
  EXPECT_NE(r["texto"].get<std::string>().find("Chave Pix: chave@pix"), std::string::npos);
  EXPECT_TRUE(r["aviso"].is_null());
  // The day is recorded once the link has been opened, and it is the platform's today.
  EXPECT_EQ(cliente(c)["ultimo_aviso"], "2025-03-10");

  configurar("whatsapp_modo", "app");
  EXPECT_TRUE(chamar("enviar_aviso", {{"id", c}})["aviso"].is_null());
  EXPECT_EQ(abertos().back().rfind("whatsapp://send?phone=5544999990000&text=", 0), 0u);

  // No application for the link: WhatsApp Web, and a word for the user.
  plataforma.fixar_aplicativo_whatsapp(false);
  const Json web = chamar("enviar_aviso", {{"id", c}});
  EXPECT_EQ(abertos().back().rfind("https://web.whatsapp.com/send?phone=5544999990000&text=", 0), 0u);
  // The answer must carry the address that was really opened, not the application link that could
  // not be used.
  EXPECT_EQ(web["link"], abertos().back());
  EXPECT_EQ(web["aviso"],
            "O aplicativo WhatsApp não foi encontrado neste computador: a conversa foi aberta no WhatsApp Web, no "
            "navegador.");
  // The web mode chosen by the user needs no word.
  configurar("whatsapp_modo", "web");
  // The application is still missing here, so the notice depends on the chosen mode and not just
  // on whether the application is there.
  EXPECT_TRUE(chamar("enviar_aviso", {{"id", c}})["aviso"].is_null());
}

// Covers a refusal before opening and a failure while opening. In both the day stays empty,
// because a recorded day would make the client look already reminded.
TEST_F(Operacoes_, AvisoQueFalhaNaoRegistraODia) {
  const long long sem_fone = novo_cliente("Rui", "2025-03-13", {{"telefone", "9999-0000"}});
  EXPECT_EQ(erro("enviar_aviso", {{"id", sem_fone}}),
            "Rui não tem um telefone completo (DDD + número). Edite o cadastro.");
  EXPECT_TRUE(abertos().empty());
  EXPECT_TRUE(cliente(sem_fone)["ultimo_aviso"].is_null());

  const long long c = novo_cliente("Ana", "2025-03-13");
  plataforma.fixar_falha_do_abridor(true);
  EXPECT_EQ(erro("enviar_aviso", {{"id", c}}), "Não foi possível abrir o endereço.");
  // This holds only if the address is opened first and the day recorded after it.
  EXPECT_TRUE(cliente(c)["ultimo_aviso"].is_null());
}

TEST_F(Operacoes_, AvisoCopiado) {
  configurar("whatsapp_modo", "copiar");
  // The client was due on the 8th, two days before today, so the overdue template is the one used.
  configurar("msg_vencido", "{nome}: {quando}");
  const long long c = novo_cliente("Rui", "2025-03-08", {{"telefone", ""}});

  // In a browser the page copies, and only then asks for the day to be recorded.
  Json r = chamar("enviar_aviso", {{"id", c}});
  // "copiar" tells the page to do the copying, while "copiado", further down, says it is already
  // done. The caller has to tell them apart, as only the first needs the registrar_aviso call.
  EXPECT_EQ(r["acao"], "copiar");
  EXPECT_EQ(r["texto"], "Rui: há 2 dias");
  EXPECT_EQ(r["aviso"], "Rui: Mensagem copiada! Abra a conversa do cliente no WhatsApp e cole com Ctrl+V.");
  EXPECT_TRUE(cliente(c)["ultimo_aviso"].is_null());
  chamar("registrar_aviso", {{"id", c}});
  EXPECT_EQ(cliente(c)["ultimo_aviso"], "2025-03-10");

  // In the window the core copies and records at once.
  b().executar("UPDATE clientes SET ultimo_aviso = NULL");
  // The day was cleared just before, so finding it again below proves that this path recorded it
  // by itself.
  plataforma.fixar_area_de_transferencia(true);
  r = chamar("enviar_aviso", {{"id", c}});
  EXPECT_EQ(r["acao"], "copiado");
  EXPECT_EQ(copiado(), "Rui: há 2 dias");
  EXPECT_EQ(cliente(c)["ultimo_aviso"], "2025-03-10");
  EXPECT_TRUE(abertos().empty());
}

TEST_F(Operacoes_, Agradecimento) {
  salvar_empresa(b(), {{"nome", "Loja"}});
  // The cycle is 30 days, so a renewal from 2025-03-10 leads to 2025-04-09 and not to the 10th, as
  // a monthly one would.
  const long long c = novo_cliente("Ana", "2025-03-10", {{"ciclo_tipo", "dias"}, {"ciclo_qtd", 30}});
  const Json id = chamar("registrar_renovacao", {{"cliente", c},
                                                 {"data", "2025-03-10"},
                                                 {"valor", 35},
                                                 {"custo", 10},
                                                 {"forma", "pix"},
                                                 {"vencimentoNovo", "2025-04-09"},
                                                 {"observacao", ""}});
  const Json r = chamar("enviar_agradecimento", {{"id", id}});
  // The amount keeps a no-break space after "R$" so it cannot be split across lines, and the
  // message uses CRLF line breaks. Both have to match exactly.
  EXPECT_EQ(r["texto"],
            "Olá, Ana! Recebemos seu pagamento de R$\u00A035,00. Muito obrigado!\r\n\r\nPlano: Mensalidade\r\n"
            "Próximo vencimento: 09/04/2025\r\n\r\nLoja");
  EXPECT_EQ(r["acao"], "aberto");
  EXPECT_TRUE(cliente(c)["ultimo_aviso"].is_null());  // a thank-you is not a reminder

  b().executar("UPDATE clientes SET telefone = '' WHERE id = $1", Json::array({c}));
  // The phone is read from the client as it is now, so removing it after the payment blocks the
  // message.
  EXPECT_EQ(erro("enviar_agradecimento", {{"id", id}}), kTelefoneIncompleto);
  configurar("whatsapp_modo", "copiar");
  EXPECT_EQ(chamar("enviar_agradecimento", {{"id", id}})["aviso"],
            "Agradecimento copiado! Abra a conversa de Ana no WhatsApp e cole com Ctrl+V.");
  EXPECT_EQ(erro("enviar_agradecimento", {{"id", 999}}), "Pagamento não encontrado. Ele pode ter sido excluído.");
}

TEST_F(Operacoes_, PreviaEMontagem) {
  // Negative days mean overdue, so -5 reads "há 5 dias". With no business saved, the name falls
  // back to "Seu negócio" and the Pix line disappears.
  const Json previa = chamar("previa_mensagem", {{"modelo", "{nome} {quando} {empresa}{pix_linha}"}, {"dias", -5}});
  EXPECT_EQ(previa, "Maria Souza há 5 dias Seu negócio");
  // Client and business both come from the arguments, so nothing has to be stored first. The first
  // name is cut from "Ana Lima" and 12.5 is written with two decimals.
  EXPECT_EQ(chamar("montar_mensagem", {{"modelo", "{primeiro_nome} {valor} {pix}"},
                                       {"dados", {{"nome", "Ana Lima"}, {"vencimento", "2025-03-10"}, {"valor", 12.5}}},
                                       {"empresa", {{"pix", "K"}}}}),
            "Ana R$\u00A012,50 K");
  EXPECT_EQ(erro("montar_mensagem", {{"modelo", "x"}, {"dados", "Ana"}}), "O argumento \"dados\" deve ser um objeto.");
}
