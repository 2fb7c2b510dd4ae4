#include "storage/backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace vencora {

namespace fs = std::filesystem;

namespace {

bool mesmo_arquivo(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const auto ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const auto cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

bool termina_com(std::string_view s, std::string_view fim) {
  return s.size() >= fim.size() && s.substr(s.size() - fim.size()) == fim;
}

// A file URI for sqlite3_open_v2, so the check can ask for immutable=1: the file is
// only read, with no lock and no -wal or -shm file made beside it.
std::string uri_de(const fs::path& arquivo) {
  static const char* hex = "0123456789ABCDEF";
  std::error_code ec;
  const auto absoluto = fs::absolute(arquivo, ec);
  const auto u8 = (ec ? arquivo : absoluto).generic_u8string();
  std::string caminho(u8.begin(), u8.end());
  if (caminho.empty() || caminho[0] != '/') caminho = "/" + caminho;  // C:/… on Windows
  std::string uri = "file:";
  for (unsigned char c : caminho) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == ':') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// Empty when `arquivo` is a sound database of this application, else why not.
std::string problema_do_backup(const fs::path& arquivo) {
  sqlite3* db = nullptr;
  std::string problema;
  if (sqlite3_open_v2(uri_de(arquivo).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    problema = db ? sqlite3_errmsg(db) : "sem memória";
  } else {
    auto um_texto = [&](const char* sql) -> std::string {
      sqlite3_stmt* st = nullptr;
      std::string r;
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        problema = sqlite3_errmsg(db);
      } else if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        r = t ? reinterpret_cast<const char*>(t) : "";
      } else {
        problema = sqlite3_errmsg(db);
      }
      sqlite3_finalize(st);
      return r;
    };
    const std::string ledger =
        um_texto("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '_schema_migrations'");
    if (problema.empty() && ledger != "1") problema = "o arquivo escolhido não é um backup do Vencora Pro.";
    if (problema.empty()) {
      const std::string integro = um_texto("PRAGMA quick_check");
      if (problema.empty() && integro != "ok") problema = "o arquivo está danificado (" + integro + ").";
    }
  }
  sqlite3_close_v2(db);
  return problema;
}

}  // namespace

void copiar_banco(Banco& banco, const fs::path& destino) {
  // Clearing the live file (or its companions) to write over it would lose the data.
  const fs::path& vivo = banco.arquivo();
  for (const fs::path& arquivo : {vivo, fs::path(vivo).concat("-wal"), fs::path(vivo).concat("-shm")})
    if (mesmo_arquivo(destino, arquivo))
      throw ErroArquivo("Não é possível salvar o backup sobre o banco de dados em uso. Escolha outro nome ou outra pasta.");
  liberar_destino(destino);
  banco.executar("VACUUM INTO $1", Json::array({texto_do_caminho(destino)}));
}

void limpar_backups(const fs::path& pasta, std::size_t manter) {
  std::error_code ec;
  fs::directory_iterator it(pasta, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec));
  std::vector<fs::path> automaticos;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code ec_entrada;
    if (!it->is_regular_file(ec_entrada) || ec_entrada) continue;
    const std::string nome = texto_do_caminho(it->path().filename());
    if (nome.rfind("vencora_auto_", 0) == 0 && termina_com(nome, ".db")) automaticos.push_back(it->path());
  }
  if (automaticos.size() <= manter) return;
  // The date in the name makes the byte order the age order: oldest first.
  std::sort(automaticos.begin(), automaticos.end());
  for (std::size_t i = 0; i < automaticos.size() - manter; ++i) {
    std::error_code ignorado;
    fs::remove(automaticos[i], ignorado);
  }
}

void preparar_restauracao(const fs::path& origem, const fs::path& pasta_dados) {
  const std::string prefixo = "Não foi possível ler o backup: ";
  std::error_code ec;
  fs::create_directories(pasta_dados, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec));
  if (fs::is_directory(origem, ec))
    throw ErroArquivo(prefixo + descricao_do_erro(std::make_error_code(std::errc::is_a_directory)));

  // Copied beside its final name and renamed only when whole and sound: a partial
  // or foreign file would otherwise replace the user's data at the next start.
  const auto parcial = pasta_dados / "restaurar.db.parcial";
  fs::remove(parcial, ec);
  fs::copy_file(origem, parcial, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::error_code ignorado;
    fs::remove(parcial, ignorado);
    throw ErroArquivo(prefixo + descricao_do_erro(ec));
  }
  if (const std::string problema = problema_do_backup(parcial); !problema.empty()) {
    fs::remove(parcial, ec);
    throw ErroArquivo(prefixo + problema);
  }
  fs::rename(parcial, pasta_dados / "restaurar.db", ec);
  if (ec) {
    std::error_code ignorado;
    fs::remove(parcial, ignorado);
    throw ErroArquivo(prefixo + descricao_do_erro(ec));
  }
}

}  // namespace vencora
