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

#include "host/encerramento.h"
#include "host/nucleo.h"
#include "host/pastas.h"
#include "host/recursos.h"
#include "host/windows/janela.h"
#include "host/windows/plataforma_windows.h"
#include "host/windows/texto.h"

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
  int saida = 0;
  auto opcoes = opcoes_do_programa(argumentos, saida);
  if (!opcoes) return saida;
  Opcoes& op = *opcoes;
  auto programa =
      iniciar_programa(op, recursos_embutidos(), mostrar_aviso,
                       [] { return std::make_unique<PlataformaWindows>(); }, saida);
  if (!programa) return saida;
  const auto& pasta_dados = programa->pasta_dados;
  auto& trava = programa->trava;
  Nucleo* nucleo = programa->nucleo.get();
  Servidor& servidor = nucleo->servidor;
  const Registrador& log = nucleo->log;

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
          if (auto* sistema = dynamic_cast<PlataformaWindows*>(programa->plataforma.get())) {
            JanelaEdge* j = janela.get();
            sistema->definir_dono([j] { return j->janela_visivel(); });
          }
        } catch (const ErroPlataforma& e) {
          // Without Edge the page still works in the default browser.
          log(std::string("janela: ") + e.what() + "; abrindo no navegador");
          abrir_no_navegador(endereco);
          const std::string aviso = std::string(e.what()) +
                                    " O Vencora Pro foi aberto no navegador padrão. Fechar a aba não fecha o "
                                    "programa: use o botão abaixo quando terminar.";
          std::thread([aviso] { mostrar_aviso_com_fechar(aviso, [] { pedir_encerramento(); }); }).detach();
          op.modo = Modo::navegador;
        }
        break;
    }
  } catch (const std::exception& e) {
    std::cerr << "erro ao iniciar o Vencora Pro: " << e.what() << "\n";
    return 1;
  }

  // A later start of the same data folder brings this one to the front; the installer
  // (vencora.exe --fechar) asks it to close before it replaces the program.
  std::function<void()> mostrar;
  if (op.modo != Modo::servidor) {
    JanelaEdge* j = janela.get();
    mostrar = [j, endereco] {
      if (j)
        j->trazer_para_frente();
      else
        ShellExecuteW(nullptr, L"open", utf16(endereco).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
  }
  trava->atender_chamados(mostrar, [] { pedir_encerramento(); });

  esperar_encerramento();
  // The window goes first: its page then holds no connection open while the bridge
  // stops, and its profile is let go before the new process opens one.
  if (reinicio_pedido() && janela) janela->fechar();
  servidor.parar();
  if (reinicio_pedido()) {
    // The new process swaps a restored file in: nothing of this one may hold it open.
    nucleo->banco.fechar();
    trava.reset();
    reiniciar_processo(nullptr);
  }
  return 0;
}
