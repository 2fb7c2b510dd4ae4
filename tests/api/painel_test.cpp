/*
 * Exercises the dashboard summary, the list of clients to remind and the queue built from it
 * through the operations that answer them. Clients are inserted by SQL and payments by SQL or by a
 * renewal, then counts, sums and row order are compared. The vistas in ctx keep rows and summaries
 * between calls, so several tests write after a first read and expect the next answer to follow.
 * Counters on them tell how often the month was read or the summary worked out. The current day
 * comes from plataforma, and moving it shifts the month, the overdue days and the alert window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ambiente_operacoes.h"
#include "nomes_das_linhas.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

using namespace vencora;

namespace {

// The dashboard and the billing queue as the bridge calls them, on a real
// database file, with today fixed at 2025-03-10.
struct PainelCobrancas : ::testing::Test, AmbienteOperacoes {
  // The operation requires the hour, which decides the greeting, so tests that do not care about
  // it get 9.
  Json painel(long long hora = 9) { return chamar("resumo_painel", {{"hora", hora}}); }

  // The cost is 10 and dia_base is 10 whatever due date is given. The defaults make an active
  // client with a phone and a fee of 35, the unit behind most sums below.
  long long cliente(const std::string& nome, const std::string& vencimento, const std::string& situacao = "ativo",
                    const std::string& telefone = "(44) 99999-0000", double valor = 35) {
    return *banco
                .executar(
                    "INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base, "
                    "situacao) VALUES ($1, $2, $3, 10, 'mensal', 1, $4, 10, $5)",
                    Json::array({nome, telefone, valor, vencimento, situacao}))
                .ultimo_id;
  }
  // The new due date is the same whatever the payment's date, so calls may differ in date and
  // amounts alone.
  void renovar(long long id, const std::string& data, double valor, double custo) {
    chamar("registrar_renovacao", {{"cliente", id},
                                   {"valor", valor},
                                   {"custo", custo},
                                   {"forma", "pix"},
                                   {"vencimentoNovo", "2025-04-10"},
                                   {"data", data}});
  }
};

}  // namespace

TEST_F(PainelCobrancas, RecebidoDoMesPelaDataDoPagamento) {
  const long long ana = cliente("Ana", "2025-03-05");
  const long long bia = cliente("Bia", "2025-03-05");
  renovar(ana, "2025-02-28", 100, 40);  // recorded today, paid last month
  renovar(ana, "2025-03-01", 35, 10);
  renovar(bia, "2025-03-31", 50, 20);
  renovar(bia, "2025-04-01", 70, 0);
  // A deleted client's payment keeps counting.
  const long long caio = cliente("Caio", "2025-03-05");
  renovar(caio, "2025-03-09", 20.5, 5.25);
  chamar("excluir_cliente", {{"id", caio}});

  const Json r = painel();
  // March takes the payments of the 1st, the 31st and the deleted client's: 35 + 50 + 20.5 = 105.5
  // received, and 10 + 20 + 5.25 = 35.25 in costs. February 28 and April 1 fall just outside. The
  // 31st is after today and still counts, since the whole calendar month is summed.
  EXPECT_EQ(r["qtd"], 3);
  EXPECT_DOUBLE_EQ(r["recebido"].get<double>(), 105.5);
  EXPECT_DOUBLE_EQ(r["custo"].get<double>(), 35.25);
  EXPECT_DOUBLE_EQ(r["lucro"].get<double>(), 70.25);

  // Only the day moves, and the totals follow it to February, where the payment of the 28th is the
  // only one.
  plataforma.fixar_hoje("2025-02-15");
  const Json fevereiro = painel();
  EXPECT_EQ(fevereiro["mes"], "fevereiro");
  EXPECT_EQ(fevereiro["qtd"], 1);
  EXPECT_EQ(fevereiro["recebido"], 100.0);
}

// The month's totals come from the report's kept rows: the month is read once, our writes
// reach it row by row, and the sums are the engine's sum of whole centavos, exact, whatever
// order the payments were written in.
TEST_F(PainelCobrancas, TotaisDoMesDasLinhasGuardadasIguaisAosDoBanco) {
  const long long ana = cliente("Ana", "2025-03-05");
  std::mt19937 sorteio(3);
  for (int i = 0; i < 300; ++i) {
    char data[16];
    // Months run from 2 to 4 and days from 1 to 28, which is valid in February too, so rows fall
    // before, inside and after March.
    std::snprintf(data, sizeof data, "2025-%02u-%02u", static_cast<unsigned>(2 + sorteio() % 3),
                  static_cast<unsigned>(1 + sorteio() % 28));
    // Inserted past the renewal operation, with amounts of whole centavos: up to 999.99 for the
    // value and 299.99 for the cost.
    banco.executar(
        "INSERT INTO pagamentos (cliente_id, cliente_nome, data, valor, custo, vencimento_anterior, vencimento_novo) "
        "VALUES ($1, 'Ana', $2, $3, $4, '', '')",
        Json::array({ana, data, (sorteio() % 100000) / 100.0, (sorteio() % 30000) / 100.0}));
  }
  const auto do_banco = [&] {
    // Each amount is rounded to an integer of centavos before summing, so the order of the rows
    // cannot change the result. Dates are compared as text: "2025-03-01" sorts after its own
    // prefix "2025-03", which lets the first day in.
    return banco.consultar_um(
        "SELECT SUM(CAST(ROUND(valor * 100) AS INTEGER)) / 100.0 AS recebido, "
        "SUM(CAST(ROUND(custo * 100) AS INTEGER)) / 100.0 AS custo, COUNT(*) AS qtd FROM pagamentos "
        "WHERE data >= '2025-03' AND data < '2025-04'");
  };
  const auto confere = [&](const char* quando) {
    const Json r = painel(), b = do_banco();
    // Plain equality rather than EXPECT_DOUBLE_EQ: the kept sum must match to the last bit.
    EXPECT_EQ(r["recebido"].get<double>(), b["recebido"].get<double>()) << quando;
    EXPECT_EQ(r["custo"].get<double>(), b["custo"].get<double>()) << quando;
    EXPECT_EQ(r["qtd"], b["qtd"]) << quando;
  };
  confere("lido");
  renovar(ana, "2025-03-10", 35.1, 10.3);
  confere("após uma renovação");
  banco.executar("UPDATE pagamentos SET data = '2025-02-01' WHERE id IN (SELECT id FROM pagamentos "
                 "WHERE data >= '2025-03' ORDER BY id LIMIT 3)");
  // The highest ids go first, so the renewal recorded just above is one of the two deleted.
  banco.executar("DELETE FROM pagamentos WHERE id IN (SELECT id FROM pagamentos WHERE data >= '2025-03' "
                 "ORDER BY id DESC LIMIT 2)");
  confere("após pagamentos movidos e apagados");
  // Three answers and several writes later, the month has still been read only once.
  EXPECT_EQ(ctx.vistas->faturamento.leituras(), 1);
}

TEST_F(PainelCobrancas, SemPagamentosNoMesOsTotaisSaoZero) {
  const Json r = painel();
  EXPECT_EQ(r["qtd"], 0);
  // With no payments the sums are 0, not null.
  EXPECT_EQ(r["recebido"], 0);
  EXPECT_EQ(r["custo"], 0);
  EXPECT_EQ(r["lucro"], 0);
  EXPECT_EQ(r["mes"], "março");
  EXPECT_EQ(r["dias_alerta"], 5);
  EXPECT_TRUE(r["vencidos"].empty());
}

TEST_F(PainelCobrancas, ListasDoPainelComOQueAsLinhasMostram) {
  cliente("Vencida", "2025-03-01");
  cliente("Pausada", "2025-03-01", "pausado");
  cliente("Cancelada", "2025-03-10", "cancelado");
  cliente("Sem telefone", "2025-03-10", "ativo", "");
  cliente("Depois", "2025-03-20");
  // A window of 0 days narrows the upcoming list to those due today.
  chamar("gravar_configuracao", {{"chave", "dias_alerta"}, {"valor", "0"}});

  const Json r = painel(18);
  EXPECT_EQ(r["saudacao"], "Boa noite");
  EXPECT_EQ(r["dias_alerta"], 0);
  // The paused client has the same due date but is neither listed as overdue nor included in the
  // overdue value. The cancelled one, due today, is missing from the upcoming list too.
  EXPECT_EQ(nomes_das_linhas(r["vencidos"]), std::vector<std::string>{"Vencida"});
  EXPECT_EQ(nomes_das_linhas(r["proximos"]), std::vector<std::string>{"Sem telefone"});
  EXPECT_EQ(r["vencidos"][0]["situacao_vencimento"]["rotulo"], "Vencido há 9 dias");
  EXPECT_EQ(r["vencidos"][0]["pode_avisar"], true);
  EXPECT_EQ(r["proximos"][0]["pode_avisar"], false);
  EXPECT_EQ(r["ativos"], 3);
  EXPECT_EQ(r["pausados"], 1);
  EXPECT_EQ(r["valor_vencido"], 35);
  EXPECT_EQ(r["a_receber_mes"], 70);

  chamar("gravar_configuracao", {{"chave", "whatsapp_modo"}, {"valor", "copiar"}});
  // Copying the message needs no number, so the client without a phone can now be reminded.
  EXPECT_EQ(painel()["proximos"][0]["pode_avisar"], true);
}

TEST_F(PainelCobrancas, HoraDaSaudacaoObrigatoria) {
  EXPECT_EQ(erro("resumo_painel", Json::object()), "Falta o argumento \"hora\".");
  // 24 and -1 lie just outside the accepted range on either side.
  EXPECT_EQ(erro("resumo_painel", {{"hora", 24}}), "Hora inválida: 24. Use de 0 a 23.");
  EXPECT_EQ(erro("resumo_painel", {{"hora", -1}}), "Hora inválida: -1. Use de 0 a 23.");
  EXPECT_EQ(painel(0)["saudacao"], "Bom dia");
  EXPECT_EQ(painel(12)["saudacao"], "Boa tarde");
}

TEST_F(PainelCobrancas, CobrancasSeparadasPeloAvisoDeHoje) {
  const long long ana = cliente("Ana", "2025-03-01");
  const long long bia = cliente("Bia", "2025-03-10", "ativo", "", 20);
  // With the default 5 days the window reaches 2025-03-15, so Caio is inside it and Davi, due on
  // the 16th, is one day out.
  const long long caio = cliente("Caio", "2025-03-14");
  cliente("Davi", "2025-03-16");                // past the window
  cliente("Eva", "2025-02-01", "pausado");      // paused, overdue
  cliente("Fábio", "2025-03-10", "cancelado");  // cancelled, due today

  Json r = chamar("listar_cobrancas");
  EXPECT_EQ(r["dias_alerta"], 5);
  EXPECT_EQ(r["copiar"], false);
  EXPECT_EQ(nomes_das_linhas(r["a_avisar"]), (std::vector<std::string>{"Ana", "Bia", "Caio"}));
  EXPECT_TRUE(r["avisados_hoje"].empty());
  EXPECT_EQ(r["a_avisar"][0]["rotulo_aviso"], "Cobrança de atraso");
  EXPECT_EQ(r["a_avisar"][1]["rotulo_aviso"], "Vence hoje");
  EXPECT_EQ(r["a_avisar"][2]["rotulo_aviso"], "Lembrete");
  EXPECT_EQ(r["a_avisar"][1]["pode_avisar"], false);
  // 35 + 20 + 35. Bia counts in the value although she has no phone, while the queue below leaves
  // her out and holds 2.
  EXPECT_EQ(r["valor_a_avisar"], 90);
  EXPECT_EQ(r["sem_telefone"], 1);
  EXPECT_EQ(r["qtd_fila"], 2);
  EXPECT_EQ(chamar("fila_cobrancas")["fila"], Json::array({ana, caio}));
  // The one left out of the queue, and why.
  EXPECT_EQ(chamar("fila_cobrancas")["fora"], (Json::array({{{"id", bia}, {"nome", "Bia"}, {"motivo", "sem telefone"}}})));
  EXPECT_EQ(r["qtd_a_avisar"], 3);
  EXPECT_EQ(r["qtd_avisados_hoje"], 0);

  // Reminded today: only under "Avisados hoje", and out of a new queue.
  chamar("enviar_aviso", {{"id", ana}});
  // The reminder moves Ana from one list to the other with her 35, and Caio alone remains for the
  // queue.
  r = chamar("listar_cobrancas");
  EXPECT_EQ(nomes_das_linhas(r["a_avisar"]), (std::vector<std::string>{"Bia", "Caio"}));
  EXPECT_EQ(nomes_das_linhas(r["avisados_hoje"]), std::vector<std::string>{"Ana"});
  EXPECT_EQ(r["valor_avisados"], 35);
  EXPECT_EQ(r["qtd_fila"], 1);

  // The next day yesterday's reminder no longer counts, and the window has moved.
  plataforma.fixar_hoje("2025-03-11");
  r = chamar("listar_cobrancas");
  // Ana is back because only a reminder sent on the current day sets a client apart. The window
  // now ends on the 16th and takes Davi in.
  EXPECT_EQ(nomes_das_linhas(r["a_avisar"]), (std::vector<std::string>{"Ana", "Bia", "Caio", "Davi"}));
  EXPECT_TRUE(r["avisados_hoje"].empty());

  // Copy mode needs no phone.
  chamar("gravar_configuracao", {{"chave", "whatsapp_modo"}, {"valor", "copiar"}});
  r = chamar("listar_cobrancas");
  EXPECT_EQ(r["copiar"], true);
  EXPECT_EQ(r["sem_telefone"], 0);
  EXPECT_EQ(r["qtd_fila"], 4);
  // The queue follows the due dates, so Bia, due on the 10th, comes between Ana and Caio.
  EXPECT_EQ(chamar("fila_cobrancas")["fila"][1], bia);
}

TEST_F(PainelCobrancas, ListasLongasEmPartesComContagensESomasDeTodas) {
  // 250 overdue and 130 due within the window, in several equal due dates.
  for (int i = 0; i < 250; ++i) cliente("Vencido " + std::to_string(i), i % 2 ? "2025-03-01" : "2025-02-20");
  // Every fifth client has no phone: 130 / 5 = 26 of them.
  for (int i = 0; i < 130; ++i) cliente("Próximo " + std::to_string(i), "2025-03-12", "ativo", i % 5 ? "(44) 99999-0000" : "");
  cliente("Em dia", "2025-04-20");

  const Json r = painel();
  // Without a limit each list stops at 50 rows, while the counts and sums still cover every
  // client.
  EXPECT_EQ(r["vencidos"].size(), 50u);
  EXPECT_EQ(r["proximos"].size(), 50u);
  EXPECT_EQ(r["qtd_vencidos"], 250);
  EXPECT_EQ(r["qtd_proximos"], 130);
  EXPECT_EQ(r["valor_vencido"], 250 * 35.0);
  // 250 + 130 + 1, the last being the client who is up to date and in neither list.
  EXPECT_EQ(r["ativos"], 381);
  // A longer part starts with the same rows and reaches the end of each list.
  const Json tudo = chamar("resumo_painel", {{"hora", 9}, {"limite", 1000}});
  EXPECT_EQ(tudo["vencidos"].size(), 250u);
  EXPECT_EQ(tudo["proximos"].size(), 130u);
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(tudo["vencidos"][i], r["vencidos"][i]) << i;
  EXPECT_EQ(tudo["vencidos"][0]["vencimento"], "2025-02-20");
  EXPECT_EQ(tudo["vencidos"][249]["vencimento"], "2025-03-01");
  EXPECT_EQ(tudo["proximos"][0]["situacao_vencimento"]["rotulo"], r["proximos"][0]["situacao_vencimento"]["rotulo"]);

  const Json c = chamar("listar_cobrancas");
  EXPECT_EQ(c["a_avisar"].size(), 50u);
  EXPECT_EQ(c["qtd_a_avisar"], 380);
  EXPECT_EQ(c["valor_a_avisar"], 380 * 35.0);
  EXPECT_EQ(c["sem_telefone"], 26);
  // 380 to remind less the 26 without a phone.
  EXPECT_EQ(c["qtd_fila"], 354);
  const Json todas = chamar("listar_cobrancas", {{"limite", 380}});
  ASSERT_EQ(todas["a_avisar"].size(), 380u);
  // Due date first, then the name; the queue follows the rows that can be reminded.
  Json fila = Json::array();
  for (const auto& l : todas["a_avisar"]) {
    if (l["pode_avisar"] == true) fila.push_back(l["id"]);
    EXPECT_FALSE(l["rotulo_aviso"].get<std::string>().empty());
  }
  // The queue is not cut at 50: it must hold all 354 ids, in the same order as the full list.
  EXPECT_EQ(fila, chamar("fila_cobrancas")["fila"]);
  EXPECT_EQ(todas["a_avisar"][0]["nome"], "Vencido 0");
  // Even numbers got the earlier due date, so "Vencido 2" is in this group as well. Compared as
  // text, "10" comes before "2".
  EXPECT_EQ(todas["a_avisar"][1]["nome"], "Vencido 10");  // pt-BR order of the names, not the numbers
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(todas["a_avisar"][i], c["a_avisar"][i]) << i;

  // A limit of 0 is refused instead of giving an empty list.
  EXPECT_EQ(erro("listar_cobrancas", {{"limite", 0}}), "O limite de linhas da lista deve ser pelo menos 1.");
  EXPECT_EQ(erro("resumo_painel", {{"hora", 9}, {"limite", 0}}), "O limite de linhas da lista deve ser pelo menos 1.");
}

// The dashboard's summary of the clients is worked out once for the kept rows, the day and
// the alert window: a call again works nothing out (nor reads the month again), and after
// each kind of change the answer is the one a fresh core gives.
TEST_F(PainelCobrancas, ResumoGuardadoAteAsLinhasOuOsAjustesMudarem) {
  // Each client lets one kind of change show. Caio, due in 9 days, is outside the default window
  // of 5 but inside the one of 10 set below.
  const long long ana = cliente("Ana Lima", "2025-03-08");
  cliente("Bia Reis", "2025-03-12");
  cliente("Caio Dias", "2025-03-19");
  cliente("Duda Mota", "2025-04-25", "pausado");
  const auto resumos = [&] { return ctx.vistas->clientes.resumos(); };
  const auto de_um_novo = [&] {
    // Holding the kept vistas here keeps them alive while new ones answer from the database. They
    // are put back afterwards, so the extra reading does not touch the counters being checked.
    const std::shared_ptr<Vistas> guardadas = ctx.vistas;
    ctx.vistas = novas_vistas();
    const Json r = painel();
    ctx.vistas = guardadas;
    return r;
  };
  const Json primeiro = painel();
  EXPECT_EQ(painel(), primeiro);
  EXPECT_EQ(resumos(), 1);
  EXPECT_EQ(ctx.vistas->faturamento.leituras(), 1);
  // The changes build on one another: each starts from the state the previous one left.
  const std::vector<std::pair<std::string, std::function<void()>>> mudancas = {
      {"renovação", [&] { renovar(ana, "2025-03-10", 35, 10); }},
      {"janela de alerta", [&] { gravar_configuracao(banco, "dias_alerta", "10"); }},
      {"cliente pausado", [&] { banco.executar("UPDATE clientes SET situacao = 'pausado' WHERE nome = 'Bia Reis'"); }},
      {"outro dia", [&] { plataforma.fixar_hoje("2025-03-20"); }},
  };
  for (const auto& [nome, mudar] : mudancas) {
    // Taken before the old answer is asked for, so the total of one more also shows that repeating
    // the call before the change worked nothing out.
    const int antes = resumos();
    const Json velho = painel();
    mudar();
    const Json r = painel();
    EXPECT_EQ(r, de_um_novo()) << nome;
    // The answer must really differ from the old one. Otherwise a change that shows nowhere would
    // pass the comparison above even with a stale summary.
    EXPECT_NE(r, velho) << nome;
    EXPECT_EQ(resumos(), antes + 1) << nome;
  }
}
