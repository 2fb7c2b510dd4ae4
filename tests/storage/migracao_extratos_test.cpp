// The statements' migration: files and backups of every earlier version are brought up
// to it, and its tables follow their clients and payments.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "pasta_temporaria.h"
#include "storage/arquivos.h"
#include "storage/backup.h"
#include "storage/banco.h"
#include "storage/cripto.h"
#include "storage/migracao.h"
#include "storage/restauracao.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace versoes_anteriores {

// Builds database files as they stood at a given migration and checks what opening them with Banco
// leaves behind. The helpers go straight to SQLite, because Banco would bring the file to the last
// version at once: they run the migrations up to the wanted one, write the matching ledger rows
// and add one client with a payment. The first test opens such files directly or through a backup
// restore and compares the resulting schema with a new file's. The second checks which rows go and
// which stay when a client and then a payment are deleted.
void sql(const fs::path& arquivo, const std::string& texto) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, texto.c_str(), nullptr, nullptr, &erro);
  // The message is copied before sqlite3_free releases it, and a null pointer, which means no
  // error, becomes an empty string.
  const std::string msg = erro ? erro : "";
  sqlite3_free(erro);
  sqlite3_close(db);
  // Checked after the connection is closed, so a failing statement does not leave the file open.
  // ASSERT_EQ returns from this helper alone; the calling test goes on with the failure recorded.
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Gives two lowercase digits per byte, as an SQLite x'' literal needs: 0xAF becomes "af". Reading
// the bytes as unsigned char keeps both indexes between 0 and 15, also for bytes above 0x7F.
std::string hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : bytes) r += {d[c >> 4], d[c & 15]};
  return r;
}

// A file as the program of version `versao` left it, with a client and its payment.
void arquivo_na_versao(const fs::path& arquivo, long long versao) {
  sql(arquivo,
      "CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, "
      "execution_time BIGINT NOT NULL)");
  for (const auto& m : migracoes()) {
    // Stopping at the first newer migration relies on the list being in ascending order of
    // version.
    if (m.versao > versao) break;
    sql(arquivo, m.sql);
    // The checksum is the SHA-384 of the same SQL that was just run, so the ledger row agrees with
    // the migration list.
    sql(arquivo, "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES (" +
                     std::to_string(m.versao) + ", '" + m.descricao + "', 1, x'" + hex(sha384(m.sql)) + "', 10)");
  }
  // The payment can name client 1 because Ana is the first row in a fresh file. Only columns
  // present since version 1 are used, as this insert runs at each starting version.
  sql(arquivo,
      "INSERT INTO clientes (nome, vencimento) VALUES ('Ana Lima', '2025-03-10');"
      "INSERT INTO pagamentos (cliente_id, cliente_nome, data, vencimento_anterior, vencimento_novo) "
      "VALUES (1, 'Ana Lima', '2025-02-10', '2025-02-10', '2025-03-10');");
}

// The count stands for the last version number, which holds while the migrations are numbered from
// 1 without gaps.
const long long kUltima = static_cast<long long>(migracoes().size());



TEST(MigracaoExtratos, CadaVersaoAnteriorEBackupDelaChegamAUltima) {
  for (long long versao = 1; versao < kUltima; ++versao) {
    for (const bool backup : {false, true}) {
      // Names the starting version and the route in any failure inside the loop.
      SCOPED_TRACE("versão " + std::to_string(versao) + (backup ? " (backup)" : ""));
      PastaTemporaria d;
      // On the backup route a current database is created first and closed by its own scope, so
      // the restore has a file to replace and no connection is holding it.
      if (backup) {
        { Banco atual(d / "vencora.db", [](const std::string&) {}); atual.abrir(); }
        PastaTemporaria fora;
        arquivo_na_versao(fora / "backup.db", versao);
        // Two steps in this order: the backup is checked and set aside in the data folder, then
        // the pending copy is put in place.
        preparar_restauracao(fora / "backup.db", d.caminho);
        aplicar_restauracao_pendente(d.caminho, [](const std::string&) {});
      } else {
        arquivo_na_versao(d / "vencora.db", versao);
      }
      Banco b(d / "vencora.db", [](const std::string&) {});
      b.abrir();
      EXPECT_EQ(b.consultar_um("SELECT MAX(version) AS v FROM _schema_migrations")["v"], kUltima);
      // The payment written before the upgrade must still be there after it.
      EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM pagamentos")["n"], 1);
      // The schema is the one a new file gets.
      sqlite3* db = nullptr;
      // esquema_de needs a raw SQLite handle, hence a second connection beside b.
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
  const auto extrato = *b.executar("INSERT INTO extratos (arquivo, banco) VALUES ('nov.ofx', 'Inter')").ultimo_id;
  // The line points to its statement, its client and its payment, so the deletions below can show
  // what each link does.
  b.executar(
      "INSERT INTO extrato_linhas (extrato_id, banco, conta, data, centavos, cliente_id, pagamento_id) "
      "VALUES ($1, 'Inter', '1', '2025-03-10', 3500, $2, $3)",
      Json::array({extrato, cliente, pagamento}));
  b.executar("INSERT INTO pagadores_lembrados (cliente_id, nome, chave) VALUES ($1, 'Rosa', 'ROSA')",
             Json::array({cliente}));
  // The same key twice for one client is refused.
  EXPECT_THROW(b.executar("INSERT INTO pagadores_lembrados (cliente_id, nome, chave) VALUES ($1, 'Rosa', 'ROSA')",
                          Json::array({cliente})),
               ErroBanco);
  // A deleted client keeps its payment, and so its conciliated line.
  b.executar("DELETE FROM clientes WHERE id = $1", Json::array({cliente}));
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM pagadores_lembrados")["n"], 0);
  EXPECT_EQ(b.consultar_um("SELECT cliente_id FROM extrato_linhas")["cliente_id"], nullptr);
  b.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({pagamento}));
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM extrato_linhas")["n"], 0);
  // The statement itself stays, even with no lines left.
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM extratos")["n"], 1);
}

}  // namespace versoes_anteriores
