#pragma once
// Text worked out from one kept client row alone, kept with the row: made by the first call
// that needs it, shared by every later one. A row read anew (its client changed) starts
// without it, so the text never outlives what it was made from.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vencora {

// What the list's answer writes of a row from the row alone, in parts (`cortes` end the
// first three), and whether its phone is complete (what pode_avisar asks of it).
struct TextoDaLinha {
  std::string texto;
  std::array<uint32_t, 3> cortes{};
  bool telefone_completo = false;
};

// Made once by whichever caller comes first; callers on other threads meanwhile may make
// their own, and all but the first one kept are dropped. A copy starts empty (the copied row
// may be changed next); a move takes it along.
class TextoGuardado {
 public:
  TextoGuardado() = default;
  TextoGuardado(const TextoGuardado&) {}
  TextoGuardado& operator=(const TextoGuardado& o) {
    if (this != &o) delete p_.exchange(nullptr);
    return *this;
  }
  TextoGuardado(TextoGuardado&& o) noexcept : p_(o.p_.exchange(nullptr)) {}
  TextoGuardado& operator=(TextoGuardado&& o) noexcept {
    if (this != &o) delete p_.exchange(o.p_.exchange(nullptr));
    return *this;
  }
  ~TextoGuardado() { delete p_.load(); }

  template <class Fazer>
  const TextoDaLinha& obter(Fazer fazer) const {
    if (const TextoDaLinha* t = p_.load(std::memory_order_acquire)) return *t;
    auto novo = std::make_unique<const TextoDaLinha>(fazer());
    const TextoDaLinha* antes = nullptr;
    if (p_.compare_exchange_strong(antes, novo.get(), std::memory_order_acq_rel, std::memory_order_acquire))
      return *novo.release();
    return *antes;
  }

 private:
  mutable std::atomic<const TextoDaLinha*> p_{nullptr};
};

}  // namespace vencora
