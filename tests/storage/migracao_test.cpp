// The migrations after the first: a file of an earlier version is brought up to date when
// opened, a backup of it is accepted and brought up to date after the restore, and a file
// of a version this program does not know is refused, as a database and as a backup.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "storage/restauracao.h"
#include "pasta_temporaria.h"
#include "storage/backup.h"
#include "storage/arquivos.h"
#include "storage/banco.h"
#include "storage/cripto.h"
#include "storage/migracao.h"
#include "storage/repositorios.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

// Writes old, future and inconsistent database files with plain SQLite and checks how Banco and
// the restore functions treat them. The helpers replay the migration list up to a chosen version
// and record each step in _schema_migrations with its checksum, so the files pass for the
// program's own. Tests then open them, directly or after preparar_restauracao and
// aplicar_restauracao_pendente, and compare ledger, rows and schema. Others start from a new file
// and exercise the constraints, cascades and triggers that the migrations bring. Each case works
// in its own temporary folder, so no state passes between them.
void sql(const fs::path& arquivo, const std::string& texto) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, texto.c_str(), nullptr, nullptr, &erro);
  // SQLite owns the message until sqlite3_free, so it is copied first; a null pointer means no
  // error.
  const std::string msg = erro ? erro : "";
  sqlite3_free(erro);
  sqlite3_close(db);
  // A failure here ends this helper but not the calling test, which runs on with the failure
  // already recorded.
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Writes bytes as the digits of an SQLite blob literal, high half first: 0x3C becomes "3c". The
// unsigned type matters, because a negative char would index outside the digit table.
std::string hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : bytes) r += {d[c >> 4], d[c & 15]};
  return r;
}

// A file as the first version of the program left it: its ledger, version 1 and a client.
void arquivo_da_versao_1(const fs::path& arquivo) {
  // The ledger table is made by hand, since no Banco opens the file at this point, and it must
  // exist before the row for version 1 goes in.
  sql(arquivo,
      "CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, "
      "execution_time BIGINT NOT NULL)");
  sql(arquivo, sql_migracao_1());
  // The blob holds the SHA-384 of the SQL run just above, as the ledger keeps it for that
  // migration. The last reminder date is filled in so that a test can see it survive the upgrade.
  sql(arquivo,
      "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES (1, "
      "'estrutura inicial', 1, x'" +
          hex(sha384(sql_migracao_1())) + "', 10);"
          "INSERT INTO clientes (nome, vencimento, ultimo_aviso) VALUES ('Ana Lima', '2025-03-10', '2025-03-07');");
}

// Leaves out installed_on, execution_time and checksum: the first two change from run to run and
// would make a fixed expectation impossible.
Json ledger(Banco& b) { return b.consultar("SELECT version, description, success FROM _schema_migrations ORDER BY version"); }

// The full ledger expected after an upgrade from version 1. A new migration needs its row here,
// with the exact description.
const Json kLedgerAtual = Json::parse(
    R"([{"version":1,"description":"estrutura inicial","success":1},
        {"version":2,"description":"histórico de avisos","success":1},
        {"version":3,"description":"extratos conciliados","success":1},
        {"version":4,"description":"origem e histórico da situação","success":1},
        {"version":5,"description":"telas e créditos","success":1},
        {"version":6,"description":"boas-vindas no histórico de avisos","success":1},
        {"version":7,"description":"dados de acesso, testes e painel do fornecedor","success":1},

        {"version":8,"description":"mensalidade a partir da próxima renovação","success":1}])");

// One past the last migration this program knows.
const std::string kFutura = std::to_string(migracoes().size() + 1);

// A file as the program of version `versao` left it, with a client and its payment.
void arquivo_na_versao(const fs::path& arquivo, long long versao) {
  sql(arquivo,
      "CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, "
      "execution_time BIGINT NOT NULL)");
  for (const auto& m : migracoes()) {
    // The list must be in ascending order for this to stop at the right place: with versao 5,
    // migrations 1 to 5 are run and 6 ends the loop.
    if (m.versao > versao) break;
    sql(arquivo, m.sql);
    // Each ledger row is written right after its migration has run and carries the hash of that
    // same text.
    sql(arquivo, "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES (" +
                     std::to_string(m.versao) + ", '" + m.descricao + "', 1, x'" + hex(sha384(m.sql)) + "', 10)");
  }
  // These columns exist since version 1, so the insert works at any starting version. Client 1 is
  // Ana, the first row of a fresh file.
  sql(arquivo,
      "INSERT INTO clientes (nome, vencimento) VALUES ('Ana Lima', '2025-03-10');"
      "INSERT INTO pagamentos (cliente_id, cliente_nome, data, vencimento_anterior, vencimento_novo) "
      "VALUES (1, 'Ana Lima', '2025-02-10', '2025-02-10', '2025-03-10');");
}

