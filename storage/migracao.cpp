/*
 * Creates and updates the database structure by running numbered SQL texts in order, and records
 * each in the _schema_migrations ledger with a SHA-384 of its text. Before anything new is
 * applied, the ledger is checked row by row against the list built in. The same texts, run on an
 * in-memory database, give the schema expected at each version, in the form esquema_de reads from
 * a real file. Engine failures are thrown as ErroBanco; a file whose contents are refused gives
 * ErroDoLedger.
 */
#include "storage/migracao.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "storage/banco.h"
#include "storage/cripto.h"

namespace vencora {

extern const std::string migracao_1_texto;
extern const std::string migracao_2_texto;
extern const std::string migracao_3_texto;
extern const std::string migracao_4_texto;
extern const std::string migracao_5_texto;
extern const std::string migracao_6_texto;
extern const std::string migracao_7_texto;
extern const std::string migracao_8_texto;

const std::string& sql_migracao_1() { return migracao_1_texto; }

// Version n must stand at position n - 1, since ledger_confere finds the text by that index.
// Changing a text already applied somewhere makes its stored checksum differ, and that file is
// then refused; a change of structure needs a new entry at the end.
const std::vector<Migracao>& migracoes() {
  static const std::vector<Migracao> lista = {
      {1, "estrutura inicial", migracao_1_texto},
      {2, "histórico de avisos", migracao_2_texto},
      {3, "extratos conciliados", migracao_3_texto},
      {4, "origem e histórico da situação", migracao_4_texto},
      {5, "telas e créditos", migracao_5_texto},
      {6, "boas-vindas no histórico de avisos", migracao_6_texto},
      {7, "dados de acesso, testes e painel do fornecedor", migracao_7_texto},
      {8, "mensalidade a partir da próxima renovação", migracao_8_texto},
  };
  return lista;
}

namespace {

const char* const kCriarLedger =
    "CREATE TABLE IF NOT EXISTS _schema_migrations ("
    "version BIGINT PRIMARY KEY, "
    "description TEXT NOT NULL, "
    "installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "success BOOLEAN NOT NULL, "
    "checksum BLOB NOT NULL, "
    "execution_time BIGINT NOT NULL)";

void exec(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    // The message is copied before sqlite3_free releases it; the throw needs it afterwards.
    std::string texto = erro ? erro : sqlite3_errmsg(db);
    sqlite3_free(erro);
    throw ErroBanco(texto);
  }
}

struct Registro {
  long long versao;
  bool sucesso;
  std::string checksum;
};

std::vector<Registro> ler_ledger(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT version, success, checksum FROM _schema_migrations ORDER BY version", -1, &st,
                         nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db));
  std::vector<Registro> r;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // SQLite gives a null pointer for a NULL or zero-length blob, with a length of 0; the empty
    // literal keeps the string constructor from receiving null.
    const void* blob = sqlite3_column_blob(st, 2);
    int n = sqlite3_column_bytes(st, 2);
    r.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1) != 0,
                 std::string(static_cast<const char*>(blob ? blob : ""), static_cast<size_t>(n))});
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
  return r;
}

bool tem_ledger(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db));
  // An empty file has neither and returns false, so it can be set up from the start. A ledger
  // beside other tables returns true. Names starting with sqlite_ are reserved for the engine and
  // do not count as somebody's tables.
  bool ledger = false, outras = false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string nome = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (nome == "_schema_migrations")
      ledger = true;
    else if (nome.rfind("sqlite_", 0) != 0)
      outras = true;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
  // A database made by another program would otherwise receive our tables beside its own.
  if (!ledger && outras) throw ErroDoLedger("o arquivo não é um banco de dados do Vencora Pro.");
  return ledger;
}

// The highest version recorded (0 for none); throws when the ledger holds what this
// version cannot trust: a half-applied or unknown migration, a changed text, a gap.
long long ledger_confere(sqlite3* db) {
  const auto& conhecidas = migracoes();
  // Holds the last version accepted. With rows 1, 2 and 4, it is 2 when 4 arrives, and the error
  // names migration 3 as lacking. An empty ledger leaves it at 0.
  long long versao = 0;
  for (const auto& r : ler_ledger(db)) {
    if (!r.sucesso)
      throw ErroDoLedger("a migração " + std::to_string(r.versao) + " ficou aplicada pela metade.");
    // This range check must come before the checksum test, which uses the version as an index into
    // the list.
    if (r.versao < 1 || r.versao > static_cast<long long>(conhecidas.size()))
      throw ErroDoLedger("o banco tem a migração " + std::to_string(r.versao) +
                      ", que esta versão do Vencora Pro não conhece.");
    if (r.checksum != sha384(conhecidas[static_cast<size_t>(r.versao - 1)].sql))
      throw ErroDoLedger("a migração " + std::to_string(r.versao) +
                      " do banco foi alterada (soma de verificação diferente).");
    // Read in order: each version must follow the one before.
    if (r.versao != versao + 1) throw ErroDoLedger("falta a migração " + std::to_string(versao + 1) + " no banco.");
    versao = r.versao;
  }
  return versao;
}

