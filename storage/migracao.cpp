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

const std::string& sql_migracao_1() { return migracao_1_texto; }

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
  if (!ledger && outras) throw ErroBanco("o arquivo não é um banco de dados do Vencora Pro.");
  return ledger;
}

// True when version 1 is recorded; throws when the ledger holds what this version
// cannot trust.
bool ledger_confere(sqlite3* db, const std::string& digesto) {
  bool aplicada = false;
  for (const auto& r : ler_ledger(db)) {
    if (!r.sucesso)
      throw ErroBanco("a migração " + std::to_string(r.versao) + " ficou aplicada pela metade.");
    if (r.versao != 1)
      throw ErroBanco("o banco tem a migração " + std::to_string(r.versao) +
                      ", que esta versão do Vencora Pro não conhece.");
    if (r.checksum != digesto) throw ErroBanco("a migração 1 do banco foi alterada (soma de verificação diferente).");
    aplicada = true;
  }
  return aplicada;
}

}  // namespace

void conferir_migracoes(sqlite3* db) {
  if (!tem_ledger(db) || !ledger_confere(db, sha384(sql_migracao_1())))
    throw ErroBanco("o arquivo não é um banco de dados do Vencora Pro.");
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
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

const std::vector<std::string>& esquema_esperado() {
  static const std::vector<std::string> esquema = [] {
    sqlite3* db = abrir_conexao(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
      aplicar_migracoes(db);
      auto r = esquema_de(db);
      sqlite3_close_v2(db);
      return r;
    } catch (...) {
      sqlite3_close_v2(db);
      throw;
    }
  }();
  return esquema;
}

void aplicar_migracoes(sqlite3* db) {
  const std::string& sql = sql_migracao_1();
  const std::string digesto = sha384(sql);

  bool existia = tem_ledger(db);
  if (!existia) exec(db, kCriarLedger);
  if (ledger_confere(db, digesto)) return;

  const auto inicio = std::chrono::steady_clock::now();
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db, sql.c_str());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
                           "VALUES (1, 'estrutura inicial', 1, ?1, -1)",
                           -1, &st, nullptr) != SQLITE_OK)
      throw ErroBanco(sqlite3_errmsg(db));
    sqlite3_bind_blob(st, 1, digesto.data(), static_cast<int>(digesto.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
    exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - inicio).count();
  exec(db, ("UPDATE _schema_migrations SET execution_time = " + std::to_string(ns) + " WHERE version = 1").c_str());
}

}  // namespace vencora
