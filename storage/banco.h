#pragma once
// The one database connection: opened on first use, migrated, shared by every
// operation. Statements take `$n` values, rows come back as JSON objects, and every
// write and failure reaches the diagnostic log.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/json.h"
#include "storage/alteracoes.h"
#include "storage/conexao_banco.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vencora {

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
// triggers; plus the settings all our connections share (busy timeout, foreign
// keys). Throws ErroBanco with the engine's text.
sqlite3* abrir_conexao(const std::string& nome, int flags);

// One row of a statement being read, by column position; valid only inside the
// callback of Banco::percorrer. Lets long reads skip building a JSON row each.
class Linha {
 public:
  explicit Linha(sqlite3_stmt* st) : st_(st) {}
  bool nulo(int i) const;
  std::string_view texto(int i) const;  // "" for NULL
  int64_t inteiro(int i) const;
  bool e_texto(int i) const;            // holds a text (not a number, blob or NULL)
  Json valor(int i) const;              // as in the rows of consultar
  Json objeto() const;                  // the whole row as consultar gives it
  int posicao(std::string_view nome) const;  // of the column named so, or -1

 private:
  sqlite3_stmt* st_;
};

class Banco {
 public:
  Banco(std::filesystem::path arquivo, Registrador log);
  ~Banco();
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;

  const std::filesystem::path& arquivo() const { return arquivo_; }

  // Opens and migrates the file once; a failed opening is retried by the next call.
  void abrir();
  // Closes every connection to the file, once no call is running (the server stopped),
  // so the file can be replaced: Windows replaces no file that is still open. A later
  // call opens it again.
  void fechar();

  Json consultar(const std::string& sql, const Json& valores = Json::array());
  Json consultar_um(const std::string& sql, const Json& valores = Json::array());  // null when no row
  ResultadoExecucao executar(const std::string& sql, const Json& valores = Json::array());
  // Reads row by row without keeping them: `f` sees each row in turn.
  void percorrer(const std::string& sql, const Json& valores, const std::function<void(const Linha&)>& f);

  // "VACUUM INTO `destino`" as executar runs it (its log and errors), but the engine does
  // not wait for the copy to reach the disk: the caller syncs it, beside other work. Every
  // other write keeps the file's own sync level.
  void copiar_sem_sincronizar(const std::string& destino);

  // Changes whenever anything (this process or another) committed a change to the file.
  uint64_t versao_dos_dados();
  // The rows written since step `desde` (0: never asked), by table, or "everything" when
  // that cannot be told row by row (another program's change, say).
  Alteracoes alteracoes_desde(uint64_t desde);

  // Called before every write (a transaction's start, a write outside one); what it
  // throws refuses the write. Set once, before the first use.
  void conferir_antes_de_gravar(std::function<void()> conferir) { conferir_ = std::move(conferir); }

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
  static void percorrer_em(ConexaoBanco& c, const std::string& sql, const Json& valores,
                          const std::function<void(const Linha&)>& f);
  std::unique_ptr<ConexaoBanco> pegar_leitor();
  void devolver_leitor(std::unique_ptr<ConexaoBanco> l);
  ResultadoExecucao executar_sem_log(const std::string& sql, const Json& valores);
  // After a write outside a transaction, or a transaction's end (with mutex_ held).
  void publicar_alteracoes();
  static void ao_alterar(void* banco, sqlite3* db, int operacao, const char* base, const char* tabela,
                         long long antes, long long depois);

  std::filesystem::path arquivo_;
  Registrador log_;
  std::function<void()> conferir_;
  std::recursive_mutex mutex_;
  std::unique_ptr<ConexaoBanco> db_;  // every write, and the reads of a transaction
  int nivel_transacao_ = 0;
  // Write lines of the open transaction: logged only once it commits.
  std::vector<std::string> gravacoes_pendentes_;
  std::atomic<bool> aberto_{false};
  std::atomic<std::thread::id> dono_transacao_{};
  // The rows each write of ours changed; the writer's data version moves only with
  // other programs' writes.
  RegistroDeAlteracoes alteracoes_;
  uint64_t versao_do_escritor_ = 0;

  // Reads run on their own connections beside the writer (WAL), a few at a time.
  static constexpr int kLeitores = 4;
  std::mutex leitores_m_;
  std::condition_variable leitor_livre_;
  std::vector<std::unique_ptr<ConexaoBanco>> leitores_livres_;
  int leitores_abertos_ = 0;

  std::mutex sentinela_m_;
  std::unique_ptr<ConexaoBanco> sentinela_;  // only asks whether the data changed
};

}  // namespace vencora
