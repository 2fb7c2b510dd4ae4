/*
 * Keeps prepared statements per connection, keyed by SQL text, and lends them out for one run at a
 * time. Constructing a Preparado borrows the kept statement or prepares one; its destructor gives
 * it back reset and unbound, or finalizes it if it was made for that run alone. The Guardado
 * pointer that pegar fills in tells the two cases apart, so a Preparado must be gone before its
 * connection is.
 */
#include "storage/conexao_banco.h"

#include <sqlite3.h>

#include <string>

#include "storage/banco.h"

namespace vencora {

namespace {

sqlite3_stmt* preparar(sqlite3* db, const std::string& sql, unsigned flags) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), flags, &st, nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db));
  // Empty text or a lone comment prepares without an error yet yields no statement, so null is
  // refused before anyone runs it.
  if (!st) throw ErroBanco("comando SQL vazio.");
  return st;
}

}  // namespace

ConexaoBanco::~ConexaoBanco() {
  for (auto& [sql, g] : guardados_) sqlite3_finalize(g.st);
  sqlite3_close_v2(db_);
}

sqlite3_stmt* ConexaoBanco::pegar(const std::string& sql, Guardado*& guardado) {
  guardado = nullptr;
  auto it = guardados_.find(sql);
  if (it != guardados_.end()) {
    // Lending the same handle twice would rewind and rebind the outer run; guardado stays null, so
    // ~Preparado finalizes this extra one.
    if (it->second.emprestado) return preparar(db_, sql, 0);
    it->second.emprestado = true;
    it->second.uso = ++usos_;
    guardado = &it->second;
    return it->second.st;
  }
  guardar_espaco();
  if (guardados_.size() >= kGuardados) return preparar(db_, sql, 0);
  // Persistent: the engine expects it to be run again and allocates accordingly.
  sqlite3_stmt* st = preparar(db_, sql, SQLITE_PREPARE_PERSISTENT);
  // Inserted only after preparar succeeded, so failing SQL leaves no entry behind. The pointer
  // handed out survives later insertions, because rehashing an unordered_map does not move its
  // elements, and guardar_espaco never erases a lent entry.
  Guardado& g = guardados_[sql];
  g = Guardado{st, ++usos_, true};
  guardado = &g;
  return st;
}

void ConexaoBanco::guardar_espaco() {
  if (guardados_.size() < kGuardados) return;
  auto velho = guardados_.end();
  for (auto it = guardados_.begin(); it != guardados_.end(); ++it)
    if (!it->second.emprestado && (velho == guardados_.end() || it->second.uso < velho->second.uso)) velho = it;
  if (velho == guardados_.end()) return;  // every one is running: the caller prepares one of its own
  sqlite3_finalize(velho->second.st);
  guardados_.erase(velho);
}

namespace {

std::vector<size_t> ler_numeros(sqlite3_stmt* st) {
  const int total = sqlite3_bind_parameter_count(st);
  std::vector<size_t> r;
  r.reserve(static_cast<size_t>(total));
  for (int i = 1; i <= total; ++i) {
    const char* nome = sqlite3_bind_parameter_name(st, i);
    if (!nome || nome[0] != '$') {
      r.push_back(Preparado::kSemNumero);
      continue;
    }
    try {
      // "$12" gives 12; "$abc" makes stoul throw and gets the mark below.
      r.push_back(std::stoul(nome + 1));
    } catch (...) {
      r.push_back(Preparado::kNumeroInvalido);
    }
  }
  return r;
}

}  // namespace

const std::vector<size_t>& Preparado::numeros() {
  if (!guardado_) {
    if (!numeros_lidos_) numeros_ = ler_numeros(st_);
    numeros_lidos_ = true;
    return numeros_;
  }
  if (!guardado_->numeros_lidos) {
    guardado_->numeros = ler_numeros(st_);
    guardado_->numeros_lidos = true;
  }
  return guardado_->numeros;
}

Preparado::Preparado(ConexaoBanco& conexao, const std::string& sql) { st_ = conexao.pegar(sql, guardado_); }

Preparado::~Preparado() {
  if (!guardado_) {
    sqlite3_finalize(st_);
    return;
  }
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
  guardado_->emprestado = false;
}

}  // namespace vencora
