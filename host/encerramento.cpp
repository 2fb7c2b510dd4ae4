/*
 * Holds one process-wide end flag, raised from any thread and slept on by another, plus an
 * optional callback that ends a running loop instead.
 */
#include "host/encerramento.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vencora {

namespace {
std::mutex m;
std::condition_variable cv;
bool fim = false;
std::atomic<bool> reinicio{false};
std::function<void()> encerrador;
}  // namespace

void definir_encerrador(std::function<void()> encerrar_loop) {
  std::lock_guard t(m);
  encerrador = std::move(encerrar_loop);
}

void pedir_encerramento() {
  std::function<void()> e;
  {
    std::lock_guard t(m);
    fim = true;
    e = encerrador;
  }
  cv.notify_all();
  // Called after the lock is released, so a callback that asks for the end again does not deadlock
  // on `m`.
  if (e) e();
}

void pedir_reinicio() {
  // Set before the wake-up, so the woken thread already reads true.
  reinicio = true;
  pedir_encerramento();
}

bool reinicio_pedido() { return reinicio; }

void esperar_encerramento() {
  std::unique_lock t(m);
  cv.wait(t, [] { return fim; });
}

}  // namespace vencora
