#pragma once
// The few cryptographic pieces the core needs, behind one small interface: OpenSSL on
// Linux, the system's CNG on Windows.
#include <cstddef>
#include <string>
#include <string_view>

namespace vencora {

// Fills `destino` from the system's secure random source; throws std::runtime_error
// ("Sem fonte segura de números aleatórios.") when there is none.
void bytes_aleatorios(unsigned char* destino, std::size_t tamanho);

// Raw digests (32 and 48 bytes).
std::string sha256(std::string_view dados);
std::string sha384(std::string_view dados);

// Compares in a time that depends on the length only, never on where they differ.
bool iguais_em_tempo_constante(std::string_view a, std::string_view b);

}  // namespace vencora
