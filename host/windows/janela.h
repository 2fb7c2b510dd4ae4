#pragma once
// The main window on Windows: the installed Edge in application mode on the page's
// address, in a job object of ours, so closing the window ends the core and ending the
// core closes the window. Small on purpose: a WebView2 window can take its place.
#include <filesystem>
#include <memory>
#include <string>

namespace vencora {

class JanelaEdge {
 public:
  // Starts Edge on `endereco_com_token` with a private profile under `pasta_dados`;
  // `ao_fechar` runs (on a thread of its own) when the window is closed. Throws
  // ErroPlataforma when Edge is missing or refuses to start.
  static std::unique_ptr<JanelaEdge> abrir(const std::string& endereco_com_token,
                                           const std::filesystem::path& pasta_dados, void (*ao_fechar)());
  ~JanelaEdge();
  JanelaEdge(const JanelaEdge&) = delete;
  JanelaEdge& operator=(const JanelaEdge&) = delete;

  // Brings the window to the front (a later start of the same data folder asks this);
  // when Edge still runs with no window of ours (it was closed while Edge stayed in the
  // background), opens it again on the same profile.
  void trazer_para_frente();
  // The window on screen, if any: the owner of the dialogs and of what is opened from it.
  void* janela_visivel() const;
  // Closes the window now (before a restart, whose new window must not meet this one).
  void fechar();

 private:
  JanelaEdge(void* trabalho, void* processo, std::wstring programa, std::wstring linha)
      : trabalho_(trabalho), processo_(processo), programa_(std::move(programa)), linha_(std::move(linha)) {}
  void* trabalho_;
  void* processo_;
  std::wstring programa_, linha_;  // how Edge was started, to open the window again
};

// Where the installed Edge is (App Paths key), or empty.
std::filesystem::path caminho_do_edge();

// A message box with an OK button, for when there is no window to speak in.
void mostrar_aviso(const std::string& texto);

// The notice of the default-browser fallback, where no window of ours can be closed: it
// stays with a "Fechar o Vencora Pro" button, which calls `fechar`.
void mostrar_aviso_com_fechar(const std::string& texto, void (*fechar)());

// Where the Edge profile of a data folder lives: Local AppData (never roamed with the
// user's profile) for the usual folder, beside the data for any other.
std::filesystem::path pasta_do_perfil_do_edge(const std::filesystem::path& pasta_dados);

}  // namespace vencora
