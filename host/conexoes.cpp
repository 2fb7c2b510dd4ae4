#include "host/conexoes.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <string_view>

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
using Estado = EstadoDaConexao;

// A whole header block must come within this time of the connection's opening.
constexpr auto kPrazoDoCabecalho = std::chrono::seconds(10);
// A header block larger than this is no request of the page's.
constexpr size_t kMaximoDoCabecalho = 32 * 1024;

thread_local bool fechar_esta = false;

bool esperar(socket_t s, short evento, time_t seg, time_t usec) {
  pollfd p{s, evento, 0};
  return esperar_eventos(&p, 1, static_cast<int>(seg * 1000 + usec / 1000)) > 0;
}

// A recv that never waits: `nada` when the socket had nothing to give, so that the usual
// case costs one call to the system instead of a poll and a call.
ssize_t receber_ja(socket_t s, char* buf, size_t n, bool& nada) {
#ifdef _WIN32
  nada = !esperar(s, POLLIN, 0, 0);
  return nada ? -1 : recv(s, buf, static_cast<int>(n), 0);
#else
  const auto r = recv(s, buf, n, MSG_DONTWAIT);
  nada = r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  return r;
#endif
}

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

void endereco(socket_t s, bool remoto, std::string& ip, int& porta) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  const int r = remoto ? getpeername(s, reinterpret_cast<sockaddr*>(&a), &n)
                       : getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  porta = 0;
  if (r != 0 || a.ss_family != AF_INET) return;
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
  char texto[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &v4->sin_addr, texto, sizeof texto);
  ip = texto;
  porta = ntohs(v4->sin_port);
}

// The parser's view of one request: first the bytes the waiting room already took. The
// answer is gathered and sent in one piece when it is small, and a larger body leaves in
// one send with what was gathered before it (the headers are written apart from the body:
// two sends would wake the caller twice).
class Fluxo : public httplib::Stream {
 public:
  Fluxo(ConexaoAberta& c, time_t leitura, time_t escrita) : c_(c), leitura_(leitura), escrita_(escrita) {}
  // The bytes the parser took are dropped; a pipelined next request stays.
  ~Fluxo() override { c_.lido.erase(0, lidos_); }

  bool is_readable() const override {
    return lidos_ < c_.lido.size() || (despejar() && esperar(c_.sock, POLLIN, leitura_, 0));
  }
  bool is_writable() const override { return esperar(c_.sock, POLLOUT, escrita_, 0); }
  ssize_t read(char* ptr, size_t size) override {
    if (lidos_ < c_.lido.size()) {
      const size_t n = std::min(size, c_.lido.size() - lidos_);
      std::copy_n(c_.lido.data() + lidos_, n, ptr);
      lidos_ += n;
      return static_cast<ssize_t>(n);
    }
    // Whatever was written goes out before the caller is waited for (an interim answer).
    if (!despejar()) return -1;
    size = std::min<size_t>(size, 1 << 30);
    bool nada = false;
    const auto n = receber_ja(c_.sock, ptr, size, nada);
    if (!nada) return n;
    if (!esperar(c_.sock, POLLIN, leitura_, 0)) return -1;
    return static_cast<ssize_t>(recv(c_.sock, ptr, static_cast<int>(size), 0));
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (size <= sizeof saida_ - usados_) {
      std::copy_n(ptr, size, saida_ + usados_);
      usados_ += size;
      return static_cast<ssize_t>(size);
    }
    if (size < sizeof saida_) return despejar() ? write(ptr, size) : -1;
    // What was gathered (the headers) leaves with a large body, so the caller wakes once.
    if (!enviar({saida_, usados_}, {ptr, size})) return -1;
    usados_ = 0;
    return static_cast<ssize_t>(size);
  }
  // Sends what was gathered; false if the connection cannot take it.
  bool despejar() const {
    if (usados_ > 0 && !enviar({saida_, usados_})) return false;
    usados_ = 0;
    return true;
  }
  void get_remote_ip_and_port(std::string& ip, int& porta) const override {
    if (c_.porta_remota < 0) endereco(c_.sock, true, c_.ip_remoto, c_.porta_remota);
    ip = c_.ip_remoto;
    porta = c_.porta_remota;
  }
  void get_local_ip_and_port(std::string& ip, int& porta) const override {
    if (c_.porta_local < 0) endereco(c_.sock, false, c_.ip_local, c_.porta_local);
    ip = c_.ip_local;
    porta = c_.porta_local;
  }
  socket_t socket() const override { return c_.sock; }

