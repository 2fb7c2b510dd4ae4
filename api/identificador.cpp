#include "api/identificador.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace vencora {

std::string identificador_aleatorio(std::size_t bytes) {
  std::vector<unsigned char> dados(bytes);
  if (RAND_bytes(dados.data(), static_cast<int>(dados.size())) != 1)
    throw std::runtime_error("Sem fonte segura de números aleatórios.");
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (unsigned char b : dados) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

}  // namespace vencora
