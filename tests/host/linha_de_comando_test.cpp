/*
 * Checks how command-line arguments become an Opcoes, and the texts shown for help, version and a
 * missing display. ler_opcoes takes the arguments without the program's name and either returns
 * the options or throws ErroDeUso with a message for the user. Those messages are compared whole,
 * so a change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "host/linha_de_comando.h"
#include "storage/arquivos.h"

using namespace vencora;

TEST(LinhaDeComando, SemArgumentosAbreAJanela) {
  const Opcoes o = ler_opcoes({});
  EXPECT_EQ(o.modo, Modo::janela);
  // The two folders and the date are optional values, so this asks whether they were given at all,
  // not what they hold.
  EXPECT_FALSE(o.dados || o.documentos || o.hoje || o.ajuda || o.versao || o.plataforma_teste);
  EXPECT_EQ(o.porta, 0);
}

TEST(LinhaDeComando, ModosEOpcoes) {
  // An absolute path on this system (on Windows, one with its drive).
  const auto absoluta = std::filesystem::temp_directory_path() / "docs";
  // One folder is relative and one absolute: the first must be joined to the current directory,
  // the second kept as it is.
  const Opcoes o = ler_opcoes({"--servidor", "--dados", "rel/dados", "--documentos", absoluta.string(), "--porta",
                               "8123", "--plataforma", "teste", "--hoje", "2026-02-28"});
  EXPECT_EQ(o.modo, Modo::servidor);
  EXPECT_EQ(*o.dados, std::filesystem::current_path() / "rel/dados");
  EXPECT_EQ(*o.documentos, absoluta);
  EXPECT_EQ(o.porta, 8123);
  EXPECT_TRUE(o.plataforma_teste);
  EXPECT_EQ(*o.hoje, "2026-02-28");
  EXPECT_EQ(ler_opcoes({"--navegador"}).modo, Modo::navegador);
  // Repeating the same mode is accepted; only two different ones clash.
  EXPECT_EQ(ler_opcoes({"--servidor", "--servidor"}).modo, Modo::servidor);
}

TEST(LinhaDeComando, AjudaEVersao) {
  for (const char* a : {"--ajuda", "--help", "-h"}) EXPECT_TRUE(ler_opcoes({a}).ajuda) << a;
  for (const char* a : {"--versao", "--version"}) EXPECT_TRUE(ler_opcoes({a}).versao) << a;
  // Help may be asked for beside a mode.
  EXPECT_TRUE(ler_opcoes({"--servidor", "--ajuda"}).ajuda);

  const std::string ajuda = texto_de_ajuda("9.8.7");
  for (const char* trecho : {"Vencora Pro 9.8.7", "uso: vencora", "Modos:", "--navegador", "--servidor", "Opções:",
                             "--dados PASTA", "--documentos PASTA", "--porta N", "--plataforma teste",
                             "--hoje AAAA-MM-DD", "--ajuda, --help", "--versao"})
    EXPECT_NE(ajuda.find(trecho), std::string::npos) << trecho;
  EXPECT_EQ(texto_de_versao("9.8.7"), "Vencora Pro versão 9.8.7\n");
}

TEST(LinhaDeComando, ErrosDeUso) {
  struct Caso {
    std::vector<std::string> args;
    std::string erro;
  };
  // 65536 is one past the highest port, and "80a" shows that the whole value must be a number, not
  // just its start. An empty folder is told apart from a missing value. The bad date comes with
  // the test platform, so that the date is the only thing wrong with it.
  const Caso casos[] = {
      {{"--janela"}, "opção desconhecida: --janela"},
      {{"servidor"}, "opção desconhecida: servidor"},
      {{"--dados"}, "falta o valor de --dados"},
      {{"--dados", ""}, "pasta vazia em --dados"},
      {{"--documentos"}, "falta o valor de --documentos"},
      {{"--porta", "65536"}, "porta inválida: 65536"},
      {{"--porta", "-1"}, "porta inválida: -1"},
      {{"--porta", "80a"}, "porta inválida: 80a"},
      {{"--plataforma", "real"}, "plataforma desconhecida: real"},
      {{"--plataforma", "teste", "--hoje", "1/2/2026"}, "data inválida: 1/2/2026"},
      {{"--hoje", "2026-01-01"}, "--hoje só vale com --plataforma teste"},
      {{"--servidor", "--navegador"}, "escolha um só modo: --navegador não combina com o anterior"},
  };
  for (const Caso& c : casos) {
    try {
      ler_opcoes(c.args);
      // Records the failure without leaving the test, so the other cases still run. front() needs
      // at least one argument in each case.
      ADD_FAILURE() << "aceitou " << c.args.front();
    } catch (const ErroDeUso& e) {
      EXPECT_EQ(std::string(e.what()), c.erro);
    }
  }
}

TEST(LinhaDeComando, SemTelaSugereOsOutrosModos) {
  const std::string t = texto_sem_tela();
  // The line break in the expected text makes this the whole first line, not just its beginning.
  EXPECT_EQ(t.rfind("erro ao iniciar o Vencora Pro: não foi possível abrir a tela (display)\n", 0), 0u);
  EXPECT_NE(t.find("vencora --navegador"), std::string::npos);
  EXPECT_NE(t.find("vencora --servidor"), std::string::npos);
}

// The folders come as UTF-8 (wmain turns the UTF-16 line into it): accents stay.
TEST(LinhaDeComando, PastasComAcentos) {
  // Built through caminho_do_texto because a path made from a plain string on Windows would be
  // read in the system's code page rather than as UTF-8.
  const auto absoluta = std::filesystem::temp_directory_path() / caminho_do_texto("Documentos Conceição");
  const Opcoes o = ler_opcoes({"--dados", "Dados Ação", "--documentos", texto_do_caminho(absoluta)});
  EXPECT_EQ(texto_do_caminho(o.dados->filename()), "Dados Ação");
  EXPECT_EQ(*o.dados, std::filesystem::current_path() / caminho_do_texto("Dados Ação"));
  EXPECT_EQ(*o.documentos, absoluta);
}
