#include "host/gtk/janela.h"

#include <webkit2/webkit2.h>

#include <stdexcept>

#include "host/encerramento.h"
#include "host/pastas.h"

namespace vencora {

namespace {

std::string& origem_da_pagina() {
  static std::string o;
  return o;
}

// The view shows only the application's own page: any other address is refused.
gboolean decidir(WebKitWebView*, WebKitPolicyDecision* decisao, WebKitPolicyDecisionType tipo, gpointer) {
  if (tipo == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decisao);
    return TRUE;
  }
  if (tipo == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* acao = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decisao));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(acao));
    if (!uri || std::string(uri).rfind(origem_da_pagina(), 0) != 0) {
      webkit_policy_decision_ignore(decisao);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

void definir_identidade_do_aplicativo() {
  g_set_prgname(kIdentificador);
  g_set_application_name("Vencora Pro");
}

GtkWindow* criar_janela_principal(const std::string& endereco, const std::string& token) {
  origem_da_pagina() = endereco;
  // GTK's start-up sets the class from the program name, capitalised; the desktop
  // entry's StartupWMClass is the identifier as it stands.
  gdk_set_program_class(kIdentificador);
  // The icon installed in the hicolor theme under the identifier, as the desktop entry names it.
  gtk_window_set_default_icon_name(kIdentificador);

  GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!janela) throw std::runtime_error("não foi possível criar a janela");
  gtk_window_set_title(GTK_WINDOW(janela), "Vencora Pro");
  gtk_window_set_default_size(GTK_WINDOW(janela), 1366, 820);
  gtk_window_set_position(GTK_WINDOW(janela), GTK_WIN_POS_CENTER);
  GdkGeometry minimo{};
  minimo.min_width = 1100;
  minimo.min_height = 680;
  gtk_window_set_geometry_hints(GTK_WINDOW(janela), nullptr, &minimo, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(janela), TRUE);

  WebKitUserContentManager* conteudo = webkit_user_content_manager_new();
  const std::string script = "window.__VENCORA_TOKEN__ = '" + token + "';";
  WebKitUserScript* us =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(conteudo, us);
  webkit_user_script_unref(us);

  // The view keeps nothing on disk: the page is served from memory and its state lives
  // in the core. WebKit's default folders are named after the program, which would put
  // them inside the data folder.
  WebKitWebContext* contexto = webkit_web_context_new_ephemeral();
  GtkWidget* vista = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto, "user-content-manager", conteudo, nullptr));
  WebKitSettings* ajustes = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(vista));
  webkit_settings_set_javascript_can_access_clipboard(ajustes, TRUE);
  webkit_settings_set_enable_developer_extras(ajustes, FALSE);
  g_signal_connect(vista, "decide-policy", G_CALLBACK(decidir), nullptr);

  gtk_container_add(GTK_CONTAINER(janela), vista);
  g_signal_connect(janela, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { pedir_encerramento(); }), nullptr);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vista), endereco.c_str());
  gtk_window_maximize(GTK_WINDOW(janela));
  gtk_widget_show_all(janela);
  return GTK_WINDOW(janela);
}

void mostrar_aviso(const std::string& texto) {
  GtkWidget* caixa = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", texto.c_str());
  gtk_window_set_title(GTK_WINDOW(caixa), "Vencora Pro");
  gtk_dialog_run(GTK_DIALOG(caixa));
  gtk_widget_destroy(caixa);
}

}  // namespace vencora
