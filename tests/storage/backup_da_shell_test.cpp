// A version-1 database made by the engine's own shell from the migration's text: the
// shell drops the CR of every CR LF, so the stored CREATE texts differ in their bytes
// but not in what they say. It restores, and opening it brings it up to date.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>

#include "pasta_temporaria.h"
#include "storage/arquivos.h"
#include "storage/backup.h"
#include "storage/cripto.h"
#include "storage/migracao.h"
#include "storage/restauracao.h"

using namespace vencora;
namespace fs = std::filesystem;

TEST(BackupDaShell, Versao1FeitaPelaShellRestauraEAtualiza) {
#ifdef _WIN32
  GTEST_SKIP() << "o shell do SQLite não está na máquina de testes do Windows";
#else
  if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sem o programa sqlite3";
  PastaTemporaria pasta;
  const auto dados = pasta / "dados";
  const auto nada = [](const std::string&) {};
  const std::string& v1 = sql_migracao_1();
  ASSERT_NE(v1.find("\r\n"), std::string::npos);
  std::string hex;
  for (const unsigned char c : sha384(v1)) {
    static const char* h = "0123456789ABCDEF";
    hex += h[c >> 4];
    hex += h[c & 15];
  }
  const auto roteiro = pasta / "v1.sql";
  escrever_arquivo(roteiro,
                   "CREATE TABLE _schema_migrations (\r\n  version BIGINT PRIMARY KEY,\r\n  description TEXT NOT NULL,\r\n"
                   "  installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\r\n  success BOOLEAN NOT NULL,\r\n"
                   "  checksum BLOB NOT NULL,\r\n  execution_time BIGINT NOT NULL\r\n);\r\n" +
                       v1 +
                       "\r\nINSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
                       "VALUES (1, 'estrutura inicial', 1, X'" + hex + "', 1);\r\n"
                       "INSERT INTO empresa (id, nome) VALUES (1, 'Loja da shell');\r\n"
                       "INSERT INTO clientes (nome, valor, vencimento) VALUES ('Bruno', 20, '2025-04-01');\r\n");
  const auto v1_db = pasta / "v1.db";
  ASSERT_EQ(std::system(("sqlite3 '" + v1_db.string() + "' < '" + roteiro.string() + "'").c_str()), 0);
  {
    // What the shell wrote: CREATE texts with LF only.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(texto_do_caminho(v1_db).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT instr(sql, char(13)) FROM sqlite_schema WHERE name = 'clientes'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }

  preparar_restauracao(v1_db, dados);
  aplicar_restauracao_pendente(dados, nada);
  Banco restaurado(dados / "vencora.db", nada);
  EXPECT_EQ(restaurado.consultar_um("SELECT nome FROM empresa")["nome"], "Loja da shell");
  EXPECT_EQ(restaurado.consultar_um("SELECT MAX(version) AS v FROM _schema_migrations")["v"],
            static_cast<long long>(migracoes().size()));
  EXPECT_TRUE(
      restaurado.consultar_um("SELECT promessa_pagamento FROM clientes WHERE nome = 'Bruno'")["promessa_pagamento"].is_null());
  // The ledger still records the migration's own text, CR LF and all.
  EXPECT_EQ(restaurado.consultar_um("SELECT hex(checksum) AS h FROM _schema_migrations WHERE version = 1")["h"], hex);
  // A backup of the upgraded file, whose CREATE texts are the shell's with the later
  // migration's change in them, restores again.
  copiar_banco(restaurado, pasta / "de_novo.db");
  preparar_restauracao(pasta / "de_novo.db", pasta / "outros_dados");
  EXPECT_TRUE(fs::exists(pasta / "outros_dados" / "restaurar.db"));
#endif
}
