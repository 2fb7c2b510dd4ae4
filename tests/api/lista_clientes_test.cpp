// The operation that serves the client list: its arguments and refusals, the rows it
// writes as text, and its kept view followed through every kind of change (each answer as
// that of a view read anew), with its time over 5,000 clients.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <iostream>
#include <random>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "nomes_das_linhas.h"
#include "banco_temporario.h"
#include "rules/lista_clientes.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

using namespace vencora;

namespace {

// The day the test platform starts on. Tests that need another one move it with fixar_hoje.
const std::string kHoje = "2025-03-10";

// Fixture over a temporary database with one context that lives as long as the test. The kept view
// stays in that context from call to call, which lets tests count its readings and compare it with
// a second context given new views.
class OperacaoLista : public BancoTemporario {
 public:
  // The base must run first, since the context is built on the database and folder it prepares.
  void SetUp() override {
    BancoTemporario::SetUp();
    ctx_ = std::make_unique<Contexto>(Contexto{b(), plataforma_, [](const std::string&) {}, pasta_,
                                               [this](const std::string& s) { return pasta_ / s; }, "teste", sessao_});
  }
  Json chamar(const Json& args = Json::object()) { return ops_.chamar(*ctx_, "lista_clientes", args); }
  // Catches just the refusal type of the operations, so another exception still fails the test.
  // The fixed text for no refusal makes a missing one show up in the comparison.
  std::string erro(const Json& args) {
    try {
      chamar(args);
    } catch (const ErroOperacao& e) {
      return e.what();
    }
    return "(sem erro)";
  }

  PlataformaTeste plataforma_{kHoje};
  Sessao sessao_;
  Operacoes ops_ = todas_as_operacoes();
  // Declared last, so it is destroyed before the platform and the session it was built with.
  std::unique_ptr<Contexto> ctx_;
};

}  // namespace

TEST_F(OperacaoLista, OrdemGuardadaAteAPaginaEscolherOutra) {
  // The insertion order, Bia, Ana, Caio, matches none of the expected orders, so a list left
  // unsorted would fail in each case.
  novo_cliente("Bia", "2025-03-20", {{"valor", 90}});
  novo_cliente("Ana", "2025-03-15", {{"valor", 20}});
  novo_cliente("Caio", "2025-03-25", {{"valor", 50}});

  // The case without a stored order must stay first, because the setting written by a later case
  // is never removed. An unknown stored order falls back to the due date, whereas an unknown one
  // in the arguments is refused. A null argument counts as not given.
  const std::vector<std::tuple<std::optional<std::string>, Json, std::string, std::vector<std::string>>> casos = {
      {std::nullopt, Json::object(), "vencimento_asc", {"Ana", "Bia", "Caio"}},
      {"valor_desc", Json::object(), "valor_desc", {"Bia", "Caio", "Ana"}},
      {"nome_desc", Json::object(), "nome_desc", {"Caio", "Bia", "Ana"}},
      {"qualquer coisa", Json::object(), "vencimento_asc", {"Ana", "Bia", "Caio"}},
      {"valor_desc", {{"ordem", "nome_asc"}}, "nome_asc", {"Ana", "Bia", "Caio"}},
      {"valor_desc", {{"ordem", nullptr}}, "valor_desc", {"Bia", "Caio", "Ana"}},
  };
  for (const auto& [guardada, args, ordem, esperados] : casos) {
    // Written through the storage function and not the operation, so that a value that is no order
    // can be stored as well.
    if (guardada) gravar_configuracao(b(), "ordem_clientes", *guardada);
    const Json r = chamar(args);
    EXPECT_EQ(r["ordem"], ordem) << guardada.value_or("(nada)");
    EXPECT_EQ(nomes_das_linhas(r["linhas"]), esperados) << guardada.value_or("(nada)");
  }
}

