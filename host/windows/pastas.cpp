/*
 * Finds the user's folders through the Windows known-folder service, giving an empty path when one
 * is unavailable, and creates folders on demand.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "host/pastas.h"
#include "storage/arquivos.h"

namespace vencora {

namespace {
std::filesystem::path pasta_conhecida(REFKNOWNFOLDERID id) {
  wchar_t* caminho = nullptr;
  std::filesystem::path r;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &caminho)) && caminho) r = caminho;
  // Needed even after a failed call; null is accepted.
  CoTaskMemFree(caminho);
  return r;
}
}  // namespace

std::filesystem::path pasta_de_dados_padrao() {
  auto base = pasta_conhecida(FOLDERID_RoamingAppData);
  // Appending to an empty base would give a path relative to the current directory.
  if (base.empty()) return {};
  return base / kIdentificador;
}

std::filesystem::path pasta_documentos_do_usuario() { return pasta_conhecida(FOLDERID_Documents); }

void garantir_pasta(const std::filesystem::path& pasta) {
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec));
}

}  // namespace vencora
