/*
 * Exercises the revenue report, its table read in parts and its CSV export through the named
 * operations, on a real database file. Rows are mostly put in by plain SQL, and answers are
 * compared with hand-worked figures, with the rules run over freshly read rows, or with the
 * written file byte by byte. The kept sums behind the report get tests of their own: they must
 * follow our writes, another connection's writes and a change of day, and counters tell a kept
 * answer from a new one. The test day is 10 March 2025 unless a test moves it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "vistas/vistas.h"
#include "rules/faturamento.h"
#include "rules/planilha.h"
#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

struct Faturamento : ::testing::Test, AmbienteOperacoes {

  long long pagamento(const std::string& data, double valor, double custo, const std::string& cliente = "Ana",
                      const std::string& plano = "", const std::string& forma = "pix") {
    // The row has names but no client id, and fixed due dates that the export test expects in its
    // file. Plain SQL moves no client's due date, unlike a renewal.
    return *banco
                .executar(
                    "INSERT INTO pagamentos (cliente_nome, plano_nome, data, valor, custo, forma, vencimento_anterior, "
                    "vencimento_novo) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                    Json::array({cliente, plano, data, valor, custo, forma, "2025-03-01", "2025-04-01"}))
                .ultimo_id;
  }
  long long cliente(const std::string& nome, const std::string& vencimento, const std::string& situacao = "ativo",
                    Json plano = nullptr, Json fornecedor = nullptr) {
    // Fee 35 and cost 10 are fixed, so a client adds 35 to a card and 25 to its profit.
    return *banco
                .executar(
                    "INSERT INTO clientes (nome, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base, situacao, "
                    "plano_id, fornecedor_id) VALUES ($1, 35, 10, 'mensal', 1, $2, 10, $3, $4, $5)",
                    Json::array({nome, vencimento, situacao, plano, fornecedor}))
                .ultimo_id;
  }
  std::vector<std::string> datas(const Json& relatorio) {
    std::vector<std::string> r;
    // Date and id together, as in "2025-03-01#4", show the order among equal dates too. The paging
    // test cuts this text by position, so the ten-character date and the single "#" must stay.
    for (const auto& p : relatorio["pagamentos"]) r.push_back(p["data"].get<std::string>() + "#" + std::to_string(p["id"].get<long long>()));
    return r;
  }
  Json dialogos() {
    Json r = Json::array();
    for (const auto& e : plataforma.registro())
      if (e["tipo"] == "dialogo_salvar") r.push_back(e["detalhe"]);
    return r;
  }
};

}  // namespace

TEST_F(Faturamento, MesEAnoPegamOsPagamentosPeloInicioDaData) {
  // Payments sit on both sides of each border: 28 February and 1 April around the month, 31
  // December and 1 January around the year.
  pagamento("2025-02-28", 10, 0);
  const long long b = pagamento("2025-03-01", 20, 0);
  const long long c = pagamento("2025-03-31", 30, 0);
  const long long d = pagamento("2025-03-01", 40, 0);  // same date as b, higher id first
  pagamento("2025-04-01", 50, 0);
  const long long f = pagamento("2024-12-31", 60, 0);
  pagamento("2026-01-01", 70, 0);

  const Json marco = chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}});
  EXPECT_EQ(datas(marco), (std::vector<std::string>{"2025-03-31#" + std::to_string(c), "2025-03-01#" + std::to_string(d),
                                                    "2025-03-01#" + std::to_string(b)}));
  EXPECT_EQ(marco["totais"]["receita"], 90.0);

  const Json ano = chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 0}});
  EXPECT_EQ(ano["chave"], "2025");
  // Five of the seven payments fall in 2025: 10 + 20 + 30 + 40 + 50 = 150.
  EXPECT_EQ(ano["pagamentos"].size(), 5u);
  EXPECT_EQ(ano["totais"]["receita"], 150.0);
  // The chart's months count from 0, so index 1 is February and index 3 is April.
  EXPECT_EQ(ano["grafico"][1]["receita"], 10.0);
  EXPECT_EQ(ano["grafico"][3]["receita"], 50.0);

  const Json dezembro = chamar("relatorio_faturamento", {{"ano", 2024}, {"mes", 12}});
  EXPECT_EQ(datas(dezembro), (std::vector<std::string>{"2024-12-31#" + std::to_string(f)}));
  EXPECT_EQ(dezembro["proximo"], (Json{{"ano", 2025}, {"mes", 1}}));
}

TEST_F(Faturamento, SemPeriodoUsaOMesDeHoje) {
  const Json r = chamar("relatorio_faturamento");
  EXPECT_EQ(r["ano"], 2025);
  EXPECT_EQ(r["mes"], 3);
  EXPECT_EQ(r["nome"], "Março de 2025");
  EXPECT_EQ(r["hoje"], "2025-03-10");
  // There are no payments yet, so this span of years doesn't depend on them.
  EXPECT_EQ(r["anos"].front(), 2026);
  EXPECT_EQ(r["anos"].back(), 2019);
  EXPECT_TRUE(r["pagamentos"].empty());
  // With no revenue there is nothing to divide by, so the margin is null and not 0.
  EXPECT_TRUE(r["totais"]["margem"].is_null());
}

TEST_F(Faturamento, PagamentosDeClientesEPlanosExcluidosContamPelosNomesCopiados) {
  const long long f = chamar("criar_fornecedor", {{"nome", "Distribuidora"}, {"custo", 12}})["id"];
  const long long p = chamar("criar_plano", {{"nome", "Plano Ouro"}, {"valor", 50}, {"ciclo_tipo", "mensal"},
                                              {"ciclo_qtd", 1}, {"fornecedor_id", f}})["id"];
  const long long c = cliente("Bruno Reis", "2025-03-05", "ativo", p, f);
  // The renewal has to come before the deletions, because the payment takes its copy of the names
  // here.
  chamar("registrar_renovacao", {{"cliente", c}, {"valor", 50}, {"custo", 12}, {"forma", "pix"},
                                 {"vencimentoNovo", "2025-04-05"}, {"data", "2025-03-06"}});
  chamar("excluir_cliente", {{"id", c}});
  chamar("excluir_plano", {{"id", p}});
  chamar("excluir_fornecedor", {{"id", f}});

  const Json r = chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}});
  ASSERT_EQ(r["pagamentos"].size(), 1u);
  EXPECT_EQ(r["pagamentos"][0]["cliente_nome"], "Bruno Reis");
  EXPECT_TRUE(r["pagamentos"][0]["cliente_id"].is_null());
  EXPECT_EQ(r["por_plano"][0]["nome"], "Plano Ouro");
  EXPECT_EQ(r["por_fornecedor"][0]["nome"], "Distribuidora");
  EXPECT_EQ(r["por_plano"][0]["lucro"], 38.0);
  EXPECT_EQ(r["totais"]["custos"], 12.0);
}

TEST_F(Faturamento, CartoesDoMesLeemOsClientesAtuais) {
  pagamento("2025-03-02", 35, 10);
  // One client for each case on 10 March: still to come, overdue, paused, and due in another
  // month. The last two must not reach the cards.
  cliente("Vence depois", "2025-03-20");
  cliente("Venceu", "2025-03-05");
  cliente("Pausada", "2025-03-25", "pausado");
  cliente("Outro mês", "2025-04-02");
  const Json esperadas = {{"qtd_previsto", 1},        {"previsto", 35.0}, {"lucro_previsto", 25.0},
                          {"total_se_todos_pagarem", 70.0}, {"qtd_vencidos", 1}, {"vencidos", 35.0}};
  // Read from the file, then from the kept client rows once the list has read them.
  EXPECT_EQ(chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}})["pendencias"], esperadas);
  chamar("lista_clientes");
  EXPECT_EQ(chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}})["pendencias"], esperadas);
  // A month with no active client due in it shows no cards.
  EXPECT_TRUE(chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 5}})["pendencias"].is_null());
}

TEST_F(Faturamento, SomasGuardadasAteOsDadosMudarem) {
  pagamento("2025-03-02", 35, 10);
  cliente("Vence depois", "2025-03-20");
  // The figures would be equal either way, so this count is what tells a kept sum from one worked
  // out again.
  const auto calculos = [&] { return ctx.vistas->faturamento.calculos(); };
  const auto receita = [&](int mes) { return chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", mes}})["totais"]["receita"]; };
  EXPECT_EQ(receita(3), 35.0);
  EXPECT_EQ(receita(3), 35.0);
  EXPECT_EQ(receita(0), 35.0);
  EXPECT_EQ(receita(3), 35.0);
  EXPECT_EQ(calculos(), 2);  // the month and the year, once each

  // A new day moves the month's cards without any write; the sums are not worked out again.
  const auto pendencias = [&] { return chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}})["pendencias"]; };
  EXPECT_EQ(pendencias()["qtd_previsto"], 1);
  // On 25 March the client due on the 20th turns from expected to overdue.
  plataforma.fixar_hoje("2025-03-25");
  EXPECT_EQ(pendencias()["qtd_vencidos"], 1);
  EXPECT_EQ(calculos(), 2);
  plataforma.fixar_hoje("2025-03-10");

  // Our own write is seen at the next call, and so are the clients of the cards.
  pagamento("2025-03-03", 20, 5);
  cliente("Outro", "2025-03-21");
  const Json r = chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}});
  EXPECT_EQ(r["totais"]["receita"], 55.0);
  EXPECT_EQ(r["pagamentos"].size(), 2u);
  EXPECT_EQ(r["pendencias"]["qtd_previsto"], 2);
  // Two writes cost one calculation, because the work is done when a report is asked for. The year
  // wasn't asked for, so it adds nothing yet.
  EXPECT_EQ(calculos(), 3);

  // So is another program's, through its own connection to the file.
  sqlite3* outro = nullptr;
  ASSERT_EQ(sqlite3_open((pasta / "vencora.db").string().c_str(), &outro), SQLITE_OK);
  // This write bypasses our connection, so the kept sums must be found stale without it. 40 + 20
  // gives 60 for both periods, each worked out once more: 3 + 2 = 5.
  ASSERT_EQ(sqlite3_exec(outro, "UPDATE pagamentos SET valor = 40 WHERE valor = 35", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(outro);
  EXPECT_EQ(receita(3), 60.0);
  EXPECT_EQ(receita(0), 60.0);
  EXPECT_EQ(calculos(), 5);
}

// Kept rows brought up to date row by row must give the report a fresh reading gives,
// through every kind of write: new, changed, moved and deleted payments and clients,
// payments touched by a client's deletion, equal dates, and another program's change.
TEST_F(Faturamento, SomasGuardadasAcompanhamCadaGravacaoComoUmaLeituraNova) {
  // The fixed seed repeats the same kinds of write, dates and amounts. The rows they hit are drawn
  // by SQLite's own random() and can differ between runs.
  std::mt19937 sorteio(7);
  const auto um = [&](int n) { return static_cast<int>(sorteio() % static_cast<unsigned>(n)); };
  const auto data = [&] {
    char d[32];
    // Four months and the days 1, 10 and 19 make equal dates common. About one in five carries a
    // time, like "2025-03-19 10:00", and must still count in its month.
    std::snprintf(d, sizeof d, "2025-%02d-%02d%s", 1 + um(4), 1 + um(3) * 9, um(5) == 0 ? " 10:00" : "");
    return std::string(d);
  };
  const auto valor = [&] { return (100 + um(9000)) / 100.0; };
  const char* planos[] = {"", "Básico", "Plus"};
  const char* formas[] = {"pix", "dinheiro", "cartao"};
  // "ativo" is listed twice so that about half the draws can reach the cards.
  const char* situacoes[] = {"ativo", "ativo", "pausado", "cancelado"};
  std::vector<long long> clientes_;
  for (int i = 0; i < 6; ++i) clientes_.push_back(cliente("C" + std::to_string(i), data().substr(0, 10)));
  // The id of a row drawn by lot, or null.
  const auto algum = [&](const char* tabela) -> Json {
    // An empty table gives null. `id = NULL` matches no row, so an update or delete then does
    // nothing, and a payment goes in without a client.
    const Json l = banco.consultar_um(std::string("SELECT id FROM ") + tabela + " ORDER BY random() LIMIT 1");
    return l.is_null() ? l : l["id"];
  };
  const std::vector<std::function<void()>> gravacoes = {
      [&] {
        banco.executar(
            "INSERT INTO pagamentos (cliente_id, cliente_nome, plano_nome, fornecedor_nome, data, valor, custo, forma, "
            "vencimento_anterior, vencimento_novo) VALUES ($1, 'X', $2, $3, $4, $5, $6, $7, '', '')",
            Json::array({algum("clientes"), planos[um(3)], planos[um(3)], data(), valor(),
                         valor() / 3, formas[um(3)]}));
      },
      [&] { banco.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({algum("pagamentos")})); },
      [&] {
        // The new date may lie in another month, so the payment has to leave one period's sums and
        // enter another's.
        banco.executar("UPDATE pagamentos SET data = $1, valor = $2 WHERE id = $3",
                       Json::array({data(), valor(), algum("pagamentos")}));
      },
      [&] { cliente("N", data().substr(0, 10), situacoes[um(4)]); },
      [&] {
        banco.executar("UPDATE clientes SET vencimento = $1, situacao = $2, valor = $3 WHERE id = $4",
                       Json::array({data().substr(0, 10), situacoes[um(4)], valor(), algum("clientes")}));
      },
      [&] { banco.executar("DELETE FROM clientes WHERE id = $1", Json::array({algum("clientes")})); },
      // A renewal: the payment and the client's new due date together.
      [&] {
        banco.transacao([&] {
          const Json c = algum("clientes");
          banco.executar(
              "INSERT INTO pagamentos (cliente_id, cliente_nome, data, valor, custo, vencimento_anterior, "
              "vencimento_novo) VALUES ($1, 'R', '2025-03-10', 35, 10, '', '')",
              Json::array({c}));
          banco.executar("UPDATE clientes SET vencimento = $1 WHERE id = $2", Json::array({data().substr(0, 10), c}));
        });
      },
  };
  // Month 0 is the whole year. No payment here is dated 2024, so the last period is an empty one.
  const Periodo periodos[] = {{2025, 1}, {2025, 2}, {2025, 3}, {2025, 4}, {2025, 0}, {2024, 0}};
  const auto escrever = [&](const Periodo& p) {
    // p is copied because the returned function runs after escrever has ended. The text joins the
    // report and the first rows, so a difference in either fails the comparison.
    return [&, p](const SomaFaturamento& soma, std::string_view primeiros, const std::optional<Pendencias>& pendencias) {
      return texto_da_resposta(montar_relatorio(soma, Json::array(), pendencias, p, "2025-03-10")) + "|" +
             std::string(primeiros);
    };
  };
  // The whole answer, every row in its table, as the rules write it from every row read anew.
  const auto de_todas_as_linhas = [&](const Periodo& p) {
    // The half-open text range also takes dates with a time: "2025-03-19 10:00" sorts after
    // "2025-03" and before the next month.
    const std::string chave = chave_periodo(p);
    const Json pagamentos = banco.consultar(
        "SELECT * FROM pagamentos WHERE data >= $1 AND data < $2 ORDER BY data DESC, id DESC",
        Json::array({chave, fim_da_chave(chave)}));
    const Json clientes = banco.consultar("SELECT * FROM clientes ORDER BY vencimento, id");
    return texto_da_resposta(relatorio_faturamento(pagamentos, clientes, p, "2025-03-10"));
  };
  const auto pela_operacao = [&](const Periodo& p) {
    // A step adds at most one payment, so 300 steps stay below the limit of 1000 and the answer
    // holds the whole table, as the comparison needs.
    return ops.chamar_em_texto(ctx, "relatorio_faturamento", {{"ano", p.ano}, {"mes", p.mes}, {"limite", 1000}});
  };
  // These views are separate from those in ctx, so the operation calls don't move their counters.
  const std::shared_ptr<Vistas> vistas = novas_vistas();
  SomasFaturamento& guardadas = vistas->faturamento;
  for (const Periodo& p : periodos) {
    // Each period is read once before the count is taken, so a later whole reading can't be put
    // down to a first visit.
    guardadas.relatorio(banco, p, 5, "2025-03-10", escrever(p));
    pela_operacao(p);
  }
  const int leituras = guardadas.leituras();
  for (int passo = 0; passo < 300; ++passo) {
    gravacoes[static_cast<size_t>(um(static_cast<int>(gravacoes.size())))]();
    // One period is looked at after each write, so the others fall several writes behind and must
    // catch up in one go. The 6 is the length of periodos.
    const Periodo& p = periodos[static_cast<size_t>(um(6))];
    ASSERT_EQ(guardadas.relatorio(banco, p, 5, "2025-03-10", escrever(p)),
              novas_vistas()->faturamento.relatorio(banco, p, 5, "2025-03-10", escrever(p)))
        << "passo " << passo << ", " << chave_periodo(p);
    // This second check goes through the operation and its own views, and compares them with the
    // rules run over all rows, not with another set of views.
    ASSERT_EQ(pela_operacao(p), de_todas_as_linhas(p)) << "passo " << passo << ", " << chave_periodo(p);
  }
  // Our own writes never read a period whole again.
  EXPECT_EQ(guardadas.leituras(), leituras);

  // Another program's write reads them again, and is seen.
  sqlite3* outro = nullptr;
  ASSERT_EQ(sqlite3_open((pasta / "vencora.db").string().c_str(), &outro), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outro, "UPDATE pagamentos SET valor = valor + 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(outro);
  const Periodo ano{2025, 0};
  EXPECT_EQ(guardadas.relatorio(banco, ano, 5, "2025-03-10", escrever(ano)),
            novas_vistas()->faturamento.relatorio(banco, ano, 5, "2025-03-10", escrever(ano)));
  // Just the period asked for is read again, so the count rises by one and not by six.
  EXPECT_EQ(guardadas.leituras(), leituras + 1);
}

TEST_F(Faturamento, PeriodoInvalidoERecusado) {
  struct Caso {
    Json args;
    std::string erro;
  };
  // Text and fractions are refused, not converted: "2025" isn't taken as 2025, nor is 1.5 cut to
  // 1.
  const Caso casos[] = {
      {{{"ano", 2025}, {"mes", 13}}, "Mês inválido: 13. Use 0 para o ano inteiro ou de 1 a 12."},
      {{{"ano", 2025}, {"mes", -1}}, "Mês inválido: -1. Use 0 para o ano inteiro ou de 1 a 12."},
      {{{"ano", 0}, {"mes", 1}}, "Ano inválido: 0."},
      {{{"ano", "2025"}, {"mes", 1}}, "O argumento \"ano\" deve ser um número inteiro."},
      {{{"ano", 2025}, {"mes", 1.5}}, "O argumento \"mes\" deve ser um número inteiro."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(erro("relatorio_faturamento", c.args), c.erro) << c.args.dump();
    EXPECT_EQ(erro("exportar_faturamento", c.args), c.erro) << c.args.dump();
  }
  // Without a period the report falls back on the current month, but the export refuses.
  EXPECT_EQ(erro("exportar_faturamento", Json::object()), "Informe o período a exportar.");
}

TEST_F(Faturamento, ExportarAbreODialogoEGravaAPlanilha) {
  pagamento("2025-03-02", 35, 10, "João \"Jô\"", "");
  pagamento("2025-03-08", 1200, 900.5, "Maria; Souza", "Anual", "cheque");
  // Neither folder exists yet, so the export has to create both.
  const auto destino = pasta / "saida" / "nova" / "relatorio.csv";
  plataforma.responder(destino);

  const Json r = chamar("exportar_faturamento", {{"ano", 2025}, {"mes", 3}});
  EXPECT_EQ(r["caminho"], destino.string());
  EXPECT_EQ(dialogos(), (Json::array({{{"nome", "faturamento_2025-03.csv"},
                                       {"filtros", Json::array({{{"nome", "Planilha CSV"}, {"extensoes", {"csv"}}},
                                                                {{"nome", "Planilha XLSX"}, {"extensoes", {"xlsx"}}}})}}})));
  // The byte order mark has its own literal because a hex escape takes every hex digit after it
  // and would swallow the "Da" of "Data". Quotes inside a cell are doubled, and the semicolon in
  // "Maria; Souza" stays within its quotes. The totals are 35 + 1200 = 1.235,00 and 10 + 900,50 =
  // 910,50, which leaves 324,50.
  EXPECT_EQ(ler_arquivo(destino),
            "\xEF\xBB\xBF"
            "Data;Cliente;Plano;Fornecedor;Forma;Valor;Custo;Lucro;Vencimento anterior;Novo vencimento\r\n"
            "\"08/03/2025\";\"Maria; Souza\";\"Anual\";\"\";\"cheque\";\"1.200,00\";\"900,50\";\"299,50\";"
            "\"01/03/2025\";\"01/04/2025\"\r\n"
            "\"02/03/2025\";\"João \"\"Jô\"\"\";\"\";\"\";\"Pix\";\"35,00\";\"10,00\";\"25,00\";\"01/03/2025\";"
            "\"01/04/2025\"\r\n"
            ";;;;Total;1.235,00;910,50;324,50;;");

  // The whole year, over a longer file that is replaced entirely.
  escrever_arquivo(pasta / "ano.csv", std::string(5000, 'x'));
  plataforma.responder(pasta / "ano.csv");
  chamar("exportar_faturamento", {{"ano", 2025}, {"mes", 0}});
  EXPECT_EQ(dialogos()[1]["nome"], "faturamento_2025.csv");
  const std::string ano = ler_arquivo(pasta / "ano.csv");
  // Both payments are in March, so the year's file must equal the month's. Any x left from the old
  // 5000 bytes would break this.
  EXPECT_EQ(ano, ler_arquivo(destino));
}

TEST_F(Faturamento, CancelarODialogoNaoGravaNada) {
  pagamento("2025-03-02", 35, 10);
  plataforma.responder(std::nullopt);
  EXPECT_TRUE(chamar("exportar_faturamento", {{"ano", 2025}, {"mes", 3}}).is_null());
  EXPECT_EQ(dialogos().size(), 1u);
  std::vector<std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(pasta.caminho)) arquivos.push_back(e.path().filename().string());
  // rfind with position 0 tests the start of the name. The prefix lets through the database and
  // the side files SQLite keeps next to it, but catches a partly written export.
  for (const auto& a : arquivos) EXPECT_EQ(a.rfind("vencora.db", 0), 0u) << a;
}

TEST_F(Faturamento, PeriodoSemPagamentosNaoAbreODialogo) {
  // The payment is in February, so the period is empty but the table isn't. The dialog has an
  // answer ready, so an export that went ahead would leave x.csv behind.
  pagamento("2025-02-02", 35, 10);
  plataforma.responder(pasta / "x.csv");
  EXPECT_EQ(erro("exportar_faturamento", {{"ano", 2025}, {"mes", 3}}), "Nenhum pagamento neste período para exportar.");
  EXPECT_TRUE(dialogos().empty());
  EXPECT_FALSE(std::filesystem::exists(pasta / "x.csv"));
}

TEST_F(Faturamento, FalhaAoGravarChegaComOTextoDoSistema) {
  pagamento("2025-03-02", 35, 10);
  // A folder at the chosen path makes the write fail without relying on file permissions.
  std::filesystem::create_directory(pasta / "uma_pasta");
  plataforma.responder(pasta / "uma_pasta");
  EXPECT_EQ(erro("exportar_faturamento", {{"ano", 2025}, {"mes", 3}}), "Não foi possível salvar o arquivo: existe uma pasta com esse nome.");
}

TEST_F(Faturamento, TabelaEmPartesComTotaisDoPeriodoInteiro) {
  // 250 payments over three dates, so parts end inside a run of equal dates.
  std::vector<std::string> todas;
  // Dates rotate with the id, so date order isn't insertion order. Newest first there are 83 rows
  // on the 20th, 84 on the 10th and 83 on the 5th, so the first part of 100 ends 17 rows into the
  // 10th.
  for (int i = 0; i < 250; ++i) pagamento(i % 3 == 0 ? "2025-03-10" : i % 3 == 1 ? "2025-03-20" : "2025-03-05", 10, 4);
  pagamento("2025-04-01", 99, 0);
  const Json tudo = banco.consultar(
      "SELECT data, id FROM pagamentos WHERE data LIKE '2025-03%' ORDER BY data DESC, id DESC");
  for (const auto& p : tudo) todas.push_back(p["data"].get<std::string>() + "#" + std::to_string(p["id"].get<long long>()));

  const Json r = chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}});
  // The first part only; the figures and the count cover every row.
  EXPECT_EQ(r["pagamentos"].size(), 100u);
  EXPECT_EQ(r["totais"]["qtd"], 250);
  EXPECT_EQ(r["totais"]["receita"], 2500.0);
  EXPECT_EQ(r["por_plano"][0]["qtd"], 250);

  std::vector<std::string> lidas = datas(r);
  // Each call passes the date and id of the last row read. The date alone would skip or repeat
  // rows that share it. After the first 100 rows the parts bring 70, 70 and 10.
  while (lidas.size() < todas.size()) {
    const Json parte = chamar("pagamentos_do_periodo", {{"ano", 2025},
                                                        {"mes", 3},
                                                        {"depois_data", lidas.back().substr(0, 10)},
                                                        {"depois_id", std::stoll(lidas.back().substr(11))},
                                                        {"limite", 70}});
    // An empty part would leave the loop without progress, so the test has to stop here.
    ASSERT_FALSE(parte["pagamentos"].empty());
    ASSERT_LE(parte["pagamentos"].size(), 70u);
    EXPECT_EQ(parte["pagamentos"][0]["forma_rotulo"], "Pix");
    EXPECT_EQ(parte["pagamentos"][0]["lucro"], 6.0);
    for (const auto& s : datas(parte)) lidas.push_back(s);
  }
  EXPECT_EQ(lidas, todas);
  // After the last row nothing is left.
  EXPECT_TRUE(chamar("pagamentos_do_periodo", {{"ano", 2025},
                                               {"mes", 3},
                                               {"depois_data", lidas.back().substr(0, 10)},
                                               {"depois_id", std::stoll(lidas.back().substr(11))}})["pagamentos"]
                  .empty());

  EXPECT_EQ(chamar("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}, {"limite", 7}})["pagamentos"].size(), 7u);
  EXPECT_EQ(erro("relatorio_faturamento", {{"ano", 2025}, {"mes", 3}, {"limite", 0}}),
            "O limite de linhas da tabela deve ser pelo menos 1.");
  // A position in the table isn't enough: the period has no default here, unlike in the report.
  EXPECT_EQ(erro("pagamentos_do_periodo", {{"depois_data", "2025-03-10"}, {"depois_id", 1}}),
            "Informe o período da tabela.");
}

TEST_F(Faturamento, PlanilhaGrandeSaiComOsMesmosBytesDaRegra) {
  // More than one written block; names with quotes and accents.
  for (int i = 0; i < 1500; ++i)
    pagamento("2025-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10), 10.25 + i, i % 7,
              "Cliente \"" + std::to_string(i) + "\" Conceição", i % 2 ? "Plano Ágil" : "", i % 3 ? "pix" : "boleto");
  plataforma.responder(pasta / "ano.csv");
  chamar("exportar_faturamento", {{"ano", 2025}, {"mes", 0}});
  // The whole table serves as the year because the payments are all dated 2025. Dates repeat every
  // 90 rows, so the order by id counts too, and amounts up to 1509.25 bring in the thousands
  // point.
  const std::string esperado =
      planilha_faturamento(banco.consultar("SELECT * FROM pagamentos ORDER BY data DESC, id DESC"));
  // Guards the test itself: with fewer or shorter rows the text could fit in one block, and the
  // comparison would no longer cover the joins between blocks.
  EXPECT_GT(esperado.size(), 2u * 64 * 1024);  // several written blocks
  EXPECT_EQ(ler_arquivo(pasta / "ano.csv"), esperado);
}