TEST_F(OperacaoLista, LinhasTrazemOQueATabelaMostra) {
  const long long f = novo_fornecedor("Fornecedor X");
  const long long p = novo_plano("Trimestral", f);
  novo_cliente("Ana", "2025-03-10",
               {{"plano_id", p}, {"fornecedor_id", f}, {"ciclo_qtd", 3}, {"ultimo_aviso", kHoje}, {"valor", 40}});
  novo_cliente("Bia", "2025-03-12", {{"ciclo_tipo", "dias"}, {"ciclo_qtd", 15}, {"ultimo_aviso", "2025-03-09"}});
  // Paused and without a phone: the row must show the paused state instead of an overdue one,
  // though the date passed weeks ago.
  novo_cliente("Caio", "2025-02-01", {{"situacao", "pausado"}, {"plano_id", p}, {"telefone", ""}});

  const Json r = chamar({{"filtro", "todos"}, {"plano_id", p}});
  // The plan leaves Bia out, and by due date Caio (1 February) comes before Ana (10 March).
  ASSERT_EQ(nomes_das_linhas(r["linhas"]), (std::vector<std::string>{"Caio", "Ana"}));
  const Json& ana = r["linhas"][1];
  EXPECT_EQ(ana["plano"], "Trimestral");
  EXPECT_EQ(ana["fornecedor"], "Fornecedor X");
  EXPECT_EQ(ana["rotulo_ciclo"], "Trimestral");
  EXPECT_EQ(ana["avisado_hoje"], true);
  EXPECT_EQ(ana["situacao_vencimento"]["rotulo"], "Vence hoje");
  EXPECT_EQ(ana["pode_avisar"], true);
  EXPECT_EQ(r["linhas"][0]["pode_avisar"], false);
  EXPECT_EQ(r["linhas"][0]["situacao_vencimento"]["estado"], "pausado");
  // The total counts all clients whatever the filter, while the sums below cover the rows found:
  // 40 from Ana and 35 from Caio, whose fee is the helper's default.
  EXPECT_EQ(r["total"], 3);
  EXPECT_DOUBLE_EQ(r["soma_valor"].get<double>(), 75);
  EXPECT_DOUBLE_EQ(r["soma_lucro"].get<double>(), 55);
  // The counts ignore the chosen plan: Bia is among the two active ones although no row of hers is
  // in this answer. Ana, due today, and Bia, due in two days, are the two needing attention.
  EXPECT_EQ(r["contagens"]["ativos"], 2);
  EXPECT_EQ(r["contagens"]["atencao"], 2);
  EXPECT_EQ(r["contagens"]["pausado"], 1);

  // The search ignores case, and with no filter sent it still finds active clients.
  const Json bia = chamar({{"busca", "BIA"}})["linhas"];
  ASSERT_EQ(bia.size(), 1u);
  EXPECT_EQ(bia[0]["avisado_hoje"], false);  // reminded yesterday
  EXPECT_EQ(bia[0]["rotulo_ciclo"], "A cada 15 dias");
  // A client without a plan carries a null, not an empty text.
  EXPECT_EQ(bia[0]["plano"], nullptr);

  // A new day turns the mark off without any write.
  plataforma_.fixar_hoje("2025-03-11");
  EXPECT_EQ(chamar({{"busca", "ana"}})["linhas"][0]["avisado_hoje"], false);
}

TEST_F(OperacaoLista, LimiteCortaAsLinhasMasNaoAsSomas) {
  // Fees run from 10 to 50 and due dates from the 20th to the 24th, so the two orders used below
  // are the reverse of each other.
  for (int i = 0; i < 5; ++i)
    novo_cliente("Cliente " + std::to_string(i), "2025-03-2" + std::to_string(i), {{"valor", 10 * (i + 1)}});
  // A limit above the number found returns them all, and null means no limit.
  const std::vector<std::tuple<Json, std::vector<std::string>>> casos = {
      {{{"limite", 2}}, {"Cliente 0", "Cliente 1"}},
      {{{"limite", 2}, {"ordem", "valor_desc"}}, {"Cliente 4", "Cliente 3"}},
      {{{"limite", 9}}, {"Cliente 0", "Cliente 1", "Cliente 2", "Cliente 3", "Cliente 4"}},
      {{{"limite", nullptr}}, {"Cliente 0", "Cliente 1", "Cliente 2", "Cliente 3", "Cliente 4"}},
  };
  for (const auto& [args, esperados] : casos) {
    const Json r = chamar(args);
    EXPECT_EQ(nomes_das_linhas(r["linhas"]), esperados) << args.dump();
    // The count and the sums come from the whole result: 10 + 20 + 30 + 40 + 50 = 150, and 100
    // after a cost of 10 for each client, even when two rows are returned.
    EXPECT_EQ(r["quantidade"], 5) << args.dump();
    EXPECT_DOUBLE_EQ(r["soma_valor"].get<double>(), 150) << args.dump();
    EXPECT_DOUBLE_EQ(r["soma_lucro"].get<double>(), 100) << args.dump();
  }
}

TEST_F(OperacaoLista, SemClientes) {
  const Json r = chamar();
  // An empty array and not null, so whoever reads the answer can loop over it as usual.
  EXPECT_EQ(r["linhas"], Json::array());
  EXPECT_EQ(r["quantidade"], 0);
  EXPECT_EQ(r["total"], 0);
  // Each known filter must be present in the counts with a zero, not be missing.
  for (const char* f : filtros_clientes) EXPECT_EQ(r["contagens"][f], 0) << f;
  EXPECT_EQ(r["ordem"], "vencimento_asc");
}

TEST_F(OperacaoLista, RecusaEscolhasQueNaoExistem) {
  // Types are not converted: "3" is no integer and 44 is no text. A limit of 0 is refused instead
  // of being read as no limit or as an empty page.
  const std::vector<std::pair<Json, std::string>> casos = {
      {{{"filtro", "abertos"}}, "Filtro de situação desconhecido: \"abertos\"."},
      {{{"ordem", "preco"}}, "Ordem da lista desconhecida: \"preco\"."},
      {{{"plano_id", "3"}}, "O argumento \"plano_id\" deve ser um número inteiro."},
      {{{"busca", 44}}, "O argumento \"busca\" deve ser um texto."},
      {{{"limite", 0}}, "O limite de linhas da lista deve ser pelo menos 1."},
  };
  for (const auto& [args, texto] : casos) EXPECT_EQ(erro(args), texto) << args.dump();
}

