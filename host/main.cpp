// vencora: the desktop application (window), --navegador (default browser) or
// --servidor (no window; prints the page's address on its first line).
#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/encerramento.h"
#include "host/gtk/janela.h"
#include "host/gtk/plataforma_gtk.h"
#include "host/memoria.h"
#include "host/nucleo.h"
#include "host/pastas.h"
#include "host/recursos.h"

using namespace vencora;

int main(int argc, char** argv) {
  limitar_arenas();
  int saida = 0;
  const auto opcoes = opcoes_do_programa(std::vector<std::string>(argv + 1, argv + argc), saida);
  if (!opcoes) return saida;
  const Opcoes& op = *opcoes;

  // GTK serves the window, the dialogs and the clipboard; a server without a
  // display still runs, with dialogs refused.
  definir_identidade_do_aplicativo();
  const bool com_gtk = gtk_init_check(&argc, &argv);
  if (!com_gtk && op.modo == Modo::janela) {
    std::cerr << texto_sem_tela();
    return 1;
  }

  PlataformaGtk* gtk = nullptr;
  auto programa = iniciar_programa(
      op, recursos_embutidos(),
      [com_gtk](const std::string& texto) {
        if (com_gtk) mostrar_aviso(texto);
      },
      [&]() -> std::unique_ptr<Plataforma> {
        auto p = std::make_unique<PlataformaGtk>(com_gtk);
        gtk = p.get();
        return p;
      },
      saida);
  if (!programa) return saida;
  Servidor& servidor = programa->nucleo->servidor;
  const auto& trava = programa->trava;

  if (com_gtk) definir_encerrador([] { g_idle_add(+[](gpointer) -> gboolean { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr); });

  GtkWindow* janela = nullptr;
  try {
    switch (op.modo) {
      case Modo::servidor:
        std::cout << servidor.endereco_com_token() << std::endl;
        break;
      case Modo::navegador:
        // The application's own loopback page: not a link the page asked to open.
        if (GError* erro = nullptr; !g_app_info_launch_default_for_uri(servidor.endereco_com_token().c_str(), nullptr, &erro)) {
          std::string texto = erro ? erro->message : "navegador não encontrado";
          if (erro) g_error_free(erro);
          throw std::runtime_error(texto);
        }
        break;
      case Modo::janela: {
        janela = criar_janela_principal(servidor.endereco(), servidor.token());
        if (gtk) gtk->definir_janela(janela);
        break;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "erro ao iniciar o Vencora Pro: " << e.what() << "\n";
    return 1;
  }

  // A later start of the same data folder brings this one to the front.
  if (op.modo != Modo::servidor) {
    const std::string endereco = servidor.endereco_com_token();
    trava->atender_chamados([janela, endereco] {
      if (janela)
        g_idle_add(
            +[](gpointer j) -> gboolean {
              gtk_window_present(static_cast<GtkWindow*>(j));
              return G_SOURCE_REMOVE;
            },
            janela);
      else
        g_app_info_launch_default_for_uri(endereco.c_str(), nullptr, nullptr);
    }, [] { pedir_encerramento(); });
  }

  if (com_gtk)
    gtk_main();
  else
    esperar_encerramento();

  servidor.parar();
  if (reinicio_pedido()) reiniciar_processo(argv);
  return 0;
}
