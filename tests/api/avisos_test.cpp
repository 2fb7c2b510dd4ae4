// The history of the messages handed over, the reminder schedule in the billing queue,
// and their settings, as the bridge calls them, with today fixed at 2025-03-10.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ambiente_operacoes.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

using namespace vencora;

namespace {

// A fixture whose tests reach the code by two routes: `chamar` runs a bridge operation with its
// checks, while `gravar_configuracao(banco, ...)` and plain SQL write to the database directly.
// The second route sets up a state quickly; the first is what is being tested.
struct Avisos : ::testing::Test, AmbienteOperacoes {
  // Inserts the row with SQL, so a due date already in the past needs no history behind it. Every
  // customer is active, pays 35, costs 10 and renews monthly; `dia_base` stays 10 whatever the due
  // date. The returned id is what the operations take.
  long long cliente(const std::string& nome, const std::string& vencimento) {
    return *banco
                .executar(
                    "INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base, "
                    "situacao) VALUES ($1, '(44) 99999-0000', 35, 10, 'mensal', 1, $2, 10, 'ativo')",
                    Json::array({nome, vencimento}))
                .ultimo_id;
  }
  // `extra` is taken by value so the id can be added to it; callers pass only what differs, such
  // as `{"limite", 1}`.
  Json historico(long long id, Json extra = Json::object()) {
    extra["id"] = id;
    return chamar("historico_avisos", extra);
  }
  // Kind, step and due date of each message, newest first.
  std::vector<std::string> resumo(long long id) {
    std::vector<std::string> r;
    // The answer needs a name: looping directly over `historico(id)["avisos"]` would leave the
    // loop reading from a temporary already destroyed. A null step or due date becomes "-", but
    // the mode is read as a string with no null check, so an empty mode shows up as a trailing
    // space.
    const Json h = historico(id);
    for (const auto& a : h["avisos"])
      r.push_back(a["data"].get<std::string>() + " " + a["tipo"].get<std::string>() + " " +
                  (a["etapa"].is_null() ? "-" : a["etapa"].get<std::string>()) + " " +
                  (a["vencimento"].is_null() ? "-" : a["vencimento"].get<std::string>()) + " " +
                  a["modo"].get<std::string>());
    return r;
  }
  // Moves the day for the calls that follow; rows already written keep their dates, which is how a
  // test builds a history over several days.
  void hoje(const std::string& data) { plataforma.fixar_hoje(data); }
};

}  // namespace

TEST_F(Avisos, CadaMensagemEntregueFicaNoHistorico) {
  // Due two days after the fixed date, so the first reminder is of kind "antes" and the one sent
  // on the 12th is of kind "hoje".
  const long long ana = cliente("Ana Lima", "2025-03-12");
  chamar("enviar_aviso", {{"id", ana}});  // web: opened, recorded by the core
  hoje("2025-03-12");
  gravar_configuracao(banco, "whatsapp_modo", "copiar");
  const Json copia = chamar("enviar_aviso", {{"id", ana}});
  // The test platform has no clipboard: the page copies, and only then is it recorded.
  ASSERT_EQ(copia["acao"], "copiar");
  // Still 1: in copy mode `enviar_aviso` only hands the text back, and the row appears when
  // `registrar_aviso` confirms the copy.
  EXPECT_EQ(historico(ana)["quantidade"], 1);
  chamar("registrar_aviso", {{"id", ana}});
  const Json pagamento = chamar("registrar_renovacao", {{"cliente", ana},
                                                        {"valor", 35},
                                                        {"custo", 10},
                                                        {"forma", "pix"},
                                                        {"vencimentoNovo", "2025-04-12"},
                                                        {"data", "2025-03-12"}});
  // The renewal answers with the payment's id, and both thank-you operations take that id, not the
  // customer's.
  const long long id_pagamento = pagamento.get<long long>();
  chamar("enviar_agradecimento", {{"id", id_pagamento}});
  // The thank-you follows the same two steps in copy mode, so the count has not moved from the two
  // reminders yet.
  EXPECT_EQ(historico(ana)["quantidade"], 2);
  chamar("registrar_agradecimento", {{"id", id_pagamento}});

  // Each row keeps the due date it was about: the reminders say 2025-03-12, while the thank-you,
  // written after the renewal, says 2025-04-12. The step is "-" throughout because the schedule is
  // off.
  EXPECT_EQ(resumo(ana), (std::vector<std::string>{"2025-03-12 agradecimento - 2025-04-12 copiar",
                                                   "2025-03-12 hoje - 2025-03-12 copiar",
                                                   "2025-03-10 antes - 2025-03-12 web"}));
  // The limit cuts the list but not the count: one row comes back while `quantidade` still says 3.
  const Json ultimo = historico(ana, {{"limite", 1}});
  ASSERT_EQ(ultimo["avisos"].size(), 1u);
  EXPECT_EQ(ultimo["quantidade"], 3);
  const std::string texto = ultimo["avisos"][0]["texto"];
  EXPECT_EQ(texto.rfind("Olá, Ana Lima! Recebemos seu pagamento de R$\u00a035,00.", 0), 0u) << texto;
  // Only the length is checked, eight characters as in HH:MM:SS, since the value depends on when
  // the test runs.
  EXPECT_EQ(ultimo["avisos"][0]["hora"].get<std::string>().size(), 8u);
  // Newest first, so index 2 is the oldest row, the reminder of 2025-03-10. Its text keeps the "em
  // 2 dias" of that day although the clock now stands at the 12th.
  const Json lembrete = historico(ana)["avisos"][2];
  EXPECT_EQ(lembrete["texto"].get<std::string>().rfind("Olá, Ana Lima! Passando para lembrar que sua mensalidade vence "
                                                         "em 2 dias (12/03/2025).",
                                                         0),
            0u)
      << lembrete["texto"];
  // `ultimo_aviso` keeps being written: the reminders, not the thank-you.
  EXPECT_EQ(chamar("buscar_cliente", {{"id", ana}})["ultimo_aviso"], "2025-03-12");
}

