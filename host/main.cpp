// vencora: the desktop application (window), --navegador (default browser) or
// --servidor (no window; prints the page's address on its first line).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "api/operacoes.h"
#include "host/encerramento.h"
#include "storage/arquivos.h"
#include "host/gtk/janela.h"
#include "host/gtk/plataforma_gtk.h"
#include "host/inicio.h"
#include "host/instancia.h"
#include "host/linha_de_comando.h"
#include "host/log.h"
#include "host/memoria.h"
#include "host/pastas.h"
#include "host/plataforma_teste.h"
#include "host/recursos.h"
#include "host/servidor.h"

using namespace vencora;

int main(int argc, char** argv) {
  limitar_arenas();
  Opcoes op;
  try {
    op = ler_opcoes(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ErroDeUso& e) {
    std::cerr << "vencora: " << e.what() << "\n" << texto_de_uso() << "Veja vencora --ajuda.\n";
    return 2;
  }
  const std::string versao = VENCORA_VERSAO;
  if (op.ajuda || op.versao) {
    std::cout << (op.ajuda ? texto_de_ajuda(versao) : texto_de_versao(versao));
    return 0;
  }
  const auto pasta_dados = op.dados.value_or(pasta_de_dados_padrao());
  const auto documentos = op.documentos.value_or(pasta_documentos_do_usuario());

  // GTK serves the window, the dialogs and the clipboard; a server without a
  // display still runs, with dialogs refused.
  definir_identidade_do_aplicativo();
  const bool com_gtk = gtk_init_check(&argc, &argv);
  if (!com_gtk && op.modo == Modo::janela) {
    std::cerr << texto_sem_tela();
    return 1;
  }

  // One instance per data folder, held before the restore swap touches its files.
  try {
    criar_pasta_privada(pasta_dados);
  } catch (const std::exception&) {
    // The start-up hook and the opening report an unusable folder.
  }
  std::unique_ptr<TravaDeInstancia> trava;
  try {
    trava = TravaDeInstancia::tomar(pasta_dados);
  } catch (const ErroDeTrava& e) {
    std::cerr << e.what() << "\n";
    if (com_gtk && op.modo == Modo::janela) mostrar_aviso(e.what());
    return 1;
  }
  if (!trava) {
    if (op.modo != Modo::servidor && chamar_instancia_aberta(pasta_dados)) return 0;
    std::cerr << kJaAberto << "\n";
    if (com_gtk && op.modo == Modo::janela) mostrar_aviso(kJaAberto);
    return 1;
  }

  // The restore swap and the start-up line come before the page can reach the database.
  gancho_de_inicio(pasta_dados, versao);

  std::unique_ptr<Plataforma> plataforma;
  PlataformaTeste* teste = nullptr;
  PlataformaGtk* gtk = nullptr;
  if (op.plataforma_teste) {
    auto p = std::make_unique<PlataformaTeste>(op.hoje);
    teste = p.get();
    plataforma = std::move(p);
  } else {
    auto p = std::make_unique<PlataformaGtk>(com_gtk);
    gtk = p.get();
    plataforma = std::move(p);
  }

  Registrador log = [pasta_dados](const std::string& m) { escrever_log(pasta_dados, m); };
  Banco banco(pasta_dados / "vencora.db", log);
  // A second instance may start once the lock file is gone: no write lands then.
  banco.conferir_antes_de_gravar([&trava] {
    if (trava) trava->conferir();
  });
  Sessao sessao;
  Contexto ctx{banco,
               *plataforma,
               log,
               pasta_dados,
               [documentos](const std::string& sub) { return pasta_documentos(documentos, sub); },
               versao,
               sessao};
  ctx.conferir_trava = [&trava] {
    if (trava) trava->conferir();
  };
  Operacoes ops = todas_as_operacoes();
  if (teste) registrar_operacoes_de_teste(ops, *teste);

  Servidor servidor(ops, ctx, recursos_embutidos());
  try {
    servidor.iniciar(op.porta);
  } catch (const std::exception& e) {
    std::cerr << "erro ao iniciar o Vencora Pro: " << e.what() << "\n";
    return 1;
  }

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
    });
  }

  if (com_gtk)
    gtk_main();
  else
    esperar_encerramento();

  servidor.parar();
  if (reinicio_pedido()) reiniciar_processo(argv);
  return 0;
}