// The number of migrations serves as the last version, which is right as long as they are numbered
// from 1 with no gap.
const long long kUltima = static_cast<long long>(migracoes().size());

}  // namespace

// Cases that should open and cases that should be refused share one loop; an empty erro tells them
// apart.
TEST(Migracao2, ArquivosDaVersao1SaoAtualizadosEOsDeVersaoDesconhecidaRecusados) {
  struct Caso {
    std::string nome;
    std::function<void(const fs::path& dados)> preparar;  // leaves vencora.db (and maybe restaurar.db)
    std::string erro;                                     // empty: opens at the last version with Ana Lima
  };
  const std::vector<Caso> casos = {
      {"arquivo da versão 1", [](const fs::path& d) { arquivo_da_versao_1(d / "vencora.db"); }, ""},
      {"backup da versão 1 restaurado",
       [](const fs::path& d) {
         { Banco atual(d / "vencora.db", [](const std::string&) {}); atual.abrir(); }
         // The backup is built in a folder of its own, so that it reaches the data folder through
         // the restore and not by being there already.
         PastaTemporaria fora;
         arquivo_da_versao_1(fora / "backup.db");
         // The backup is accepted as a version 1 file and left pending; the next call puts it in
         // place, and the upgrade itself comes when the test opens the database.
         preparar_restauracao(fora / "backup.db", d);
         aplicar_restauracao_pendente(d, [](const std::string&) {});
       },
       ""},
      {"arquivo de uma versão futura",
       [](const fs::path& d) {
         { Banco b(d / "vencora.db", [](const std::string&) {}); b.abrir(); }
         // With eight migrations known, the future version is 9. The scope above has closed the
         // database, so this writes to a complete file.
         sql(d / "vencora.db",
             "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
             "VALUES (" + kFutura + ", 'futura', 1, x'00', 1)");
       },
       "o banco tem a migração " + kFutura + ", que esta versão do Vencora Pro não conhece."},
      {"versão 1 e uma versão futura no livro",
       [](const fs::path& d) {
         // Here versions 2 to 8 are absent and 9 is present: the unknown version has to be
         // reported instead of the file being brought up to date around it.
         arquivo_da_versao_1(d / "vencora.db");
         sql(d / "vencora.db",
             "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
             "VALUES (" + kFutura + ", 'futura', 1, x'00', 1)");
       },
       "o banco tem a migração " + kFutura + ", que esta versão do Vencora Pro não conhece."},
  };
  for (const auto& c : casos) {
    PastaTemporaria d;
    c.preparar(d.caminho);
    // Declared before the connection, whose callback writes to it.
    std::vector<std::string> log;
    Banco b(d / "vencora.db", [&](const std::string& l) { log.push_back(l); });
    if (!c.erro.empty()) {
      try {
        b.abrir();
        // Reached only when abrir did not throw, which is itself the failure for this case.
        ADD_FAILURE() << c.nome << ": abriu";
      } catch (const ErroBanco& e) {
        // Looks for the expected text inside the message, so words added around it do not break
        // the test.
        EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << c.nome << ": " << e.what();
      }
      // A refused file has nothing more to check; what follows is for those that opened.
      continue;
    }
    b.abrir();
    EXPECT_EQ(ledger(b), kLedgerAtual) << c.nome;
    ASSERT_FALSE(log.empty()) << c.nome;
    // The opening line must be the first one logged, and it already counts the upgraded state:
    // "banco aberto: migração 8, 1 clientes".
    EXPECT_EQ(log.front(), "banco aberto: migração " + std::to_string(migracoes().size()) + ", 1 clientes") << c.nome;
    // The client and its last reminder are kept; the new column and table are there, empty.
    EXPECT_EQ(b.consultar("SELECT nome, ultimo_aviso, promessa_pagamento FROM clientes"),
              Json::parse(R"([{"nome":"Ana Lima","ultimo_aviso":"2025-03-07","promessa_pagamento":null}])"))
        << c.nome;
    // The earlier reminder date stays on the client and is not turned into a history row.
    EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM avisos")["n"], 0) << c.nome;
  }
}