 private:
  // All of both, in as few sends as the socket takes; false if the connection cannot take
  // them. The usual case is one call to the system, without a poll first.
  bool enviar(std::string_view a, std::string_view b = {}) const {
    while (!a.empty() || !b.empty()) {
      const size_t primeira = a.empty() ? 1 : 0, quantas = a.empty() || b.empty() ? 1 : 2;
#ifdef _WIN32
      const auto parte = [](std::string_view v) {
        return WSABUF{static_cast<ULONG>(std::min<size_t>(v.size(), 1 << 30)), const_cast<char*>(v.data())};
      };
      WSABUF partes[2] = {parte(a), parte(b)};
      DWORD n = 0;
      if (!is_writable()) return false;
      if (WSASend(c_.sock, partes + primeira, static_cast<DWORD>(quantas), &n, 0, nullptr, nullptr) != 0) {
        if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
        return false;
      }
#else
      iovec partes[2] = {{const_cast<char*>(a.data()), a.size()}, {const_cast<char*>(b.data()), b.size()}};
      msghdr m{};
      m.msg_iov = partes + primeira;
      m.msg_iovlen = quantas;
      const auto n = sendmsg(c_.sock, &m, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && is_writable())) continue;
        return false;
      }
#endif
      const size_t de_a = std::min(static_cast<size_t>(n), a.size());
      a.remove_prefix(de_a);
      b.remove_prefix(static_cast<size_t>(n) - de_a);
    }
    return true;
  }

  ConexaoAberta& c_;
  time_t leitura_, escrita_;
  size_t lidos_ = 0;
  mutable char saida_[16 * 1024];
  mutable size_t usados_ = 0;
};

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

void ServidorHttp::fechar_depois_desta() { fechar_esta = true; }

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

// One request after another while whole ones come; the connection goes back to the
// waiting room as soon as none has come for a moment.
void ServidorHttp::atender(ConexaoAberta c) {
  for (;;) {
    switch (esperar_proximo(c)) {
      case Estado::fechada:
        return fechar(c.sock);
      case Estado::esperar:
        return aguardar(std::move(c));
      case Estado::pronta:
        break;
    }
    const bool ultima = ++c.atendidos >= keep_alive_max_count_;
    bool fechada = false, ok = true;
    fechar_esta = false;
    // The last call of a connection is answered with its closing by the library.
    if (!ultima && atender_direto(c, ok)) {
      if (!ok) return fechar(c.sock);
      c.prazo = Relogio::now() + std::chrono::seconds(keep_alive_timeout_sec_);
      continue;
    }
    {
      Fluxo fluxo(c, read_timeout_sec_, write_timeout_sec_);
      ok = process_request(fluxo, ultima, fechada, nullptr);
      ok = fluxo.despejar() && ok;
    }
    if (!ok || fechada || ultima || fechar_esta) return fechar(c.sock);
    c.prazo = Relogio::now() + std::chrono::seconds(keep_alive_timeout_sec_);
  }
}

bool ServidorHttp::atender_direto(ConexaoAberta& c, bool& ok) {
  if (!responder_) return false;
  const auto chamada = ler_chamada_direta(c.lido);
  if (!chamada || !aceitar_(*chamada)) return false;
  // Copied: the views point into bytes that may grow below.
  const std::string nome(chamada->nome);
  const size_t cabecalho = chamada->cabecalho, total = chamada->cabecalho + chamada->corpo;
  if (c.lido.size() < total && !receber_ate(c, total)) return false;
  std::string corpo = c.lido.substr(cabecalho, total - cabecalho);
  // A pipelined next request stays.
  c.lido.erase(0, total);
  std::string resposta;
  const int status = responder_(nome, corpo, resposta);
  const std::string inicio =
      cabecalho_da_resposta(status, resposta.size(), static_cast<long>(keep_alive_timeout_sec_), keep_alive_max_count_);
  Fluxo fluxo(c, read_timeout_sec_, write_timeout_sec_);
  const std::string* partes[] = {&inicio, &resposta};
  for (const std::string* parte : partes) {
    for (size_t feito = 0; feito < parte->size();) {
      const auto n = fluxo.write(parte->data() + feito, parte->size() - feito);
      if (n <= 0) {
        ok = false;
        return true;
      }
      feito += static_cast<size_t>(n);
    }
  }
  ok = fluxo.despejar();
  return true;
}

bool ServidorHttp::receber_ate(ConexaoAberta& c, size_t total) {
  // Many clients send the headers and the body apart; the body follows at once. One that
  // does not come within the wait is read by the library, from the bytes taken so far.
  const auto fim = Relogio::now() + espera_;
  char buf[16 * 1024];
  for (;;) {
    bool nada = false;
    const auto n = receber_ja(c.sock, buf, sizeof buf, nada);
    if (!nada) {
      if (n <= 0) return false;
      c.lido.append(buf, static_cast<size_t>(n));
      if (c.lido.size() >= total) return true;
      continue;
    }
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
    if (resta <= 0 || !esperar(c.sock, POLLIN, 0, static_cast<time_t>(resta) * 1000)) return false;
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
