// vencora: the desktop application (window), --navegador (default browser) or
// --servidor (no window; prints the page's address on its first line).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "api/operacoes.h"
#include "host/encerramento.h"
#include "storage/arquivos.h"
#include "host/gtk/janela.h"
#include "host/gtk/plataforma_gtk.h"
#include "host/inicio.h"
#include "host/log.h"
#include "host/pastas.h"
#include "host/plataforma_teste.h"
#include "host/recursos.h"
#include "host/servidor.h"

using namespace vencora;

namespace {

enum class Modo { janela, navegador, servidor };

struct Opcoes {
  Modo modo = Modo::janela;
  std::optional<std::filesystem::path> dados, documentos;
  int porta = 0;
  bool plataforma_teste = false;
  std::optional<std::string> hoje;
};

[[noreturn]] void uso(const std::string& erro) {
  std::cerr << "vencora: " << erro << "\n"
            << "uso: vencora [--servidor | --navegador] [--dados PASTA] [--documentos PASTA] [--porta N]\n"
            << "             [--plataforma teste [--hoje AAAA-MM-DD]]\n";
  std::exit(2);
}

Opcoes ler_opcoes(int argc, char** argv) {
  Opcoes o;
  auto valor = [&](int& i) -> std::string {
    if (i + 1 >= argc) uso(std::string("falta o valor de ") + argv[i]);
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--servidor")
      o.modo = Modo::servidor;
    else if (a == "--navegador")
      o.modo = Modo::navegador;
    else if (a == "--dados")
      o.dados = std::filesystem::absolute(valor(i));
    else if (a == "--documentos")
      o.documentos = std::filesystem::absolute(valor(i));
    else if (a == "--porta") {
      const std::string v = valor(i);
      if (!std::regex_match(v, std::regex("[0-9]{1,5}")) || std::stoi(v) > 65535) uso("porta inválida: " + v);
      o.porta = std::stoi(v);
    } else if (a == "--plataforma") {
      const std::string v = valor(i);
      if (v != "teste") uso("plataforma desconhecida: " + v);
      o.plataforma_teste = true;
    } else if (a == "--hoje") {
      const std::string v = valor(i);
      if (!std::regex_match(v, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) uso("data inválida: " + v);
      o.hoje = v;
    } else
      uso("opção desconhecida: " + a);
  }
  if (o.hoje && !o.plataforma_teste) uso("--hoje só vale com --plataforma teste");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Opcoes op = ler_opcoes(argc, argv);
  const std::string versao = VENCORA_VERSAO;
  const auto pasta_dados = op.dados.value_or(pasta_de_dados_padrao());
  const auto documentos = op.documentos.value_or(pasta_documentos_do_usuario());

  // The restore swap and the start-up line come before the page can reach the database.
  gancho_de_inicio(pasta_dados, versao);

  // GTK serves the window, the dialogs and the clipboard; a server without a
  // display still runs, with dialogs refused.
  const bool com_gtk = gtk_init_check(&argc, &argv);
  if (!com_gtk && op.modo == Modo::janela) {
    std::cerr << "erro ao iniciar o Vencora Pro: não foi possível abrir a tela (display)\n";
    return 1;
  }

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
  Sessao sessao;
  Contexto ctx{banco,
               *plataforma,
               log,
               pasta_dados,
               [documentos](const std::string& sub) { return pasta_documentos(documentos, sub); },
               versao,
               sessao};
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
        GtkWindow* janela = criar_janela_principal(servidor.endereco(), servidor.token());
        if (gtk) gtk->definir_janela(janela);
        break;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "erro ao iniciar o Vencora Pro: " << e.what() << "\n";
    return 1;
  }

  if (com_gtk)
    gtk_main();
  else
    esperar_encerramento();

  servidor.parar();
  if (reinicio_pedido()) reiniciar_processo(argv);
  return 0;
}
