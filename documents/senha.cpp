#include "documents/senha.h"

#include "storage/cripto.h"

#include <stdexcept>

namespace vencora {

std::string sha256_hex(const std::string& texto) {
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (unsigned char c : sha256(texto)) {
    r += hex[c >> 4];
    r += hex[c & 15];
  }
  return r;
}

std::string hash_senha(const std::string& senha) { return sha256_hex(kPrefixoSenha + senha); }

std::string normalizar_codigo(const std::string& codigo) {
  std::string r;
  for (char c : codigo) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
  }
  return r;
}

std::string hash_codigo_recuperacao(const std::string& codigo) {
  return sha256_hex(kPrefixoRecuperacao + normalizar_codigo(codigo));
}

std::string gerar_codigo_recuperacao() {
  unsigned char bytes[12];
  bytes_aleatorios(bytes, sizeof bytes);
  std::string r;
  for (int i = 0; i < 12; ++i) {
    if (i == 4 || i == 8) r += '-';
    r += kAlfabetoCodigo[bytes[i] % 31];
  }
  return r;
}

}  // namespace vencora