// Each case starts from a complete, current database and changes its ledger alone, so the refusal
// can come from nothing but the disagreement between the two.
TEST(Migracao2, BackupDeVersaoDesconhecidaOuIncompletaERecusado) {
  struct Caso {
    std::string nome, sql, erro;
  };
  const std::vector<Caso> casos = {
      {"versão futura",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
       "VALUES (" + kFutura + ", 'futura', 1, x'00', 1)",
       "o banco tem a migração " + kFutura + ", que esta versão do Vencora Pro não conhece."},
      // A version 1 ledger over a version 2 schema is not a file this program wrote.
      {"livro da versão 1 com as tabelas novas", "DELETE FROM _schema_migrations WHERE version >= 2",
       "que não é do Vencora Pro)."},
      {"versão 2 sem a versão 1", "DELETE FROM _schema_migrations WHERE version = 1", "falta a migração 1 no banco."},
  };
  for (const auto& c : casos) {
    PastaTemporaria d;
    { Banco b(d / "backup.db", [](const std::string&) {}); b.abrir(); }
    // The scope above closed the database, so the change is made to a finished file, as a backup
    // would be.
    sql(d / "backup.db", c.sql);
    try {
      // The destination folder does not exist before this call.
      preparar_restauracao(d / "backup.db", d / "dados");
      ADD_FAILURE() << c.nome << ": aceito";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << c.nome << ": " << e.what();
    }
    // A refused backup must not stay pending, or the next start could apply it.
    EXPECT_FALSE(fs::exists(d / "dados" / "restaurar.db")) << c.nome;
  }
}

TEST(Migracao2, AvisosSaemComOCliente) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  const auto id = *b.executar("INSERT INTO clientes (nome, vencimento) VALUES ('Ana', '2025-03-10')").ultimo_id;
  b.executar("INSERT INTO avisos (cliente_id, data, tipo, texto) VALUES ($1, '2025-03-07', 'antes', 'Oi')",
             Json::array({id}));
  // The insert gives no time, so the schema fills it in; eight characters is the length of a time
  // such as 09:15:00.
  EXPECT_EQ(b.consultar_um("SELECT hora FROM avisos")["hora"].get<std::string>().size(), 8u);
  // Only known kinds of reminder are taken.
  EXPECT_THROW(b.executar("INSERT INTO avisos (cliente_id, data, tipo) VALUES ($1, '2025-03-07', 'outro')",
                          Json::array({id})),
               ErroBanco);
  b.executar("DELETE FROM clientes WHERE id = $1", Json::array({id}));
  // The reminder was the client's, and it goes when the client is deleted.
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM avisos")["n"], 0);
}

TEST(MigracaoExtratos, CadaVersaoAnteriorEBackupDelaChegamAUltima) {
  // The last version is left out, as it has nothing to upgrade; starting from 1 covers each step
  // between an old file and the current schema.
  for (long long versao = 1; versao < kUltima; ++versao) {
    for (const bool backup : {false, true}) {
      // Adds the version and the route to failure messages, which would otherwise look alike in
      // all the passes.
      SCOPED_TRACE("versão " + std::to_string(versao) + (backup ? " (backup)" : ""));
      PastaTemporaria d;
      // This route needs a database already in place, created and closed in its own scope, to be
      // replaced by the older backup.
      if (backup) {
        { Banco atual(d / "vencora.db", [](const std::string&) {}); atual.abrir(); }
        PastaTemporaria fora;
        arquivo_na_versao(fora / "backup.db", versao);
        preparar_restauracao(fora / "backup.db", d.caminho);
        aplicar_restauracao_pendente(d.caminho, [](const std::string&) {});
      } else {
        arquivo_na_versao(d / "vencora.db", versao);
      }
      Banco b(d / "vencora.db", [](const std::string&) {});
      b.abrir();
      // After a restore this also shows that the older ledger, and not the replaced one, was
      // carried to the end.
      EXPECT_EQ(b.consultar_um("SELECT MAX(version) AS v FROM _schema_migrations")["v"], kUltima);
      // The current database had no payments, so on the backup route this one can come only from
      // the restored file.
      EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM pagamentos")["n"], 1);
      // The schema is the one a new file gets.
      sqlite3* db = nullptr;
      // The schema is read through a separate raw connection, because esquema_de takes an SQLite
      // handle.
      ASSERT_EQ(sqlite3_open(texto_do_caminho(d / "vencora.db").c_str(), &db), SQLITE_OK);
      EXPECT_EQ(esquema_de(db), esquema_esperado());
      sqlite3_close(db);
    }
  }
}

