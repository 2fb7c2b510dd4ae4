#pragma once
// Backup copies of the database and the staging of a restore. Paths come from the
// host's dialogs or its own folders, never from the page.
#include <cstddef>
#include <filesystem>
#include <functional>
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
// at the next start. A file that is not a database of this application, rows whose
// values its operations would refuse, or a "-wal" file beside it holding changes are
// refused, and a failed copy never leaves a partial file to be swapped in.
// `antes_de_confirmar` runs once the staged copy passed its checks and before it
// becomes pending; what it throws cancels the staging.
void preparar_restauracao(const std::filesystem::path& origem, const std::filesystem::path& pasta_dados,
                          const std::function<void()>& antes_de_confirmar = {});

// Empty when every row of the open database `db` holds values the operations accept;
// else the count and kind of the rows that do not, by table.
std::string valores_recusados(sqlite3* db);

}  // namespace vencora