TEST_F(Avisos, HistoricoRecusasEExclusao) {
  const long long ana = cliente("Ana", "2025-03-08");
  const long long bia = cliente("Bia", "2025-03-08");
  // A customer with no messages gets an empty array and a zero, never a null, so the page can loop
  // without a check.
  EXPECT_EQ(historico(ana), (Json{{"avisos", Json::array()}, {"quantidade", 0}}));
  EXPECT_EQ(erro("historico_avisos", {{"id", ana}, {"limite", 0}}), "O limite de linhas da lista deve ser pelo menos 1.");
  // An unknown customer is refused rather than answered with an empty list; only the refusal
  // matters here, not its wording.
  EXPECT_NE(erro("historico_avisos", {{"id", 999}}), "(sem erro)");
  EXPECT_NE(erro("registrar_agradecimento", {{"id", 999}}), "(sem erro)");
  chamar("enviar_aviso", {{"id", ana}});
  chamar("enviar_aviso", {{"id", bia}});
  chamar("excluir_cliente", {{"id", ana}});
  // Counted in the table itself, because the operation refuses a customer who no longer exists.
  // One row left means Ana's message went with her and Bia's stayed.
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM avisos")["n"], 1);
  EXPECT_EQ(historico(bia)["quantidade"], 1);
}

TEST_F(Avisos, ReguaNaFilaENoHistorico) {
  const long long ana = cliente("Ana", "2025-03-09");   // D+1
  const long long bia = cliente("Bia", "2025-03-06");   // D+4, the D+3 step missed
  const long long caio = cliente("Caio", "2025-03-14"); // D-4: nothing yet
  auto fila = [&] { return chamar("fila_cobrancas")["fila"]; };
  // The order is by due date, oldest first: Bia (06), Ana (09), Caio (14).
  EXPECT_EQ(fila(), Json::array({bia, ana, caio}));  // off: everyone in the window
  EXPECT_TRUE(chamar("listar_cobrancas")["a_avisar"][0]["etapa"].is_null());

  chamar("gravar_configuracao", {{"chave", "regua_ativa"}, {"valor", "1"}});
  // Caio is four days before his due date and the earliest step is D-3, so turning the schedule on
  // takes him out.
  EXPECT_EQ(fila(), Json::array({bia, ana}));
  const Json lista = chamar("listar_cobrancas");
  // Four days late falls between D+3 and D+7. The latest step already reached is the one that
  // counts, so a missed morning delays a reminder instead of losing it.
  EXPECT_EQ(lista["a_avisar"][0]["etapa"], "D+3");
  EXPECT_EQ(lista["a_avisar"][1]["etapa"], "D+1");
  EXPECT_EQ(lista["qtd_a_avisar"], 2);
  chamar("enviar_aviso", {{"id", bia}});
  // The step is stored with the message; that is what later tells the queue that D+3 has been
  // dealt with.
  EXPECT_EQ(resumo(bia), (std::vector<std::string>{"2025-03-10 vencido D+3 2025-03-06 web"}));
  EXPECT_EQ(chamar("listar_cobrancas")["avisados_hoje"][0]["etapa"], "D+3");
  // The next mornings: Bia waits for D+7; Ana, never reminded, stays; Caio's D-3 comes.
  hoje("2025-03-11");
  // On the 11th Bia is at D+5 with D+3 already sent, Ana is at D+2 with D+1 still unsent, and Caio
  // reaches D-3.
  EXPECT_EQ(fila(), Json::array({ana, caio}));
  hoje("2025-03-13");
  // On the 13th Bia reaches D+7, Ana is at D+4 and still unreminded, and Caio, at D-1, has not had
  // his D-3. All three are due, again ordered by due date.
  EXPECT_EQ(fila(), Json::array({bia, ana, caio}));
}

