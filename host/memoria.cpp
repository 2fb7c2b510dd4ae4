#include "host/memoria.h"

#include <atomic>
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
    respostas_.fetch_add(1);
    // Only a resting thread is woken: while it waits for the quiet moment it reads the
    // count itself, so a burst of answers costs no wake-up each.
    if (ocioso_.load() && ocioso_.exchange(false)) {
      std::lock_guard t(m_);
      cv_.notify_one();
    }
  }

 private:
  friend Aparador& aparador();
  Aparador() { std::thread([this] { laco(); }).detach(); }

  void laco() {
    constexpr auto kPausa = std::chrono::milliseconds(200);
    constexpr size_t kLimite = 16u << 20;
    size_t vistas = 0;
    size_t depois_do_ultimo = 0;
    for (;;) {
      {
        std::unique_lock t(m_);
        ocioso_ = true;
        cv_.wait(t, [&] { return respostas_.load() != vistas; });
        ocioso_ = false;
      }
      // Wait for a quiet moment: a burst of answers is trimmed once, after it.
      do {
        vistas = respostas_.load();
        std::this_thread::sleep_for(kPausa);
      } while (respostas_.load() != vistas);
      const size_t livre = mallinfo2().fordblks;
      // The chunks a trim empties still count as free: trim again only when more was freed since.
      if (livre > kLimite && livre > depois_do_ultimo + kLimite) {
        malloc_trim(0);
        depois_do_ultimo = mallinfo2().fordblks;
      }
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::atomic<size_t> respostas_ = 0;
  std::atomic<bool> ocioso_ = false;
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
