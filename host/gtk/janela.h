#pragma once
// The one main window with the page in a WebKitGTK view.
#include <gtk/gtk.h>

#include <string>

namespace vencora {

// Names the process after the application identifier before GTK starts, so the
// app id (Wayland) and, with the class that criar_janela_principal sets, the WM
// class (X11) match the desktop entry "<identifier>.desktop".
void definir_identidade_do_aplicativo();

// Creates the window (maximised, 1366 × 820 restored and centred, never smaller
// than 1100 × 680) showing `endereco`; the token reaches the page through a script
// injected before any of its own, never through an address. Throws on failure.
GtkWindow* criar_janela_principal(const std::string& endereco, const std::string& token);

// A modal message box with an OK button, for when there is no window to speak in.
void mostrar_aviso(const std::string& texto);

}  // namespace vencora
