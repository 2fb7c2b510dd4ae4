#include "host/log.h"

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

    std::FILE* f = std::fopen(arquivo.c_str(), "ab");
    if (!f) return;
    std::fwrite(linha.data(), 1, linha.size(), f);
    std::fclose(f);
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
