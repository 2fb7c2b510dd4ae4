/*
 * Shows file dialogs, opens addresses, files and folders, and fills the clipboard on a GTK
 * desktop. Work that touches dialogs or the clipboard is handed to the main loop, and the calling
 * server thread blocks until the result or exception comes back through a future. Opening
 * something goes to GIO directly from the calling thread, with paths first turned into file URIs.
 * Without an interface, dialogs throw and clipboard calls return false before any GTK call is
 * made.
 */
#include "host/gtk/plataforma_gtk.h"

#include <functional>
#include <future>

#include "host/encerramento.h"
#include "host/nome_no_filtro.h"

namespace vencora {

namespace {

// Runs `f` on the GTK main thread and waits for it; bridge calls arrive on
// server threads, and GTK must only be touched from its own.
template <class R>
R no_loop_principal(std::function<R()> f) {
  // On the loop's own thread `f` runs at once: waiting on the future there would block the very
  // loop that has to run it.
  if (g_main_context_is_owner(g_main_context_default())) return f();
  struct Pedido {
    std::function<R()> f;
    std::promise<R> p;
  };
  // On the heap because GLib takes a plain pointer; the destroy callback below deletes it once the
  // call has run. The future keeps its own shared state, so the result outlives this object.
  auto* pedido = new Pedido{std::move(f), {}};
  auto futuro = pedido->p.get_future();
  g_main_context_invoke_full(
      g_main_context_default(), G_PRIORITY_DEFAULT,
      [](gpointer dados) -> gboolean {
        auto* p = static_cast<Pedido*>(dados);
        try {
          // A promise of void takes no value, so the two cases need separate code.
          if constexpr (std::is_void_v<R>) {
            p->f();
            p->p.set_value();
          } else {
            p->p.set_value(p->f());
          }
        } catch (...) {
          // An exception must not unwind through GLib's C frames, so it is stored here and thrown
          // again on the waiting thread by `futuro.get()`.
          p->p.set_exception(std::current_exception());
        }
        // Removes the source after one run; otherwise `f` would be called again and the promise
        // set twice.
        return G_SOURCE_REMOVE;
      },
      pedido, [](gpointer dados) { delete static_cast<Pedido*>(dados); });
  return futuro.get();
}

// Opens `uri` with the desktop's default handler. The GError text is copied before the error is
// freed, then thrown as ErroPlataforma.
void lancar(const std::string& uri) {
  GError* erro = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &erro)) {
    std::string texto = erro ? erro->message : "falha desconhecida";
    if (erro) g_error_free(erro);
    throw ErroPlataforma("Não foi possível abrir: " + texto);
  }
}

std::string uri_de(const std::filesystem::path& p) {
  GError* erro = nullptr;
  gchar* uri = g_filename_to_uri(p.c_str(), nullptr, &erro);
  if (!uri) {
    std::string texto = erro ? erro->message : "caminho inválido";
    if (erro) g_error_free(erro);
    throw ErroPlataforma(texto);
  }
  std::string r = uri;
  g_free(uri);
  return r;
}

}  // namespace

