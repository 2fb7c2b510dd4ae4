#pragma once
// The access password and its one-time recovery code: only hashes are stored.
#include <string>

namespace vencora {

// Fixed prefixes of the earlier form of the hashes (one SHA-256, the same on every
// installation), still accepted so that an older database keeps its password.
inline constexpr const char* kPrefixoSenha = "tulipomar-greva-q4:";
inline constexpr const char* kPrefixoRecuperacao = "tulipomar-bralvetinhe-q4:";
inline constexpr const char* kAlfabetoCodigo = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

std::string sha256_hex(const std::string& texto);
std::string normalizar_codigo(const std::string& codigo);

// Argon2id with a random salt at libsodium's interactive limits; the stored text
// carries its own parameters ("$argon2id$v=19$m=65536,t=2,p=1$…"). A fast hash
// would let a copied database be guessed offline.
std::string hash_senha(const std::string& senha);
std::string hash_codigo_recuperacao(const std::string& codigo);

// The earlier form: SHA-256 of the fixed prefix and the secret, 64 hex digits.
std::string hash_senha_antigo(const std::string& senha);
std::string hash_codigo_antigo(const std::string& codigo);

enum class Conferencia { errada, certa, certa_forma_antiga };
// Compares a typed secret with a stored hash of either form; `certa_forma_antiga`
// asks the caller to store the secret again in the current form.
Conferencia conferir_senha(const std::string& senha, const std::string& guardado);
Conferencia conferir_codigo(const std::string& codigo, const std::string& guardado);

// Whether `guardado` is a hash this program writes: the earlier form, or Argon2id with
// limits no higher than the ones used here (a stronger one could not be checked on
// this computer, and would lock the user out).
bool hash_na_forma_do_programa(const std::string& guardado);

// Three groups of four symbols from the secure random source, e.g. "K7QZ-M2PA-9XWD".
std::string gerar_codigo_recuperacao();

}  // namespace vencora