TEST_F(Avisos, ConfiguracoesDaReguaValidadas) {
  // Returns what was stored, not what was sent, so that a rewritten value shows. The lambda's
  // return type drops the reference, so the caller gets a copy that outlives the temporary
  // settings object.
  auto gravar = [&](const std::string& chave, const std::string& valor) {
    chamar("gravar_configuracao", {{"chave", chave}, {"valor", valor}});
    return ler_configuracoes(banco)[chave];
  };
  // The list is normalised as it is saved: sorted, the repeated 3 kept once, and the spaces
  // removed.
  EXPECT_EQ(gravar("regua_etapas", "[7, -3, 0, 1, 3, 3]"), "[-3,0,1,3,7]");
  // Zero is a valid value, the one that means no repetition, so it must not be taken for a missing
  // setting.
  EXPECT_EQ(gravar("regua_repetir_dias", "0"), "0");
  EXPECT_EQ(gravar("regua_ativa", "1"), "1");
  const std::string etapas =
      "As etapas da régua devem ser uma lista de dias inteiros de -30 a 60 em relação ao vencimento, como "
      "[-3,0,1,3,7].";
  const std::string repetir = "A repetição da régua deve ser um número inteiro de dias de 0 a 60 (0 = não repetir).";
  struct Caso {
    std::string chave, valor, erro;
  };
  // The numbers sit just outside the accepted ranges: -31 against a minimum of -30, and -1 and 61
  // against 0 to 60. The others have the wrong form: an empty list, a fraction, a step's label
  // instead of a list, and words.
  const std::vector<Caso> casos = {
      {"regua_etapas", "[]", etapas},         {"regua_etapas", "[-31]", etapas},
      {"regua_etapas", "[1.5]", etapas},      {"regua_etapas", "D+3", etapas},
      {"regua_repetir_dias", "-1", repetir},  {"regua_repetir_dias", "61", repetir},
      {"regua_repetir_dias", "sete", repetir},
      {"regua_ativa", "sim", "Valor inválido para a configuração regua_ativa: use 1 ou 0."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(erro("gravar_configuracao", {{"chave", c.chave}, {"valor", c.valor}}), c.erro) << c.valor;
  }
  // Nothing refused was stored.
  const Json cfg = ler_configuracoes(banco);
  // These are the values saved at the top of the test, which shows that a refusal neither
  // overwrites a setting nor puts a default back.
  EXPECT_EQ(cfg["regua_etapas"], "[-3,0,1,3,7]");
  EXPECT_EQ(cfg["regua_repetir_dias"], "0");
  EXPECT_EQ(cfg["regua_ativa"], "1");
}

TEST_F(Avisos, PromessaDePagamento) {
  const long long ana = cliente("Ana", "2025-03-05");
  const long long bia = cliente("Bia", "2025-03-06");
  auto fila = [&] { return chamar("fila_cobrancas")["fila"]; };
  // The window is today plus 60 days: 21 days to the end of March, 30 in April and 9 in May give
  // 09/05. The two refusals below miss it by one day on each side.
  const std::string fora = "A data prometida deve ser de hoje (10/03/2025) até 09/05/2025.";
  EXPECT_EQ(erro("registrar_promessa", {{"id", ana}, {"data", "2025-03-09"}}), fora);
  EXPECT_EQ(erro("registrar_promessa", {{"id", ana}, {"data", "2025-05-10"}}), fora);
  EXPECT_EQ(erro("registrar_promessa", {{"id", ana}, {"data", "12/03/2025"}}),
            "A data prometida não é uma data válida: \"12/03/2025\". Use o formato AAAA-MM-DD.");
  // Leaving `data` out is an error, while an explicit null is accepted further down and withdraws
  // the promise. The two must stay distinct.
  EXPECT_EQ(erro("registrar_promessa", {{"id", ana}}), "Falta o argumento \"data\".");
  EXPECT_EQ(erro("registrar_promessa", {{"id", 999}, {"data", "2025-03-12"}}),
            "Cliente não encontrado. Ele pode ter sido excluído.");
  // None of the refusals above may leave a partial promise behind.
  EXPECT_TRUE(chamar("buscar_cliente", {{"id", ana}})["promessa_pagamento"].is_null());

  chamar("registrar_promessa", {{"id", ana}, {"data", "2025-03-12"}});
  const Json c = chamar("buscar_cliente", {{"id", ana}});
  EXPECT_EQ(c["promessa_pagamento"], "2025-03-12");
  EXPECT_EQ(c["rotulo_promessa"], "Promessa para 12/03");
  // The label's key is absent, not null, for a customer with no promise, so readers have to test
  // with `contains`.
  EXPECT_FALSE(chamar("buscar_cliente", {{"id", bia}}).contains("rotulo_promessa"));
  // Out of "A avisar" until the day passes, with or without the schedule.
  EXPECT_EQ(fila(), Json::array({bia}));
  const Json lista = chamar("lista_clientes");
  EXPECT_EQ(lista["linhas"][0]["rotulo_promessa"], "Promessa para 12/03");
  EXPECT_FALSE(lista["linhas"][1].contains("rotulo_promessa"));
  hoje("2025-03-12");
  // The promised day itself still counts as waiting; the customer has until its end to pay.
  EXPECT_EQ(fila(), Json::array({bia}));
  hoje("2025-03-13");
  // The day after, the promise is broken and Ana returns, ahead of Bia because her due date is one
  // day older.
  EXPECT_EQ(fila(), Json::array({ana, bia}));
  EXPECT_EQ(chamar("buscar_cliente", {{"id", ana}})["rotulo_promessa"], "Promessa não cumprida");
  chamar("gravar_configuracao", {{"chave", "regua_ativa"}, {"valor", "1"}});
  chamar("enviar_aviso", {{"id", bia}});  // Bia, D+7 today
  // Bia leaves because her D+7 is now recorded. Ana stays: she is at D+8, and neither D+7 nor her
  // broken promise has been followed by a reminder.
  EXPECT_EQ(fila(), Json::array({ana}));
  chamar("enviar_aviso", {{"id", ana}});
  hoje("2025-03-14");
  // Both had their D+7 reminder on the 13th and no newer step has come. A broken promise therefore
  // does not bring a customer back every day once a reminder has gone out after it.
  EXPECT_EQ(fila(), Json::array());

  // Taking it back, and a renewal, clear it; the history keeps both promises.
  chamar("registrar_promessa", {{"id", ana}, {"data", "2025-03-20"}});
  chamar("registrar_renovacao", {{"cliente", ana},
                                 {"valor", 35},
                                 {"custo", 10},
                                 {"forma", "pix"},
                                 {"vencimentoNovo", "2025-04-05"},
                                 {"data", "2025-03-14"}});
  // The promise for the 20th was still open when the renewal came in, so it was the renewal that
  // cleared it, not the passing of the date.
  EXPECT_TRUE(chamar("buscar_cliente", {{"id", ana}})["promessa_pagamento"].is_null());
  chamar("registrar_promessa", {{"id", bia}, {"data", "2025-03-15"}});
  // `nullptr` becomes a JSON null, the way to withdraw a promise.
  chamar("registrar_promessa", {{"id", bia}, {"data", nullptr}});
  EXPECT_TRUE(chamar("buscar_cliente", {{"id", bia}})["promessa_pagamento"].is_null());
  // Both entries were written on the same day, so this also checks that newest first holds within
  // one date: the withdrawal comes before the promise it undoes.
  const Json h = historico(bia)["avisos"];
  EXPECT_EQ(h[0]["tipo"], "promessa");
  EXPECT_EQ(h[0]["texto"], "Promessa retirada.");
  EXPECT_EQ(h[1]["texto"], "Prometeu pagar em 15/03/2025.");
  // Promises have no step and an empty mode, hence the trailing space. They keep the due date in
  // force when they were made, 2025-03-05, even after the renewal. The renewal clears the second
  // promise without adding a "Promessa retirada." row.
  EXPECT_EQ(resumo(ana), (std::vector<std::string>{"2025-03-14 promessa - 2025-03-05 ",
                                                   "2025-03-13 vencido D+7 2025-03-05 web",
                                                   "2025-03-10 promessa - 2025-03-05 "}));
}

TEST_F(Avisos, MultaEJurosNasLinhasMensagemPixERenovacao) {
  // The Pix code is built from the company's own data, so this has to be saved before
  // `pix_cliente` is called.
  salvar_empresa(banco, {{"nome", "Loja"}, {"pix", "(44) 99999-0000"}, {"cidade", "Maringá"}});
  const long long ana = cliente("Ana", "2025-02-08");  // 30 days late
  const long long bia = cliente("Bia", "2025-03-12");
  // Off: nothing changes.
  Json c = chamar("buscar_cliente", {{"id", ana}});
  EXPECT_FALSE(c.contains("valor_atualizado"));
  EXPECT_DOUBLE_EQ(chamar("pix_cliente", {{"id", ana}})["valor"].get<double>(), 35);
  EXPECT_FALSE(chamar("pix_cliente", {{"id", ana}}).contains("texto"));
  // With fees off the marker is left standing in the text instead of being replaced by the plain
  // amount.
  EXPECT_EQ(chamar("montar_mensagem", {{"modelo", "{valor_atualizado}"}, {"dados", {{"valor", 35}}}}),
            "{valor_atualizado}");

  chamar("gravar_configuracao", {{"chave", "multa_percentual"}, {"valor", "2"}});
  chamar("gravar_configuracao", {{"chave", "juros_mensal_percentual"}, {"valor", "1"}});
  c = chamar("buscar_cliente", {{"id", ana}});
  // The fine is 2% of 35, which is 0.70, and the interest 1% a month for 30 days, which is 0.35.
  // Together they make 36.05.
  EXPECT_DOUBLE_EQ(c["valor_atualizado"].get<double>(), 35.7 + 0.35);
  EXPECT_DOUBLE_EQ(c["multa"].get<double>(), 0.7);
  EXPECT_DOUBLE_EQ(c["juros"].get<double>(), 0.35);
  EXPECT_EQ(c["rotulo_valor_atualizado"], "R$\u00a035,00 + R$\u00a01,05 de multa e juros");
  // With fees on, a customer who is not late still has no such key, so its presence marks an
  // amount that has really changed.
  EXPECT_FALSE(chamar("buscar_cliente", {{"id", bia}}).contains("valor_atualizado"));
  // The queue and the customer's panel must show the same amount as the customer's own record, or
  // the user would quote two different debts.
  EXPECT_EQ(chamar("listar_cobrancas")["a_avisar"][0]["valor_atualizado"], c["valor_atualizado"]);
  EXPECT_EQ(chamar("painel_cliente", {{"id", ana}})["cliente"]["valor_atualizado"], c["valor_atualizado"]);

  const Json pix = chamar("pix_cliente", {{"id", ana}});
  EXPECT_DOUBLE_EQ(pix["valor"].get<double>(), 36.05);
  // In a Pix code the amount is field 54, written with its length: 54, then 05, then 36.05.
  EXPECT_NE(pix["codigo"].get<std::string>().find("540536.05"), std::string::npos);
  EXPECT_EQ(pix["texto"], "Valor atualizado com multa e juros: R$\u00a035,00 + R$\u00a01,05 de multa e juros.");
  // A renewal is proposed at the amount owed today, so late Ana gets 36.05 and Bia, who is on
  // time, keeps 35.
  EXPECT_DOUBLE_EQ(chamar("proposta_renovacao", {{"id", ana}})["valor"].get<double>(), 36.05);
  EXPECT_DOUBLE_EQ(chamar("proposta_renovacao", {{"id", bia}})["valor"].get<double>(), 35);

  // A reminder never states one amount and carries a code for another: {valor} alone
  // gets a code for the fee; with {valor_atualizado} the code is for the updated amount.
  chamar("gravar_configuracao", {{"chave", "pix_copia_e_cola"}, {"valor", "1"}});
  // The first element spells out the pair type so that the bare braces after it can convert to it.
  // The last template states no amount at all, and its code is for the updated one.
  for (const auto& [modelo, valor_do_codigo] :
       {std::pair<std::string, std::string>{"Valor: {valor}{pix_linha}", "540535.00"},
        {"Valor atualizado: {valor_atualizado}{pix_linha}", "540536.05"},
        {"{pix_copia_e_cola}", "540536.05"}}) {
    gravar_configuracao(banco, "msg_vencido", modelo);
    const std::string texto = chamar("mensagem_aviso", {{"id", ana}})["texto"];
    EXPECT_NE(texto.find(valor_do_codigo), std::string::npos) << modelo << "\n" << texto;
  }
  // Turned off again so that the exact texts compared below carry no code.
  chamar("gravar_configuracao", {{"chave", "pix_copia_e_cola"}, {"valor", "0"}});
  gravar_configuracao(banco, "msg_vencido", "Valor: {valor} + {multa} + {juros} = {valor_atualizado}");
  EXPECT_EQ(chamar("mensagem_aviso", {{"id", ana}})["texto"], "Valor: R$\u00a035,00 + R$\u00a00,70 + R$\u00a00,35 = R$\u00a036,05");
  gravar_configuracao(banco, "msg_antes", "{valor_atualizado} {multa}");
  // Bia is not late, yet with fees on the markers are filled: the updated amount equals the plain
  // one and the fine is zero. One template therefore serves every customer.
  EXPECT_EQ(chamar("mensagem_aviso", {{"id", bia}})["texto"], "R$\u00a035,00 R$\u00a00,00");
  // From 24 January to 10 March is 45 days: 7 + 28 + 10. The fine is 2.00 and the interest 1% ×
  // 45/30 = 1.50, so 100 becomes 103.50.
  EXPECT_EQ(chamar("montar_mensagem", {{"modelo", "{valor_atualizado}"},
                                       {"dados", {{"valor", 100}, {"vencimento", "2025-01-24"}}}}),
            "R$\u00a0103,50");

  // Refusals keep what was stored.
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "multa_percentual"}, {"valor", "2.5"}}),
            "A multa por atraso deve ser de 0 a 2% (o limite da lei para o consumidor).");
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "juros_mensal_percentual"}, {"valor", "1.1"}}),
            "Os juros de mora devem ser de 0 a 1% ao mês.");
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "tolerancia_dias"}, {"valor", "31"}}),
            "Os dias de tolerância devem ser um número inteiro de 0 a 30.");
  EXPECT_EQ(ler_configuracoes(banco)["multa_percentual"], "2");
  // Ana is exactly 30 days late and pays no fee, so the last day of the tolerance is still inside
  // it.
  chamar("gravar_configuracao", {{"chave", "tolerancia_dias"}, {"valor", "30"}});
  EXPECT_FALSE(chamar("buscar_cliente", {{"id", ana}}).contains("valor_atualizado"));
}