TEST(MigracaoExtratos, LinhasSaemComOPagamentoELembradosComOCliente) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  const auto cliente = *b.executar("INSERT INTO clientes (nome, vencimento) VALUES ('Ana', '2025-03-10')").ultimo_id;
  const auto pagamento = *b.executar(
                              "INSERT INTO pagamentos (cliente_id, cliente_nome, data, vencimento_anterior, "
                              "vencimento_novo) VALUES ($1, 'Ana', '2025-03-10', '2025-03-10', '2025-04-10')",
                              Json::array({cliente}))
                              .ultimo_id;
  // One statement holds the line below, which in turn points to the client and the payment; the
  // three links behave differently when their target is deleted.
  const auto extrato = *b.executar("INSERT INTO extratos (arquivo, banco) VALUES ('nov.ofx', 'Inter')").ultimo_id;
  b.executar(
      "INSERT INTO extrato_linhas (extrato_id, banco, conta, data, centavos, cliente_id, pagamento_id) "
      "VALUES ($1, 'Inter', '1', '2025-03-10', 3500, $2, $3)",
      Json::array({extrato, cliente, pagamento}));
  b.executar("INSERT INTO pagadores_lembrados (cliente_id, nome, chave) VALUES ($1, 'Rosa', 'ROSA')",
             Json::array({cliente}));
  // A payer's key may appear once per client, so the identical second insert fails.
  EXPECT_THROW(b.executar("INSERT INTO pagadores_lembrados (cliente_id, nome, chave) VALUES ($1, 'Rosa', 'ROSA')",
                          Json::array({cliente})),
               ErroBanco);
  // A deleted client keeps its payment, and so its conciliated line.
  b.executar("DELETE FROM clientes WHERE id = $1", Json::array({cliente}));
  // The remembered payer belongs to the client and goes with it, while the statement line stays
  // and just loses its client.
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM pagadores_lembrados")["n"], 0);
  EXPECT_EQ(b.consultar_um("SELECT cliente_id FROM extrato_linhas")["cliente_id"], nullptr);
  // The line exists because of its payment, so deleting the payment removes it. The statement
  // above it remains, now with no lines.
  b.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({pagamento}));
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM extrato_linhas")["n"], 0);
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM extratos")["n"], 1);
}

namespace {

// The version that brought the client's origin and state history.
long long versao_da_origem() {
  // Finds the version by its description, at present 4. If the description changes, the result is
  // 0, no migration is run and the inserts then fail for lack of tables.
  for (const auto& m : migracoes())
    if (std::string(m.descricao) == "origem e histórico da situação") return m.versao;
  return 0;
}

// A file as the version before it left it, with `dados` inserted in it.
void arquivo_de_antes_da_origem(const fs::path& arquivo, const std::string& dados) {
  sql(arquivo,
      "CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, "
      "execution_time BIGINT NOT NULL)");
  for (const auto& m : migracoes()) {
    // Stops one short of that version: with 4, migrations 1 to 3 are run and recorded.
    if (m.versao >= versao_da_origem()) break;
    sql(arquivo, m.sql);
    sql(arquivo, "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES (" +
                     std::to_string(m.versao) + ", '" + m.descricao + "', 1, x'" + hex(sha384(m.sql)) + "', 10)");
  }
  // The rows go in last, when the tables of the earlier version exist and before the migration
  // that will read them.
  sql(arquivo, dados);
}

}  // namespace

