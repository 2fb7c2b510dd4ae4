#include "host/inicio.h"

#include <sqlite3.h>

#include "host/log.h"
#include "host/pastas.h"

namespace vencora {

namespace {
// Copies the database through the engine, so changes still in its write-ahead
// file are part of the copy.
bool copia_consistente(const std::filesystem::path& origem, const std::filesystem::path& destino) {
  sqlite3* de = nullptr;
  sqlite3* para = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(origem.c_str(), &de, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_open_v2(destino.c_str(), &para, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    if (sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main")) {
      ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
      ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
  }
  sqlite3_close_v2(para);
  sqlite3_close_v2(de);
  return ok;
}
}  // namespace

void aplicar_restauracao_pendente(const std::filesystem::path& pasta) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec) return;
  const auto pendente = pasta / "restaurar.db";
  if (!fs::exists(pendente, ec)) return;
  const auto banco = pasta / "vencora.db";
  if (fs::exists(banco, ec)) {
    // Without the safety copy the user's current data would be lost for good:
    // keep the pending restore for the next start instead.
    const auto seguranca = pasta / "antes_da_restauracao.db";
    fs::remove(seguranca, ec);
    if (!copia_consistente(banco, seguranca)) {
      // An unreadable current file is still the user's: keep it byte for byte.
      fs::copy_file(banco, seguranca, fs::copy_options::overwrite_existing, ec);
      if (ec) return;
    }
  }
  for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(pasta / (std::string("vencora.db") + sufixo), ec);
  fs::rename(pendente, banco, ec);
}

void gancho_de_inicio(const std::filesystem::path& pasta, const std::string& versao) {
  try {
    aplicar_restauracao_pendente(pasta);
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    if (ec) return;
    const auto banco = pasta / "vencora.db";
    escrever_log(pasta, "programa iniciado, versão " + versao + "; banco " + banco.string() + " (" +
                            tamanho_do_arquivo(banco) + "; wal " + tamanho_do_arquivo(pasta / "vencora.db-wal") +
                            ")");
  } catch (...) {
    // The start-up goes on whatever happens here.
  }
}

}  // namespace vencora
