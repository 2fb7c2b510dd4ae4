#pragma once
// A file as an earlier version of the program left it: the migrations up to `versao` run
// and recorded in the ledger as that version recorded them. For the upgrade tests.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "storage/banco.h"

#include "storage/arquivos.h"
#include "storage/cripto.h"
#include "storage/migracao.h"
#include "storage/restauracao.h"

namespace vencora {

inline void sql_no_arquivo(const std::filesystem::path& arquivo, const std::string& texto) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, texto.c_str(), nullptr, nullptr, &erro);
  const std::string msg = erro ? erro : "";
  sqlite3_free(erro);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

inline void migrado_ate(const std::filesystem::path& arquivo, long long versao) {
  sql_no_arquivo(arquivo,
      "CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, "
      "execution_time BIGINT NOT NULL)");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  for (const auto& m : migracoes()) {
    if (m.versao > versao) break;
    ASSERT_EQ(sqlite3_exec(db, m.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
                       "VALUES (?1, ?2, 1, ?3, 5)",
                       -1, &st, nullptr);
    const std::string digesto = sha384(m.sql);
    sqlite3_bind_int64(st, 1, m.versao);
    sqlite3_bind_text(st, 2, m.descricao, -1, SQLITE_STATIC);
    sqlite3_bind_blob(st, 3, digesto.data(), static_cast<int>(digesto.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// The version a migration came with, by its description; 0 when none has it.
inline long long versao_da_migracao(const std::string& descricao) {
  for (const auto& m : migracoes())
    if (descricao == m.descricao) return m.versao;
  return 0;
}

// For every version before `ate`: its file in the data folder, and a backup of it restored
// over a new file. `preparar(arquivo, versao)` writes a file as that version left it.
struct VersaoAnterior {
  std::string nome;
  std::function<void(const std::filesystem::path& dados)> preparar;
};
inline std::vector<VersaoAnterior> versoes_anteriores(
    long long ate, const std::function<void(const std::filesystem::path&, long long)>& preparar) {
  std::vector<VersaoAnterior> casos;
  for (long long v = 1; v < ate; ++v) {
    casos.push_back({"arquivo da versão " + std::to_string(v),
                     [v, preparar](const std::filesystem::path& d) { preparar(d / "vencora.db", v); }});
    casos.push_back({"backup da versão " + std::to_string(v), [v, preparar](const std::filesystem::path& d) {
                       { Banco atual(d / "vencora.db", [](const std::string&) {}); atual.abrir(); }
                       PastaTemporaria fora;
                       preparar(fora / "backup.db", v);
                       preparar_restauracao(fora / "backup.db", d);
                       aplicar_restauracao_pendente(d, [](const std::string&) {});
                     }});
  }
  return casos;
}

}  // namespace vencora
