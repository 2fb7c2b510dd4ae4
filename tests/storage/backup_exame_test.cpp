#include "storage/backup_exame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pasta_temporaria.h"

using namespace vencora;

TEST(ExameDoBackup, EstruturaIgualApesarDeEspacosQuebrasEComentarios) {
  const std::string migracao =
      "CREATE TABLE planos (\r\n    id INTEGER PRIMARY KEY AUTOINCREMENT, -- o número\r\n"
      "    ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' CHECK (ciclo_tipo IN ('mensal','dias'))\r\n)";
  struct Caso {
    std::string outro;
    bool igual;
  };
  const std::vector<Caso> casos = {
      {migracao, true},
      // As the engine's shell stores it: LF only.
      {"CREATE TABLE planos (\n    id INTEGER PRIMARY KEY AUTOINCREMENT, -- o número\n"
       "    ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' CHECK (ciclo_tipo IN ('mensal','dias'))\n)",
       true},
      {"create table planos(id integer primary key autoincrement,/* x */ciclo_tipo text not null default 'mensal' "
       "check(ciclo_tipo in('mensal','dias')))",
       true},
      // What the text says differs: a literal's case, a word, a sign, a name quoted differently.
      {"CREATE TABLE planos (id INTEGER PRIMARY KEY AUTOINCREMENT, ciclo_tipo TEXT NOT NULL DEFAULT 'Mensal' "
       "CHECK (ciclo_tipo IN ('mensal','dias')))",
       false},
      {"CREATE TABLE planos (id INTEGER PRIMARY KEY AUTOINCREMENT, ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' "
       "CHECK (ciclo_tipo IN ('mensal','dias','semanal')))",
       false},
      {"CREATE TABLE planos (id INTEGER PRIMARY KEY AUTOINCREMENT, ciclo_tipo TEXT NULL DEFAULT 'mensal' "
       "CHECK (ciclo_tipo IN ('mensal','dias')))",
       false},
      {"CREATE TABLE planos (id INTEGER PRIMARY KEY AUTOINCREMENT, ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' "
       "CHECK (ciclo_tipo IN ('mensal' || 'dias')))",
       false},
      // A space inside a literal is part of the value.
      {"CREATE TABLE planos (id INTEGER PRIMARY KEY AUTOINCREMENT, ciclo_tipo TEXT NOT NULL DEFAULT 'mensal ' "
       "CHECK (ciclo_tipo IN ('mensal','dias')))",
       false},
      // A comment's end left open swallows the rest.
      {"CREATE TABLE planos (id INTEGER PRIMARY KEY AUTOINCREMENT, /* ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' "
       "CHECK (ciclo_tipo IN ('mensal','dias')))",
       false},
  };
  for (const auto& c : casos) EXPECT_EQ(mesma_estrutura(migracao, c.outro), c.igual) << c.outro;
}

TEST(ExameDoBackup, Utf8BemFormado) {
  struct Caso {
    std::string texto;
    bool valido;
  };
  const std::vector<Caso> casos = {
      {"", true},
      {"João Ação €", true},
      {"\xF0\x9F\x98\x80", true},            // an emoji, 4 bytes
      {"\xF4\x8F\xBF\xBF", true},            // U+10FFFF
      {"A\xFF" "B", false},                  // a byte that never starts a character
      {"11\xC3", false},                     // cut short at the end
      {"\xC3\x28", false},                   // a continuation missing
      {"\xC0\xAF", false},                   // "/" in an overlong form
      {"\xE0\x80\xAF", false},               // overlong in three bytes
      {"\xED\xA0\x80", false},               // a surrogate
      {"\xF4\x90\x80\x80", false},           // past U+10FFFF
      {"\x80", false},                       // a lone continuation
  };
  for (const auto& c : casos) EXPECT_EQ(utf8_valido(c.texto), c.valido) << c.texto;
}

TEST(ExameDoBackup, CabecalhoDeArquivoQueNaoEBanco) {
  PastaTemporaria p;
  escrever_arquivo(p / "curto.db", "SQLite format 3");
  escrever_arquivo(p / "texto.db", std::string(200, 'x'));
  EXPECT_EQ(problema_do_cabecalho(p / "curto.db"), "ele não é um backup do Vencora Pro.");
  EXPECT_EQ(problema_do_cabecalho(p / "texto.db"), "ele não é um backup do Vencora Pro.");
  EXPECT_EQ(problema_do_cabecalho(p / "nao_existe.db"), "não foi possível abrir o arquivo para conferi-lo.");
}
