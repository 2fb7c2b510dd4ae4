// The floor of the window's start-up: a bare WebKitGTK window, made as the program makes
// its own (maximized, an ephemeral web context), showing one local page and nothing else.
//   cc tools/janela_nua.c $(pkg-config --cflags --libs webkit2gtk-4.1) -o janela_nua
//   ./janela_nua file:///caminho/pagina.html
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(janela), 1366, 820);
  gtk_window_set_position(GTK_WINDOW(janela), GTK_WIN_POS_CENTER);
  WebKitWebContext* contexto = webkit_web_context_new_ephemeral();
  GtkWidget* vista = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto, NULL));
  gtk_container_add(GTK_CONTAINER(janela), vista);
  g_signal_connect(janela, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vista), argv[1]);
  gtk_window_maximize(GTK_WINDOW(janela));
  gtk_widget_show_all(janela);
  gtk_main();
  return 0;
}
