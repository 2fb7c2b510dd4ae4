#pragma once
// Backup copies of the database and the staging of a restore. Paths come from the
// host's dialogs or its own folders, never from the page.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "storage/arquivos.h"
#include "storage/banco.h"

namespace vencora {

inline constexpr std::size_t kBackupsMantidos = 8;

// Clears `destino`, then lets the engine write a compacted, consistent copy of the
// open database there ("VACUUM INTO"). Refuses the database file itself.
void copiar_banco(Banco& banco, const std::filesystem::path& destino);

// Deletes the oldest "vencora_auto_*.db" files of `pasta` so the `manter` newest
// remain; other files are never touched. Only an unreadable folder fails.
void limpar_backups(const std::filesystem::path& pasta, std::size_t manter);

// Copies the chosen backup to "restaurar.db" in the data folder, to be swapped in
// at the next start. A file that is not a database of this application is refused,
// and a failed copy never leaves a partial file to be swapped in.
void preparar_restauracao(const std::filesystem::path& origem, const std::filesystem::path& pasta_dados);

}  // namespace vencora
