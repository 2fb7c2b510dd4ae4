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

// The chosen file cannot be used for a restore; the text says why, in Portuguese.
// The operations answer it as a refusal of the request (400).
class ErroBackupRecusado : public ErroArquivo {
 public:
  using ErroArquivo::ErroArquivo;
};

// Why a setting's stored value is not one the program writes for its key, or empty;
// the rules live with the operations that write them.
using ConferirConfiguracao = std::function<std::string(const std::string& chave, const std::string& valor)>;

// What the exam of a file to restore uses besides the file: the settings' rules, and
// the log that gets the engine's own texts (the user gets Portuguese).
struct ExameDeRestauracao {
  ConferirConfiguracao configuracao;
  Registrador log;
};

// Clears `destino`, then lets the engine write a compacted, consistent copy of the
// open database there ("VACUUM INTO"). Refuses the database file itself.
void copiar_banco(Banco& banco, const std::filesystem::path& destino);

// Deletes the oldest "vencora_auto_*.db" files of `pasta` so the `manter` newest
// remain; other files are never touched. Only an unreadable folder fails.
void limpar_backups(const std::filesystem::path& pasta, std::size_t manter);

// Copies the chosen backup to "restaurar.db" in the data folder, to be swapped in
// at the next start. The staged copy must be a file this program could have written:
// its header, ledger and structure, every page, its CHECK constraints and foreign
// keys, and values its operations accept; else, or with a "-wal" file beside it
// holding changes, it is refused (ErroBackupRecusado) and a failed copy never leaves
// a partial file to be swapped in. `antes_de_confirmar` runs once the staged copy
// passed its checks and before it becomes pending; what it throws cancels the staging.
void preparar_restauracao(const std::filesystem::path& origem, const std::filesystem::path& pasta_dados,
                          const std::function<void()>& antes_de_confirmar = {},
                          const ExameDeRestauracao& exame = {});

// The same exam of `origem` as preparar_restauracao's, with nothing staged: why it would
// be refused (ErroBackupRecusado's text), or empty. So a file is refused before the user
// is asked to confirm a restore.
std::string problema_do_backup(const std::filesystem::path& origem, const std::filesystem::path& pasta_dados,
                               const ExameDeRestauracao& exame = {});

// Empty when every row of the open database `db` holds values the operations accept
// (`configuracao` judges the settings; without it they are not judged); else the
// count and kind of the rows that do not, by table.
std::string valores_recusados(sqlite3* db, const ConferirConfiguracao& configuracao = {});

// Empty when every reference between the rows of `db` finds its row; else how many
// do not, by table.
std::string referencias_quebradas(sqlite3* db);

}  // namespace vencora
