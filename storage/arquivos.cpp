#include "storage/arquivos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vencora {

namespace {
std::error_code erro_atual() { return std::error_code(errno, std::generic_category()); }
}  // namespace

void salvar_binario(const std::filesystem::path& caminho, std::string_view dados) {
  std::error_code ec;
  const auto pai = caminho.parent_path();
  if (!pai.empty()) {
    std::filesystem::create_directories(pai, ec);
    if (ec) throw ErroArquivo(descricao_do_erro(ec));
  }
  std::FILE* f = std::fopen(caminho.c_str(), "wb");
  if (!f) throw ErroArquivo(descricao_do_erro(erro_atual()));
  const bool escrito = dados.empty() || std::fwrite(dados.data(), 1, dados.size(), f) == dados.size();
  const auto erro_escrita = erro_atual();
  const bool fechado = std::fclose(f) == 0;
  if (!escrito) throw ErroArquivo(descricao_do_erro(erro_escrita));
  if (!fechado) throw ErroArquivo(descricao_do_erro(erro_atual()));
}

std::filesystem::path pasta_documentos(const std::filesystem::path& documentos, const std::string& sub) {
  if (documentos.empty()) throw ErroArquivo("Pasta Documentos não encontrada.");
  // Only a single folder name: the page never chooses where files go.
  if (sub.empty() || sub == "." || sub == ".." || sub.find('/') != std::string::npos ||
      sub.find('\\') != std::string::npos)
    throw ErroArquivo("Nome de pasta inválido: " + sub);
  const auto pasta = documentos / "Vencora Pro" / sub;
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec));
  return pasta;
}

}  // namespace vencora
