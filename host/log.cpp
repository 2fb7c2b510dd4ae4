/*
 * Appends time-stamped lines to the diagnostic log, moving a full file aside first. One lock
 * covers the size check, the rename and the write, so threads of this process cannot rotate twice
 * or mix lines.
 */
#include "host/log.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <ctime>
#include <mutex>

#include "storage/arquivos.h"
#include "storage/sistema.h"

namespace vencora {

namespace {
// Created on first use, so it exists whenever the first message arrives.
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
      // Size is checked before writing, so the last line may pass the limit: 524288 bytes stay,
      // 524289 rotate. The rename replaces the previous old log, leaving at most two files.
      if (!ec && tamanho > kLimiteLog) std::filesystem::rename(arquivo, pasta_dados / "diagnostico.old.log", ec);
    }

    char carimbo[32];
    const std::tm local = hora_local(std::time(nullptr));
    std::strftime(carimbo, sizeof carimbo, "%Y-%m-%d %H:%M:%S", &local);

    std::string linha = carimbo;
    linha += "  ";
    // Keeps one message on one line: "a", a line feed and "b" are written as "a | b".
    for (char c : mensagem) {
      if (c == '\n')
        linha += " | ";
      else
        linha += c;
    }
    linha += '\n';

#ifdef _WIN32
    // The roaming application-data folder is the user's own already.
    if (std::FILE* f = abrir_arquivo_c(arquivo, "ab")) {
      std::fwrite(linha.data(), 1, linha.size(), f);
      std::fclose(f);
    }
#else
    // Readable by the owner only: the log names clients and files.
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    // `write` may take only part of the line, so the rest is sent again from `feito`.
    for (std::size_t feito = 0; feito < linha.size();) {
      const ssize_t n = ::write(fd, linha.data() + feito, linha.size() - feito);
      if (n <= 0) break;
      feito += static_cast<std::size_t>(n);
    }
    ::close(fd);
#endif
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
