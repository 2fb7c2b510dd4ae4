/*
 * Exercises the diagnostic log on real files, with a fresh temporary folder for each case or size
 * tried: the form of a line, the rotation into diagnostico.old.log, and the rule that a failed
 * write throws nothing. It also checks the text that gives a file's size.
 */
#include <gtest/gtest.h>

#include <regex>

#include "host/log.h"
#include "pasta_temporaria.h"

using namespace vencora;

TEST(Log, LinhaComCarimboEQuebrasDobradas) {
  PastaTemporaria p;
  escrever_log(p.caminho, "primeira\nsegunda\nterceira");
  escrever_log(p.caminho, "tela carregada");
  const std::string texto = ler_arquivo(p / "diagnostico.log");
  EXPECT_TRUE(std::regex_match(texto, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  primeira \\| segunda \\| terceira\n"
                                                 "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  tela carregada\n")))
      << texto;
}

TEST(Log, RotacaoSoAcimaDoLimite) {
  struct Caso {
    std::uintmax_t tamanho;
    bool gira;
  };
  // The size that counts is the one before the new line is added: a file of exactly kLimiteLog
  // bytes still grows, and one byte more moves it over the old log, whose "velho" is lost.
  for (const Caso c : {Caso{kLimiteLog - 1, false}, Caso{kLimiteLog, false}, Caso{kLimiteLog + 1, true}}) {
    PastaTemporaria p;
    escrever_arquivo(p / "diagnostico.log", std::string(c.tamanho, 'a'));
    escrever_arquivo(p / "diagnostico.old.log", "velho");
    escrever_log(p.caminho, "nova");
    const std::string atual = ler_arquivo(p / "diagnostico.log");
    if (c.gira) {
      EXPECT_EQ(std::filesystem::file_size(p / "diagnostico.old.log"), c.tamanho);
      EXPECT_TRUE(std::regex_match(atual, std::regex("[-0-9: ]{19}  nova\n")));
    } else {
      EXPECT_EQ(ler_arquivo(p / "diagnostico.old.log"), "velho") << c.tamanho;
      // 19 for the stamp, 2 spaces, 4 for "nova" and 1 for the line end: 26 bytes more.
      EXPECT_EQ(atual.size(), c.tamanho + 19 + 2 + 4 + 1) << c.tamanho;
    }
  }
}

TEST(Log, FalhaEngolida) {
  PastaTemporaria p;
  std::filesystem::create_directory(p / "diagnostico.log");  // can't be opened as a file
  EXPECT_NO_THROW(escrever_log(p.caminho, "perdida"));
  EXPECT_NO_THROW(escrever_log(p / "nao/existe", "perdida"));
}

TEST(Log, TamanhoDoArquivo) {
  PastaTemporaria p;
  EXPECT_EQ(tamanho_do_arquivo(p / "x.db"), "não existe");
  escrever_arquivo(p / "x.db", std::string(53248, 'z'));
  EXPECT_EQ(tamanho_do_arquivo(p / "x.db"), "53248 bytes");
}
