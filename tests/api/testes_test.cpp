// Trial lines through the operations: every figure of a business stays as it was when trials
// are added; trials are listed under their own chip, counted on the dashboard and in the
// indicators, end with their own message, and turn into clients with a first payment.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

// A trial here is a client with teste_ate set, so both kinds are created through
// cadastrar_cliente. A call through chamar gives an operation's answer, one through erro the
// message of its refusal.
struct Testes : ::testing::Test, AmbienteOperacoes {  // today 2025-03-10
  long long plano() {
    return chamar("criar_plano", {{"nome", "Tela cheia"}, {"valor", 40}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}})["id"];
  }
  long long cliente(const std::string& nome, const std::string& vencimento, Json extra = Json::object()) {
    Json c{{"nome", nome}, {"valor", 40}, {"custo", 15}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
           {"vencimento", vencimento}, {"telefone", "(44) 99999-0000"}};
    // Merged last, so that a test's own keys replace the defaults: a valor of 0 in extra wins over
    // the 40, and keys the defaults lack, such as teste_ate or plano_id, are added.
    c.update(extra);
    return chamar("cadastrar_cliente", c)["id"];
  }
  long long teste(const std::string& nome, const std::string& ate, Json extra = Json::object()) {
    extra["teste_ate"] = ate;
    // The due date is the day the trial ends: "2025-03-12 18:00" gives "2025-03-12", its first ten
    // characters.
    return cliente(nome, ate.substr(0, 10), extra);
  }
  // What the screens that must never see a trial answer.
  Json figuras() {
    Json r;
    // The chip testes is not in this list: its rows change with each trial, so it could not be
    // compared before and after.
    for (const char* f : {"ativos", "atencao", "vencido", "hoje", "proximo", "em_dia", "todos"})
      r["lista"][f] = chamar("lista_clientes", {{"filtro", f}});
    r["painel"] = chamar("resumo_painel", {{"hora", 9}});
    r["cobrancas"] = chamar("listar_cobrancas");
    r["fila"] = chamar("fila_cobrancas");
    r["faturamento"] = chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}});
    r["indicadores"] = chamar("indicadores");
    r["planos"] = chamar("listar_planos");
    return r;
  }
};

}  // namespace

TEST_F(Testes, FigurasDeSempreNaoVeemOsTestes) {
  const long long p = plano();
  cliente("Ana Lima", "2025-03-05", {{"plano_id", p}});  // overdue
  cliente("Bruno Reis", "2025-03-10", {{"plano_id", p}});
  cliente("Carla Dias", "2025-03-20", {{"plano_id", p}, {"primeiro_pagamento", true}, {"forma", "pix"}});
  // Taken after the clients and before the trials. One client is overdue, one is due today and one
  // is due later with a payment made, so the chips and the month's revenue have something to
  // compare.
  const Json antes = figuras();
  EXPECT_FALSE(antes["lista"]["ativos"]["contagens"].contains("testes")) << "sem testes, sem o chip";
  EXPECT_FALSE(antes["painel"].contains("testes_do_mes"));
  EXPECT_FALSE(antes["indicadores"]["hoje"].contains("testes"));

  // Trials due today and overdue, running and ended, on the same plan.
  teste("Davi Teste", "2025-03-10 00:00", {{"plano_id", p}});
  teste("Eva Teste", "2025-03-12 18:00", {{"plano_id", p}});
  teste("Fábio Teste", "2025-03-08 10:00", {{"plano_id", p}});
  Json depois = figuras();
  // Each chip's answer carries the count of trials. It is checked and then erased, so that what is
  // left must equal the snapshot taken before.
  for (auto& [f, lista] : depois["lista"].items()) {
    EXPECT_EQ(lista["contagens"]["testes"], 3) << f;
    lista["contagens"].erase("testes");
  }
  EXPECT_EQ(depois["painel"]["testes_do_mes"], (Json{{"dados", 3}, {"convertidos", 0}}));
  depois["painel"].erase("testes_do_mes");
  EXPECT_EQ(depois["indicadores"]["hoje"]["testes"], 3);
  depois["indicadores"]["hoje"].erase("testes");
  // Compared screen by screen, so that a failure names the screen that let a trial in.
  for (auto& [tela, valor] : antes.items()) EXPECT_EQ(depois[tela], valor) << tela;
}

