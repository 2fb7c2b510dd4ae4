/*
 * Implements the digests, random bytes and constant-time comparison with Windows CNG, where a
 * negative NTSTATUS is a failure and becomes a std::runtime_error.
 */
#include "storage/cripto.h"

#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>

namespace vencora {

namespace {
// `tamanho` must be the digest length of `algoritmo` in bytes, since it sizes the output buffer.
std::string resumo(std::string_view dados, const wchar_t* algoritmo, unsigned long tamanho) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, algoritmo, nullptr, 0) < 0)
    throw std::runtime_error("Falha ao calcular o resumo.");
  std::string saida(tamanho, '\0');
  const NTSTATUS st = BCryptHash(alg, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(dados.data())),
                                 static_cast<ULONG>(dados.size()), reinterpret_cast<PUCHAR>(saida.data()), tamanho);
  // Closed before the status is looked at, so a failed hash does not leak the handle.
  BCryptCloseAlgorithmProvider(alg, 0);
  if (st < 0) throw std::runtime_error("Falha ao calcular o resumo.");
  return saida;
}
}  // namespace

void bytes_aleatorios(unsigned char* destino, std::size_t tamanho) {
  if (BCryptGenRandom(nullptr, destino, static_cast<ULONG>(tamanho), BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
    throw std::runtime_error("Sem fonte segura de números aleatórios.");
}

std::string sha256(std::string_view dados) { return resumo(dados, BCRYPT_SHA256_ALGORITHM, 32); }
std::string sha384(std::string_view dados) { return resumo(dados, BCRYPT_SHA384_ALGORITHM, 48); }

bool iguais_em_tempo_constante(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Differences pile up by OR, so the loop runs to the end: 'a' against 'b' leaves 3, and later
  // equal bytes cannot clear it. Volatile keeps the compiler from cutting it short.
  volatile unsigned char diferenca = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diferenca = diferenca | (a[i] ^ b[i]);
  return diferenca == 0;
}

}  // namespace vencora
