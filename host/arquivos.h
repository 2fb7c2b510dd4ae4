#pragma once
// File and folder work the core does for the page, always on paths the host chose.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vencora {

// A failure with the operating system's description, e.g. "Permission denied (13)".
class ErroArquivo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `dados` as the whole content of `caminho`, creating missing folders.
void salvar_binario(const std::filesystem::path& caminho, std::string_view dados);

// Documents + "Vencora Pro" + sub, created with every missing folder; its path.
std::filesystem::path pasta_documentos(const std::filesystem::path& documentos, const std::string& sub);

// Removes the file at `destino` so a copy can be written there; no file is fine.
void liberar_destino(const std::filesystem::path& destino);

// "message (number)" for an error code.
std::string descricao_do_erro(const std::error_code& ec);

}  // namespace vencora
