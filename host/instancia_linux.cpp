/*
 * Keeps a data folder to one process with a file lock, and lets later starts talk to the holder
 * over a Unix socket in the same folder. The lock is taken first; only its holder may replace the
 * socket file and listen on it. A later start sends one short line and takes a complete "ok" line
 * as proof that the holder heard it. Requests are answered one at a time on a detached thread.
 */
#include "host/instancia.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "storage/arquivos.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

// Compared whole, line feed included, and each must fit in the 16 bytes `ler_linha` reads.
constexpr const char* kPedido = "mostrar\n";
constexpr const char* kPedidoDeFechar = "fechar\n";
constexpr const char* kResposta = "ok\n";

bool endereco_do_soquete(const fs::path& pasta, sockaddr_un& endereco) {
  const std::string caminho = (pasta / "vencora.sock").string();
  std::memset(&endereco, 0, sizeof endereco);
  endereco.sun_family = AF_UNIX;
  // The path needs room for its final zero: with Linux's 108-byte field, 107 bytes fit and 108 are
  // refused.
  if (caminho.size() >= sizeof endereco.sun_path) return false;
  std::memcpy(endereco.sun_path, caminho.c_str(), caminho.size() + 1);
  return true;
}

void escrever_tudo(int fd, const char* texto) {
  for (std::size_t feito = 0, total = std::strlen(texto); feito < total;) {
    // MSG_NOSIGNAL turns a peer that has gone away into an error return; otherwise SIGPIPE could
    // end the process. A short send goes round the loop again.
    const ssize_t n = ::send(fd, texto + feito, total - feito, MSG_NOSIGNAL);
    if (n <= 0) return;
    feito += static_cast<std::size_t>(n);
  }
}

// Reads up to one short line, waiting at most `ms` for it.
std::string ler_linha(int fd, int ms) {
  std::string linha;
  char c;
  // The cap ends the reading when a peer sends no line feed.
  while (linha.size() < 16) {
    pollfd p{fd, POLLIN, 0};
    // On a timeout or a closed connection the part read so far is returned, and without its line
    // feed it matches no request or answer.
    if (::poll(&p, 1, ms) <= 0) break;
    if (::recv(fd, &c, 1, 0) != 1) break;
    linha += c;
    if (c == '\n') break;
  }
  return linha;
}

std::string texto_sem_trava(const fs::path& arquivo, int erro) {
  return "Não foi possível travar a pasta de dados (" + arquivo.string() + "): " +
         descricao_do_erro(std::error_code(erro, std::generic_category())) +
         ". Sem a trava, outra cópia do programa poderia usar os mesmos dados; o Vencora Pro não foi aberto.";
}

}  // namespace

std::unique_ptr<TravaDeInstancia> TravaDeInstancia::tomar(const fs::path& pasta) {
  const auto arquivo = pasta / "vencora.lock";
  // O_NOFOLLOW makes a symbolic link at this name fail instead of locking the file it points to.
  const int fd = ::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw ErroDeTrava(texto_sem_trava(arquivo, errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because `close` may change errno.
    const int erro = errno;
    ::close(fd);
    // Only a lock held elsewhere gives null; other errors throw, so callers can tell "already
    // open" from "cannot lock".
    if (erro == EWOULDBLOCK) return nullptr;
    throw ErroDeTrava(texto_sem_trava(arquivo, erro));
  }
  // The constructor is private, so `make_unique` cannot reach it.
  return std::unique_ptr<TravaDeInstancia>(new TravaDeInstancia(fd, pasta));
}

bool TravaDeInstancia::ainda_e_a_da_pasta() const {
  struct stat travado {}, no_caminho {};
  // A deleted lock file makes `lstat` fail and counts as lost. `lstat` also keeps a link put in
  // its place from passing for the file itself.
  if (::fstat(fd_, &travado) != 0 || ::lstat((pasta_ / "vencora.lock").c_str(), &no_caminho) != 0) return false;
  return travado.st_dev == no_caminho.st_dev && travado.st_ino == no_caminho.st_ino;
}

void TravaDeInstancia::conferir() const {
  if (!ainda_e_a_da_pasta()) throw ErroDeTrava(kTravaPerdida);
}

TravaDeInstancia::~TravaDeInstancia() {
  if (escuta_ >= 0) {
    // Unlinked while the lock is still held, so it never removes a successor's.
    ::unlink((pasta_ / "vencora.sock").c_str());
  }
  // Closing the descriptor lets the lock go, so this comes last.
  if (fd_ >= 0) ::close(fd_);
}

bool TravaDeInstancia::atender_chamados(std::function<void()> mostrar, std::function<void()> fechar) {
  sockaddr_un endereco;
  if (fd_ < 0) return false;
  if (!endereco_do_soquete(pasta_, endereco)) return false;
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  // Only the holder of the lock gets here, so a socket file left there is stale.
  ::unlink(endereco.sun_path);
  if (::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(s, 4) != 0) {
    ::close(s);
    return false;
  }
  ::chmod(endereco.sun_path, 0600);
  // Set only once the socket listens, so the destructor leaves the path alone after a failed
  // attempt.
  escuta_ = s;
  // The thread holds its own copies of the descriptor and callbacks and never uses `this`, so it
  // does not depend on the object's lifetime.
  std::thread([s, mostrar = std::move(mostrar), fechar = std::move(fechar)] {
    for (;;) {
      const int c = ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        // These concern a single call or connection; any other error ends the thread.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      const std::string pedido = ler_linha(c, 2000);
      // A request with no callback gets no answer, so the asking side returns false.
      if ((pedido == kPedido && mostrar) || (pedido == kPedidoDeFechar && fechar)) {
        // Answered before acting, since closing may end the process before a later reply could be
        // sent.
        escrever_tudo(c, kResposta);
        if (pedido == kPedido) mostrar(); else fechar();
      }
      ::close(c);
    }
  }).detach();
  return true;
}

namespace {
bool pedir(const fs::path& pasta, const char* pedido) {
  sockaddr_un endereco;
  if (!endereco_do_soquete(pasta, endereco)) return false;
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  bool ok = false;
  if (::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0) {
    escrever_tudo(s, pedido);
    // Waits longer than the 2000 ms the holder may spend on a silent caller ahead of this one.
    ok = ler_linha(s, 5000) == kResposta;
  }
  ::close(s);
  return ok;
}

}  // namespace

bool chamar_instancia_aberta(const fs::path& pasta) { return pedir(pasta, kPedido); }
bool pedir_para_fechar(const fs::path& pasta) { return pedir(pasta, kPedidoDeFechar); }

}  // namespace vencora
