#pragma once
// Work done once per start, before the page can reach the database.
#include <filesystem>
#include <string>

namespace vencora {

// The pending restore (storage/restauracao.h), then the start-up line of the log.
// Empty, or the reason this start must not open the data folder (a restore whose data
// of before could not be put back yet), for the user.
std::string gancho_de_inicio(const std::filesystem::path& pasta_dados, const std::string& versao);

}  // namespace vencora
