#pragma once
// The one database connection: opened on first use, migrated, shared by every
// operation. Statements take `$n` values, rows come back as JSON objects, and every
// write and failure reaches the diagnostic log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace vencora {

using Json = nlohmann::json;
using Registrador = std::function<void(const std::string&)>;

// A failure whose message is a finished Portuguese text (or the engine's own text).
class ErroBanco : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ResultadoExecucao {
  int64_t linhas_afetadas = 0;
  std::optional<int64_t> ultimo_id;  // only after an INSERT
};

// White space folded to single spaces, ends trimmed, first 60 characters kept.
std::string resumo_sql(const std::string& sql);

// Every connection of the program is opened here (sqlite3_open_v2's `nome` and
// `flags`): defensive mode and an untrusted schema, so a crafted file can neither
// write to its own schema tables nor run side-effect functions from its views or
// triggers. Throws ErroBanco with the engine's text.
sqlite3* abrir_conexao(const std::string& nome, int flags);

class Banco {
 public:
  Banco(std::filesystem::path arquivo, Registrador log);
  ~Banco();
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;

  const std::filesystem::path& arquivo() const { return arquivo_; }

  // Opens and migrates the file once; a failed opening is retried by the next call.
  void abrir();

  Json consultar(const std::string& sql, const Json& valores = Json::array());
  Json consultar_um(const std::string& sql, const Json& valores = Json::array());  // null when no row
  ResultadoExecucao executar(const std::string& sql, const Json& valores = Json::array());

  // Runs `f` inside one transaction: all its statements land, or none does.
  // The connection is held for the whole call, so no other thread interleaves.
  template <class F>
  auto transacao(F&& f) -> decltype(f()) {
    std::lock_guard trava(mutex_);
    abrir();
    comecar();
    try {
      if constexpr (std::is_void_v<decltype(f())>) {
        f();
        confirmar();
      } else {
        auto r = f();
        confirmar();
        return r;
      }
    } catch (...) {
      desfazer();
      throw;
    }
  }

 private:
  void abrir_sem_trava();
  void comecar();
  void confirmar();
  void desfazer();
  Json consultar_sem_log(const std::string& sql, const Json& valores);
  ResultadoExecucao executar_sem_log(const std::string& sql, const Json& valores);

  std::filesystem::path arquivo_;
  Registrador log_;
  std::recursive_mutex mutex_;
  sqlite3* db_ = nullptr;
  int nivel_transacao_ = 0;
  // Write lines of the open transaction: logged only once it commits.
  std::vector<std::string> gravacoes_pendentes_;
};

}  // namespace vencora
