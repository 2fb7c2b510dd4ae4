/*
 * Finds the data and Documents folders from the environment and the user's XDG settings, and
 * creates a folder on request. Each lookup falls back to a path under casa(), which is /tmp when
 * HOME is unset or empty. An XDG variable counts only when it is an absolute path.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include "storage/arquivos.h"
#include "host/pastas.h"

namespace vencora {

namespace {
std::filesystem::path casa() {
  const char* h = std::getenv("HOME");
  return h && *h ? std::filesystem::path(h) : std::filesystem::path("/tmp");
}

std::filesystem::path config_home() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  return x && *x == '/' ? std::filesystem::path(x) : casa() / ".config";
}
}  // namespace

std::filesystem::path pasta_de_dados_padrao() {
  const char* x = std::getenv("XDG_DATA_HOME");
  const auto base = x && *x == '/' ? std::filesystem::path(x) : casa() / ".local" / "share";
  return base / kIdentificador;
}

std::filesystem::path pasta_documentos_do_usuario() {
  // user-dirs.dirs holds lines such as XDG_DOCUMENTS_DIR="$HOME/Documentos".
  std::ifstream f(config_home() / "user-dirs.dirs");
  std::string linha;
  while (std::getline(f, linha)) {
    const std::string chave = "XDG_DOCUMENTS_DIR=\"";
    if (linha.rfind(chave, 0) != 0) continue;
    std::string valor = linha.substr(chave.size());
    if (const auto fim = valor.rfind('"'); fim != std::string::npos) valor.resize(fim);
    // "$HOME/Documentos" is cut at 6 to give "Documentos": with its slash kept the path would be
    // absolute and would replace casa() when joined. A bare "$HOME" is cut at 5, leaving an empty
    // rest.
    if (valor.rfind("$HOME", 0) == 0) return casa() / valor.substr(valor.size() > 5 && valor[5] == '/' ? 6 : 5);
    if (!valor.empty() && valor[0] == '/') return valor;
  }
  return casa() / "Documents";
}

void garantir_pasta(const std::filesystem::path& pasta) {
  std::error_code ec;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(pasta, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec));
}

}  // namespace vencora
