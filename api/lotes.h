#pragma once
// What a change of many clients at once did, kept until its notice's "Desfazer" (or until
// newer ones push it out): the payments it recorded and each client's columns before and
// after. The page holds only the number. One per core (Contexto).
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "common/json.h"

namespace vencora {

struct Lote {
  long long id = 0;
  std::vector<long long> pagamentos;
  struct Mudanca {
    Json antes, depois;  // as estado_do_cliente reads them
  };
  std::vector<Mudanca> clientes;
};

class Lotes {
 public:
  // Only the latest few can still be undone: their notices are the ones on screen.
  static constexpr size_t kGuardados = 20;

  long long guardar(Lote lote) {
    std::lock_guard trava(m_);
    lote.id = ++ultimo_;
    lotes_.push_back(std::move(lote));
    if (lotes_.size() > kGuardados) lotes_.pop_front();
    return ultimo_;
  }
  // Takes it out: a lot is undone once.
  std::optional<Lote> tirar(long long id) {
    std::lock_guard trava(m_);
    for (auto it = lotes_.begin(); it != lotes_.end(); ++it)
      if (it->id == id) {
        Lote l = std::move(*it);
        lotes_.erase(it);
        return l;
      }
    return std::nullopt;
  }
  // Puts back one whose undo failed, so it can be tried again.
  void devolver(Lote lote) {
    std::lock_guard trava(m_);
    lotes_.push_back(std::move(lote));
  }

 private:
  std::mutex m_;
  long long ultimo_ = 0;
  std::deque<Lote> lotes_;
};

}  // namespace vencora