TEST(SituacoesCliente, OPassadoEReconstruidoDoQueOArquivoGuarda) {
  PastaTemporaria d;
  // Ids are given by hand so that the expected history below can name each client.
  arquivo_de_antes_da_origem(d / "vencora.db",
                      // 1: active, created after its first payment (imported with its past).
                      "INSERT INTO clientes (id, nome, vencimento, criado_em) VALUES (1, 'Ana', '2025-06-10', "
                      "'2025-05-20 10:00:00');"
                      "INSERT INTO pagamentos (cliente_id, cliente_nome, data, vencimento_anterior, vencimento_novo) "
                      "VALUES (1, 'Ana', '2025-03-10', '2025-03-10', '2025-04-10');"
                      // 2: paused on a known day.
                      "INSERT INTO clientes (id, nome, vencimento, situacao, pausado_em, criado_em) VALUES (2, 'Bia', "
                      "'2025-04-01', 'pausado', '2025-04-15', '2025-01-02 08:00:00');"
                      // 3: cancelled; the day is not kept: taken as the due date it stopped at.
                      "INSERT INTO clientes (id, nome, vencimento, situacao, criado_em) VALUES (3, 'Caio', "
                      "'2025-02-05', 'cancelado', '2025-01-05 08:00:00');"
                      // 4: cancelled with a due date before its creation: never before it began.
                      "INSERT INTO clientes (id, nome, vencimento, situacao, criado_em) VALUES (4, 'Duda', "
                      "'2024-12-01', 'cancelado', '2025-01-10 08:00:00');");
  Banco b(d / "vencora.db", [](const std::string&) {});
  // The first row for Ana takes her payment of 2025-03-10, earlier than her creation on
  // 2025-05-20. Duda's due date, 2024-12-01, comes before her creation, so both her rows fall on
  // 2025-01-10; ordering by id keeps active before cancelled. All are marked as reconstructed.
  EXPECT_EQ(b.consultar("SELECT cliente_id, data, situacao, reconstruida FROM situacoes_cliente ORDER BY cliente_id, id"),
            Json::parse(R"([
      {"cliente_id":1,"data":"2025-03-10","situacao":"ativo","reconstruida":1},
      {"cliente_id":2,"data":"2025-01-02","situacao":"ativo","reconstruida":1},
      {"cliente_id":2,"data":"2025-04-15","situacao":"pausado","reconstruida":1},
      {"cliente_id":3,"data":"2025-01-05","situacao":"ativo","reconstruida":1},
      {"cliente_id":3,"data":"2025-02-05","situacao":"cancelado","reconstruida":1},
      {"cliente_id":4,"data":"2025-01-10","situacao":"ativo","reconstruida":1},
      {"cliente_id":4,"data":"2025-01-10","situacao":"cancelado","reconstruida":1}])"));
  // The migration invents no origin or referrer for an old client.
  EXPECT_EQ(b.consultar("SELECT origem, indicado_por FROM clientes WHERE id = 1"),
            Json::parse(R"([{"origem":"","indicado_por":null}])"));
}

TEST(SituacoesCliente, CadaMudancaFicaRegistradaComOSeuDia) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  // The creation date is given so that the first history row has a known day, 2025-05-20, instead
  // of today.
  const auto ana = *b.executar("INSERT INTO clientes (nome, vencimento, criado_em) VALUES ('Ana', '2025-06-10', "
                               "'2025-05-20 10:00:00')")
                        .ultimo_id;
  const auto bia = *b.executar("INSERT INTO clientes (nome, vencimento, indicado_por) VALUES ('Bia', '2025-06-10', $1)",
                               Json::array({ana}))
                        .ultimo_id;
  EXPECT_GT(bia, ana);  // the trigger's own insert does not take the client's id
  // A change of state adds a row, dated by pausado_em when the client is paused.
  b.executar("UPDATE clientes SET situacao = 'pausado', pausado_em = '2025-06-01' WHERE id = $1", Json::array({ana}));
  // The state is not touched here, so no row is added.
  b.executar("UPDATE clientes SET nome = 'Ana Lima', pausado_em = '2025-06-01' WHERE id = $1", Json::array({ana}));
  // Writing the state it already has is not a change and adds no row either.
  b.executar("UPDATE clientes SET situacao = 'pausado', pausado_em = '2025-06-01' WHERE id = $1", Json::array({ana}));
  // A cancellation has no day of its own once pausado_em is null, so the history records today.
  b.executar("UPDATE clientes SET situacao = 'cancelado', pausado_em = NULL WHERE id = $1", Json::array({ana}));
  // Today is asked of SQLite in local time, to match the day the history records.
  const std::string hoje = b.consultar_um("SELECT date('now', 'localtime') AS d")["d"];
  // One insert and four updates leave three rows: the start, the pause and the cancellation. They
  // have reconstruida at 0, unlike those the migration works out from old data.
  EXPECT_EQ(b.consultar("SELECT data, situacao, reconstruida FROM situacoes_cliente WHERE cliente_id = $1 ORDER BY id",
                        Json::array({ana})),
            Json::parse(R"([{"data":"2025-05-20","situacao":"ativo","reconstruida":0},
                            {"data":"2025-06-01","situacao":"pausado","reconstruida":0},
                            {"data":")" + hoje + R"(","situacao":"cancelado","reconstruida":0}])"));
  // Deleting the referrer leaves the referred client without one; its history goes with it.
  b.executar("DELETE FROM clientes WHERE id = $1", Json::array({ana}));
  EXPECT_EQ(b.consultar_um("SELECT indicado_por FROM clientes WHERE id = $1", Json::array({bia}))["indicado_por"],
            nullptr);
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM situacoes_cliente WHERE cliente_id = $1", Json::array({ana}))["n"],
            0);
}