TEST_F(Avisos, CartoesDoPainel) {
  // Ana is 30 days late, Bia one day, and Caio is due in ten days, which keeps him out of every
  // figure below.
  const long long ana = cliente("Ana", "2025-02-08");
  const long long bia = cliente("Bia", "2025-03-09");
  cliente("Caio", "2025-03-20");
  const Json desligado = chamar("resumo_painel", {{"hora", 9}});
  // The cards' keys are left out altogether, not sent as zeros, while there is nothing for them to
  // show.
  for (const char* k : {"avisos_hoje", "promessas", "valor_vencido_com_encargos"}) EXPECT_FALSE(desligado.contains(k)) << k;

  chamar("gravar_configuracao", {{"chave", "regua_ativa"}, {"valor", "1"}});
  chamar("gravar_configuracao", {{"chave", "multa_percentual"}, {"valor", "2"}});
  chamar("enviar_aviso", {{"id", bia}});
  chamar("registrar_promessa", {{"id", ana}, {"data", "2025-03-10"}});
  Json p = chamar("resumo_painel", {{"hora", 9}});
  // `devidos` still counts Bia after her reminder has gone out, so the card can read as one sent
  // of one due.
  EXPECT_EQ(p["avisos_hoje"], (Json{{"enviados", 1}, {"devidos", 1}}));  // Ana has promised: not due
  EXPECT_EQ(p["promessas"], (Json{{"hoje", 1}, {"nao_cumpridas", 0}}));
  EXPECT_DOUBLE_EQ(p["valor_vencido"].get<double>(), 70);
  // Two overdue customers at 35 make 70. A 2% fine adds 0.70 for each, and no interest has been
  // set, so the total is 71.40.
  EXPECT_DOUBLE_EQ(p["valor_vencido_com_encargos"].get<double>(), 71.4);
  hoje("2025-03-11");
  p = chamar("resumo_painel", {{"hora", 9}});
  // A promise for the 10th counts under `hoje` on that day and moves to `nao_cumpridas` on the
  // next.
  EXPECT_EQ(p["promessas"], (Json{{"hoje", 0}, {"nao_cumpridas", 1}}));
  EXPECT_EQ(p["avisos_hoje"], (Json{{"enviados", 0}, {"devidos", 1}}));  // Ana's broken promise; Bia waits for D+3
}

