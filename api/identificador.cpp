/*
 * Writes random bytes as hex text, high half of each byte first: 16 bytes give 32 characters, and
 * 0x2f becomes "2f".
 */
#include "api/identificador.h"

#include "storage/cripto.h"

#include <stdexcept>
#include <vector>

namespace vencora {

std::string identificador_aleatorio(std::size_t bytes) {
  std::vector<unsigned char> dados(bytes);
  bytes_aleatorios(dados.data(), dados.size());
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (unsigned char b : dados) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

}  // namespace vencora
