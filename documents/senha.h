#pragma once
// The access password and its one-time recovery code: only hashes are stored.
#include <string>

namespace vencora {

// Fixed prefixes hashed in front of the secrets; the same on every installation, so
// a database keeps its password when moved or restored.
inline constexpr const char* kPrefixoSenha = "tulipomar-greva-q4:";
inline constexpr const char* kPrefixoRecuperacao = "tulipomar-bralvetinhe-q4:";
inline constexpr const char* kAlfabetoCodigo = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

std::string sha256_hex(const std::string& texto);
std::string hash_senha(const std::string& senha);
std::string normalizar_codigo(const std::string& codigo);
std::string hash_codigo_recuperacao(const std::string& codigo);
// Three groups of four symbols from the secure random source, e.g. "K7QZ-M2PA-9XWD".
std::string gerar_codigo_recuperacao();

}  // namespace vencora
