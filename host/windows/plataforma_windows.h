#pragma once
// The real platform on Windows: the system's file dialogs (IFileDialog), its default
// handlers (ShellExecuteW), Explorer and the clipboard (text and file drop lists).
#include <functional>

#include "api/plataforma.h"
#include "storage/sistema.h"

namespace vencora {

class PlataformaWindows : public Plataforma {
 public:
  std::optional<std::filesystem::path> dialogo_salvar(const std::string& nome_sugerido,
                                                      const std::vector<FiltroArquivo>& filtros) override;
  std::optional<std::filesystem::path> dialogo_abrir(const std::vector<FiltroArquivo>& filtros) override;
  std::optional<std::filesystem::path> dialogo_pasta() override;
  void mostrar_na_pasta(const std::filesystem::path& arquivo) override;
  bool copiar_texto(const std::string& texto) override;
  bool abre_aplicativo_whatsapp() override;
  void reiniciar() override;
  std::string hoje() override { return hoje_do_relogio(); }

  // The window the dialogs and the opened files belong to (the Edge window, found when
  // asked, as it may have been opened again); none in the default-browser fallback.
  // Without an owner Windows shows them behind the window, as this process is not the
  // one in the foreground.
  void definir_dono(std::function<void*()> dono) { dono_ = std::move(dono); }

 protected:
  void abrir_endereco(const std::string& endereco) override;
  void abrir_arquivo(const std::filesystem::path& arquivo) override;
  bool copiar_arquivo(const std::filesystem::path& arquivo) override;

 private:
  void* dono() const { return dono_ ? dono_() : nullptr; }
  std::function<void*()> dono_;
};

}  // namespace vencora
