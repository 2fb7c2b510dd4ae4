/*
 * Keeps one running copy per data folder and lets a later copy send it a request. tomar locks a
 * byte of vencora.lock for the object's lifetime: null means that another holder has it, an
 * exception that the lock could not be taken for some other reason. The holder then serves a named
 * pipe whose name both sides derive from the folder. An exchange is one line sent and "ok"
 * returned, with one client served at a time.
 */
#include "host/instancia.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "storage/arquivos.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

// The newline is part of each message: ler_linha reads a byte pipe, which has no message
// boundaries, and the comparisons include it.
constexpr const char* kPedido = "mostrar\n";
constexpr const char* kPedidoDeFechar = "fechar\n";
constexpr const char* kResposta = "ok\n";

// One pipe name per data folder (its full path, case folded as Windows compares paths).
std::wstring nome_do_canal(const fs::path& pasta) {
  std::error_code ec;
  std::wstring caminho = fs::absolute(pasta, ec).lexically_normal().wstring();
  CharLowerBuffW(caminho.data(), static_cast<DWORD>(caminho.size()));
  // An xor-and-multiply hash turns a path of any length into 16 hex digits, free of the
  // backslashes a pipe name cannot contain. Both copies must compute it alike, or they never meet.
  std::uint64_t h = 1469598103934665603ull;
  for (wchar_t c : caminho) {
    h ^= static_cast<std::uint16_t>(c);
    h *= 1099511628211ull;
  }
  wchar_t nome[64];
  swprintf(nome, 64, L"\\\\.\\pipe\\vencora-%016llx", static_cast<unsigned long long>(h));
  return nome;
}

std::string ler_linha(HANDLE h) {
  std::string linha;
  char c;
  DWORD lidos = 0;
  // The limit of 16 bytes bounds what a client without a newline can send; the longest request,
  // "mostrar" and its newline, takes 8. A closed pipe returns what had arrived.
  while (linha.size() < 16 && ReadFile(h, &c, 1, &lidos, nullptr) && lidos == 1) {
    linha += c;
    if (c == '\n') break;
  }
  return linha;
}

void escrever(HANDLE h, const char* texto) {
  DWORD escritos = 0;
  WriteFile(h, texto, static_cast<DWORD>(std::strlen(texto)), &escritos, nullptr);
}

std::string texto_sem_trava(const fs::path& arquivo, const std::error_code& erro) {
  return "Não foi possível travar a pasta de dados (" + texto_do_caminho(arquivo) + "): " + descricao_do_erro(erro) +
         ". Sem a trava, outra cópia do programa poderia usar os mesmos dados; o Vencora Pro não foi aberto.";
}

}  // namespace

std::unique_ptr<TravaDeInstancia> TravaDeInstancia::tomar(const fs::path& pasta) {
  const auto arquivo = pasta / "vencora.lock";
  // _O_NOINHERIT keeps child processes from receiving the handle, which would hold the file open
  // beyond this process.
  const int fd = ::_wopen(arquivo.c_str(), _O_RDWR | _O_CREAT | _O_NOINHERIT | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) throw ErroDeTrava(texto_sem_trava(arquivo, std::error_code(errno, std::generic_category())));
  // Released by the system when the process ends, however it ends.
  OVERLAPPED inicio{};
  // Failing immediately lets a second copy learn of the first instead of waiting for it to end.
  // The locked byte may lie past the end of an empty file, so nothing has to be written.
  if (!LockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                  1, 0, &inicio)) {
    // Read before _close, which may change the last error.
    const DWORD erro = GetLastError();
    ::_close(fd);
    // Both codes tell that the byte is already locked, an expected outcome rather than an error.
    if (erro == ERROR_LOCK_VIOLATION || erro == ERROR_IO_PENDING) return nullptr;
    throw ErroDeTrava(texto_sem_trava(arquivo, std::error_code(static_cast<int>(erro), std::system_category())));
  }
  return std::unique_ptr<TravaDeInstancia>(new TravaDeInstancia(fd, pasta));
}