// The queue's selection is worked out once for the kept rows, the day and the settings it
// reads: a call again works nothing out, and after each kind of change the answer is the
// one a fresh core gives.
TEST_F(Avisos, FilaGuardadaAteAsLinhasOuOsAjustesMudarem) {
  // The due dates lie 2 days back and 2, 9 and 46 days ahead, so widening the window or moving the
  // day changes who is listed. Widening it to 10 days, for example, reaches Caio at 9.
  const long long ana = cliente("Ana Lima", "2025-03-08");
  cliente("Bia Reis", "2025-03-12");
  cliente("Caio Dias", "2025-03-19");
  cliente("Duda Mota", "2025-04-25");
  const auto selecoes = [&] { return ctx.vistas->clientes.selecoes(); };
  // Swaps in empty views, runs the operation and puts the kept ones back. The answer is computed
  // from nothing, and the kept counter does not move, so calling this does not disturb what is
  // being measured.
  const auto de_um_novo = [&](const std::string& op) {
    const std::shared_ptr<Vistas> guardadas = ctx.vistas;
    ctx.vistas = novas_vistas();
    const Json r = chamar(op);
    ctx.vistas = guardadas;
    return r;
  };
  const Json primeira = chamar("listar_cobrancas");
  EXPECT_EQ(chamar("listar_cobrancas"), primeira);
  EXPECT_EQ(chamar("fila_cobrancas"), de_um_novo("fila_cobrancas"));
  // Two calls to `listar_cobrancas` and one to `fila_cobrancas` shared a single selection; the
  // fresh core did its own work on a counter of its own.
  EXPECT_EQ(selecoes(), 1);
  // The changes pile up, so their order matters: the steps are changed only after the schedule is
  // on, and the new day comes last, on top of everything else.
  const std::vector<std::pair<std::string, std::function<void()>>> mudancas = {
      {"aviso registrado", [&] { chamar("registrar_aviso", {{"id", ana}}); }},
      {"janela de alerta", [&] { gravar_configuracao(banco, "dias_alerta", "10"); }},
      {"régua ligada", [&] { gravar_configuracao(banco, "regua_ativa", "1"); }},
      {"etapas da régua", [&] { gravar_configuracao(banco, "regua_etapas", "[-9, 0]"); }},
      {"modo copiar", [&] { gravar_configuracao(banco, "whatsapp_modo", "copiar"); }},
      {"outro dia", [&] { hoje("2025-03-20"); }},
  };
  for (const auto& [nome, mudar] : mudancas) {
    // Read before the change. The `velha` call that follows is answered from the kept selection,
    // so the one extra selection expected below belongs to the two calls made after `mudar`.
    const int antes = selecoes();
    const Json velha = chamar("listar_cobrancas");
    mudar();
    const Json r = chamar("listar_cobrancas");
    EXPECT_EQ(r, de_um_novo("listar_cobrancas")) << nome;
    EXPECT_EQ(chamar("fila_cobrancas"), de_um_novo("fila_cobrancas")) << nome;
    EXPECT_EQ(selecoes(), antes + 1) << nome;
    // Those two changes must trigger a new selection like the others, but the test does not
    // require the rows themselves to differ.
    if (nome != "modo copiar" && nome != "etapas da régua") EXPECT_NE(r, velha) << nome;
  }
}

