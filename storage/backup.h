#pragma once
// Backup copies of the database and the staging of a restore. Paths come from the
// host's dialogs or its own folders, never from the page.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "storage/banco.h"

namespace vencora {

// A file failure with a finished text, e.g. "Permission denied (13)"; shared with
// the host's file commands.
class ErroArquivo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Paths as UTF-8 text (the database, JSON and the engine's file names), and back;
// path::string() would use the Windows code page instead.
std::string texto_do_caminho(const std::filesystem::path& caminho);
std::filesystem::path caminho_do_texto(const std::string& texto);

// "message (number)" for an error code.
std::string descricao_do_erro(const std::error_code& ec);

// Removes the file at `destino` so a copy can be written there; no file is fine.
// Any other failure: "Não foi possível substituir o arquivo: " + the system's text.
void liberar_destino(const std::filesystem::path& destino);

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
