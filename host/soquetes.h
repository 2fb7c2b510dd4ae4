#pragma once
// The few calls of the system's sockets the bridge's connections make, the same on
// both systems (private to host/conexoes.cpp and host/sala_de_espera.cpp).
#include <httplib.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <stdexcept>
#include <string>

namespace vencora::soquetes {

#ifdef _WIN32
constexpr int kSemSinal = 0;
inline int esperar_eventos(pollfd* fds, size_t n, int ms) { return WSAPoll(fds, static_cast<ULONG>(n), ms); }
inline void fechar(socket_t s) {
  shutdown(s, SD_BOTH);
  closesocket(s);
}
#else
constexpr int kSemSinal = MSG_NOSIGNAL;
inline int esperar_eventos(pollfd* fds, size_t n, int ms) {
  int r;
  do r = poll(fds, n, ms);
  while (r < 0 && errno == EINTR);
  return r;
}
inline void fechar(socket_t s) {
  shutdown(s, SHUT_RDWR);
  close(s);
}
#endif

// Whether the socket is ready for `evento` within the wait.
inline bool esperar(socket_t s, short evento, time_t seg, time_t usec) {
  pollfd p{s, evento, 0};
  return esperar_eventos(&p, 1, static_cast<int>(seg * 1000 + usec / 1000)) > 0;
}

// A recv that never waits: `nada` when the socket had nothing to give, so that the usual
// case costs one call to the system instead of a poll and a call.
inline ssize_t receber_ja(socket_t s, char* buf, size_t n, bool& nada) {
#ifdef _WIN32
  nada = !esperar(s, POLLIN, 0, 0);
  return nada ? -1 : recv(s, buf, static_cast<int>(n), 0);
#else
  const auto r = recv(s, buf, n, MSG_DONTWAIT);
  nada = r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  return r;
#endif
}

// Two connected loopback sockets: a write to one wakes a poll on the other, the same
// way on every system.
inline void par_de_sockets(socket_t par[2]) {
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

inline void endereco(socket_t s, bool remoto, std::string& ip, int& porta) {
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

}  // namespace vencora::soquetes
