#pragma once
// Writing an answer's JSON text directly, byte for byte as texto_da_resposta would write
// the same value (keys in the order given: give them sorted, as a JSON object keeps them).
// For answers sent at every keystroke, where building the value first costs more than the rest.
#include <string>
#include <string_view>

#include "storage/banco.h"

namespace vencora {

class TextoJson {
 public:
  explicit TextoJson(std::string& saida) : s_(saida) {}

  TextoJson& abrir_objeto() { return abrir('{'); }
  TextoJson& fechar_objeto() { return fechar('}'); }
  TextoJson& abrir_lista() { return abrir('['); }
  TextoJson& fechar_lista() { return fechar(']'); }
  // The key of the next value (plain ASCII).
  TextoJson& chave(std::string_view nome);

  TextoJson& texto(std::string_view t);
  TextoJson& inteiro(long long n);
  TextoJson& logico(bool b);
  TextoJson& valor(const Json& v);

 private:
  TextoJson& abrir(char c);
  TextoJson& fechar(char c);
  void virgula();

  std::string& s_;
  bool primeiro_ = true;   // no value yet at this level
  bool apos_chave_ = false;
};

}  // namespace vencora
