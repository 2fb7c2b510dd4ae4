#pragma once
// The bridge's connections: a worker gets a connection only once a whole header
// block has arrived on it. Idle, half-sent and kept-alive connections wait in one
// polling thread, a bounded number of them, so that no crowd of silent or dripping
// clients can keep the page's own calls waiting.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vencora {

struct ConexaoAberta {
  socket_t sock;
  std::string lido;  // bytes already received and not yet handed to the parser
  std::chrono::steady_clock::time_point prazo;  // closed if no whole header block by then
  size_t atendidos = 0;
};

class ServidorHttp : public httplib::Server {
 public:
  // At most `maximo_esperando` connections wait for their headers; beyond that the
  // oldest waiting one is closed to make room.
  explicit ServidorHttp(size_t trabalhadores = 8, size_t maximo_esperando = 256);
  ~ServidorHttp() override;

  // Stops the waiting room and the workers; after httplib::Server::stop() and the
  // listening thread's end.
  void encerrar();

  // After binding: a longer queue of connections not yet accepted than httplib's
  // own (5), so that a burst of clients is not made to retry in the kernel.
  void ampliar_fila();

  // Called by a handler: close the connection after this answer (its body was not read).
  static void fechar_depois_desta();

 private:
  bool process_and_close_socket(socket_t sock) override;
  void atender(ConexaoAberta c);
  void aguardar(ConexaoAberta c);
  void laco_da_sala();
  void acordar();

  const size_t maximo_esperando_;
  std::unique_ptr<httplib::ThreadPool> trabalho_;
  mutable std::mutex mutex_;
  std::deque<ConexaoAberta> chegando_;
  bool encerrando_ = false;
  socket_t acordar_[2] = {INVALID_SOCKET, INVALID_SOCKET};
  std::thread sala_;
};

}  // namespace vencora
