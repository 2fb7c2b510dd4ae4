#pragma once
// The real platform on Windows: the system's file dialogs (IFileDialog), its default
// handlers (ShellExecuteW), Explorer and the clipboard.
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
  void reiniciar() override;
  std::string hoje() override { return hoje_do_relogio(); }

 protected:
  void abrir_endereco(const std::string& endereco) override;
  void abrir_arquivo(const std::filesystem::path& arquivo) override;
};

}  // namespace vencora
