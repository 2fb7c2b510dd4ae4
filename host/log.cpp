#include "host/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace vencora {

namespace {
std::mutex& trava_do_log() {
  static std::mutex m;
  return m;
}
}  // namespace

void escrever_log(const std::filesystem::path& pasta_dados, const std::string& mensagem) {
  try {
    std::lock_guard trava(trava_do_log());
    const auto arquivo = pasta_dados / "diagnostico.log";
    std::error_code ec;
    if (std::filesystem::exists(arquivo, ec)) {
      const auto tamanho = std::filesystem::file_size(arquivo, ec);
      if (!ec && tamanho > kLimiteLog) std::filesystem::rename(arquivo, pasta_dados / "diagnostico.old.log", ec);
    }

    char carimbo[32];
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    std::strftime(carimbo, sizeof carimbo, "%Y-%m-%d %H:%M:%S", &local);

    std::string linha = carimbo;
    linha += "  ";
    for (char c : mensagem) {
      if (c == '\n')
        linha += " | ";
      else
        linha += c;
    }
    linha += '\n';

    // Readable by the owner only: the log names clients and files.
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    for (std::size_t feito = 0; feito < linha.size();) {
      const ssize_t n = ::write(fd, linha.data() + feito, linha.size() - feito);
      if (n <= 0) break;
      feito += static_cast<std::size_t>(n);
    }
    ::close(fd);
  } catch (...) {
    // A lost line is better than a disturbed application.
  }
}

std::string tamanho_do_arquivo(const std::filesystem::path& arquivo) {
  std::error_code ec;
  const auto tamanho = std::filesystem::file_size(arquivo, ec);
  if (ec) return "não existe";
  return std::to_string(tamanho) + " bytes";
}

}  // namespace vencora