// A template with a marker nothing fills is not handed over until the page says the user
// saw it: the answer names the markers, nothing opens and nothing is recorded.
TEST_F(Avisos, MarcadorDesconhecidoSoVaiQuandoOUsuarioConfirma) {
  const long long ana = cliente("Ana Lima", "2025-03-12");
  gravar_configuracao(banco, "msg_antes", "Oi {nome_do_cliente}, vence {quando}. {valor_atualizado} {nome_do_cliente}");
  // The platform logs every request made to it, so an unchanged size further down proves that
  // nothing was opened.
  const size_t abertos = plataforma.registro().size();

  const Json fila = chamar("mensagem_aviso", {{"id", ana}});
  // With fees off {valor_atualizado} fills nothing either.
  EXPECT_EQ(fila["marcadores_desconhecidos"], Json::array({"{nome_do_cliente}", "{valor_atualizado}"}));
  const Json parada = chamar("enviar_aviso", {{"id", ana}});
  EXPECT_EQ(parada["acao"], "marcadores");
  EXPECT_EQ(parada["marcadores"], fila["marcadores_desconhecidos"]);
  EXPECT_EQ(parada["modelo"], "antes");  // the editor opens on it
  EXPECT_EQ(plataforma.registro().size(), abertos);
  EXPECT_EQ(historico(ana)["quantidade"], 0);
  // A stopped reminder leaves no trace in the customer's row either, so the queue does not take it
  // as sent.
  EXPECT_TRUE(chamar("buscar_cliente", {{"id", ana}})["ultimo_aviso"].is_null());

  // `enviar_assim` is the user's confirmation. The text goes out with the unknown marker still in
  // it, while the known ones are filled as usual.
  const Json enviado = chamar("enviar_aviso", {{"id", ana}, {"enviar_assim", true}});
  EXPECT_EQ(enviado["acao"], "aberto");
  EXPECT_NE(enviado["texto"].get<std::string>().find("Oi {nome_do_cliente}, vence em 2 dias."), std::string::npos);
  EXPECT_EQ(historico(ana)["quantidade"], 1);

  // Fees on fill {valor_atualizado}; the unknown one still stops the thank-you and the welcome.
  gravar_configuracao(banco, "multa_percentual", "2");
  EXPECT_EQ(chamar("mensagem_aviso", {{"id", ana}})["marcadores_desconhecidos"], Json::array({"{nome_do_cliente}"}));
  gravar_configuracao(banco, "msg_antes", "Oi {nome}, vence {quando}.");
  // With nothing unknown the key is still there, holding an empty array.
  EXPECT_EQ(chamar("mensagem_aviso", {{"id", ana}})["marcadores_desconhecidos"], Json::array());
  EXPECT_EQ(chamar("enviar_aviso", {{"id", ana}})["acao"], "aberto");

  gravar_configuracao(banco, "msg_agradecimento", "Obrigado, {primeiro_nome}! {obrigado_extra}");
  const Json pagamento = chamar("registrar_renovacao", {{"cliente", ana},
                                                        {"valor", 35},
                                                        {"custo", 10},
                                                        {"forma", "pix"},
                                                        {"vencimentoNovo", "2025-04-12"},
                                                        {"data", "2025-03-10"}});
  // The same stop applies to the thank-you, and `modelo` names its own template, so the editor
  // opens on the right one.
  const Json agradecimento = chamar("enviar_agradecimento", {{"id", pagamento}});
  EXPECT_EQ(agradecimento["acao"], "marcadores");
  EXPECT_EQ(agradecimento["marcadores"], Json::array({"{obrigado_extra}"}));
  EXPECT_EQ(agradecimento["modelo"], "agradecimento");
  gravar_configuracao(banco, "msg_boas_vindas", "Bem-vinda, {nome}! {}{plano_novo}");
  // Empty braces are not treated as a marker: only `{plano_novo}` is reported, and `{nome}` is
  // filled.
  EXPECT_EQ(chamar("enviar_boas_vindas", {{"id", ana}})["marcadores"], Json::array({"{plano_novo}"}));
  // The stopped thank-you and the stopped welcome added nothing to the count.
  EXPECT_EQ(historico(ana)["quantidade"], 2);  // the two reminders only
  EXPECT_EQ(chamar("enviar_boas_vindas", {{"id", ana}, {"enviar_assim", true}})["acao"], "aberto");
}
