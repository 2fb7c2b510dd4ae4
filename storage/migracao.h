#pragma once
// The schema's single migration and the ledger that records it.
#include <string>

struct sqlite3;

namespace vencora {

struct Migracao {
  long long versao;
  const char* descricao;
  const std::string& sql;
};

// The SQL text of version 1, exactly as stored in the ledger's checksum (CR LF line ends).
const std::string& sql_migracao_1();

// SHA-384 of a text, as raw bytes.
std::string sha384(const std::string& texto);

// Creates the ledger, checks it, and applies what is missing. Throws ErroBanco.
void aplicar_migracoes(sqlite3* db);

}  // namespace vencora
