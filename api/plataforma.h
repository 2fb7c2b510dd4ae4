#pragma once
// What the operating system's user interface offers the core: dialogs, the
// opener, the clipboard (text and files), restarting, and today's date. The GTK implementation
// serves the real application; the test one answers from scripts.
#include <chrono>
#include <cstdint>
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

  // Opens an https or whatsapp: address with its default handler; any other
  // address is refused.
  void abrir_link(const std::string& endereco) {
    if (!endereco_permitido(endereco)) throw ErroPlataforma("Endereço não permitido: " + endereco);
    abrir_endereco(endereco);
  }
  // Opens a file with its default program, only inside `raiz` (the Documents tree).
  void abrir_arquivo_em(const std::filesystem::path& raiz, const std::filesystem::path& arquivo) {
    if (!dentro_da_pasta(raiz, arquivo)) throw ErroPlataforma("Só é possível abrir arquivos da pasta Vencora Pro.");
    abrir_arquivo(arquivo);
  }
  virtual void mostrar_na_pasta(const std::filesystem::path& arquivo) = 0;

  static bool endereco_permitido(const std::string& e) {
    return e.rfind("https://", 0) == 0 || e.rfind("whatsapp:", 0) == 0;
  }
  static bool dentro_da_pasta(const std::filesystem::path& raiz, const std::filesystem::path& arquivo) {
    std::error_code ec;
    const auto r = std::filesystem::weakly_canonical(raiz, ec);
    if (ec) return false;
    const auto a = std::filesystem::weakly_canonical(arquivo, ec);
    if (ec) return false;
    auto ir = r.begin(), ia = a.begin();
    for (; ir != r.end(); ++ir, ++ia)
      if (ia == a.end() || *ia != *ir) return false;
    return ia != a.end();
  }

  // Puts text on the system clipboard; false when this platform has none to offer
  // (the page then uses its own).
  virtual bool copiar_texto(const std::string& texto) = 0;

  // Puts a file of `raiz` (the Documents tree) on the clipboard as a file, so that
  // pasting in a chat attaches it; false when this platform cannot (the caller then
  // shows it in its folder).
  bool copiar_arquivo_em(const std::filesystem::path& raiz, const std::filesystem::path& arquivo) {
    if (!dentro_da_pasta(raiz, arquivo)) throw ErroPlataforma("Só é possível copiar arquivos da pasta Vencora Pro.");
    return copiar_arquivo(arquivo);
  }

  // Whether a "whatsapp://" link opens the WhatsApp application here; where it does
  // not (on Windows, none registered for it), the conversation opens in WhatsApp Web.
  virtual bool abre_aplicativo_whatsapp() { return true; }

  // Ends this process and starts the same program with the same command line.
  virtual void reiniciar() = 0;

  // Today's local date, AAAA-MM-DD.
  virtual std::string hoje() = 0;

  // Seconds since 1970 on the system clock (waits between password tries).
  virtual int64_t agora_em_segundos() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }

 protected:
  // Raw openers behind the checks above.
  virtual void abrir_endereco(const std::string& endereco) = 0;
  virtual void abrir_arquivo(const std::filesystem::path& arquivo) = 0;
  virtual bool copiar_arquivo(const std::filesystem::path& arquivo) = 0;
};

}  // namespace vencora