bool TravaDeInstancia::ainda_e_a_da_pasta() const {
  // Compares the identity of the locked file (volume and index) with that of whatever bears its
  // name now, so a lock file deleted and created again does not pass for the old one. Failing to
  // read either counts as lost.
  BY_HANDLE_FILE_INFORMATION travado{}, no_caminho{};
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), &travado)) return false;
  // Access 0 asks for attributes only, and OPEN_REPARSE_POINT examines a link itself rather than
  // its target.
  const HANDLE h = CreateFileW((pasta_ / "vencora.lock").c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &no_caminho);
  CloseHandle(h);
  return ok && travado.dwVolumeSerialNumber == no_caminho.dwVolumeSerialNumber &&
         travado.nFileIndexHigh == no_caminho.nFileIndexHigh && travado.nFileIndexLow == no_caminho.nFileIndexLow;
}

void TravaDeInstancia::conferir() const {
  if (!ainda_e_a_da_pasta()) throw ErroDeTrava(kTravaPerdida);
}

TravaDeInstancia::~TravaDeInstancia() {
  // Closing the descriptor also releases the lock.
  if (fd_ >= 0) ::_close(fd_);
}

bool TravaDeInstancia::atender_chamados(std::function<void()> mostrar, std::function<void()> fechar) {
  if (fd_ < 0) return false;
  const std::wstring nome = nome_do_canal(pasta_);
  // The first pipe instance is made here, so a name another process holds is refused now.
  HANDLE primeiro = CreateNamedPipeW(nome.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 4, 64,
                                     64, 0, nullptr);
  if (primeiro == INVALID_HANDLE_VALUE) return false;
  escuta_ = 1;
  // The thread takes its own copies and never touches the object, so it may outlive it. The
  // callbacks run on this thread, and what they point to must live as long.
  std::thread([primeiro, nome, mostrar = std::move(mostrar), fechar = std::move(fechar)] {
    HANDLE canal = primeiro;
    for (;;) {
      if (canal == INVALID_HANDLE_VALUE) return;
      // A client can connect between the pipe's creation and this call; ERROR_PIPE_CONNECTED
      // reports that and counts as success.
      if (ConnectNamedPipe(canal, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        const std::string pedido = ler_linha(canal);
        if (pedido == kPedido && mostrar) {
          mostrar();
          escrever(canal, kResposta);
          // Waits for the client to read the reply, since disconnecting discards unread data.
          FlushFileBuffers(canal);
        } else if (pedido == kPedidoDeFechar && fechar) {
          // Answered before fechar runs, because the process may end soon after it; mostrar, in
          // contrast, runs before its reply.
          escrever(canal, kResposta);
          FlushFileBuffers(canal);
          fechar();
        }
      }
      DisconnectNamedPipe(canal);
      CloseHandle(canal);
      canal = CreateNamedPipeW(nome.c_str(), PIPE_ACCESS_DUPLEX,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 4, 64, 64, 0,
                               nullptr);
    }
  }).detach();
  return true;
}

namespace {
bool pedir(const fs::path& pasta, const char* pedido) {
  const std::wstring nome = nome_do_canal(pasta);
  // Waits up to five seconds for a free instance, but returns at once when no pipe has this name.
  if (!WaitNamedPipeW(nome.c_str(), 5000)) return false;
  HANDLE h = CreateFileW(nome.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The first instance may bring its window to the front: this one was just started by the user.
  AllowSetForegroundWindow(ASFW_ANY);
  escrever(h, pedido);
  // A first copy without a callback for the request disconnects without a reply, which gives false
  // here.
  const bool ok = ler_linha(h) == kResposta;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool chamar_instancia_aberta(const fs::path& pasta) { return pedir(pasta, kPedido); }
bool pedir_para_fechar(const fs::path& pasta) { return pedir(pasta, kPedidoDeFechar); }

}  // namespace vencora
