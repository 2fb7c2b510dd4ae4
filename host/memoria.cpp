#include "host/memoria.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vencora {

void limitar_arenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

#if defined(__GLIBC__)
namespace {
// Asking the allocator how much is free consolidates and walks every bin, and a trim
// drops pages the next answers fault in again: both cost more than a small answer.
// So they run on a thread of their own once the answers pause, not after each one.
class Aparador {
 public:
  void avisar() {
    {
      std::lock_guard t(m_);
      ++respostas_;
    }
    cv_.notify_one();
  }

 private:
  friend Aparador& aparador();
  Aparador() { std::thread([this] { laco(); }).detach(); }

  void laco() {
    constexpr auto kPausa = std::chrono::milliseconds(200);
    constexpr size_t kLimite = 16u << 20;
    size_t vistas = 0;
    size_t depois_do_ultimo = 0;
    std::unique_lock t(m_);
    for (;;) {
      cv_.wait(t, [&] { return respostas_ != vistas; });
      // Wait for a quiet moment: a burst of answers is trimmed once, after it.
      vistas = respostas_;
      while (cv_.wait_for(t, kPausa, [&] { return respostas_ != vistas; })) vistas = respostas_;
      t.unlock();
      const size_t livre = mallinfo2().fordblks;
      // The chunks a trim empties still count as free: trim again only when more was freed since.
      if (livre > kLimite && livre > depois_do_ultimo + kLimite) {
        malloc_trim(0);
        depois_do_ultimo = mallinfo2().fordblks;
      }
      t.lock();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  size_t respostas_ = 0;
};

Aparador& aparador() {
  static Aparador* a = new Aparador();  // never destroyed: its thread lives as long as the process
  return *a;
}
}  // namespace
#endif

void devolver_memoria_livre() {
#if defined(__GLIBC__)
  aparador().avisar();
#endif
}

}  // namespace vencora
