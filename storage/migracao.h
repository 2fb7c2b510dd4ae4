#pragma once
// The schema's single migration and the ledger that records it.
#include <string>
#include <vector>

struct sqlite3;

namespace vencora {

struct Migracao {
  long long versao;
  const char* descricao;
  const std::string& sql;
};

// The SQL text of version 1, exactly as stored in the ledger's checksum (CR LF line ends).
const std::string& sql_migracao_1();

// Creates the ledger, checks it, and applies what is missing. Throws ErroBanco.
void aplicar_migracoes(sqlite3* db);

// The opening's ledger checks on a file that must already be migrated, without
// writing to it: every version known, its checksum and its success. Throws ErroBanco.
void conferir_migracoes(sqlite3* db);

// Every table, index, view and trigger of a database as "type name table: SQL"
// lines, sorted; the engine's own tables and automatic indexes left out.
std::vector<std::string> esquema_de(sqlite3* db);

// The same lines for a database with every migration applied and nothing else.
const std::vector<std::string>& esquema_esperado();

}  // namespace vencora
