#pragma once
// Which rows this process changed, write by write, so that copies of the data kept in
// memory can read again only those rows. What cannot be told row by row (another
// program's change, a large write, a step older than those kept) says "everything".
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vencora {

// The ids of a table's changed rows (sorted, each once), or nothing when any row of
// it may have changed.
using LinhasAlteradas = std::optional<std::vector<int64_t>>;
using AlteracoesPorTabela = std::map<std::string, LinhasAlteradas, std::less<>>;

struct Alteracoes {
  uint64_t ate = 0;   // the step reached: the `desde` of the next question
  bool tudo = false;  // any row of any table may have changed
  AlteracoesPorTabela tabelas;

  // Unchanged (nullptr), changed as a whole (points to nothing), or these rows.
  const LinhasAlteradas* de(std::string_view tabela) const;
  bool inteira(std::string_view tabela) const;  // read it all again
};

class RegistroDeAlteracoes {
 public:
  // A row written by the write under way (on the writer's thread, under its lock).
  void anotar(std::string_view tabela, int64_t id);
  bool tem_anotacoes() const { return !anotadas_.empty(); }
  // The write ended: its rows become one step. `versao` is the data version another
  // connection sees right after it; `de_fora` says another program wrote since the last
  // step. A write undone is published too: reading a row again costs little.
  void publicar(uint64_t versao, bool de_fora);
  // What changed after step `desde`, given the data version another connection sees
  // now: a version that no step of ours explains is another program's change.
  Alteracoes desde(uint64_t desde, uint64_t versao);

  // More rows than this in one write, or kept in all, are not listed one by one.
  static constexpr size_t kPorTabela = 5000;
  static constexpr size_t kGuardadas = 50000;
  static constexpr size_t kPassos = 256;

 private:
  struct Passo {
    uint64_t numero = 0;
    bool tudo = false;
    AlteracoesPorTabela tabelas;
    size_t ids = 0;
  };
  void acrescentar(Passo p);  // with m_ held

  AlteracoesPorTabela anotadas_;  // only the writer's thread, under its lock

  std::mutex m_;
  std::deque<Passo> passos_;
  uint64_t numero_ = 0;      // of the last step
  uint64_t esquecido_ = 0;   // steps up to this one are no longer kept
  size_t ids_guardados_ = 0;
  std::optional<uint64_t> versao_explicada_;
};

}  // namespace vencora