// The page asks at every keystroke and choice: over 5,000 clients an answer
// carries only the rows asked for. The medians are printed for whoever reads the
// log; a shared machine's clock decides nothing here.
TEST_F(OperacaoLista, CincoMilClientesSoAsLinhasPedidas) {
  const long long f = novo_fornecedor("Fornecedor");
  std::vector<long long> planos;
  for (const char* n : {"Ouro", "Prata", "Básico", "Ágil"}) planos.push_back(novo_plano(n, f));
  const char* nomes_[] = {"Ana", "João", "Érica", "Bruno", "Çamila", "Zé", "lucas", "Márcia", "Otávio", "ítalo"};
  // One transaction for all the inserts, as SQLite would otherwise commit each of the 5,000 by
  // itself, which is far slower.
  b().transacao([&] {
    for (int i = 0; i < 5000; ++i) {
      // Days stop at 28, so the date exists in all months. For i = 8 both parts get their zero,
      // 2025-09-09; for i = 9 neither needs one, 2025-10-10.
      const std::string dia = std::to_string(1 + i % 28);
      const std::string venc = "2025-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) + "-" +
                               (dia.size() < 2 ? "0" : "") + dia;
      // Every fifth client has no plan and every seventeenth is paused. The pause is tested first,
      // so i = 391, a multiple of both 17 and 23, is paused and not cancelled. The phone number
      // keeps its length to the last client.
      novo_cliente(std::string(nomes_[i % 10]) + " Cliente " + std::to_string(i), venc,
                   {{"telefone", "(44) 9" + std::to_string(10000000 + i * 7)},
                    {"email", "cliente" + std::to_string(i) + "@exemplo.com"},
                    {"observacao", i % 3 ? "" : "Observação número " + std::to_string(i)},
                    {"valor", 20 + i % 70},
                    {"plano_id", i % 5 ? Json(planos[i % 4]) : Json(nullptr)},
                    {"situacao", i % 17 == 0 ? "pausado" : i % 23 == 0 ? "cancelado" : "ativo"}});
    }
    return 0;
  });
  log_.clear();

  // The page asks for the first 100 rows; the whole list is timed too.
  const std::vector<std::pair<std::string, Json>> escolhas = {
      {"aberta (ativos, vencimento), 100 linhas", {{"limite", 100}}},
      {"todos por nome, 100 linhas", {{"filtro", "todos"}, {"ordem", "nome_asc"}, {"limite", 100}}},
      {"todos por plano, 100 linhas", {{"filtro", "todos"}, {"ordem", "plano_asc"}, {"limite", 100}}},
      {"busca \"márcia\", 100 linhas", {{"filtro", "todos"}, {"busca", "márcia"}, {"limite", 100}}},
      {"busca \"449\", 100 linhas", {{"filtro", "todos"}, {"busca", "449"}, {"limite", 100}}},
      {"todos por nome, as 5000 linhas", {{"filtro", "todos"}, {"ordem", "nome_asc"}}},
  };
  // Processor time is quoted beside the clock's: the machine is shared.
  const auto mediana = [](std::vector<double> v) {
    // Puts the middle value in its place without sorting the rest; with 15 samples that is index
    // 7. The vector is a copy because this reorders it.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  for (size_t k = 0; k < escolhas.size(); ++k) {
    const auto& [nome, args] = escolhas[k];
    std::vector<double> relogio, processador;
    // The very first call has to read the clients and later ones find them kept, so the median
    // leaves that slow sample out of the figure.
    for (int i = 0; i < 15; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const std::clock_t c0 = std::clock();
      const Json r = chamar(args);
      const std::string resposta = r.dump();  // as the bridge sends it
      // std::clock counts processor time in ticks, turned here into milliseconds. Both clocks stop
      // before the checks below, which therefore cost nothing in the figures.
      processador.push_back(1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
      relogio.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ASSERT_EQ(r["total"], 5000);
      const size_t encontrados = r["quantidade"].get<size_t>();
      // With a limit the rows are 100 or all those found, whichever is fewer, as a search may find
      // less than a page.
      ASSERT_EQ(r["linhas"].size(), args.contains("limite") ? std::min<size_t>(encontrados, 100) : encontrados) << nome;
    }
    const double ms = mediana(processador);
    std::cout << "[ lista_clientes 5000 ] " << nome << ": mediana " << ms << " ms de processador, " << mediana(relogio)
              << " ms de relógio\n";
    // The property is keyed by the choice's number, since the readable names hold spaces, commas
    // and quotes.
    RecordProperty("mediana_ms_" + std::to_string(k), std::to_string(ms));
  }
}

TEST_F(OperacaoLista, ClientesLidosUmaVezAteOsDadosMudarem) {
  novo_cliente("Ana", "2025-03-15");
  // The view's own counter of how often it read clients from the database; the test follows it
  // from step to step.
  const auto leituras = [&] { return ctx_->vistas->clientes.leituras(); };
  chamar();
  chamar({{"busca", "an"}});
  chamar({{"ordem", "nome_desc"}, {"filtro", "todos"}});
  // Three calls with different search, order and filter share one reading: choices are applied to
  // the kept rows and not in the database.
  EXPECT_EQ(leituras(), 1);

  // Our own write is seen at the next call.
  novo_cliente("Bia", "2025-03-16");
  EXPECT_EQ(nomes_das_linhas(chamar()["linhas"]), (std::vector<std::string>{"Ana", "Bia"}));
  EXPECT_EQ(leituras(), 2);

  // A setting saved reads the settings alone, and what depends on it follows: the
  // answer is the one a view read anew gives.
  const Json antes = chamar();
  ops_.chamar(*ctx_, "gravar_configuracao", {{"chave", "dias_alerta"}, {"valor", "10"}});
  const Json depois = chamar();
  // Ana is due in 5 days and Bia in 6, so a window of 10 days moves them between the counts. Were
  // the counts equal, the comparison below would prove nothing.
  EXPECT_NE(depois["contagens"], antes["contagens"]);
  // A copy of the context with new views of its own: it reads everything again from the same
  // database and leaves the kept view and its counter alone.
  Contexto novo = *ctx_;
  novo.vistas = novas_vistas();
  EXPECT_EQ(ops_.chamar(novo, "lista_clientes", Json::object()), depois);
  // A payment alone changes none of the list's tables.
  b().executar(
      "INSERT INTO pagamentos (cliente_nome, data, valor, vencimento_anterior, vencimento_novo) "
      "VALUES ('X', '2025-03-01', 1, '', '')");
  chamar();
  // Still 2, so neither the saved setting nor the payment caused the clients to be read again.
  EXPECT_EQ(leituras(), 2);

  // So is another program's, through its own connection to the file.
  sqlite3* outro = nullptr;
  // Opened with the bare SQLite library, so nothing in the program's own connection can notice the
  // write; the view has to find out from the file.
  ASSERT_EQ(sqlite3_open((pasta_ / "vencora.db").string().c_str(), &outro), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outro, "UPDATE clientes SET nome = 'Ana Maria' WHERE nome = 'Ana'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(outro);
  EXPECT_EQ(nomes_das_linhas(chamar()["linhas"]), (std::vector<std::string>{"Ana Maria", "Bia"}));
  // One reading for the outside change, and none for the repeated call that follows.
  EXPECT_EQ(leituras(), 3);
  chamar();
  EXPECT_EQ(leituras(), 3);
}

// Our own writes to a few clients read those clients alone, and the view they leave is
// the one a view read anew gives: rows, due-date order, every other order and the search.
TEST_F(OperacaoLista, SoOsClientesAlteradosLidosDeNovo) {
  const long long f = novo_fornecedor("Fornecedor");
  const std::vector<long long> planos = {novo_plano("Ouro", f), novo_plano("Prata", f)};
  // Accents, mixed case and near equal names put the kept orders and the search to the test.
  const std::vector<std::string> nomes_possiveis = {"Ana", "Ângela", "ana", "Bia", "Caio", "Émile", "Zé", "Davi"};
  // Besides proper dates there are other formats and an empty text, because the due-date order has
  // to place these rows too.
  const std::vector<std::string> vencimentos = {"2025-03-15", "2025-03-01", "2025-03-16", "15/03/2025",
                                                "2025-1-9",   "",           "2026-01-01"};
  // A fixed seed, so a failure comes back at the same step when the test is run again.
  std::mt19937 sorte(7);
  std::vector<long long> apagados;
  const auto um = [&](size_t n) { return static_cast<size_t>(sorte() % n); };
  for (int i = 0; i < 30; ++i)
    novo_cliente(nomes_possiveis[um(nomes_possiveis.size())] + " " + std::to_string(i), "2025-03-15",
                 {{"plano_id", planos[um(2)]}, {"valor", static_cast<double>(um(100))}});
  const auto ids = [&] {
    std::vector<long long> r;
    for (const auto& c : b().consultar("SELECT id FROM clientes ORDER BY id")) r.push_back(c["id"].get<long long>());
    return r;
  };
  // One request for each thing the view could leave stale. The limit of 1000 is never reached, as
  // 30 clients and at most 450 inserts stay below it, so whole lists are compared.
  const std::vector<Json> pedidos = {
      {{"filtro", "todos"}, {"limite", 1000}},
      {{"filtro", "todos"}, {"ordem", "nome_asc"}, {"limite", 1000}},
      {{"filtro", "todos"}, {"ordem", "nome_desc"}, {"limite", 1000}},
      {{"filtro", "todos"}, {"ordem", "valor_desc"}, {"limite", 1000}},
      {{"filtro", "todos"}, {"ordem", "plano_asc"}, {"limite", 1000}},
      {{"busca", "an"}, {"limite", 1000}},
      {{"filtro", "todos"}, {"plano_id", planos[0]}, {"limite", 1000}}};
  chamar();
  // The first call has nothing kept and must read all clients; from here on the count of whole
  // readings has to stand still.
  ASSERT_EQ(ctx_->vistas->clientes.leituras_inteiras(), 1);

  for (int passo = 0; passo < 150; ++passo) {
    // One to three writes between two checks, so the view must also cope with several changed
    // clients at once, or with one changed twice.
    for (size_t escritas = 1 + um(3); escritas > 0; --escritas) {
      const std::vector<long long> agora = ids();
      // With no clients left the id is 0 and the choice is skipped, since um(0) would divide by
      // zero.
      const long long id = agora.empty() ? 0 : agora[um(agora.size())];
      switch (um(7)) {
        case 0: {
          // Now and then with the id of one deleted before, among the kept ones.
          Json extra{{"plano_id", planos[um(2)]}};
          // An id is reused only if no row holds it now, because the case that renumbers clients
          // may have taken it meanwhile.
          if (!apagados.empty() && um(2) && std::find(agora.begin(), agora.end(), apagados.back()) == agora.end()) {
            extra["id"] = apagados.back();
            apagados.pop_back();
          }
          novo_cliente("Novo " + std::to_string(passo), "2025-03-10", extra);
          break;
        }
        case 1:
          b().executar("DELETE FROM clientes WHERE id = $1", Json::array({id}));
          apagados.push_back(id);
          break;
        case 2:
          b().executar("UPDATE clientes SET vencimento = $1 WHERE id = $2",
                       Json::array({vencimentos[um(vencimentos.size())], id}));
          break;
        case 3:
          // A blob where a text is expected; SQLite stores it as it is, so the view has to deal
          // with a due date that is not even text.
          b().executar("UPDATE clientes SET vencimento = X'2030' WHERE id = $1", Json::array({id}));
          break;
        case 4:
          b().executar("UPDATE clientes SET nome = $1, valor = $2 WHERE id = $3",
                       Json::array({nomes_possiveis[um(nomes_possiveis.size())], static_cast<double>(um(100)), id}));
          break;
        case 5:
          // A new id, below or above the others: the row leaves one place in id order for another.
          b().executar(um(2) ? "UPDATE clientes SET id = (SELECT MIN(id) FROM clientes) - 1 WHERE id = $1"
                             : "UPDATE clientes SET id = (SELECT MAX(id) FROM clientes) + 1 WHERE id = $1",
                       Json::array({id}));
          break;
        default:
          b().executar("UPDATE clientes SET situacao = 'pausado', plano_id = $1 WHERE id = $2",
                       Json::array({planos[um(2)], id}));
      }
    }
    // New views for each step, so the comparison is with a complete reading of the database as it
    // stands now.
    Contexto novo = *ctx_;
    novo.vistas = novas_vistas();
    for (const Json& args : pedidos)
      ASSERT_EQ(chamar(args), ops_.chamar(novo, "lista_clientes", args)) << "passo " << passo << ": " << args.dump();
  }
  // After 150 rounds of writes no second whole reading took place.
  EXPECT_EQ(ctx_->vistas->clientes.leituras_inteiras(), 1);
  // This counter moves with the partial readings as well; a high value shows that changes were
  // picked up row by row and that the equal answers were not just luck.
  EXPECT_GT(ctx_->vistas->clientes.leituras(), 100);

  // A plan renamed changes every row that shows it: all are read again.
  b().executar("UPDATE planos SET nome = 'Bronze' WHERE id = $1", Json::array({planos[0]}));
  chamar();
  EXPECT_EQ(ctx_->vistas->clientes.leituras_inteiras(), 2);
}

// The answer is written as text straight from the kept rows: byte for byte what the JSON
// library writes for the same value, with quotes, control characters, emoji and bytes that
// are not UTF-8 (those become U+FFFD, as in every other answer).
TEST_F(OperacaoLista, RespostaEmTextoComoABibliotecaAEscreve) {
  const long long f = novo_fornecedor("Fornecedor \"Um\"");
  const long long p = novo_plano("Plano\\Barra", f);
  // Quotes and a backslash need escaping in JSON and appear here in the client, the plan and the
  // supplier.
  novo_cliente("Ana \"Aspas\" \\ barra", "2025-03-15", {{"valor", 35.9}, {"plano_id", p}, {"fornecedor_id", f}});
  novo_cliente("Tab\tE\nLinha\x01", "2025-03-16", {{"valor", 1234567.89}, {"telefone", "(44) 99999-0000"}});
  novo_cliente("Émile 😀", "2025-03-09", {{"valor", 0}, {"situacao", "pausado"}});
  // These two bytes can never begin a UTF-8 character, and each is replaced by a U+FFFD of its
  // own, as the names checked below show.
  novo_cliente("Caio \xff\xfe fim", "2025-03-10", {{"ultimo_aviso", kHoje}});
  // Overlong, surrogate, past U+10FFFF, cut short; then the last 2-, 3- and 4-byte forms.
  for (const char* ruim : {"\xc0\xaf", "\xe0\x80\xaf", "\xf0\x80\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
    novo_cliente(std::string("Zz ") + ruim, "2025-04-01");
  // Valid text at the edges: U+07FF, U+FFFF and U+10FFFF are the last code points of two, three
  // and four bytes, and 0x7F is a control character that JSON does not require to be escaped.
  novo_cliente("Zz \xdf\xbf \xef\xbf\xbf \xf4\x8f\xbf\xbf \x7f", "2025-04-02");
  // Active clients by default, all clients, and a search that fits none of the names, for an
  // answer without rows.
  for (const Json& args : {Json::object(), Json{{"filtro", "todos"}}, Json{{"busca", "zzz"}}}) {
    const std::string texto = ops_.chamar_em_texto(*ctx_, "lista_clientes", args);
    // Parsing the text and writing it again must give the same bytes, which catches differences in
    // escaping, number format and key order that comparing values would miss.
    EXPECT_EQ(texto, texto_da_resposta(Json::parse(texto))) << args.dump();
  }
  // The limit of 4 stops before the names that begin with Zz. Émile sorts as if written with a
  // plain E, between Caio and Tab.
  const Json r = chamar({{"filtro", "todos"}, {"ordem", "nome_asc"}, {"limite", 4}});
  EXPECT_EQ(nomes_das_linhas(r["linhas"]), (std::vector<std::string>{"Ana \"Aspas\" \\ barra", "Caio \xef\xbf\xbd\xef\xbf\xbd fim",
                                                           "Émile 😀", "Tab\tE\nLinha\x01"}));
  EXPECT_EQ(r["linhas"][0]["plano"], "Plano\\Barra");
  EXPECT_EQ(r["linhas"][0]["fornecedor"], "Fornecedor \"Um\"");
  EXPECT_EQ(r["linhas"][3]["valor"], 1234567.89);
}

// The states worked out once for the kept rows follow the day without any write.
TEST_F(OperacaoLista, SituacoesSeguemODia) {
  novo_cliente("Ana", "2025-03-12");
  // Joins the state of the one row with the count of overdue clients, so a check covers both the
  // row and the totals.
  const auto estado = [&] {
    const Json r = chamar();
    return r["linhas"][0]["situacao_vencimento"]["estado"].get<std::string>() + " " + r["contagens"]["vencido"].dump();
  };
  plataforma_.fixar_hoje("2025-03-10");
  // Two days before the due date; three days later, with no write in between, the same client is
  // one day overdue.
  EXPECT_EQ(estado(), "proximo 0");
  plataforma_.fixar_hoje("2025-03-13");
  EXPECT_EQ(estado(), "vencido 1");
  // Both answers came from a single reading: the day changes what is worked out from the rows, not
  // the rows themselves.
  EXPECT_EQ(ctx_->vistas->clientes.leituras(), 1);
}

// Each row's text, kept with the row once written, follows every change that moves what the row
// shows: after each step the row shows the change, and every answer is byte for byte that of a
// view read anew (which has kept nothing).
TEST_F(OperacaoLista, TextoGuardadoDeCadaLinhaSegueCadaMudanca) {
  const long long f = novo_fornecedor("Fornecedor");
  const long long ouro = novo_plano("Ouro", f);
  const long long ana = novo_cliente("Ana", "2025-03-12", {{"plano_id", ouro}, {"fornecedor_id", f}});
  const long long bia = novo_cliente("Bia", "2025-03-20", {{"valor", 42.5}});
  // Starts with a phone too short to be reminded on and a reminder dated yesterday, so later steps
  // can switch both marks.
  const long long caio = novo_cliente("Caio", "2025-03-08", {{"telefone", "123"}, {"ultimo_aviso", "2025-03-09"}});
  // Sends the complete set of editable fields, read from the client as it now stands, with the
  // change laid over them. What earlier steps changed is therefore sent back as it was and not
  // undone.
  const auto editar = [&](long long id, const Json& mudanca) {
    const Json c = cliente(id);
    Json d;
    for (const char* k : {"id", "nome", "telefone", "email", "cpf_cnpj", "plano_id", "fornecedor_id", "valor", "custo",
                          "ciclo_tipo", "ciclo_qtd", "vencimento", "observacao", "situacao"})
      d[k] = c[k];
    d.update(mudanca);
    ops_.chamar(*ctx_, "atualizar_cliente", d);
  };
  const auto configurar = [&](const std::string& chave, const std::string& valor) {
    ops_.chamar(*ctx_, "gravar_configuracao", {{"chave", chave}, {"valor", valor}});
  };
  const std::vector<Json> pedidos = {
      {{"filtro", "todos"}},
      {{"filtro", "todos"}, {"ordem", "nome_desc"}, {"limite", 2}},
      {{"busca", "a"}},
  };
  // A step, the action it takes and the fields that must then show it, given as JSON pointers into
  // the row of client id.
  struct Caso {
    std::string passo;
    std::function<void()> fazer;
    long long id;  // the client whose row shows the change
    std::vector<std::pair<std::string, Json>> mostra;
  };
  // The steps build on one another and must keep their order. Caio gets a full phone in the first
  // and loses it in the sixth; the copy mode then allows the reminder without a usable phone. When
  // the day moves to 15 March his promise for the 14th is broken, and his due date of the 8th is 7
  // days past.
  const std::vector<Caso> casos = {
      {"nome, telefone e ciclo editados",
       [&] { editar(caio, {{"nome", "Caio \"Lima\""}, {"telefone", "(44) 98888-7777"}, {"ciclo_qtd", 3}}); },
       caio,
       {{"/nome", "Caio \"Lima\""}, {"/telefone", "(44) 98888-7777"}, {"/pode_avisar", true},
        {"/rotulo_ciclo", "Trimestral"}}},
      {"valor e situação editados", [&] { editar(bia, {{"valor", 50}, {"situacao", "pausado"}}); }, bia,
       {{"/valor", 50.0}, {"/situacao", "pausado"}, {"/situacao_vencimento/rotulo", "Pausado"}}},
      {"uma renovação",
       [&] {
         // The new date is 33 days after 10 March, 21 to the month's end and 12 in April. Seen
         // from 15 March it is 28 days away, which the later step with a window of 30 days relies
         // on.
         ops_.chamar(*ctx_, "registrar_renovacao",
                     {{"cliente", ana}, {"valor", 35}, {"custo", 10}, {"forma", "pix"},
                      {"vencimentoNovo", "2025-04-12"}, {"data", kHoje}});
       },
       ana, {{"/vencimento", "2025-04-12"}, {"/situacao_vencimento/rotulo", "Em dia · 33 dias"}}},
      {"um aviso registrado", [&] { ops_.chamar(*ctx_, "registrar_aviso", {{"id", caio}}); }, caio,
       {{"/avisado_hoje", true}}},
      {"uma promessa", [&] { ops_.chamar(*ctx_, "registrar_promessa", {{"id", caio}, {"data", "2025-03-14"}}); },
       caio, {{"/rotulo_promessa", "Promessa para 14/03"}}},
      {"o telefone incompleto de novo", [&] { editar(caio, {{"telefone", "9"}}); }, caio, {{"/pode_avisar", false}}},
      {"o modo do WhatsApp", [&] { configurar("whatsapp_modo", "copiar"); }, caio, {{"/pode_avisar", true}}},
      {"outro dia", [&] { plataforma_.fixar_hoje("2025-03-15"); }, caio,
       {{"/avisado_hoje", false}, {"/rotulo_promessa", "Promessa não cumprida"},
        {"/situacao_vencimento/rotulo", "Vencido há 7 dias"}}},
      {"a janela de alerta", [&] { configurar("dias_alerta", "30"); }, ana,
       {{"/situacao_vencimento/estado", "proximo"}, {"/situacao_vencimento/rotulo", "Vence em 28 dias"}}},
      {"o plano renomeado",
       [&] {
         // The clients are left untouched on purpose: just the plan's row changes, and the kept
         // text of the client that shows its name must still be written anew.
         ops_.chamar(*ctx_, "editar_plano",
                     {{"id", ouro}, {"nome", "Platina"}, {"valor", 35}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
                      {"fornecedor_id", f}, {"aplicar_aos_clientes", false}});
       },
       ana, {{"/plano", "Platina"}}},
      {"o fornecedor renomeado",
       [&] {
         // The same for the supplier, whose name is also shown in the client's row without being
         // part of the client.
         ops_.chamar(*ctx_, "editar_fornecedor",
                     {{"id", f}, {"nome", "Distribuidora"}, {"custo", 10}, {"aplicar_aos_clientes", false}});
       },
       ana, {{"/fornecedor", "Distribuidora"}}},
  };
  // Finds a client's row by id in the full list, or returns null when it is not there, which the
  // assertion in the loop below then reports.
  const auto linha = [&](long long id) {
    const Json r = chamar({{"filtro", "todos"}});
    for (const Json& l : r["linhas"])
      if (l["id"] == id) return l;
    return Json();
  };
  for (const auto& [passo, fazer, id, mostra] : casos) {
    // Asked before the change so that the view has texts to keep; without this a stale text could
    // never show.
    for (const Json& args : pedidos) ops_.chamar_em_texto(*ctx_, "lista_clientes", args);  // kept from before
    fazer();
    const Json l = linha(id);
    ASSERT_TRUE(l.is_object()) << passo;
    // A field missing from the row reads as null and fails the comparison instead of throwing.
    for (const auto& [campo, esperado] : mostra)
      EXPECT_EQ(l.value(Json::json_pointer(campo), Json()), esperado) << passo << " " << campo;
    // The context without kept texts is the yardstick: equal bytes mean that no row was left with
    // its old text.
    Contexto novo = *ctx_;
    novo.vistas = novas_vistas();
    for (const Json& args : pedidos)
      EXPECT_EQ(ops_.chamar_em_texto(*ctx_, "lista_clientes", args), ops_.chamar_em_texto(novo, "lista_clientes", args))
          << passo << ": " << args.dump();
  }
}

// What the view keeps for the list (the day's counts and sums, the kept orders) follows
// every change: after each step the answers are byte for byte those of a view read anew.
TEST_F(OperacaoLista, GuardadosDaListaSeguemEscritasDiaEAlerta) {
  const long long f = novo_fornecedor("Fornecedor");
  const long long ouro = novo_plano("Ouro", f);
  std::vector<long long> ids;
  // Names repeat on purpose, for example "Cliente 2" for i = 2 and i = 7, so equal names must fall
  // in the same order in both views. Fees and costs with cents make the sums sensitive to how they
  // are added up.
  for (int i = 0; i < 12; ++i)
    ids.push_back(novo_cliente((i % 3 ? "Cliente " : "Ana ") + std::to_string(i % 5),
                               "2025-03-" + std::to_string(5 + i % 4 * 3),
                               {{"valor", 30.15 + i * 1.1}, {"custo", 9.99}, {"plano_id", i % 2 ? Json(ouro) : Json(nullptr)},
                                {"situacao", i == 4 ? "pausado" : "ativo"}}));
  // Filters, orders, searches and limits are mixed, so that kept counts, sums and orders are each
  // used both with a cut and without one.
  const std::vector<Json> pedidos = {
      Json::object(),
      {{"limite", 3}},
      {{"filtro", "todos"}, {"ordem", "nome_asc"}, {"limite", 4}},
      {{"filtro", "atencao"}, {"ordem", "valor_desc"}, {"limite", 2}},
      {{"filtro", "em_dia"}, {"ordem", "plano_asc"}},
      {{"filtro", "vencido"}, {"ordem", "cadastro_desc"}, {"limite", 1}},
      {{"busca", "ana"}, {"ordem", "vencimento_desc"}, {"limite", 2}},
      {{"busca", "a"}, {"filtro", "atencao"}, {"ordem", "valor_asc"}},
      {{"plano_id", ouro}, {"limite", 3}},
  };
  // The first step changes nothing and checks the kept answers by themselves. The others change
  // rows, the day or the alert window, and each starts from what the one before left. The renewal
  // to 5 April makes that the latest due date, so on the 6th no date lies ahead any more.
  const std::vector<std::pair<std::string, std::function<void()>>> passos = {
      {"nada mudou", [] {}},
      {"um cliente novo", [&] { novo_cliente("Bia", "2025-03-11", {{"valor", 12.34}}); }},
      {"uma renovação",
       [&] {
         ops_.chamar(*ctx_, "registrar_renovacao",
                     {{"cliente", ids[0]}, {"valor", 35}, {"custo", 10}, {"forma", "pix"},
                      {"vencimentoNovo", "2025-04-05"}, {"data", kHoje}});
       }},
      {"valor e situação mudados",
       [&] {
         // Changes the sums and the counts together, by SQL and with no operation involved.
         b().executar("UPDATE clientes SET valor = 99.99, situacao = 'cancelado' WHERE id = $1", Json::array({ids[3]}));
       }},
      {"um cliente apagado", [&] { b().executar("DELETE FROM clientes WHERE id = $1", Json::array({ids[5]})); }},
      {"outro dia", [&] { plataforma_.fixar_hoje("2025-03-12"); }},
      {"outra janela de alerta",
       [&] { ops_.chamar(*ctx_, "gravar_configuracao", {{"chave", "dias_alerta"}, {"valor", "1"}}); }},
      {"um dia depois do último vencimento", [&] { plataforma_.fixar_hoje("2025-04-06"); }},
  };
  for (const auto& [passo, fazer] : passos) {
    for (const Json& args : pedidos) ops_.chamar_em_texto(*ctx_, "lista_clientes", args);  // kept from before
    // Runs between the two rounds of requests, so the second round finds kept answers that the
    // step may have made stale.
    fazer();
    Contexto novo = *ctx_;
    novo.vistas = novas_vistas();
    for (const Json& args : pedidos)
      EXPECT_EQ(ops_.chamar_em_texto(*ctx_, "lista_clientes", args), ops_.chamar_em_texto(novo, "lista_clientes", args))
          << passo << ": " << args.dump();
  }
}
