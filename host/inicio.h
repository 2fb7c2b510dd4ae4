#pragma once
// Work done once per start, before the page can reach the database.
#include <filesystem>
#include <string>

namespace vencora {

// The pending restore (storage/restauracao.h), then the start-up line of the log.
// Never fails.
void gancho_de_inicio(const std::filesystem::path& pasta_dados, const std::string& versao);

}  // namespace vencora
