/*
 * Hashes the access password and its recovery code, and checks typed ones against what was stored.
 * New hashes are Argon2id; a stored text of the earlier SHA-256 form is recognised by its shape
 * and compared with the same prefixed digest made again. Recovery codes are normalised before
 * hashing and before checking, so case and dashes don't matter. Each Argon2id path initialises
 * libsodium first.
 */
#include "documents/senha.h"

#include <sodium.h>

#include "storage/cripto.h"

#include <cstdio>
#include <stdexcept>

namespace vencora {

namespace {

void iniciar_sodium() {
  // sodium_init gives 1 when the library is already initialised, so only a negative result is a
  // failure. The static keeps the outcome, and later calls throw again if it failed.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("Não foi possível preparar a proteção da senha.");
}

std::string argon2id(const std::string& segredo) {
  iniciar_sodium();
  char saida[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(saida, segredo.data(), segredo.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Memória insuficiente para guardar a senha com segurança.");
  return saida;
}

bool forma_antiga(const std::string& guardado) {
  return guardado.size() == 64 && guardado.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// `antigo` matters only when `guardado` has the earlier form; a match there always asks for a new
// hash. Text of neither form counts as a wrong secret, not as an error.
Conferencia conferir(const std::string& segredo, const std::string& guardado, const std::string& antigo) {
  if (forma_antiga(guardado))
    return iguais_em_tempo_constante(antigo, guardado) ? Conferencia::certa_forma_antiga : Conferencia::errada;
  if (guardado.rfind("$argon2id$", 0) != 0) return Conferencia::errada;
  iniciar_sodium();
  if (crypto_pwhash_str_verify(guardado.c_str(), segredo.data(), segredo.size()) != 0) return Conferencia::errada;
  // Stored with weaker limits than today's: worth storing again.
  return crypto_pwhash_str_needs_rehash(guardado.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0
             ? Conferencia::certa
             : Conferencia::certa_forma_antiga;
}

}  // namespace

std::string sha256_hex(const std::string& texto) {
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (unsigned char c : sha256(texto)) {
    // High half first: byte 0x3f gives "3f".
    r += hex[c >> 4];
    r += hex[c & 15];
  }
  return r;
}

// "k7qz-m2pa" becomes "K7QZM2PA"; everything but ASCII letters and digits is dropped.
std::string normalizar_codigo(const std::string& codigo) {
  std::string r;
  for (char c : codigo) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
  }
  return r;
}

std::string hash_senha(const std::string& senha) { return argon2id(senha); }
std::string hash_codigo_recuperacao(const std::string& codigo) { return argon2id(normalizar_codigo(codigo)); }

std::string hash_senha_antigo(const std::string& senha) { return sha256_hex(kPrefixoSenha + senha); }
std::string hash_codigo_antigo(const std::string& codigo) {
  return sha256_hex(kPrefixoRecuperacao + normalizar_codigo(codigo));
}

Conferencia conferir_senha(const std::string& senha, const std::string& guardado) {
  return conferir(senha, guardado, forma_antiga(guardado) ? hash_senha_antigo(senha) : "");
}

Conferencia conferir_codigo(const std::string& codigo, const std::string& guardado) {
  return conferir(normalizar_codigo(codigo), guardado, forma_antiga(guardado) ? hash_codigo_antigo(codigo) : "");
}

bool hash_na_forma_do_programa(const std::string& guardado) {
  if (forma_antiga(guardado)) return true;
  if (guardado.rfind("$argon2id$", 0) != 0) return false;
  iniciar_sodium();
  // Only a negative result, an unreadable hash, refuses here; 1 merely means other limits, which
  // are compared below.
  if (crypto_pwhash_str_needs_rehash(guardado.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
    return false;
  unsigned long long m = 0, t = 0, p = 0;
  int lidos = 0;
  // %n isn't counted in the result, so `lidos` still at 0 shows that the "$" after p was not
  // reached.
  if (std::sscanf(guardado.c_str(), "$argon2id$v=19$m=%llu,t=%llu,p=%llu$%n", &m, &t, &p, &lidos) != 3 || lidos == 0)
    return false;
  // m is in KiB and the limit in bytes: 65536 * 1024 = 67108864.
  return m * 1024 <= crypto_pwhash_MEMLIMIT_INTERACTIVE && t <= crypto_pwhash_OPSLIMIT_INTERACTIVE && p == 1;
}

std::string gerar_codigo_recuperacao() {
  unsigned char bytes[12];
  bytes_aleatorios(bytes, sizeof bytes);
  std::string r;
  for (int i = 0; i < 12; ++i) {
    if (i == 4 || i == 8) r += '-';
    // The alphabet has 31 symbols, so the remainder stays inside it: byte 200 gives index 14, "R".
    r += kAlfabetoCodigo[bytes[i] % 31];
  }
  return r;
}

}  // namespace vencora
