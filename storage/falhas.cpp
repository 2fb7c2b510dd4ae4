/*
 * Turns failure texts of SQLite and the system, and system error codes, into short Portuguese
 * phrases. The text functions all rely on achar, which searches one ordered table and gives the
 * phrase and where the match starts; traduzir_falha needs that position to judge what stands
 * before it, the others only the phrase. Error codes go through their own chain of comparisons but
 * share the phrase constants with the table, so a full disk reads the same either way. Without a
 * match the result is nullopt or the text as it came.
 */
#include "storage/falhas.h"

#include "storage/sistema.h"

#include <utility>
#include <vector>

namespace vencora {

namespace {

// No final period here: falha_para_usuario and traduzir_falha add it after joining the phrase to
// its prefix.
const std::string kSemEspaco = "não há espaço livre no disco. Libere espaço e tente de novo";
const std::string kSemPermissao = "sem permissão para usar o arquivo ou a pasta";
const std::string kSoLeitura = "o arquivo ou o disco só permite leitura";
const std::string kDisco = "erro de leitura ou gravação no disco. Verifique o disco ou o pendrive";
const std::string kEmUso = "o arquivo está em uso por outro programa. Tente de novo em instantes";
const std::string kMemoria = "falta memória no computador. Feche outros programas e tente de novo";
const std::string kNaoExiste = "o arquivo ou a pasta não existe";

// Texts as SQLite (sqlite3_errstr and its usual errmsg forms) and the C library
// write them; the first match wins.
const std::vector<std::pair<std::string, std::string>>& textos() {
  // Entries match as substrings with case counted, so "access permission denied" and "Permission
  // denied" each need their own. Order decides when a text holds two: "unable to open database
  // file: Permission denied" gets the phrase about opening, not the one about permission.
  static const std::vector<std::pair<std::string, std::string>> t = {
      {"database or disk is full", kSemEspaco},
      {"No space left on device", kSemEspaco},
      {"Disk quota exceeded", "a cota de espaço em disco deste usuário acabou. Libere espaço e tente de novo"},
      {"file is not a database",
       "o arquivo não é um banco de dados do Vencora Pro ou está danificado. Restaure um backup em Configurações"},
      {"database disk image is malformed",
       "o arquivo de dados está danificado. Restaure um backup em Configurações"},
      {"malformed database schema", "o arquivo de dados está danificado. Restaure um backup em Configurações"},
      {"unable to open database",
       "o arquivo de dados não pôde ser aberto. Verifique se a pasta existe e se há permissão para usá-la"},
      {"readonly database", kSoLeitura},
      {"Read-only file system", kSoLeitura},
      {"access permission denied", kSemPermissao},
      {"Permission denied", kSemPermissao},
      {"Operation not permitted", kSemPermissao},
      {"disk I/O error", kDisco},
      {"Input/output error", kDisco},
      {"database is locked", kEmUso},
      {"database table is locked", kEmUso},
      {"Device or resource busy", kEmUso},
      {"being used by another process", kEmUso},
      {"has locked a portion of the file", kEmUso},
      {"Access is denied", kSemPermissao},
      {"Text file busy", kEmUso},
      {"out of memory", kMemoria},
      {"Cannot allocate memory", kMemoria},
      {"No such file or directory", kNaoExiste},
      {"File name too long", "o nome do arquivo é longo demais"},
  };
  return t;
}

}  // namespace

namespace {
// The first common failure in the text and where it starts.
std::optional<std::pair<size_t, std::string>> achar(const std::string& texto) {
  for (const auto& [motor, nosso] : textos()) {
    const size_t p = texto.find(motor);
    if (p != std::string::npos) return std::make_pair(p, nosso);
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> descricao_da_falha(const std::string& texto) {
  const auto a = achar(texto);
  return a ? std::optional<std::string>(a->second) : std::nullopt;
}

std::string traduzir_falha(const std::string& texto) {
  const auto a = achar(texto);
  if (!a) return texto;
  const std::string antes = texto.substr(0, a->first);
  // Our own start is kept only when it runs right up to the engine's words. "Não foi possível
  // salvar: database is locked" leaves antes as "Não foi possível salvar: ", which stays; with
  // "erro 5, " in between, antes no longer ends in ": " and the general start replaces it. What
  // follows the match is dropped in both cases.
  const bool prefixo_nosso = antes.rfind("Não ", 0) == 0 && antes.size() >= 2 && antes.compare(antes.size() - 2, 2, ": ") == 0;
  return (prefixo_nosso ? antes : std::string("Não foi possível concluir a operação: ")) + a->second + ".";
}

std::optional<std::string> descricao_do_codigo(const std::error_code& original) {
  using std::errc;
  // The tests below look at what codigo_comum returns, not at the original code. errc values are
  // portable conditions, so each test covers the native codes the standard library maps to it.
  const std::error_code ec = codigo_comum(original);
  if (ec == errc::no_space_on_device) return kSemEspaco;
  if (ec == errc::permission_denied || ec == errc::operation_not_permitted) return kSemPermissao;
  if (ec == errc::read_only_file_system) return kSoLeitura;
  if (ec == errc::io_error) return kDisco;
  if (ec == errc::device_or_resource_busy || ec == errc::text_file_busy) return kEmUso;
  if (ec == errc::not_enough_memory) return kMemoria;
  if (ec == errc::no_such_file_or_directory) return kNaoExiste;
  if (ec == errc::filename_too_long) return std::string("o nome do arquivo é longo demais");
  // A pendrive's FAT disk takes no file over 4 GB.
  if (ec == errc::file_too_large) return std::string("o arquivo ficou maior do que o disco aceita");
  if (ec == errc::is_a_directory) return std::string("existe uma pasta com esse nome");
  if (ec == errc::not_a_directory) return std::string("uma parte do caminho não é uma pasta");
  if (ec == errc::file_exists) return std::string("já existe um arquivo com esse nome");
  return std::nullopt;
}

std::string falha_para_usuario(const std::string& prefixo, const std::string& texto) {
  // The prefix goes only with a known phrase; any other text returns without it.
  const auto d = descricao_da_falha(texto);
  return d ? prefixo + *d + "." : texto;
}

}  // namespace vencora
