/*
 * Appends JSON to the caller's string piece by piece, with two flags instead of a stack deciding
 * the commas. Keys, values and openings pass through virgula before they write; closings do not.
 * The caller must follow each key with one value.
 */
#include "api/texto_json.h"

#include <charconv>

#include "api/operacoes.h"

namespace vencora {

void TextoJson::virgula() {
  // A value right after its key takes no comma: in {"a":1,"b":2} the comma comes from chave("b").
  if (apos_chave_) {
    apos_chave_ = false;
    return;
  }
  if (!primeiro_) s_ += ',';
  primeiro_ = false;
}

TextoJson& TextoJson::abrir(char c) {
  virgula();
  s_ += c;
  primeiro_ = true;
  return *this;
}

TextoJson& TextoJson::fechar(char c) {
  s_ += c;
  // The closed list or object, even an empty one, is itself a value of the level around it.
  primeiro_ = false;
  return *this;
}

TextoJson& TextoJson::chave(std::string_view nome) {
  virgula();
  s_ += '"';
  s_ += nome;
  s_ += "\":";
  apos_chave_ = true;
  return *this;
}

namespace {
// Whether `t` needs nothing escaped or replaced: well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF) without control characters, quote or backslash.
bool vai_como_esta(std::string_view t) {
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  const auto* fim = p + t.size();
  while (p < fim) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\' || c == 0x7f) return false;
      ++p;
      continue;
    }
    size_t n;
    unsigned char min2 = 0x80, max2 = 0xbf;  // the second byte's range
    if (c >= 0xc2 && c <= 0xdf) {
      n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      n = 3;
      // E0 80 to E0 9F would be overlong (below U+0800); ED A0 and up would be surrogates.
      if (c == 0xe0) min2 = 0xa0;
      if (c == 0xed) max2 = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      n = 4;
      if (c == 0xf0) min2 = 0x90;
      if (c == 0xf4) max2 = 0x8f;
    } else {
      return false;
    }
    // The length is tested first, so a cut sequence is not read past its end.
    if (static_cast<size_t>(fim - p) < n || p[1] < min2 || p[1] > max2) return false;
    for (size_t k = 2; k < n; ++k)
      if (p[k] < 0x80 || p[k] > 0xbf) return false;
    p += n;
  }
  return true;
}
}  // namespace

TextoJson& TextoJson::texto(std::string_view t) {
  virgula();
  // Anything to escape or replace goes as the library writes it.
  if (vai_como_esta(t)) {
    s_ += '"';
    s_ += t;
    s_ += '"';
  } else {
    s_ += texto_da_resposta(Json(std::string(t)));
  }
  return *this;
}

TextoJson& TextoJson::inteiro(long long n) {
  virgula();
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
  char b[24];
  s_.append(b, std::to_chars(b, b + sizeof b, n).ptr);
  return *this;
}

TextoJson& TextoJson::logico(bool b) {
  virgula();
  s_ += b ? "true" : "false";
  return *this;
}

TextoJson& TextoJson::valor(const Json& v) {
  if (v.is_string()) return texto(v.get_ref<const std::string&>());
  if (v.is_number_integer()) return inteiro(v.get<long long>());
  // Only from here on: texto and inteiro call it themselves.
  virgula();
  s_ += texto_da_resposta(v);
  return *this;
}

}  // namespace vencora
