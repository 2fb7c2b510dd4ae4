/*
 * Checks a candidate database file and its texts byte by byte, without opening it in the SQL
 * engine. The header check reads the first 100 bytes, decodes the fields it needs and stops at the
 * first one out of range, with a message for the user. Two CREATE texts are split into tokens and
 * the lists compared; UTF-8 is checked by decoding each sequence. No state is kept between calls,
 * so the order of the checks is free.
 */
#include "storage/backup_exame.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "storage/arquivos.h"

namespace vencora {

namespace {

// Big-endian, as the database header stores its numbers: the bytes 10 00 (hex) give 4096.
unsigned dois_bytes(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }
std::uint32_t quatro_bytes(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string campo_ruim(const char* campo) {
  return std::string("o cabeçalho do arquivo tem um valor que o Vencora Pro nunca grava (") + campo + ").";
}

// Digits count too, so a number also comes out as a word; bytes from 0x80 up keep an accented
// UTF-8 name in one token.
bool letra_de_nome(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80;
}

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The tokens of an SQL text, white space and comments dropped. Each token starts with
// its kind: "w" a word (lower case), "s" a string or blob literal, "q" a quoted name
// (lower case, as the engine compares names), "p" a sign.
std::vector<std::string> palavras(std::string_view sql) {
  std::vector<std::string> r;
  std::size_t i = 0;
  const std::size_t n = sql.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const auto fim = sql.find("*/", i + 2);
      i = fim == std::string_view::npos ? n : fim + 2;
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char fecha = c == '[' ? ']' : static_cast<char>(c);
      // The kind goes in first, so 'a' and "a" give the tokens sa and qa and never compare equal.
      std::string t(1, c == '\'' ? 's' : 'q');
      ++i;
      while (i < n) {
        if (sql[i] == fecha) {
          // A doubled quote is one quote inside; brackets have no escape.
          if (fecha != ']' && i + 1 < n && sql[i + 1] == fecha) {
            t += fecha;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t += c == '\'' ? sql[i] : minuscula(sql[i]);
        ++i;
      }
      r.push_back(std::move(t));
    } else if (letra_de_nome(c)) {
      std::string t = "w";
      while (i < n && letra_de_nome(static_cast<unsigned char>(sql[i]))) t += minuscula(sql[i++]);
      r.push_back(std::move(t));
    } else {
      r.push_back(std::string("p") + static_cast<char>(c));
      ++i;
    }
  }
  return r;
}

}  // namespace

std::string problema_do_cabecalho(const std::filesystem::path& arquivo) {
  unsigned char h[100];
  std::FILE* f = abrir_arquivo_c(arquivo, "rb");
  if (!f) return "não foi possível abrir o arquivo para conferi-lo.";
  const std::size_t lidos = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  // Sixteen bytes are compared because the zero that ends the text is part of the magic; a file
  // shorter than the header, even an empty one, stops here too.
  if (lidos < sizeof h || std::memcmp(h, "SQLite format 3", 16) != 0) return "ele não é um backup do Vencora Pro.";
  // The field has 16 bits, so 65536 is stored as 1. The test below keeps powers of two: 4096 &
  // 4095 is 0, while 4608 & 4607 is not.
  const unsigned pagina = dois_bytes(h + 16) == 1 ? 65536 : dois_bytes(h + 16);
  if (pagina < 512 || (pagina & (pagina - 1)) != 0) return campo_ruim("tamanho de página");
  if (h[18] < 1 || h[18] > 2 || h[19] < 1 || h[19] > 2) return campo_ruim("versão de leitura e gravação");
  if (h[20] != 0) return campo_ruim("espaço reservado nas páginas");
  if (h[21] != 64 || h[22] != 32 || h[23] != 32) return campo_ruim("frações de conteúdo das páginas");
  const std::uint32_t formato = quatro_bytes(h + 44);
  if (formato < 1 || formato > 4) return campo_ruim("formato do esquema");
  if (quatro_bytes(h + 56) != 1) return campo_ruim("codificação de texto");
  for (int i = 72; i < 92; ++i)
    if (h[i] != 0) return campo_ruim("área reservada");
  // The page count is trusted by the engine while the counter beside it matches: then
  // a shorter file was cut (a copy to a pen drive that did not finish, say).
  std::error_code ec;
  const auto tamanho = std::filesystem::file_size(arquivo, ec);
  // Held in 64 bits so the product with the page size cannot wrap. With 10 pages of 4096, a file
  // under 40960 bytes is refused; a size that cannot be read skips the test.
  const std::uint64_t paginas = quatro_bytes(h + 28);
  if (!ec && paginas > 0 && quatro_bytes(h + 92) == quatro_bytes(h + 24) && tamanho < paginas * pagina)
    return "ele está incompleto: o arquivo foi cortado no meio de uma cópia.";
  return "";
}

bool mesma_estrutura(std::string_view a, std::string_view b) { return palavras(a) == palavras(b); }

bool utf8_valido(std::string_view t) {
  const auto* s = reinterpret_cast<const unsigned char*>(t.data());
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    // minimo is the smallest code point the length may carry, which exposes overlong forms: C0 80
    // decodes to 0, under 0x80, and is refused.
    std::uint32_t cp, minimo;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, minimo = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, minimo = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, minimo = 0x10000;
    } else {
      return false;
    }
    if (n - i <= extra) return false;  // cut short at the end
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace vencora
