#include "host/conexoes.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

namespace vencora {

namespace {

#ifdef _WIN32
constexpr int kSemSinal = 0;
int esperar_eventos(pollfd* fds, size_t n, int ms) { return WSAPoll(fds, static_cast<ULONG>(n), ms); }
void fechar(socket_t s) {
  shutdown(s, SD_BOTH);
  closesocket(s);
}
#else
constexpr int kSemSinal = MSG_NOSIGNAL;
int esperar_eventos(pollfd* fds, size_t n, int ms) {
  int r;
  do r = poll(fds, n, ms);
  while (r < 0 && errno == EINTR);
  return r;
}
void fechar(socket_t s) {
  shutdown(s, SHUT_RDWR);
  close(s);
}
#endif

// Two connected loopback sockets: a write to one wakes a poll on the other, the same
// way on every system.
void par_de_sockets(socket_t par[2]) {
  const socket_t escuta = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  bool ok = escuta != INVALID_SOCKET && bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            listen(escuta, 1) == 0 && getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &n) == 0;
  par[1] = ok ? socket(AF_INET, SOCK_STREAM, 0) : INVALID_SOCKET;
  ok = ok && par[1] != INVALID_SOCKET && connect(par[1], reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  par[0] = ok ? accept(escuta, nullptr, nullptr) : INVALID_SOCKET;
  if (escuta != INVALID_SOCKET) fechar(escuta);
  if (par[0] == INVALID_SOCKET) throw std::runtime_error("não foi possível preparar a ponte local");
}

using Relogio = std::chrono::steady_clock;

// A whole header block must come within this time of the connection's opening.
constexpr auto kPrazoDoCabecalho = std::chrono::seconds(10);
// A header block larger than this is no request of the page's.
constexpr size_t kMaximoDoCabecalho = 32 * 1024;

thread_local bool fechar_esta = false;

bool esperar(socket_t s, short evento, time_t seg, time_t usec) {
  pollfd p{s, evento, 0};
  return esperar_eventos(&p, 1, static_cast<int>(seg * 1000 + usec / 1000)) > 0;
}

bool cabecalho_completo(const std::string& s) {
  return s.find("\r\n\r\n") != std::string::npos || s.find("\n\n") != std::string::npos;
}

enum class Estado { pronta, esperar, fechada };

// Takes what has arrived without waiting; whether a whole header block is there.
Estado receber_o_que_chegou(ConexaoAberta& c) {
  if (cabecalho_completo(c.lido)) return Estado::pronta;
  char buf[4096];
  while (esperar(c.sock, POLLIN, 0, 0)) {
    const auto n = recv(c.sock, buf, sizeof buf, 0);
    if (n <= 0) return Estado::fechada;
    c.lido.append(buf, static_cast<size_t>(n));
    if (cabecalho_completo(c.lido)) return Estado::pronta;
    if (c.lido.size() > kMaximoDoCabecalho) return Estado::fechada;
  }
  return Estado::esperar;
}

void endereco(socket_t s, bool remoto, std::string& ip, int& porta) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  const int r = remoto ? getpeername(s, reinterpret_cast<sockaddr*>(&a), &n)
                       : getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  if (r != 0 || a.ss_family != AF_INET) return;
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
  char texto[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &v4->sin_addr, texto, sizeof texto);
  ip = texto;
  porta = ntohs(v4->sin_port);
}

// The parser's view of a connection: first the bytes the waiting room already took.
class Fluxo : public httplib::Stream {
 public:
  Fluxo(ConexaoAberta& c, time_t leitura, time_t escrita) : c_(c), leitura_(leitura), escrita_(escrita) {}
  bool is_readable() const override { return !c_.lido.empty() || esperar(c_.sock, POLLIN, leitura_, 0); }
  bool is_writable() const override { return esperar(c_.sock, POLLOUT, escrita_, 0); }
  ssize_t read(char* ptr, size_t size) override {
    if (!c_.lido.empty()) {
      const size_t n = std::min(size, c_.lido.size());
      std::copy_n(c_.lido.data(), n, ptr);
      c_.lido.erase(0, n);
      return static_cast<ssize_t>(n);
    }
    if (!esperar(c_.sock, POLLIN, leitura_, 0)) return -1;
    return static_cast<ssize_t>(recv(c_.sock, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)), 0));
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return static_cast<ssize_t>(send(c_.sock, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)), kSemSinal));
  }
  void get_remote_ip_and_port(std::string& ip, int& porta) const override { endereco(c_.sock, true, ip, porta); }
  void get_local_ip_and_port(std::string& ip, int& porta) const override { endereco(c_.sock, false, ip, porta); }
  socket_t socket() const override { return c_.sock; }

 private:
  ConexaoAberta& c_;
  time_t leitura_, escrita_;
};

}  // namespace

ServidorHttp::ServidorHttp(size_t trabalhadores, size_t maximo_esperando)
    : maximo_esperando_(maximo_esperando), trabalho_(std::make_unique<httplib::ThreadPool>(trabalhadores)) {
  par_de_sockets(acordar_);
  // The listening thread only hands each new connection to a worker, which looks at
  // it without waiting.
  new_task_queue = [this] {
    struct Repasse : httplib::TaskQueue {
      httplib::ThreadPool& destino;
      explicit Repasse(httplib::ThreadPool& d) : destino(d) {}
      void enqueue(std::function<void()> fn) override { destino.enqueue(std::move(fn)); }
      void shutdown() override {}
    };
    return new Repasse(*trabalho_);
  };
  sala_ = std::thread([this] { laco_da_sala(); });
}

ServidorHttp::~ServidorHttp() {
  encerrar();
  fechar(acordar_[0]);
  fechar(acordar_[1]);
}

void ServidorHttp::encerrar() {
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

void ServidorHttp::fechar_depois_desta() { fechar_esta = true; }

bool ServidorHttp::process_and_close_socket(socket_t sock) {
  atender(ConexaoAberta{sock, {}, Relogio::now() + kPrazoDoCabecalho, 0});
  return true;
}

// One request after another while whole ones are there; the connection goes back to
// the waiting room as soon as it has none.
void ServidorHttp::atender(ConexaoAberta c) {
  for (;;) {
    switch (receber_o_que_chegou(c)) {
      case Estado::fechada:
        return fechar(c.sock);
      case Estado::esperar:
        return aguardar(std::move(c));
      case Estado::pronta:
        break;
    }
    Fluxo fluxo(c, read_timeout_sec_, write_timeout_sec_);
    const bool ultima = ++c.atendidos >= keep_alive_max_count_;
    bool fechada = false;
    fechar_esta = false;
    const bool ok = process_request(fluxo, ultima, fechada, nullptr);
    if (!ok || fechada || ultima || fechar_esta) return fechar(c.sock);
    c.prazo = Relogio::now() + std::chrono::seconds(keep_alive_timeout_sec_);
  }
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
          trabalho_->enqueue([this, c = std::move(sala[i])]() mutable { atender(std::move(c)); });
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
