#pragma once
// The bridge's connections: a worker gets a connection only once a whole header
// block has arrived on it. Idle, half-sent and kept-alive connections wait in one
// polling thread, a bounded number of them, so that no crowd of silent or dripping
// clients can keep the page's own calls waiting. After an answer, a worker may wait a
// few milliseconds for the next request itself, and only while another worker is free
// and no task waits: handing each request of a connection to another thread and back
// cost more than the request. The waiting room is host/sala_de_espera.cpp; a
// connection's requests, read and answered, host/conexoes.cpp.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/chamada_direta.h"

namespace vencora {

struct ConexaoAberta {
  socket_t sock;
  std::string lido;  // bytes already received and not yet handed to the parser
  std::chrono::steady_clock::time_point prazo;  // closed if no whole header block by then
  size_t atendidos = 0;
  // Both ends' addresses, asked of the system once per connection.
  std::string ip_remoto, ip_local;
  int porta_remota = -1, porta_local = -1;
};

// A whole header block is there; more must come first; the connection ended or broke a limit.
enum class EstadoDaConexao { pronta, esperar, fechada };

class ServidorHttp : public httplib::Server {
 public:
  // At most `maximo_esperando` connections wait for their headers; beyond that the
  // oldest waiting one is closed to make room. A worker waits at most `espera` for
  // the next request on a connection it has just answered (or just been given).
  explicit ServidorHttp(size_t trabalhadores = 8, size_t maximo_esperando = 256,
                        std::chrono::milliseconds espera = std::chrono::milliseconds(5));
  ~ServidorHttp() override;

  // Stops the waiting room and the workers; after httplib::Server::stop() and the
  // listening thread's end.
  void encerrar();

  // After binding: a longer queue of connections not yet accepted than httplib's
  // own (5), so that a burst of clients is not made to retry in the kernel.
  void ampliar_fila();

  // Called by a handler: close the connection after this answer (its body was not read).
  static void fechar_depois_desta();

  // Plain calls (host/chamada_direta.h) taken without the library: `aceitar` says, from
  // the headers, whether the call passes every check the library's way would make;
  // `responder` gives the answer's status and fills its JSON. Set before the first
  // connection. A call not accepted, or whose body is not all here yet, goes the
  // library's way, which refuses or reads it as before.
  using AceitarChamada = std::function<bool(const ChamadaDireta&)>;
  using ResponderChamada = std::function<int(std::string_view nome, const std::string& corpo, std::string& resposta)>;
  void chamadas_diretas(AceitarChamada aceitar, ResponderChamada responder) {
    aceitar_ = std::move(aceitar);
    responder_ = std::move(responder);
  }

 private:
  bool process_and_close_socket(socket_t sock) override;
  void atender(ConexaoAberta c);
  // Answers the plain call at the start of the connection's bytes, if it is one; false
  // (nothing read, nothing sent) leaves it to the library. `ok` false: close the connection.
  bool atender_direto(ConexaoAberta& c, bool& ok);
  // Takes what arrives on the connection until `c.lido` holds `total` bytes, for at most
  // `espera_`; false if they did not all come (what did stays in `c.lido`).
  bool receber_ate(ConexaoAberta& c, size_t total);
  // Whether the connection's next header block is there, waiting for it only as long
  // as `espera_` and only while the other work has a free worker.
  EstadoDaConexao esperar_proximo(ConexaoAberta& c);
  void encolar(std::function<void()> tarefa);
  void aguardar(ConexaoAberta c);
  void laco_da_sala();
  void acordar();

  const size_t trabalhadores_;
  const size_t maximo_esperando_;
  const std::chrono::milliseconds espera_;
  std::unique_ptr<httplib::ThreadPool> trabalho_;
  std::atomic<size_t> na_fila_{0};   // tasks given to the workers and not started
  std::atomic<size_t> ocupados_{0};  // workers running a task
  std::atomic<bool> parando_{false};
  mutable std::mutex mutex_;
  std::deque<ConexaoAberta> chegando_;
  bool encerrando_ = false;
  socket_t acordar_[2] = {INVALID_SOCKET, INVALID_SOCKET};
  std::thread sala_;
  AceitarChamada aceitar_;
  ResponderChamada responder_;
};

}  // namespace vencora
