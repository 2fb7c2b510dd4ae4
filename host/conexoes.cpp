// A connection's requests, one after another: the plain calls read straight from the
// bytes, every other request through the library's parser over what the waiting room
// (host/sala_de_espera.cpp) already took.
#include "host/conexoes.h"

#ifndef _WIN32
#include <sys/uio.h>
#endif

#include <algorithm>
#include <string_view>

#include "host/soquetes.h"

namespace vencora {

using namespace soquetes;

namespace {

using Relogio = std::chrono::steady_clock;
using Estado = EstadoDaConexao;

thread_local bool fechar_esta = false;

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

void ServidorHttp::fechar_depois_desta() { fechar_esta = true; }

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

}  // namespace vencora