TEST_F(Testes, ChipTestesComEstadoEFimDeCadaUm) {
  cliente("Ana Lima", "2025-03-20");
  const Json form = chamar("formulario_cliente");
  // The time of day is not fixed here, so only the date is checked and the expected ends reuse its
  // tail: at "2025-03-10 09:30" the 24-hour choice must give "2025-03-11 09:30".
  const std::string agora = form["agora"];
  ASSERT_EQ(agora.substr(0, 10), "2025-03-10");
  ASSERT_EQ(form["duracoes_teste"].size(), 4u);
  EXPECT_EQ(form["duracoes_teste"][1]["rotulo"], "24 horas");
  EXPECT_EQ(form["duracoes_teste"][1]["ate"], "2025-03-11" + agora.substr(10));
  // This end is the first minute of today, already reached at any hour the form may answer.
  teste("Bia Curta", "2025-03-10 00:00");
  const long long longo = teste("Caio Longo", form["duracoes_teste"][3]["ate"]);
  const Json l = chamar("lista_clientes", {{"filtro", "testes"}, {"ordem", "nome_asc"}});
  EXPECT_EQ(l["quantidade"], 2);
  ASSERT_EQ(l["linhas"].size(), 2u);
  EXPECT_EQ(l["linhas"][0]["nome"], "Bia Curta");
  EXPECT_EQ(l["linhas"][0]["situacao_vencimento"]["estado"], "teste_acabou");
  EXPECT_EQ(l["linhas"][0]["situacao_vencimento"]["rotulo"], "Teste acabou em 10/03 às 00:00");
  EXPECT_EQ(l["linhas"][1]["situacao_vencimento"]["estado"], "teste");
  EXPECT_EQ(l["linhas"][1]["teste_ate"], "2025-03-17" + agora.substr(10));
  // The other chips count the clients only; a search narrows the trials too.
  EXPECT_EQ(l["contagens"]["todos"], 1);
  EXPECT_EQ(chamar("lista_clientes", {{"filtro", "testes"}, {"busca", "caio"}})["quantidade"], 1);
  // What acts on every row of a chip (select all, the list's export) takes the same trials.
  EXPECT_EQ(chamar("ids_da_lista", {{"filtro", "testes"}, {"ordem", "nome_asc"}})["ids"],
            Json::array({l["linhas"][0]["id"], longo}));
  EXPECT_EQ(chamar("buscar_cliente", {{"id", longo}})["teste_ate"], "2025-03-17" + agora.substr(10));
}

TEST_F(Testes, VirouClienteComPrimeiroPagamento) {
  // Priced at 0 while on trial, so the 40 found in the revenue below can only come from the
  // conversion.
  const long long id = teste("Davi Teste", "2025-03-09 20:00", {{"valor", 0}});
  // With one client in the database, the next id belongs to nobody. The other fields are filled in
  // as in the conversion that works below, which leaves the id as the reason for the refusal.
  EXPECT_EQ(erro("converter_teste", {{"id", id + 1}, {"nome", "X"}, {"valor", 40}, {"custo", 15}, {"ciclo_tipo", "mensal"},
                                     {"ciclo_qtd", 1}, {"vencimento", "2025-04-10"}}),
            "Cliente não encontrado. Ele pode ter sido excluído.");
  // A renewal also records a payment, but it would leave the trial unconverted, so it is refused
  // and the message points to the conversion.
  EXPECT_EQ(erro("registrar_renovacao", {{"cliente", id}, {"valor", 40}, {"custo", 15}, {"forma", "pix"},
                                         {"vencimentoNovo", "2025-04-10"}, {"data", "2025-03-10"}}),
            "Davi Teste está em teste: use “Virou cliente” para o primeiro pagamento.");
  const Json r = chamar("converter_teste", {{"id", id}, {"nome", "Davi Souza"}, {"valor", 40}, {"custo", 15},
                                            {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}, {"vencimento", "2025-04-10"},
                                            {"primeiro_pagamento", true}, {"forma", "pix"}});
  ASSERT_TRUE(r["pagamento"].is_number());
  const Json c = chamar("buscar_cliente", {{"id", id}});
  // Both fields must change: the end is cleared, which makes this an ordinary client, and the day
  // of the conversion is kept.
  EXPECT_TRUE(c["teste_ate"].is_null());
  EXPECT_EQ(c["teste_convertido"], "2025-03-10");
  EXPECT_EQ(c["nome"], "Davi Souza");
  EXPECT_EQ(c["vencimento"], "2025-04-10");
  // Now a client of the list and of the month's revenue; still counted as a trial given.
  const Json l = chamar("lista_clientes", {{"filtro", "todos"}});
  EXPECT_EQ(l["quantidade"], 1);
  EXPECT_FALSE(l["contagens"].contains("testes"));
  EXPECT_EQ(chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}})["totais"]["receita"], 40);
  // The converted trial stays among those given, so the answer is one converted out of one.
  EXPECT_EQ(chamar("resumo_painel", {{"hora", 9}})["testes_do_mes"], (Json{{"dados", 1}, {"convertidos", 1}}));
  // The id that converted a moment ago is now refused, since its trial end is gone: a trial
  // converts once.
  EXPECT_EQ(erro("converter_teste", {{"id", id}, {"nome", "Davi"}, {"valor", 40}, {"custo", 15}, {"ciclo_tipo", "mensal"},
                                     {"ciclo_qtd", 1}, {"vencimento", "2025-04-10"}}),
            "Este cliente não é um teste.");
}

