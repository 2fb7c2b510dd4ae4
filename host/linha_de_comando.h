#pragma once
// The command line of `vencora`: modes, options, help and version texts.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vencora {

enum class Modo { janela, navegador, servidor };

struct Opcoes {
  Modo modo = Modo::janela;
  std::optional<std::filesystem::path> dados, documentos;
  int porta = 0;
  bool plataforma_teste = false;
  std::optional<std::string> hoje;
  bool ajuda = false;   // --ajuda / --help: print the help and stop
  bool versao = false;  // --versao / --version: print the version and stop
  // --fechar, for the installer: asks the start holding the data folder to close,
  // waits for it and stops (not in the help: users close the window).
  bool fechar = false;
};

// A command line that can't be run; the text says why, in Portuguese.
struct ErroDeUso : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Paths are made absolute.
// Throws ErroDeUso.
Opcoes ler_opcoes(const std::vector<std::string>& argumentos);

// The two usage lines shown after a command-line error.
std::string texto_de_uso();
// The full help of --ajuda.
std::string texto_de_ajuda(const std::string& versao);
// The line of --versao.
std::string texto_de_versao(const std::string& versao);
// What window mode says when there is no graphical display.
std::string texto_sem_tela();

}  // namespace vencora
