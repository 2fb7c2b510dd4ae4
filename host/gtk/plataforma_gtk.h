/*
 * Declares the platform that puts the bridge's dialogs, openings and clipboard on GTK. It is built
 * before the window exists and is given the window later, so its methods also work with none.
 */
#pragma once
// The real platform on Linux: GTK dialogs, GIO's default handlers, the GTK clipboard.
#include <gtk/gtk.h>

#include "api/plataforma.h"
#include "storage/sistema.h"

namespace vencora {

class PlataformaGtk : public Plataforma {
 public:
  // `com_interface`: GTK is initialised and its loop runs on the main thread.
  explicit PlataformaGtk(bool com_interface) : com_interface_(com_interface) {}

  // Call on the main thread, where `dialogo` reads the pointer.
  void definir_janela(GtkWindow* janela) { janela_ = janela; }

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
  bool copiar_arquivo(const std::filesystem::path& arquivo) override;

 private:
  std::optional<std::filesystem::path> dialogo(GtkFileChooserAction acao, const std::string& nome_sugerido,
                                               const std::vector<FiltroArquivo>& filtros);
  // Fixed at construction; dialogs and clipboard calls test it before touching GTK.
  bool com_interface_;
  // Not owned. It stays null in browser and server mode, where `main` creates no window, and
  // dialogs then open without a parent.
  GtkWindow* janela_ = nullptr;
};

}  // namespace vencora
