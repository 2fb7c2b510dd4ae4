#pragma once
// One running instance per data folder: a second one writing to the same file
// (or a restore swapping it away under the first) would lose acknowledged writes.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vencora {

inline constexpr const char* kJaAberto = "O Vencora Pro já está aberto.";

// The lock file cannot be made or locked: without it nothing keeps a second instance
// out, so the program does not start. The text is finished Portuguese.
class ErroDeTrava : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Told before a backup, a restore or a write when the lock file at the folder's path
// is no longer the one this process locked.
inline constexpr const char* kTravaPerdida =
    "O arquivo de trava da pasta de dados (vencora.lock) foi apagado ou trocado enquanto o Vencora Pro estava "
    "aberto, e outra cópia do programa pode estar usando os mesmos dados. Nada foi gravado. Feche o Vencora Pro e "
    "abra de novo.";

class TravaDeInstancia {
 public:
  // Holds an exclusive lock on "vencora.lock" in `pasta` (created, 0600) for the life
  // of the object; null when another process holds it. The lock is released by the
  // kernel when the process ends, however it ends, and is not inherited across exec.
  // Throws ErroDeTrava when the lock file cannot be opened or locked.
  static std::unique_ptr<TravaDeInstancia> tomar(const std::filesystem::path& pasta);

  // True while the file at "<pasta>/vencora.lock" is the very file this object locked
  // (same device and file number): deleting or replacing it lets another instance in.
  bool ainda_e_a_da_pasta() const;
  // Throws ErroDeTrava(kTravaPerdida) when ainda_e_a_da_pasta() is false.
  void conferir() const;
  ~TravaDeInstancia();
  TravaDeInstancia(const TravaDeInstancia&) = delete;
  TravaDeInstancia& operator=(const TravaDeInstancia&) = delete;

  // Answers later starts on "vencora.sock" in the folder by calling `mostrar` (from
  // a thread of its own), and the installer's request to close by calling `fechar`.
  // False when the socket cannot be made (e.g. a path too long).
  bool atender_chamados(std::function<void()> mostrar, std::function<void()> fechar = {});

 private:
  TravaDeInstancia(int fd, std::filesystem::path pasta) : fd_(fd), pasta_(std::move(pasta)) {}
  int fd_;
  std::filesystem::path pasta_;
  int escuta_ = -1;
};

// Asks the instance holding `pasta` to show itself; true when it answered.
bool chamar_instancia_aberta(const std::filesystem::path& pasta);

// Asks the instance holding `pasta` to close; true when it answered.
bool pedir_para_fechar(const std::filesystem::path& pasta);

}  // namespace vencora
