#pragma once
// The schema's migrations and the ledger that records them.
#include <string>
#include <vector>

#include "storage/banco.h"

struct sqlite3;

namespace vencora {

// What the ledger of a file holds that this version cannot trust, in Portuguese
// (the engine's own failures stay ErroBanco).
class ErroDoLedger : public ErroBanco {
 public:
  using ErroBanco::ErroBanco;
};

struct Migracao {
  long long versao;
  const char* descricao;
  const std::string& sql;
};

// The SQL text of version 1, exactly as stored in the ledger's checksum (CR LF line ends).
const std::string& sql_migracao_1();

// Every migration this version knows, oldest first (versions 1, 2, …).
const std::vector<Migracao>& migracoes();

// Creates the ledger, checks it, and applies what is missing, each version in its own
// transaction. Throws ErroBanco.
void aplicar_migracoes(sqlite3* db);

// The opening's ledger checks on a file that must already be migrated, without
// writing to it: every version known, its checksum and its success, none skipped.
// Returns the file's version (an older one is brought up to date when opened). Throws ErroBanco.
long long conferir_migracoes(sqlite3* db);

// Every table, index, view and trigger of a database as "type name table: SQL"
// lines, sorted; the engine's own tables and automatic indexes left out.
std::vector<std::string> esquema_de(sqlite3* db);

// The same lines for a database with the migrations up to `versao` applied and
// nothing else (every migration without it).
const std::vector<std::string>& esquema_esperado(long long versao = 0);

}  // namespace vencora
