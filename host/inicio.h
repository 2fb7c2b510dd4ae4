#pragma once
// Work done once per start, before the page can reach the database.
#include <filesystem>
#include <string>

namespace vencora {

// Swaps a pending "restaurar.db" in as "vencora.db", keeping a safety copy.
void aplicar_restauracao_pendente(const std::filesystem::path& pasta_dados);

// The restore swap, then the start-up line of the log. Never fails.
void gancho_de_inicio(const std::filesystem::path& pasta_dados, const std::string& versao);

}  // namespace vencora
