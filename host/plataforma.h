#pragma once
// What the operating system's user interface offers the core: dialogs, the
// opener, the clipboard, restarting, and today's date. The GTK implementation
// serves the real application; the test one answers from scripts.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vencora {

struct FiltroArquivo {
  std::string nome;                    // "Backup Vencora"
  std::vector<std::string> extensoes;  // {"db"}
};

// A failure of the platform, with a finished Portuguese text.
class ErroPlataforma : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Plataforma {
 public:
  virtual ~Plataforma() = default;

  // Each returns the chosen path, or nothing when the user cancels.
  virtual std::optional<std::filesystem::path> dialogo_salvar(const std::string& nome_sugerido,
                                                              const std::vector<FiltroArquivo>& filtros) = 0;
  virtual std::optional<std::filesystem::path> dialogo_abrir(const std::vector<FiltroArquivo>& filtros) = 0;
  virtual std::optional<std::filesystem::path> dialogo_pasta() = 0;

  // Raw openers: callers go through the checks in host/abridor.h.
  virtual void abrir_endereco(const std::string& endereco) = 0;
  virtual void abrir_arquivo(const std::filesystem::path& arquivo) = 0;
  virtual void mostrar_na_pasta(const std::filesystem::path& arquivo) = 0;

  // Puts text on the system clipboard; false when this platform has none to offer
  // (the page then uses its own).
  virtual bool copiar_texto(const std::string& texto) = 0;

  // Ends this process and starts the same program with the same command line.
  virtual void reiniciar() = 0;

  // Today's local date, AAAA-MM-DD.
  virtual std::string hoje() = 0;
};

// Local calendar date of the machine's clock.
std::string hoje_do_relogio();

}  // namespace vencora