void aplicar(sqlite3* db, const Migracao& m) {
  const std::string digesto = sha384(m.sql);
  const auto inicio = std::chrono::steady_clock::now();
  // The migration and its ledger row commit together, so a failure leaves neither. IMMEDIATE takes
  // the write lock at once rather than at the first write. The SQL text must not open or close a
  // transaction of its own, as it runs inside this one.
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db, m.sql.c_str());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
                           "VALUES (?1, ?2, 1, ?3, -1)",
                           -1, &st, nullptr) != SQLITE_OK)
      throw ErroBanco(sqlite3_errmsg(db));
    sqlite3_bind_int64(st, 1, m.versao);
    sqlite3_bind_text(st, 2, m.descricao, -1, SQLITE_STATIC);
    sqlite3_bind_blob(st, 3, digesto.data(), static_cast<int>(digesto.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
    exec(db, "COMMIT");
  } catch (...) {
    // Called directly because exec could throw here and hide the first error. The result is
    // ignored: after some failures SQLite has already rolled back by itself.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // The time includes the commit, so it is written after it, over the -1 inserted above. If this
  // update fails the error is thrown, but the migration stays applied and recorded.
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - inicio).count();
  exec(db, ("UPDATE _schema_migrations SET execution_time = " + std::to_string(ns) +
            " WHERE version = " + std::to_string(m.versao))
               .c_str());
}

}  // namespace

long long conferir_migracoes(sqlite3* db) {
  // Only reads. A ledger without rows is refused like a file without one, while an older file
  // passes: with migrations 1 to 5 recorded, the result is 5.
  const long long versao = tem_ledger(db) ? ledger_confere(db) : 0;
  if (versao == 0) throw ErroDoLedger("o arquivo não é um banco de dados do Vencora Pro.");
  return versao;
}

std::vector<std::string> esquema_de(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  // The engine's own tables (sequence, statistics) and the automatic indexes of
  // UNIQUE and PRIMARY KEY constraints are not part of what the migration writes.
  if (sqlite3_prepare_v2(db,
                         "SELECT type, name, tbl_name, sql FROM sqlite_schema "
                         "WHERE NOT (type = 'table' AND name IN ('sqlite_sequence', 'sqlite_stat1', 'sqlite_stat4')) "
                         "AND NOT (type = 'index' AND sql IS NULL AND substr(name, 1, 17) = 'sqlite_autoindex_')",
                         -1, &st, nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db));
  std::vector<std::string> linhas;
  int rc;
  auto texto = [&](int i) {
    const auto* t = sqlite3_column_text(st, i);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    linhas.push_back(texto(0) + " " + texto(1) + " " + texto(2) + ": " + texto(3));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
  // Sorted so that two databases with the same objects compare equal whatever order the engine
  // lists them in. Each line carries the stored CREATE text, so a difference in spacing alone also
  // counts.
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

namespace {

std::vector<std::string> esquema_ate(long long versao) {
  sqlite3* db = abrir_conexao(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    // The ledger table is created here too because esquema_de lists it in a real file; without it
    // the two lists would differ.
    exec(db, kCriarLedger);
    for (const auto& m : migracoes())
      if (m.versao <= versao) aplicar(db, m);
    auto r = esquema_de(db);
    sqlite3_close_v2(db);
    return r;
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
}

}  // namespace

const std::vector<std::string>& esquema_esperado(long long versao) {
  const long long ultima = static_cast<long long>(migracoes().size());
  // A version outside the list falls back to the latest: 0 and 9 both give the schema of version
  // 8.
  if (versao <= 0 || versao > ultima) versao = ultima;
  // One per version, worked out on first use.
  static const std::vector<std::vector<std::string>> esquemas = [ultima] {
    // Each version is built from an empty database, so with eight migrations the first call
    // applies 1 + 2 + ... + 8 = 36 of them; later calls only index the result.
    std::vector<std::vector<std::string>> r;
    for (long long v = 1; v <= ultima; ++v) r.push_back(esquema_ate(v));
    return r;
  }();
  return esquemas[static_cast<size_t>(versao - 1)];
}

void aplicar_migracoes(sqlite3* db) {
  // This comes first so that a file with other tables and no ledger is refused before anything is
  // written to it.
  bool existia = tem_ledger(db);
  if (!existia) exec(db, kCriarLedger);
  const long long versao = ledger_confere(db);
  // At version 5 this applies 6, 7 and 8, each in its own transaction. If 7 fails, 6 stays
  // recorded and the next call starts again at 7.
  for (const auto& m : migracoes())
    if (m.versao > versao) aplicar(db, m);
}

}  // namespace vencora
