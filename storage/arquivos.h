#pragma once
// File and folder work the core does for the page, always on paths the host chose.
#include <filesystem>
#include <string>
#include <string_view>

// ErroArquivo, descricao_do_erro and liberar_destino live with the backup, which
// the api reaches without the host.
#include "storage/backup.h"

namespace vencora {

// Writes `dados` as the whole content of `caminho`, creating missing folders.
void salvar_binario(const std::filesystem::path& caminho, std::string_view dados);

// Documents + "Vencora Pro" + sub, created with every missing folder; its path.
std::filesystem::path pasta_documentos(const std::filesystem::path& documentos, const std::string& sub);

}  // namespace vencora
