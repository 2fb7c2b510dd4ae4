/*
 * Checks the Banco class on real files, together with the migration text, the SQL summary used in
 * the log and the repository functions built on it. A Banco opens its file, migrating it when
 * needed, at the first call that uses it; the tests follow it from there through writes,
 * transactions, reads on other threads, change tracking, closing and reopening. What it reports
 * arrives in the fixture's list of log lines, which many tests clear just before the step they
 * look at. Where a change must come from outside, a plain SQLite connection to the same file makes
 * it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <future>
#include <regex>
#include <thread>

#include "pasta_temporaria.h"
#include "storage/arquivos.h"
#include "storage/banco.h"
#include "storage/migracao.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// Holds the path and the log but no Banco: each test creates its own, so it can prepare or damage
// the file beforehand. As a local of the test body, that Banco is destroyed before the log it
// writes to.
struct Fixture : ::testing::Test {
  PastaTemporaria pasta;
  std::vector<std::string> linhas;
  std::mutex m;
  // A Banco can be used from several threads, and the callback may then run on any of them, hence
  // the lock around the list.
  Registrador log = [this](const std::string& l) {
    std::lock_guard t(m);
    linhas.push_back(l);
  };
  std::filesystem::path arquivo() const { return pasta / "vencora.db"; }
};

// The query has to name its column `n` and give a number there; otherwise the conversion throws
// and the test fails.
long long contar(Banco& b, const std::string& sql) { return b.consultar_um(sql)["n"].get<long long>(); }

}  // namespace

TEST(ResumoSql, DobraEspacosECortaEm60Caracteres) {
  EXPECT_EQ(resumo_sql("  SELECT *\n\t FROM   x  "), "SELECT * FROM x");
  const std::string longo = "UPDATE clientes SET nome = 'a' WHERE id = 1 AND " + std::string(200, 'b');
  // This text is plain ASCII, so 60 bytes are also 60 characters and `substr` gives the expected
  // cut.
  EXPECT_EQ(resumo_sql(longo), longo.substr(0, 60));
  EXPECT_EQ(resumo_sql(std::string(59, 'c')), std::string(59, 'c'));
  // Characters, not bytes: an accent is never cut in half.
  const std::string acentos = std::string(59, 'a') + "ção";
  // 59 letters and "ç" are 60 characters but 61 bytes. A cut by bytes would split the "ç"; here
  // only "ão" is dropped.
  EXPECT_EQ(resumo_sql(acentos), std::string(59, 'a') + "ç");
}

TEST_F(Fixture, MigracaoCriaEsquemaEConfiguracoesIniciais) {
  Banco b(arquivo(), log);
  // The first use of the file: this read creates it, runs the migrations and only then returns the
  // settings.
  Json cfg = ler_configuracoes(b);
  ASSERT_EQ(cfg.size(), 10u);
  EXPECT_EQ(cfg["dias_alerta"], "5");
  EXPECT_EQ(cfg["whatsapp_modo"], "web");
  const std::string antes = cfg["msg_antes"];
  EXPECT_EQ(antes,
            "Olá, {nome}! Passando para lembrar que sua mensalidade vence {quando} ({vencimento}).\r\n\r\n"
            "Plano: {plano}\r\nValor: {valor}{pix_linha}\r\n\r\nQualquer dúvida, estou à disposição.");
  // The last 13 characters are two CR LF pairs, 4, and "{empresa}", 9.
  EXPECT_EQ(cfg["msg_agradecimento"].get<std::string>().substr(cfg["msg_agradecimento"].get<std::string>().size() - 13),
            "\r\n\r\n{empresa}");

  Json ledger = b.consultar_um("SELECT * FROM _schema_migrations");
  EXPECT_EQ(ledger["version"], 1);
  EXPECT_EQ(ledger["description"], "estrutura inicial");
  EXPECT_EQ(ledger["success"], 1);
  EXPECT_GT(ledger["execution_time"].get<long long>(), 0);
  // A blob comes back as hexadecimal text: 48 bytes of SHA-384 at two digits each are 96.
  EXPECT_EQ(ledger["checksum"].get<std::string>().size(), 96u);  // SHA-384 as hex

  ASSERT_FALSE(linhas.empty());
  // The opening logs a single line after the migrations, with the number of the last one and the
  // count of clients, 0 in a new file.
  EXPECT_EQ(linhas.front(), "banco aberto: migração " + std::to_string(migracoes().size()) + ", 0 clientes");
  // Counts only the indexes created under such a name. Those SQLite makes for UNIQUE and PRIMARY
  // KEY rules start with "sqlite_autoindex" and stay out.
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"), 17);
  EXPECT_EQ(b.consultar_um("PRAGMA journal_mode")["journal_mode"], "wal");
  // SQLite keeps this setting per connection, not in the file, so it shows that the connection was
  // set up and not merely that the schema is right.
  EXPECT_EQ(b.consultar_um("PRAGMA foreign_keys")["foreign_keys"], 1);
}

// The ledger stores a checksum of this text, and a file whose checksum differs is refused when
// opened. One changed line end or trailing space would therefore shut out existing databases,
// which is why the bytes themselves are tested.
TEST(TextoMigracao, LinhasCrLfSemEspacoNoFimETerminaComUmCrLf) {
  const std::string& sql = sql_migracao_1();
  ASSERT_GE(sql.size(), 2u);
  // The last four characters are the end of a statement and one CR LF, so no blank line follows
  // it.
  EXPECT_EQ(sql.substr(sql.size() - 4), ");\r\n");
  EXPECT_NE(sql.substr(sql.size() - 4, 2), "\r\n");
  for (size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] == '\n') {
      ASSERT_TRUE(i > 0 && sql[i - 1] == '\r') << "LF sem CR na posição " << i;
    }
    if (sql[i] == '\r') {
      // For a CR at the very end, `sql[i + 1]` is the terminating null that std::string
      // guarantees, so the comparison fails without reading past the text.
      ASSERT_EQ(sql[i + 1], '\n');
      ASSERT_NE(sql[i - 1], ' ') << "espaço no fim da linha, posição " << i;
    }
  }
  // Searching with `rfind` from position 0 matches only at the very start, so nothing may come
  // before these two lines.
  EXPECT_EQ(sql.rfind("-- Vencora Pro: estrutura inicial.\r\n-- Datas sempre em texto AAAA-MM-DD (horário local).\r\n", 0),
            0u);
  EXPECT_NE(sql.find("\r\n    -- Custo por renovação deste cliente (pode ser 0). Sugerido pelo fornecedor, editável.\r\n"
                     "    custo REAL"),
            std::string::npos);
}

TEST_F(Fixture, RestricoesEChavesEstrangeiras) {
  Banco b(arquivo(), log);
  // The ids written as 1 in the next inserts rely on this being a new file, where the first row of
  // each table gets id 1.
  b.executar("INSERT INTO fornecedores (nome) VALUES ('F')");
  b.executar("INSERT INTO planos (nome, fornecedor_id) VALUES ('Mensal', 1)");
  b.executar(
      "INSERT INTO clientes (nome, plano_id, fornecedor_id, vencimento) VALUES ('Ana', 1, 1, '2025-03-10')");
  b.executar(
      "INSERT INTO pagamentos (cliente_id, cliente_nome, plano_id, plano_nome, fornecedor_id, fornecedor_nome, data, "
      "vencimento_anterior, vencimento_novo) VALUES (1, 'Ana', 1, 'Mensal', 1, 'F', '2025-03-10', '2025-03-10', "
      "'2025-04-10')");

  struct Caso {
    const char* sql;
    const char* erro;
  };
  // Each statement breaks one rule of the schema: the single company row, a cycle of at least 1,
  // the allowed states, a required due date and an existing plan.
  for (const Caso& c : std::initializer_list<Caso>{
           {"INSERT INTO empresa (id, nome) VALUES (2, 'X')", "CHECK constraint failed"},
           {"INSERT INTO planos (nome, ciclo_qtd) VALUES ('P', 0)", "CHECK constraint failed"},
           {"UPDATE clientes SET situacao = 'sumido'", "CHECK constraint failed"},
           {"INSERT INTO clientes (nome) VALUES ('Sem vencimento')", "NOT NULL constraint failed: clientes.vencimento"},
           {"INSERT INTO clientes (nome, vencimento, plano_id) VALUES ('Z', '2025-01-01', 99)",
            "FOREIGN KEY constraint failed"},
       }) {
    try {
      b.executar(c.sql);
      ADD_FAILURE() << "deveria falhar: " << c.sql;
    } catch (const ErroBanco& e) {
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
      // The log line carries the shortened statement and the same text as the exception, so the
      // two can be matched.
      EXPECT_EQ(linhas.back(), "ERRO na gravação (" + resumo_sql(c.sql) + "): " + e.what());
    }
  }

  // Deleting a plan does not fail and does not take its clients or payments along: the references
  // become null. A payment keeps the name 'Mensal' because it stores its own copy, so the history
  // stays readable.
  b.executar("DELETE FROM planos WHERE id = 1");
  EXPECT_TRUE(b.consultar_um("SELECT plano_id FROM clientes")["plano_id"].is_null());
  Json pg = b.consultar_um("SELECT * FROM pagamentos");
  EXPECT_TRUE(pg["plano_id"].is_null());
  EXPECT_EQ(pg["plano_nome"], "Mensal");

  b.executar("DELETE FROM fornecedores WHERE id = 1");
  // The same holds for supplier and client: the payment outlives both, with null ids and the names
  // 'Ana' and 'F'.
  b.executar("DELETE FROM clientes WHERE id = 1");
  pg = b.consultar_um("SELECT * FROM pagamentos");
  EXPECT_TRUE(pg["cliente_id"].is_null());
  EXPECT_TRUE(pg["fornecedor_id"].is_null());
  EXPECT_EQ(pg["cliente_nome"], "Ana");
  EXPECT_EQ(pg["fornecedor_nome"], "F");
}

TEST_F(Fixture, LinhasDoLogDeEscritaELeitura) {
  Banco b(arquivo(), log);
  linhas.clear();
  // Leading space, line breaks and lower case do not stop the statement from being taken as a
  // write. No row has this key, so it logs 0 rows, and an UPDATE has no new id to show, hence "id
  // -".
  b.executar("\n   update configuracoes\n SET valor = '7'  WHERE chave = 'x'");
  EXPECT_EQ(linhas.back(), "gravou (update configuracoes SET valor = '7' WHERE chave = 'x'): 0 linha(s), id -");
  b.executar("INSERT INTO fornecedores (nome) VALUES ($1)", Json::array({"X"}));
  // The log shows the statement with `$1` in it, not the value 'X', so what the user typed does
  // not reach the log this way.
  EXPECT_EQ(linhas.back(), "gravou (INSERT INTO fornecedores (nome) VALUES ($1)): 1 linha(s), id 1");
  const size_t antes = linhas.size();
  b.executar("PRAGMA user_version = 3");
  EXPECT_EQ(linhas.size(), antes);  // only INSERT, UPDATE and DELETE are write lines
  EXPECT_THROW(b.consultar("SELECT nada FROM lugar_nenhum"), ErroBanco);
  EXPECT_EQ(linhas.back(), "ERRO na leitura (SELECT nada FROM lugar_nenhum): no such table: lugar_nenhum");
  // A query without rows gives null and not an exception; callers use that to tell that a record
  // does not exist.
  EXPECT_TRUE(b.consultar_um("SELECT * FROM clientes").is_null());
}

TEST_F(Fixture, ParametrosPorNumeroRepetidosEForaDeOrdem) {
  Banco b(arquivo(), log);
  // The number picks the value, not the order of appearance: $2 is 'y' and $1 is 'x', so `$2 ||
  // $1` gives "yx". A null in the array arrives as SQL NULL.
  Json r = b.consultar_um("SELECT $2 AS a, $1 AS b, $2 || $1 AS c, $3 AS d", Json::array({"x", "y", nullptr}));
  EXPECT_EQ(r["a"], "y");
  EXPECT_EQ(r["b"], "x");
  EXPECT_EQ(r["c"], "yx");
  EXPECT_TRUE(r["d"].is_null());
  // `$2` asks for a second value and the array has only one. That is an error and not a silent
  // NULL.
  EXPECT_THROW(b.consultar("SELECT $2 AS a", Json::array({1})), ErroBanco);
  // Values are data, never SQL.
  gravar_configuracao(b, "forma_padrao", "'); DROP TABLE clientes; --");
  EXPECT_EQ(ler_configuracoes(b)["forma_padrao"], "'); DROP TABLE clientes; --");
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM clientes"), 0);
}

TEST_F(Fixture, ArquivoJaMigradoFicaIntactoEUmaAberturaSo) {
  {
    Banco b(arquivo(), log);
    // The inner block ends the first Banco, so what follows opens a file that was already migrated
    // and closed.
    b.executar("INSERT INTO fornecedores (nome) VALUES ('Fica')");
  }
  linhas.clear();
  Banco b(arquivo(), log);
  std::vector<std::thread> ts;
  // Four threads make the first use at the same moment. Exactly one may open and migrate; the
  // others wait for it and share the result, so the log has one opening line.
  for (int i = 0; i < 4; ++i) ts.emplace_back([&] { b.consultar("SELECT * FROM fornecedores"); });
  for (auto& t : ts) t.join();
  EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(), [](auto& l) { return l.rfind("banco aberto", 0) == 0; }), 1);
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM fornecedores"), 1);
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM _schema_migrations"), static_cast<long long>(migracoes().size()));
  // Still 10: the initial settings were not inserted a second time.
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM configuracoes"), 10);
}

TEST_F(Fixture, AberturaRecusadaComMensagemClara) {
  struct Caso {
    const char* nome;
    std::function<void(const std::filesystem::path&)> preparar;
    std::string trecho;
  };
  // Builds a preparation that first lets a Banco create a good file, closed at the end of its
  // block, and then damages it through a plain connection. The returned function holds its own
  // copy of `sql`, since it runs after this call has ended.
  auto com_sql = [](const std::string& sql) {
    return [sql](const std::filesystem::path& p) {
      { Banco b(p, [](const std::string&) {}); b.abrir(); }
      sqlite3* db;
      sqlite3_open(texto_do_caminho(p).c_str(), &db);
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      sqlite3_close(db);
    };
  };
  const std::vector<Caso> casos = {
      {"corrompido", [](auto& p) { escrever_arquivo(p, std::string(4096, 'x')); },
       "o arquivo não é um banco de dados do Vencora Pro ou está danificado. Restaure um backup em Configurações."},
      {"alheio",
       [](auto& p) {
         sqlite3* db;
         sqlite3_open(texto_do_caminho(p).c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notas (x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "não é um banco de dados do Vencora Pro"},
      {"pela metade", com_sql("UPDATE _schema_migrations SET success = 0"), "aplicada pela metade"},
      {"soma diferente", com_sql("UPDATE _schema_migrations SET checksum = x'00'"), "soma de verificação"},
      {"versão desconhecida",
       com_sql("INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES (" +
               std::to_string(migracoes().size() + 1) + ", 'x', 1, x'00', 1)"),
       "migração " + std::to_string(migracoes().size() + 1)},
  };
  for (const auto& c : casos) {
    PastaTemporaria p;
    const auto arq = p / "vencora.db";
    c.preparar(arq);
    // Taken before the Banco touches the file, for the byte comparison at the end of the case.
    const std::string antes = ler_arquivo(arq);
    linhas.clear();
    Banco b(arq, log);
    try {
      b.consultar("SELECT 1");
      ADD_FAILURE() << c.nome << ": abriu";
    } catch (const ErroBanco& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind("Não foi possível abrir o banco de dados: ", 0), 0u) << c.nome << ": " << msg;
      EXPECT_NE(msg.find(c.trecho), std::string::npos) << c.nome << ": " << msg;
      // One failure, two lines: the opening that failed and the read that asked for it, which
      // repeats the full message.
      ASSERT_EQ(linhas.size(), 2u) << c.nome;
      EXPECT_EQ(linhas[0].rfind("ERRO ao abrir o banco: ", 0), 0u);
      EXPECT_EQ(linhas[1], "ERRO na leitura (SELECT 1): " + msg);
    }
    // A file that is not one of the program's databases must be left byte for byte as it was
    // found. The other cases start from a real database and are not held to that.
    if (std::string(c.nome) == "corrompido" || std::string(c.nome) == "alheio") {
      EXPECT_TRUE(ler_arquivo(arq) == antes) << c.nome << ": o arquivo foi alterado";
    }
  }
}

TEST_F(Fixture, AberturaQueFalhouTentaDeNovoNaProximaChamada) {
  escrever_arquivo(arquivo(), std::string(4096, 'x'));
  Banco b(arquivo(), log);
  EXPECT_THROW(b.consultar("SELECT 1"), ErroBanco);
  // The failed opening must not be remembered, nor keep the file in use: once the bad file is
  // gone, the same object opens and creates a new one.
  std::filesystem::remove(arquivo());
  EXPECT_NO_THROW(b.consultar("SELECT 1"));
  EXPECT_EQ(linhas.back(), "banco aberto: migração " + std::to_string(migracoes().size()) + ", 0 clientes");
}

TEST_F(Fixture, TransacaoTudoOuNada) {
  Banco b(arquivo(), log);
  EXPECT_THROW(b.transacao([&] {
    b.executar("INSERT INTO fornecedores (nome) VALUES ('A')");
    // The first insert succeeds and the cycle of 0 then breaks a CHECK, so there is something to
    // undo. The count of 0 suppliers below shows that it was undone.
    b.executar("INSERT INTO planos (nome, ciclo_qtd) VALUES ('B', 0)");
  }),
               ErroBanco);
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM fornecedores"), 0);
  b.transacao([&] {
    b.executar("INSERT INTO fornecedores (nome) VALUES ('A')");
    b.executar("INSERT INTO planos (nome) VALUES ('B')");
  });
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM planos"), 1);
}

TEST_F(Fixture, LinhasDeGravacaoSoDepoisDoCommit) {
  Banco b(arquivo(), log);
  // Opened beforehand so that the opening line falls before the clear; the checks for an empty
  // list would fail on it otherwise.
  b.abrir();
  linhas.clear();
  EXPECT_THROW(b.transacao([&] {
    b.executar("INSERT INTO fornecedores (nome) VALUES ('desfeito')");
    EXPECT_TRUE(linhas.empty());  // not yet: the transaction may still fail
    b.executar("INSERT INTO planos (nome, ciclo_qtd) VALUES ('B', 0)");
  }),
               ErroBanco);
  // The list may hold the error of the second insert, but no line may claim that the undone first
  // one was written.
  for (const auto& l : linhas) EXPECT_EQ(l.find("gravou"), std::string::npos) << l;
  linhas.clear();
  b.transacao([&] {
    b.executar("INSERT INTO fornecedores (nome) VALUES ('A')");
    b.transacao([&] { b.executar("UPDATE fornecedores SET custo = 2"); });
    EXPECT_TRUE(linhas.empty());  // an inner transaction commits with the outer one
  });
  // The lines held back come out after the outer commit, in the order of the writes, those of the
  // inner transaction included.
  EXPECT_EQ(linhas, (std::vector<std::string>{"gravou (INSERT INTO fornecedores (nome) VALUES ('A')): 1 linha(s), id 1",
                                               "gravou (UPDATE fornecedores SET custo = 2): 1 linha(s), id -"}));
}

TEST_F(Fixture, ConexoesDefensivasComEsquemaNaoConfiavel) {
  Banco b(arquivo(), log);
  EXPECT_EQ(b.consultar_um("PRAGMA trusted_schema")["trusted_schema"], 0);
  // Defensive mode: the schema table cannot be written, even when asked for.
  b.executar("PRAGMA writable_schema = ON");
  EXPECT_THROW(b.executar("UPDATE sqlite_schema SET sql = 'x' WHERE name = 'clientes'"), ErroBanco);
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM sqlite_schema WHERE sql = 'x'"), 0);
  // The same holds for every connection the program opens.
  sqlite3* outra = abrir_conexao(arquivo().string(), SQLITE_OPEN_READONLY);
  int defensivo = -1;
  // A value of -1 asks for the current setting without changing it. The variable starts at -1 too,
  // so a call that filled in nothing would not pass for an answer.
  sqlite3_db_config(outra, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensivo);
  int confiavel = -1;
  sqlite3_db_config(outra, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &confiavel);
  sqlite3_close_v2(outra);
  EXPECT_EQ(defensivo, 1);
  EXPECT_EQ(confiavel, 0);
}

TEST_F(Fixture, Repositorios) {
  Banco b(arquivo(), log);
  EXPECT_TRUE(ler_empresa(b).is_null());
  Json e = {{"nome", "Loja"}, {"cpf_cnpj", "1"}, {"telefone", "2"}, {"email", "3"}, {"cidade", "4"},
            {"estado", "PR"}, {"pix", "5"},      {"logo", ""},      {"rodape", "6"}};
  salvar_empresa(b, e);
  e["nome"] = "Loja 2";
  e["pix"] = "chave";
  // The second save changes the same row: the table takes only id 1, so saving cannot add another
  // company.
  salvar_empresa(b, e);
  Json lida = ler_empresa(b);
  EXPECT_EQ(lida["id"], 1);
  EXPECT_EQ(lida["nome"], "Loja 2");
  EXPECT_EQ(lida["pix"], "chave");
  EXPECT_EQ(lida["rodape"], "6");
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM empresa"), 1);

  gravar_configuracao(b, "dias_alerta", "9");
  EXPECT_EQ(ler_configuracoes(b)["dias_alerta"], "9");
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM configuracoes WHERE chave = 'dias_alerta'"), 1);

  // 'beta' gets id 1 and 'Alfa' id 2, which sets the order by name apart from the order of
  // insertion.
  b.executar("INSERT INTO fornecedores (nome) VALUES ('beta'), ('Alfa')");
  b.executar("INSERT INTO planos (nome, fornecedor_id) VALUES ('Z', 1), ('a', 2)");
  b.executar("UPDATE planos SET ativo = 0 WHERE nome = 'a'");
  b.executar("INSERT INTO clientes (nome, plano_id, fornecedor_id, vencimento) VALUES "
             "('C1', 1, 1, '2025-02-01'), ('C2', 1, NULL, '2025-01-31'), ('C3', NULL, NULL, '2025-01-31')");
  b.executar("UPDATE clientes SET situacao = 'pausado' WHERE nome = 'C2'");
  Json planos = listar_planos(b);
  EXPECT_EQ(planos[0]["nome"], "Z");  // active first
  // Plan Z has C1 and C2, but C2 was paused above, which leaves 1.
  EXPECT_EQ(planos[0]["clientes"], 1);  // paused clients don't count
  Json fornecedores = listar_fornecedores(b);
  EXPECT_EQ(fornecedores[0]["nome"], "Alfa");
  Json clientes = listar_clientes(b);
  ASSERT_EQ(clientes.size(), 3u);
  EXPECT_EQ(clientes[2]["nome"], "C1");  // 2025-01-31 before 2025-02-01
  // The id comes from the list and not from a number written here. It belongs to C1, the first
  // client inserted but the last by due date.
  Json c1 = buscar_cliente(b, clientes[2]["id"]);
  EXPECT_EQ(c1["plano"], "Z");
  EXPECT_EQ(c1["fornecedor"], "beta");
  // C3 exists without a plan, so the record comes back with a null field; in the next line the
  // client does not exist and the whole result is null.
  EXPECT_TRUE(buscar_cliente(b, 3)["plano"].is_null());
  EXPECT_TRUE(buscar_cliente(b, 99).is_null());
  registrar_aviso(b, 1, "2025-03-01");
  EXPECT_EQ(buscar_cliente(b, 1)["ultimo_aviso"], "2025-03-01");
}

TEST_F(Fixture, LeiturasSeguemDuranteUmaTransacaoEEnxergamSoOQueFoiConfirmado) {
  Banco b(arquivo(), log);
  b.executar("INSERT INTO fornecedores (nome) VALUES ('A')");
  // Two signals fix the order without sleeping: the first says that the row is written but not
  // committed, the second lets the transaction end. In between it is certainly open.
  std::promise<void> gravou, pode_confirmar;
  long long dentro = -1;
  std::thread escritor([&] {
    b.transacao([&] {
      b.executar("INSERT INTO fornecedores (nome) VALUES ('B')");
      // The transaction's own reads see its writes.
      dentro = contar(b, "SELECT COUNT(*) AS n FROM fornecedores");
      gravou.set_value();
      pode_confirmar.get_future().wait();
    });
  });
  gravou.get_future().wait();
  // Another thread reads beside the open transaction (it would wait forever on one
  // shared connection) and sees the data as last committed.
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM fornecedores"), 1);
  // Sent only after the read above, which has to see the state before the commit. The join then
  // makes `dentro` readable from this thread.
  pode_confirmar.set_value();
  escritor.join();
  EXPECT_EQ(dentro, 2);
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM fornecedores"), 2);
}

TEST_F(Fixture, VersaoDosDadosMudaComGravacoesDeQualquerConexao) {
  Banco b(arquivo(), log);
  // The tests only ask whether two values are equal; how far apart they are means nothing here.
  const uint64_t v0 = b.versao_dos_dados();
  EXPECT_EQ(b.versao_dos_dados(), v0);
  contar(b, "SELECT COUNT(*) AS n FROM clientes");
  EXPECT_EQ(b.versao_dos_dados(), v0);  // reading changes nothing
  b.executar("INSERT INTO fornecedores (nome) VALUES ('A')");
  const uint64_t v1 = b.versao_dos_dados();
  EXPECT_NE(v1, v0);
  // A connection the Banco knows nothing about. The version must still change, so counting its own
  // writes would not be enough.
  sqlite3* outro = nullptr;
  ASSERT_EQ(sqlite3_open(arquivo().string().c_str(), &outro), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outro, "DELETE FROM fornecedores", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(outro);
  EXPECT_NE(b.versao_dos_dados(), v1);
}

TEST_F(Fixture, FecharSoltaOArquivoParaSerTrocado) {
  namespace fs = std::filesystem;
  const auto outro = pasta / "outro.db";
  {
    Banco o(outro, log);
    // The end of the block closes this Banco, so its row is in the file by the time that file is
    // moved.
    o.executar("INSERT INTO fornecedores (nome) VALUES ('Do outro')");
  }
  Banco b(arquivo(), log);
  b.executar("INSERT INTO fornecedores (nome) VALUES ('Daqui')");
  EXPECT_EQ(b.consultar("SELECT nome FROM fornecedores"), Json::parse(R"([{"nome":"Daqui"}])"));
  b.versao_dos_dados();
  // The writer, the readers and the sentinel are all open now.
  b.fechar();
  std::error_code ec;
  // The old database's side files must go before the swap, or SQLite could pair them with the new
  // main file. A missing one is no error, and `ec` is set again by the rename, the only result
  // checked.
  for (const char* sufixo : {"-wal", "-shm"}) fs::remove(fs::path(arquivo()).concat(sufixo), ec);
  fs::rename(outro, arquivo(), ec);
  ASSERT_FALSE(ec) << ec.message();  // Windows refuses while any connection is open
  // A connection kept open would still see the file it had, here and on Linux.
  EXPECT_EQ(b.consultar("SELECT nome FROM fornecedores"), Json::parse(R"([{"nome":"Do outro"}])"));
  b.executar("INSERT INTO fornecedores (nome) VALUES ('Depois')");
  b.fechar();
  Banco c(arquivo(), log);
  // 'Do outro' came with the file and 'Depois' was written after the swap. 'Daqui' went away with
  // the old file.
  EXPECT_EQ(contar(c, "SELECT COUNT(*) AS n FROM fornecedores"), 2);
}

namespace {

// "clientes:1,2 planos:*" — what changed per table since `desde`, moving it on.
std::string alteradas(Banco& b, uint64_t& desde) {
  const Alteracoes a = b.alteracoes_desde(desde);
  // Moved on before the early return for "tudo", so the next call asks only about what happens
  // from now on.
  desde = a.ate;
  if (a.tudo) return "tudo";
  std::string r;
  for (const auto& [tabela, linhas] : a.tabelas) {
    r += (r.empty() ? "" : " ") + tabela + ":";
    // No list of rows means that the table changed but too many rows did to name them.
    if (!linhas) {
      r += "*";
      continue;
    }
    for (size_t i = 0; i < linhas->size(); ++i) r += (i ? "," : "") + std::to_string((*linhas)[i]);
  }
  return r;
}

}  // namespace

TEST_F(Fixture, AlteracoesDizemAsLinhasGravadasPorEstePrograma) {
  Banco b(arquivo(), log);
  uint64_t desde = 0;
  EXPECT_EQ(alteradas(b, desde), "tudo");  // never asked: nothing is known
  EXPECT_EQ(alteradas(b, desde), "");
  contar(b, "SELECT COUNT(*) AS n FROM clientes");
  EXPECT_EQ(alteradas(b, desde), "");  // reading changes nothing

  struct Caso {
    std::function<void()> gravar;
    std::string esperado;
  };
  // The cases run in order on the same data and build on each other. After the first, ids 1, 2 and
  // 3 exist; the third moves 3 to 9 and names both, the old and the new; the fifth deletes 1. That
  // leaves 2 and 9 for the last. In the case with two tables the plan is written first, yet the
  // answer lists the tables by name.
  const Caso casos[] = {
      {[&] { b.executar("INSERT INTO fornecedores (nome) VALUES ('A'), ('B'), ('C')"); }, "fornecedores:1,2,3"},
      {[&] { b.executar("UPDATE fornecedores SET nome = 'b' WHERE id = 2"); }, "fornecedores:2"},
      {[&] { b.executar("UPDATE fornecedores SET id = 9 WHERE id = 3"); }, "fornecedores:3,9"},
      // A write that fails changes nothing, and at most lists rows to read again.
      {[&] { EXPECT_THROW(b.executar("INSERT INTO fornecedores (id, nome) VALUES (9, 'x')"), ErroBanco); }, ""},
      // Two writes, two tables, one transaction.
      {[&] {
         b.transacao([&] {
           b.executar("INSERT INTO planos (nome, valor) VALUES ('P', 10)");
           b.executar("DELETE FROM fornecedores WHERE id = 1");
         });
       },
       "fornecedores:1 planos:1"},
      // A whole table emptied at once still names its rows.
      {[&] { b.executar("DELETE FROM fornecedores"); }, "fornecedores:2,9"},
  };
  for (const Caso& c : casos) {
    c.gravar();
    EXPECT_EQ(alteradas(b, desde), c.esperado);
  }
  // A row replaced by a conflicting one is named too.
  b.executar("INSERT INTO configuracoes (chave, valor) VALUES ('x', '1')");
  // The table is keyed by text, so its rows are named by SQLite's own rowid. REPLACE deletes the
  // old row and inserts another, and the number can change.
  const auto linha_x = [&] { return std::to_string(b.consultar_um("SELECT rowid AS r FROM configuracoes WHERE chave = 'x'")["r"].get<long long>()); };
  const std::string antes = linha_x();
  // Takes the plain insert off the account, so the next answer is about the REPLACE alone.
  alteradas(b, desde);
  b.executar("INSERT OR REPLACE INTO configuracoes (chave, valor) VALUES ('x', '2')");
  EXPECT_EQ(alteradas(b, desde), "configuracoes:" + antes + "," + linha_x());

  // A change of another program cannot be told row by row.
  sqlite3* outro = nullptr;
  ASSERT_EQ(sqlite3_open(arquivo().string().c_str(), &outro), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outro, "INSERT INTO fornecedores (nome) VALUES ('D')", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(alteradas(b, desde), "tudo");
  EXPECT_EQ(alteradas(b, desde), "");
  // Nor when it lands just before one of ours: the writer's own version tells.
  ASSERT_EQ(sqlite3_exec(outro, "INSERT INTO fornecedores (nome) VALUES ('E')", nullptr, nullptr, nullptr), SQLITE_OK);
  // The write of the other program comes first and is not asked about in between. Naming only the
  // plan would hide the new supplier, so the answer must be everything.
  b.executar("INSERT INTO planos (nome, valor) VALUES ('Q', 10)");
  EXPECT_EQ(alteradas(b, desde), "tudo");
  sqlite3_close(outro);

  // A large write names the table, not its rows; a step too old to be kept is everything.
  uint64_t antigo = desde;
  // Inserts one row more than the number kept per table, the smallest write that loses its row
  // list.
  b.executar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
             "INSERT INTO fornecedores (nome) SELECT 'F' || i FROM n",
             Json::array({RegistroDeAlteracoes::kPorTabela + 1}));
  EXPECT_EQ(alteradas(b, desde), "fornecedores:*");
  // Exactly as many steps as are kept. Asked from `desde`, just before them, the answer is still
  // complete: plans 1 and 2. Asked from `antigo`, one step earlier, the supplier insert has
  // already been pushed out.
  for (size_t i = 0; i < RegistroDeAlteracoes::kPassos; ++i) b.executar("UPDATE planos SET valor = valor + 1");
  EXPECT_EQ(alteradas(b, desde), "planos:1,2");
  EXPECT_EQ(alteradas(b, antigo), "tudo");
}

TEST_F(Fixture, LeituraQueFalhaVaiAoLogEDevolveAConexao) {
  Banco b(arquivo(), log);
  // More failures than connections in the pool: each one gives its connection back.
  for (int i = 0; i < 10; ++i) EXPECT_THROW(b.consultar("SELECT * FROM nao_existe"), ErroBanco);
  // If a failed read kept its connection, this one would find none free after the ten failures.
  EXPECT_EQ(contar(b, "SELECT COUNT(*) AS n FROM clientes"), 0);
  EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                          [](const std::string& l) { return l.rfind("ERRO na leitura (SELECT * FROM nao_existe)", 0) == 0; }),
            10);
  // A read connection never writes.
  EXPECT_THROW(b.consultar("DELETE FROM clientes"), ErroBanco);
}

// The host's check that it still holds the data folder runs before every write, and
// refuses it with its own text; reads go on.
TEST_F(Fixture, ConferenciaAntesDeGravarRecusaAEscrita) {
  Banco banco(arquivo(), log);
  // Opens and migrates before the check is installed, so the count below starts with the test's
  // own writes.
  banco.abrir();
  bool trava_perdida = false;
  int conferencias = 0;
  banco.conferir_antes_de_gravar([&] {
    ++conferencias;
    // Thrown from inside the write, before anything is stored. It must reach the caller as it is,
    // with no database error wrapped around it.
    if (trava_perdida) throw std::runtime_error("trava perdida");
  });
  banco.executar("INSERT INTO fornecedores (nome) VALUES ('Antes')");
  banco.transacao([&] {
    banco.executar("INSERT INTO fornecedores (nome) VALUES ('Na transação')");
    banco.executar("INSERT INTO fornecedores (nome) VALUES ('Na mesma')");
  });
  EXPECT_EQ(conferencias, 2);  // once per write outside a transaction, once per transaction
  banco.consultar("SELECT * FROM fornecedores");
  EXPECT_EQ(conferencias, 2);

  trava_perdida = true;
  // Three ways into a write: a single statement, a transaction and a repository function. None may
  // get past the check.
  for (const auto& escrever : std::vector<std::function<void()>>{
           [&] { banco.executar("INSERT INTO fornecedores (nome) VALUES ('Depois')"); },
           [&] { banco.transacao([&] { banco.executar("UPDATE fornecedores SET nome = 'Trocado'"); }); },
           [&] { gravar_configuracao(banco, "dias_alerta", "9"); },
       }) {
    try {
      escrever();
      ADD_FAILURE() << "gravou sem a trava";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "trava perdida");
    }
  }
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM fornecedores WHERE nome IN ('Depois', 'Trocado')")["n"], 0);
  // 'Antes', 'Na transação' and 'Na mesma' make 3, all written while the check still passed.
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM fornecedores")["n"], 3);
}
