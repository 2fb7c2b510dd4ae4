#pragma once
// The operating system's known folders and the application's own.
#include <filesystem>

namespace vencora {

inline constexpr const char* kIdentificador = "br.com.vencora.pro";

// The user's data folder for applications (XDG data home on Linux, the roaming
// AppData folder on Windows) joined with the identifier. Not created here.
std::filesystem::path pasta_de_dados_padrao();

// The user's Documents folder (XDG documents folder on Linux).
std::filesystem::path pasta_documentos_do_usuario();

// Creates the data folder when missing; throws ErroArquivo with the reason.
void garantir_pasta(const std::filesystem::path& pasta);

}  // namespace vencora