TEST_F(Testes, RecusasDoFormulario) {
  const Json base{{"nome", "Eva"}, {"valor", 40}, {"custo", 15}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
                  {"vencimento", "2025-03-11"}};
  Json ruim = base;
  ruim["teste_ate"] = "2025-03-11";
  EXPECT_EQ(erro("cadastrar_cliente", ruim), "O fim do teste \"2025-03-11\" não é uma data e hora válida (AAAA-MM-DD HH:MM).");
  Json pago = base;
  pago["teste_ate"] = "2025-03-11 10:00";
  pago["primeiro_pagamento"] = true;
  pago["forma"] = "pix";
  EXPECT_EQ(erro("cadastrar_cliente", pago), "Um teste não tem pagamento: ele vira cliente com o primeiro pagamento.");
  EXPECT_EQ(chamar("lista_clientes", {{"filtro", "testes"}})["quantidade"], 0) << "nada foi gravado";
  // An edit moves a trial's end, keeps it when left out, and never makes a client a trial.
  const long long id = teste("Eva", "2025-03-11 10:00");
  Json editado = base;
  // base has no teste_ate, so the first update shows that a missing key leaves the end alone; the
  // second one sends a new end.
  editado["id"] = id;
  editado["situacao"] = "ativo";
  chamar("atualizar_cliente", editado);
  EXPECT_EQ(chamar("buscar_cliente", {{"id", id}})["teste_ate"], "2025-03-11 10:00");
  editado["teste_ate"] = "2025-03-12 10:00";
  chamar("atualizar_cliente", editado);
  EXPECT_EQ(chamar("buscar_cliente", {{"id", id}})["teste_ate"], "2025-03-12 10:00");
  const long long c = cliente("Fábio", "2025-03-20");
  // Still carries the teste_ate set above, now with the id of a plain client. That leftover key is
  // what brings the refusal.
  editado["id"] = c;
  EXPECT_EQ(erro("atualizar_cliente", editado), "Um cliente não volta a ser teste.");
}

TEST_F(Testes, MensagemDeFimDoTesteVaiAoWhatsAppEAoHistorico) {
  const long long id = teste("Gil Andrade", "2025-03-10 00:00");
  Json r = chamar("enviar_fim_do_teste", {{"id", id}});
  EXPECT_EQ(r["acao"], "aberto");
  const std::string texto = r["texto"];
  EXPECT_EQ(texto.rfind("Olá, Gil! O seu teste terminou. Gostou?", 0), 0u) << texto;
  Json h = chamar("historico_avisos", {{"id", id}})["avisos"];
  // In this mode the sending itself writes the history, with the very text it answered.
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0]["tipo"], "fim_teste");
  EXPECT_EQ(h[0]["texto"], texto);
  chamar("gravar_configuracao", {{"chave", "msg_fim_teste"}, {"valor", "Oi {primeiro_nome}, e aí?"}});
  // In copiar mode the sending only returns the text, and the history grows when
  // registrar_fim_do_teste is called. Hence still one entry before that call, and the new text at
  // index 0 after it.
  chamar("gravar_configuracao", {{"chave", "whatsapp_modo"}, {"valor", "copiar"}});
  r = chamar("enviar_fim_do_teste", {{"id", id}});
  EXPECT_EQ(r["texto"], "Oi Gil, e aí?");
  EXPECT_EQ(chamar("historico_avisos", {{"id", id}})["quantidade"], 1) << "a página copia, depois registra";
  chamar("registrar_fim_do_teste", {{"id", id}});
  EXPECT_EQ(chamar("historico_avisos", {{"id", id}})["avisos"][0]["texto"], "Oi Gil, e aí?");
  const long long c = cliente("Hugo", "2025-03-20");
  EXPECT_EQ(erro("enviar_fim_do_teste", {{"id", c}}), "Este cliente não é um teste.");
  // The template in use was replaced above, yet padrao still gives the built-in one, with its
  // placeholder unfilled.
  EXPECT_EQ(chamar("modelo_fim_do_teste")["padrao"].get<std::string>().rfind("Olá, {primeiro_nome}!", 0), 0u);
}