// The common path of the save, open and folder dialogs. It blocks the caller until the user
// answers, and returns empty on cancel. Because the caller waits, the lambda and the signal
// handler can hold references to the arguments.
std::optional<std::filesystem::path> PlataformaGtk::dialogo(GtkFileChooserAction acao, const std::string& nome_sugerido,
                                                            const std::vector<FiltroArquivo>& filtros) {
  if (!com_interface_) throw ErroPlataforma("Não há interface gráfica para mostrar a janela de arquivos.");
  return no_loop_principal<std::optional<std::filesystem::path>>([&]() -> std::optional<std::filesystem::path> {
    const char* titulo = acao == GTK_FILE_CHOOSER_ACTION_SAVE            ? "Salvar"
                         : acao == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "Escolher pasta"
                                                                         : "Abrir";
    // With no window set, `janela_` is null and the dialog has no parent. The null labels leave
    // the button texts to GTK.
    GtkFileChooserNative* d = gtk_file_chooser_native_new(titulo, janela_, acao, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(d);
    if (acao == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // GTK itself asks before an existing file is accepted, so a returned path may name a file
      // the user agreed to replace.
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!nome_sugerido.empty()) gtk_file_chooser_set_current_name(chooser, nome_sugerido.c_str());
    }
    for (const auto& f : filtros) {
      GtkFileFilter* filtro = gtk_file_filter_new();
      gtk_file_filter_set_name(filtro, f.nome.c_str());
      // Extensions come without the dot: "pdf" gives the pattern "*.pdf".
      for (const auto& ext : f.extensoes) gtk_file_filter_add_pattern(filtro, ("*." + ext).c_str());
      // The chooser takes over the new filter's floating reference, so nothing is released here.
      gtk_file_chooser_add_filter(chooser, filtro);
    }
    // Saving, the name follows the type picked (the name is what decides the file).
    if (acao == GTK_FILE_CHOOSER_ACTION_SAVE && filtros.size() > 1)
      g_signal_connect(chooser, "notify::filter",
                       G_CALLBACK(+[](GObject* objeto, GParamSpec*, gpointer dados) {
                         auto* c = GTK_FILE_CHOOSER(objeto);
                         // Points at the caller's own vector, which stays alive because the dialog
                         // is run and released before `dialogo` returns.
                         const auto& fs = *static_cast<const std::vector<FiltroArquivo>*>(dados);
                         GtkFileFilter* atual = gtk_file_chooser_get_filter(c);
                         gchar* nome = gtk_file_chooser_get_current_name(c);
                         // `g_free` accepts null, so this one exit covers both a missing filter
                         // and a missing name.
                         if (!atual || !nome) return g_free(nome);
                         const char* tipo = gtk_file_filter_get_name(atual);
                         // GTK hands back only the filter object, so its position in the list is
                         // found again through the display name.
                         for (size_t i = 0; tipo && i < fs.size(); ++i)
                           if (fs[i].nome == tipo) {
                             const std::string novo = nome_no_filtro(nome, fs, i);
                             // The name field is written only when the name really changes.
                             if (novo != nome) gtk_file_chooser_set_current_name(c, novo.c_str());
                           }
                         g_free(nome);
                       }),
                       const_cast<std::vector<FiltroArquivo>*>(&filtros));
    std::optional<std::filesystem::path> r;
    // Runs a nested main loop, so calls queued by other server threads are still served while the
    // dialog is open.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
      // A choice without a local path gives null here, and the result stays empty as on cancel.
      if (gchar* nome = gtk_file_chooser_get_filename(chooser)) {
        r = std::filesystem::path(nome);
        g_free(nome);
      }
    }
    g_object_unref(d);
    return r;
  });
}

std::optional<std::filesystem::path> PlataformaGtk::dialogo_salvar(const std::string& nome_sugerido,
                                                                    const std::vector<FiltroArquivo>& filtros) {
  return dialogo(GTK_FILE_CHOOSER_ACTION_SAVE, nome_sugerido, filtros);
}

std::optional<std::filesystem::path> PlataformaGtk::dialogo_abrir(const std::vector<FiltroArquivo>& filtros) {
  return dialogo(GTK_FILE_CHOOSER_ACTION_OPEN, "", filtros);
}

std::optional<std::filesystem::path> PlataformaGtk::dialogo_pasta() {
  // With no filters the loop in `dialogo` adds none, and the suggested name is used only for
  // saving.
  return dialogo(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "", {});
}

void PlataformaGtk::abrir_endereco(const std::string& endereco) { lancar(endereco); }

void PlataformaGtk::abrir_arquivo(const std::filesystem::path& arquivo) { lancar(uri_de(arquivo)); }