TEST(MigracaoBoasVindas, OHistoricoDaVersaoAnteriorFicaEAceitaBoasVindas) {
  PastaTemporaria d;
  // Version 5 is the last before the welcome was added to the history, which came with 6. The file
  // already has Ana as client 1.
  arquivo_na_versao(d / "vencora.db", 5);
  // Every column has a value and the id is 7 instead of 1, so a lost column or a renumbered row
  // would show after the upgrade.
  sql(d / "vencora.db",
      "INSERT INTO avisos (id, cliente_id, data, hora, tipo, etapa, vencimento, modo, texto) "
      "VALUES (7, 1, '2025-03-07', '09:15:00', 'vencido', 'D+1', '2025-03-06', 'web', 'Oi Ana')");
  Banco b(d / "vencora.db", [](const std::string&) {});
  b.abrir();
  // SELECT * compares the whole table, so a column added to it later has to be added here as well.
  EXPECT_EQ(b.consultar("SELECT * FROM avisos"),
            Json::parse(R"([{"id":7,"cliente_id":1,"data":"2025-03-07","hora":"09:15:00","tipo":"vencido",
                            "etapa":"D+1","vencimento":"2025-03-06","modo":"web","texto":"Oi Ana"}])"));
  // New rows follow the old ones, and the welcome is a kind the history takes.
  EXPECT_EQ(*b.executar("INSERT INTO avisos (cliente_id, data, tipo) VALUES (1, '2025-03-10', 'boas_vindas')").ultimo_id,
            8);
  // Taking the new kind must not open the column to any text.
  EXPECT_THROW(b.executar("INSERT INTO avisos (cliente_id, data, tipo) VALUES (1, '2025-03-10', 'outro')"), ErroBanco);
  b.executar("DELETE FROM clientes WHERE id = 1");
  // The old row and the new one both go, so the link to the client still works after the upgrade.
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM avisos")["n"], 0);
}

TEST(MigracaoNovaMensalidade, ClientesEPagamentosDaVersaoAnteriorFicamSemMensalidadeMarcada) {
  PastaTemporaria d;
  // Version 7 is the last one before the columns tested here, which came with 8.
  arquivo_na_versao(d / "vencora.db", 7);
  Banco b(d / "vencora.db", [](const std::string&) {});
  b.abrir();
  // Null means that no new fee is waiting; the upgrade must not copy the current one into it.
  EXPECT_EQ(b.consultar("SELECT nome, nova_mensalidade FROM clientes"),
            Json::parse(R"([{"nome":"Ana Lima","nova_mensalidade":null}])"));
  EXPECT_EQ(b.consultar("SELECT cliente_nome, mensalidade_anterior, mensalidade_aplicada FROM pagamentos"),
            Json::parse(R"([{"cliente_nome":"Ana Lima","mensalidade_anterior":null,"mensalidade_aplicada":null}])"));
  // Only an amount the forms would take can wait for the renewal.
  b.executar("UPDATE clientes SET nova_mensalidade = 39.9");
  // Text, a negative amount and one cent above a million are refused.
  for (const char* ruim : {"'abc'", "-1", "1000000.01"})
    EXPECT_THROW(b.executar(std::string("UPDATE clientes SET nova_mensalidade = ") + ruim), ErroBanco) << ruim;
  // The amount recorded on a payment has to be a number too.
  EXPECT_THROW(b.executar("UPDATE pagamentos SET mensalidade_aplicada = 'x'"), ErroBanco);
  // The refused updates leave the earlier 39.9 as it was.
  EXPECT_EQ(b.consultar_um("SELECT nova_mensalidade FROM clientes")["nova_mensalidade"], 39.9);
}
