#pragma once
// Something worked out from kept data on first use and kept with it: made by the first call
// that needs it, shared by every later one. It lives inside what it was made from (a kept
// row, a day's figures), so whatever replaces that starts without it and it never outlives it.
#include <atomic>
#include <memory>

namespace vencora {

// Made once by whichever caller comes first; callers on other threads meanwhile may make
// their own, and all but the first one kept are dropped. A copy starts empty (what it was
// copied with may be changed next); a move takes it along.
template <class T>
class Guardado {
 public:
  Guardado() = default;
  Guardado(const Guardado&) {}
  Guardado& operator=(const Guardado& o) {
    if (this != &o) delete p_.exchange(nullptr);
    return *this;
  }
  Guardado(Guardado&& o) noexcept : p_(o.p_.exchange(nullptr)) {}
  Guardado& operator=(Guardado&& o) noexcept {
    if (this != &o) delete p_.exchange(o.p_.exchange(nullptr));
    return *this;
  }
  ~Guardado() { delete p_.load(); }

  template <class Fazer>
  const T& obter(Fazer fazer) const {
    if (const T* t = p_.load(std::memory_order_acquire)) return *t;
    auto novo = std::make_unique<const T>(fazer());
    const T* antes = nullptr;
    if (p_.compare_exchange_strong(antes, novo.get(), std::memory_order_acq_rel, std::memory_order_acquire))
      return *novo.release();
    return *antes;
  }

 private:
  mutable std::atomic<const T*> p_{nullptr};
};

}  // namespace vencora
