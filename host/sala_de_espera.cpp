// The waiting room: connections without a whole header block wait in one polling
// thread, a bounded number of them, and go to a worker once one has come.
#include "host/conexoes.h"

#include <algorithm>

#include "host/soquetes.h"

namespace vencora {

using namespace soquetes;

namespace {

using Relogio = std::chrono::steady_clock;
using Estado = EstadoDaConexao;

// A whole header block must come within this time of the connection's opening.
constexpr auto kPrazoDoCabecalho = std::chrono::seconds(10);
// A header block larger than this is no request of the page's.
constexpr size_t kMaximoDoCabecalho = 32 * 1024;

bool cabecalho_completo(const std::string& s) {
  return s.find("\r\n\r\n") != std::string::npos || s.find("\n\n") != std::string::npos;
}

// Takes what has arrived without waiting; whether a whole header block is there.
Estado receber_o_que_chegou(ConexaoAberta& c) {
  if (cabecalho_completo(c.lido)) return Estado::pronta;
  char buf[4096];
  for (;;) {
    bool nada = false;
    const auto n = receber_ja(c.sock, buf, sizeof buf, nada);
    if (nada) return Estado::esperar;
    if (n <= 0) return Estado::fechada;
    c.lido.append(buf, static_cast<size_t>(n));
    if (cabecalho_completo(c.lido)) return Estado::pronta;
    if (c.lido.size() > kMaximoDoCabecalho) return Estado::fechada;
  }
}

}  // namespace

ServidorHttp::ServidorHttp(size_t trabalhadores, size_t maximo_esperando, std::chrono::milliseconds espera)
    : trabalhadores_(trabalhadores), maximo_esperando_(maximo_esperando), espera_(espera),
      trabalho_(std::make_unique<httplib::ThreadPool>(trabalhadores)) {
  par_de_sockets(acordar_);
  // The listening thread only hands each new connection to a worker, which looks at
  // it without waiting long.
  new_task_queue = [this] {
    struct Repasse : httplib::TaskQueue {
      ServidorHttp& dono;
      explicit Repasse(ServidorHttp& d) : dono(d) {}
      void enqueue(std::function<void()> fn) override { dono.encolar(std::move(fn)); }
      void shutdown() override {}
    };
    return new Repasse(*this);
  };
  sala_ = std::thread([this] { laco_da_sala(); });
}

ServidorHttp::~ServidorHttp() {
  encerrar();
  fechar(acordar_[0]);
  fechar(acordar_[1]);
}

void ServidorHttp::encerrar() {
  parando_ = true;
  {
    std::lock_guard<std::mutex> l(mutex_);
    if (encerrando_) return;
    encerrando_ = true;
  }
  acordar();
  if (sala_.joinable()) sala_.join();
  trabalho_->shutdown();
}

void ServidorHttp::ampliar_fila() {
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

bool ServidorHttp::process_and_close_socket(socket_t sock) {
  atender(ConexaoAberta{sock, {}, Relogio::now() + kPrazoDoCabecalho, 0, {}, {}, -1, -1});
  return true;
}

void ServidorHttp::encolar(std::function<void()> tarefa) {
  na_fila_.fetch_add(1);
  trabalho_->enqueue([this, tarefa = std::move(tarefa)] {
    ocupados_.fetch_add(1);
    na_fila_.fetch_sub(1);
    tarefa();
    ocupados_.fetch_sub(1);
  });
}

EstadoDaConexao ServidorHttp::esperar_proximo(ConexaoAberta& c) {
  auto estado = receber_o_que_chegou(c);
  if (estado != Estado::esperar) return estado;
  const auto fim = std::min(Relogio::now() + espera_, c.prazo);
  // A millisecond at a time: a task given to the workers meanwhile, when no other one
  // is free, waits at most that long for this one. A connection that drips is handed
  // back at `fim` all the same.
  while (na_fila_.load() == 0 && ocupados_.load() < trabalhadores_ && !parando_.load() && Relogio::now() < fim) {
    if (!esperar(c.sock, POLLIN, 0, 1000)) continue;
    estado = receber_o_que_chegou(c);
    if (estado != Estado::esperar) return estado;
  }
  return Estado::esperar;
}

void ServidorHttp::aguardar(ConexaoAberta c) {
  {
    std::lock_guard<std::mutex> l(mutex_);
    if (!encerrando_) {
      chegando_.push_back(std::move(c));
      c.sock = INVALID_SOCKET;
    }
  }
  if (c.sock != INVALID_SOCKET) return fechar(c.sock);
  acordar();
}

void ServidorHttp::acordar() { send(acordar_[1], "x", 1, kSemSinal); }

void ServidorHttp::laco_da_sala() {
  std::vector<ConexaoAberta> sala;  // oldest first
  std::vector<pollfd> fds;
  for (;;) {
    {
      std::lock_guard<std::mutex> l(mutex_);
      if (encerrando_) break;
      for (auto& c : chegando_) sala.push_back(std::move(c));
      chegando_.clear();
    }
    // Bounded: the oldest waiting connections give way to the newest.
    if (sala.size() > maximo_esperando_) {
      const size_t sobra = sala.size() - maximo_esperando_;
      for (size_t i = 0; i < sobra; ++i) fechar(sala[i].sock);
      sala.erase(sala.begin(), sala.begin() + static_cast<std::ptrdiff_t>(sobra));
    }
    const auto agora = Relogio::now();
    auto proximo = agora + std::chrono::seconds(1);
    std::vector<ConexaoAberta> restantes;
    for (auto& c : sala) {
      if (c.prazo <= agora) {
        fechar(c.sock);
        continue;
      }
      proximo = std::min(proximo, c.prazo);
      restantes.push_back(std::move(c));
    }
    sala.swap(restantes);

    fds.assign(1, pollfd{acordar_[0], POLLIN, 0});
    for (const auto& c : sala) fds.push_back(pollfd{c.sock, POLLIN, 0});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(proximo - agora).count() + 1;
    if (esperar_eventos(fds.data(), fds.size(), static_cast<int>(ms)) <= 0) continue;
    if (fds[0].revents) {
      char lixo[256];
      while (esperar(acordar_[0], POLLIN, 0, 0) && recv(acordar_[0], lixo, sizeof lixo, 0) > 0) {
      }
    }
    restantes.clear();
    for (size_t i = 0; i < sala.size(); ++i) {
      if (!fds[i + 1].revents) {
        restantes.push_back(std::move(sala[i]));
        continue;
      }
      switch (receber_o_que_chegou(sala[i])) {
        case Estado::esperar:
          restantes.push_back(std::move(sala[i]));
          break;
        case Estado::fechada:
          fechar(sala[i].sock);
          break;
        case Estado::pronta:
          encolar([this, c = std::move(sala[i])]() mutable { atender(std::move(c)); });
          break;
      }
    }
    sala.swap(restantes);
  }
  for (auto& c : sala) fechar(c.sock);
  std::lock_guard<std::mutex> l(mutex_);
  for (auto& c : chegando_) fechar(c.sock);
  chegando_.clear();
}

}  // namespace vencora
