#include "api/texto_json.h"

#include <algorithm>

#include "api/operacoes.h"

namespace vencora {

void TextoJson::virgula() {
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

TextoJson& TextoJson::texto(std::string_view t) {
  virgula();
  // Printable ASCII without quote or backslash goes as it is; anything else (escapes,
  // UTF-8, bytes that are not UTF-8) as the library writes it.
  const bool simples = std::all_of(t.begin(), t.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
  });
  if (simples) {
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
  s_ += std::to_string(n);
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
  virgula();
  s_ += texto_da_resposta(v);
  return *this;
}

}  // namespace vencora
