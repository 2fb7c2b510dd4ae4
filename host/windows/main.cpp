// vencora.exe: the desktop application (Edge window), --navegador (default browser) or
// --servidor (no window; prints the page's address on its first line).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/operacoes.h"
#include "host/encerramento.h"
#include "host/inicio.h"
#include "host/instancia.h"
#include "host/linha_de_comando.h"
#include "host/log.h"
#include "host/pastas.h"
#include "host/plataforma_teste.h"
#include "host/recursos.h"
#include "host/servidor.h"
#include "host/windows/janela.h"
#include "host/windows/plataforma_windows.h"
#include "host/windows/texto.h"
#include "storage/arquivos.h"

using namespace vencora;

namespace {

// A program without a console of its own: speak in the console it was started from,
// unless the output already goes to a file or a pipe.
void ligar_console() {
  const bool saida = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN;
  const bool erros = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) != FILE_TYPE_UNKNOWN;
  if ((!saida || !erros) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!saida) std::freopen("CONOUT$", "w", stdout);
    if (!erros) std::freopen("CONOUT$", "w", stderr);
  }
  SetConsoleOutputCP(CP_UTF8);
}

void abrir_no_navegador(const std::string& endereco) {
  const auto r = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", utf16(endereco).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (r <= 32) throw std::runtime_error("navegador não encontrado");
}

}  // namespace

int wmain(int argc, wchar_t** wargv) {
  ligar_console();
  std::vector<std::string> argumentos;
  for (int i = 1; i < argc; ++i) argumentos.push_back(utf8(wargv[i]));
  Opcoes op;
  try {
    op = ler_opcoes(argumentos);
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
    if (op.modo == Modo::janela) mostrar_aviso(e.what());
    return 1;
  }
  if (!trava) {
    if (op.modo != Modo::servidor && chamar_instancia_aberta(pasta_dados)) return 0;
    std::cerr << kJaAberto << "\n";
    if (op.modo == Modo::janela) mostrar_aviso(kJaAberto);
    return 1;
  }

  gancho_de_inicio(pasta_dados, versao);

  std::unique_ptr<Plataforma> plataforma;
  PlataformaTeste* teste = nullptr;
  if (op.plataforma_teste) {
    auto p = std::make_unique<PlataformaTeste>(op.hoje);
    teste = p.get();
    plataforma = std::move(p);
  } else {
    plataforma = std::make_unique<PlataformaWindows>();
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

  std::unique_ptr<JanelaEdge> janela;
  const std::string endereco = servidor.endereco_com_token();
  try {
    switch (op.modo) {
      case Modo::servidor:
        std::cout << endereco << std::endl;
        break;
      case Modo::navegador:
        abrir_no_navegador(endereco);
        break;
      case Modo::janela:
        try {
          janela = JanelaEdge::abrir(endereco, pasta_dados, [] { pedir_encerramento(); });
        } catch (const ErroPlataforma& e) {
          // Without Edge the page still works in the default browser.
          log(std::string("janela: ") + e.what() + "; abrindo no navegador");
          abrir_no_navegador(endereco);
          const std::string aviso = std::string(e.what()) + " O Vencora Pro foi aberto no navegador padrão.";
          std::thread([aviso] { mostrar_aviso(aviso); }).detach();
          op.modo = Modo::navegador;
        }
        break;
    }
  } catch (const std::exception& e) {
    std::cerr << "erro ao iniciar o Vencora Pro: " << e.what() << "\n";
    return 1;
  }

  // A later start of the same data folder brings this one to the front.
  if (op.modo != Modo::servidor) {
    JanelaEdge* j = janela.get();
    trava->atender_chamados([j, endereco] {
      if (j)
        j->trazer_para_frente();
      else
        ShellExecuteW(nullptr, L"open", utf16(endereco).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    });
  }

  esperar_encerramento();
  servidor.parar();
  if (reinicio_pedido()) {
    if (janela) janela->fechar();
    // The new process swaps a restored file in: nothing of this one may hold it open.
    banco.fechar();
    trava.reset();
    reiniciar_processo(nullptr);
  }
  return 0;
}
