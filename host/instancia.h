#pragma once
// One running instance per data folder: a second one writing to the same file
// (or a restore swapping it away under the first) would lose acknowledged writes.
#include <filesystem>
#include <functional>
#include <memory>

namespace vencora {

inline constexpr const char* kJaAberto = "O Vencora Pro já está aberto.";

class TravaDeInstancia {
 public:
  // Holds an exclusive lock on "vencora.lock" in `pasta` (created, 0600) for the life
  // of the object; null when another process holds it. The lock is released by the
  // kernel when the process ends, however it ends, and is not inherited across exec.
  // A folder where the lock file cannot be made gives an object that holds nothing.
  static std::unique_ptr<TravaDeInstancia> tomar(const std::filesystem::path& pasta);
  ~TravaDeInstancia();
  TravaDeInstancia(const TravaDeInstancia&) = delete;
  TravaDeInstancia& operator=(const TravaDeInstancia&) = delete;

  // Answers later starts on "vencora.sock" in the folder by calling `mostrar` (from
  // a thread of its own). False when the socket cannot be made (e.g. a path too long).
  bool atender_chamados(std::function<void()> mostrar);

 private:
  TravaDeInstancia(int fd, std::filesystem::path pasta) : fd_(fd), pasta_(std::move(pasta)) {}
  int fd_;
  std::filesystem::path pasta_;
  int escuta_ = -1;
};

// Asks the instance holding `pasta` to show itself; true when it answered.
bool chamar_instancia_aberta(const std::filesystem::path& pasta);

}  // namespace vencora
