#pragma once
// One open connection and the statements it keeps prepared, keyed by their SQL text:
// parsing and planning the same statement at every call cost more than running it.
// Used by one thread at a time, like the connection itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vencora {

class ConexaoBanco {
 public:
  // Statements kept at most; beyond it the one unused the longest is finalized.
  static constexpr size_t kGuardados = 64;

  explicit ConexaoBanco(sqlite3* db) : db_(db) {}  // takes it over
  // Finalizes the kept statements first: a connection closed with one still
  // unfinalized stays open (and its file with it) until that one goes.
  ~ConexaoBanco();
  ConexaoBanco(const ConexaoBanco&) = delete;
  ConexaoBanco& operator=(const ConexaoBanco&) = delete;

  sqlite3* db() const { return db_; }

 private:
  friend class Preparado;
  struct Guardado {
    sqlite3_stmt* st = nullptr;
    uint64_t uso = 0;
    bool emprestado = false;
    // `$n` of each parameter, read once: the engine finds a parameter's name by a
    // search through all of them, so a statement of many values asked it a square.
    std::vector<size_t> numeros;
    bool numeros_lidos = false;
  };
  // Throws ErroBanco with the engine's text when the SQL does not prepare.
  sqlite3_stmt* pegar(const std::string& sql, Guardado*& guardado);
  void guardar_espaco();

  sqlite3* db_;
  std::unordered_map<std::string, Guardado> guardados_;
  uint64_t usos_ = 0;
};

// A statement of `sql` lent by its connection for one run. On leaving it is reset and
// its values cleared, also after an error or a throw: a statement left mid-way would
// keep the connection's read transaction (and its old view of the data) open. When
// the kept one is in use further up the same thread (a read inside another read's
// rows), this run gets one of its own.
class Preparado {
 public:
  Preparado(ConexaoBanco& conexao, const std::string& sql);
  ~Preparado();
  Preparado(const Preparado&) = delete;
  Preparado& operator=(const Preparado&) = delete;

  sqlite3_stmt* get() const { return st_; }
  // The n of each parameter's `$n`, in the engine's order, or one of the two marks
  // below. Worked out once for a kept statement.
  static constexpr size_t kSemNumero = static_cast<size_t>(-1);       // not named `$…`
  static constexpr size_t kNumeroInvalido = static_cast<size_t>(-2);  // `$` and no number
  const std::vector<size_t>& numeros();

 private:
  sqlite3_stmt* st_ = nullptr;
  std::vector<size_t> numeros_;  // for a statement not kept
  bool numeros_lidos_ = false;
  ConexaoBanco::Guardado* guardado_ = nullptr;  // null: prepared for this run only
};

}  // namespace vencora
