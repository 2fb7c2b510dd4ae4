#pragma once
// The diagnostic log: "diagnostico.log" in the data folder, one line per message,
// rotated into "diagnostico.old.log" above 512 KiB. Logging never fails its caller.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vencora {

inline constexpr std::uintmax_t kLimiteLog = 524288;

void escrever_log(const std::filesystem::path& pasta_dados, const std::string& mensagem);

// "53248 bytes", or "não existe" when the file's size can't be read.
std::string tamanho_do_arquivo(const std::filesystem::path& arquivo);

}  // namespace vencora
