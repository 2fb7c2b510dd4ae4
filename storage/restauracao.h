#pragma once
// A restore in two halves: asked for while the program runs (the chosen backup is
// checked and staged, and a safety copy of the data in use is written first), applied
// at the next start (the swap). The safety copies "antes_da_restauracao_*.db" are the
// user's data: they are listed for the user and only copies past their keeping age
// are ever removed unasked.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/backup.h"
#include "storage/banco.h"

namespace vencora {

inline constexpr const char* kPrefixoCopiaDeRestauracao = "antes_da_restauracao_";
// A copy younger than this is always kept; an older one only when it is the oldest of
// a chain of restores made within a day of each other.
inline constexpr std::int64_t kDiasDeCopiaGuardada = 30;

struct CopiaDeRestauracao {
  std::string nome;     // "antes_da_restauracao_2026-12-16_11-40-05.db"
  std::string data;     // "2026-12-16 11:40:05", local time, from the name
  std::uintmax_t tamanho = 0;
};

// The moment in a copy's name as seconds on a calendar without time zones (so two
// names compare by subtraction); nothing for a name that is not one of ours.
std::optional<std::int64_t> instante_da_copia(const std::string& nome);
// Now on the same scale, from the machine's local clock.
std::int64_t instante_local(std::time_t agora);

// The names among `nomes` that the keeping rule lets go at `agora` (instante_local's scale).
std::vector<std::string> copias_vencidas(const std::vector<std::string>& nomes, std::int64_t agora);

// The safety copies of the data folder, newest first.
std::vector<CopiaDeRestauracao> listar_copias_de_restauracao(const std::filesystem::path& pasta_dados);

// The path of the safety copy called `nome` in the data folder; ErroArquivo for a
// name that is not one of the listed copies.
std::filesystem::path caminho_da_copia(const std::filesystem::path& pasta_dados, const std::string& nome);

// Removes the safety copy called `nome` (the user asked for it).
void excluir_copia_de_restauracao(const std::filesystem::path& pasta_dados, const std::string& nome);

// Checks and stages `origem` and writes a safety copy of `banco` beside it. Refuses
// at once, with the reason, when either cannot be written: then nothing is pending.
void pedir_restauracao(Banco& banco, const std::filesystem::path& origem, const std::filesystem::path& pasta_dados,
                       const ExameDeRestauracao& exame = {});

// At start, before anything opens the database: removes our partial files left by a
// kill, then swaps a pending restore in. A restore that cannot be applied now is
// dropped and the reason kept for the settings page; it is never applied later. Every
// rename and removal is tried again while another program holds the file for a moment.
// Throws ErroArquivo, with where the data is, only when a restored file that does not
// open could not be replaced by the data of before: the start must stop there, and the
// next one puts that data back first.
void aplicar_restauracao_pendente(const std::filesystem::path& pasta_dados, const Registrador& log);

// Removes the partial files ("….parcial") our own copies leave when killed mid-way;
// in a folder we do not hold, only our backup names and only when nothing has written
// them for a while, so a copy still being made elsewhere is left alone.
void remover_parciais_da_pasta_de_dados(const std::filesystem::path& pasta_dados);
void remover_parciais_de_backup(const std::filesystem::path& pasta);

// A backup's partial file, noted in the data folder from before its first byte until
// it is renamed or removed: a copy killed mid-way leaves the note behind.
class ParcialDeBackup {
 public:
  ParcialDeBackup(const std::filesystem::path& pasta_dados, const std::filesystem::path& parcial);
  ~ParcialDeBackup();
  ParcialDeBackup(const ParcialDeBackup&) = delete;
  ParcialDeBackup& operator=(const ParcialDeBackup&) = delete;

 private:
  std::filesystem::path pasta_dados_;
  std::string parcial_;
  bool anotado_ = false;
};

// Removes the noted partials (and their journals) that no copy of this process is
// writing: all of them at start, or those in `so_da_pasta` before a backup there.
// Only the names the program gave are ever noted, so no file of the user's is touched.
void remover_parciais_anotados(const std::filesystem::path& pasta_dados,
                               const std::filesystem::path& so_da_pasta = {});

}  // namespace vencora