// Waits for the session bus on the calling thread, outside the GTK loop, so a slow file manager
// does not freeze the window.
void PlataformaGtk::mostrar_na_pasta(const std::filesystem::path& arquivo) {
  // The file manager's ShowItems selects the file; without one, open its folder.
  GError* erro = nullptr;
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &erro)) {
    const std::string uri = uri_de(arquivo);
    // The "^as" format reads strings up to a null pointer, so the list must end with one.
    const gchar* uris[] = {uri.c_str(), nullptr};
    // Waits at most 3000 ms. No error is collected: a null reply, whether from a missing service
    // or a timeout, leads to opening the folder below.
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                              "org.freedesktop.FileManager1", "ShowItems",
                                              g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                              3000, nullptr, nullptr);
    g_object_unref(bus);
    if (r) {
      g_variant_unref(r);
      return;
    }
  }
  // Set only when the session bus could not be reached.
  if (erro) g_error_free(erro);
  lancar(uri_de(arquivo.parent_path()));
}

bool PlataformaGtk::copiar_texto(const std::string& texto) {
  if (!com_interface_) return false;
  return no_loop_principal<bool>([&] {
    GtkClipboard* c = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // The length is in bytes, not characters, so accented UTF-8 text is copied whole.
    gtk_clipboard_set_text(c, texto.c_str(), static_cast<gint>(texto.size()));
    // Offers the text to a clipboard manager now, so it can outlive this process.
    gtk_clipboard_store(c);
    return true;
  });
}

namespace {

// The two ways a file is offered: the URI list every desktop program reads, and the
// copied-files list file managers and desktop chat programs prefer.
enum AlvoDoArquivo : guint { kListaDeUris, kArquivosCopiados };

// What the clipboard holds until someone pastes. The clipboard owns it once it has been set
// successfully.
struct ArquivoNaArea {
  std::string uri;
};

// Called by GTK when a program asks for the data, not at the time of copying. `alvo` is the number
// given to the chosen format in the target table.
void entregar_arquivo(GtkClipboard*, GtkSelectionData* selecao, guint alvo, gpointer dados) {
  const std::string& uri = static_cast<ArquivoNaArea*>(dados)->uri;
  const std::string texto = alvo == kArquivosCopiados ? "copy\n" + uri : uri + "\r\n";
  // The 8 is the number of bits per unit, meaning plain bytes.
  gtk_selection_data_set(selecao, gtk_selection_data_get_target(selecao), 8,
                         reinterpret_cast<const guchar*>(texto.data()), static_cast<gint>(texto.size()));
}

}  // namespace

bool PlataformaGtk::copiar_arquivo(const std::filesystem::path& arquivo) {
  if (!com_interface_) return false;
  std::string uri;
  try {
    // Converted before entering the loop; a path without a URI is reported as false, like the
    // other failures here.
    uri = uri_de(arquivo);
  } catch (const ErroPlataforma&) {
    return false;
  }
  return no_loop_principal<bool>([&] {
    static const GtkTargetEntry alvos[] = {
        {const_cast<gchar*>("x-special/gnome-copied-files"), 0, kArquivosCopiados},
        {const_cast<gchar*>("text/uri-list"), 0, kListaDeUris},
    };
    GtkClipboard* c = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // GTK frees the data when another owner takes the clipboard.
    auto* dados = new ArquivoNaArea{uri};
    if (!gtk_clipboard_set_with_data(c, alvos, G_N_ELEMENTS(alvos), entregar_arquivo,
                                     [](GtkClipboard*, gpointer d) { delete static_cast<ArquivoNaArea*>(d); }, dados)) {
      // When GTK refuses the data it does not call the clear callback, so ownership is still here.
      delete dados;
      return false;
    }
    // A clipboard manager keeps it after the program closes.
    gtk_clipboard_set_can_store(c, alvos, G_N_ELEMENTS(alvos));
    return true;
  });
}

// Only makes the request; `main` starts the process again after the loop has ended and the server
// has stopped.
void PlataformaGtk::reiniciar() { pedir_reinicio(); }

}  // namespace vencora
