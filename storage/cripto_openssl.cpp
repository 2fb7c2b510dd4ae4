/*
 * Implements the digests, random bytes and constant-time comparison with OpenSSL, turning a failed
 * digest or random call into a std::runtime_error.
 */
#include "storage/cripto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vencora {

namespace {
std::string resumo(std::string_view dados, const EVP_MD* algoritmo) {
  // Room for the longest digest OpenSSL has; tamanho receives the real length, 32 for SHA-256 and
  // 48 for SHA-384.
  unsigned char saida[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_Digest(dados.data(), dados.size(), saida, &tamanho, algoritmo, nullptr) != 1)
    throw std::runtime_error("Falha ao calcular o resumo.");
  return std::string(reinterpret_cast<char*>(saida), tamanho);
}
}  // namespace

void bytes_aleatorios(unsigned char* destino, std::size_t tamanho) {
  if (RAND_bytes(destino, static_cast<int>(tamanho)) != 1)
    throw std::runtime_error("Sem fonte segura de números aleatórios.");
}

std::string sha256(std::string_view dados) { return resumo(dados, EVP_sha256()); }
std::string sha384(std::string_view dados) { return resumo(dados, EVP_sha384()); }

bool iguais_em_tempo_constante(std::string_view a, std::string_view b) {
  // Sizes come first because CRYPTO_memcmp reads the same number of bytes from both sides.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vencora
