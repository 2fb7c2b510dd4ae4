/*
 * Wraps a random data key under a secret and seals single values with that key, all through
 * libsodium and strings used as byte buffers. Wrapping derives a second key from the secret and a
 * fresh salt, seals the data key with it and packs salt, nonce and box into one text; unwrapping
 * cuts the same layout apart. Values are sealed with the data key itself, with their place
 * authenticated beside them. Each public function but apagar_chave first makes sure libsodium is
 * initialised.
 */
#include "documents/cofre.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace vencora {

namespace {

constexpr const char* kVersao = "v1$";

void iniciar() {
  // A static local is initialised once, even with several threads. sodium_init gives 1 when it had
  // already run, so only negative results are failures.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("Não foi possível preparar a cifra dos dados de acesso.");
}

std::string base64(const std::string& bytes) {
  std::string r(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(r.data(), r.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  r.resize(r.size() - 1);  // its final NUL
  return r;
}

std::optional<std::string> de_base64(const std::string& texto) {
  // Base64 decodes to fewer bytes than its text, so this size is enough; n then gives the real
  // one. No characters are ignored, so a stray line break makes the decoding fail.
  std::string r(texto.size(), '\0');
  size_t n = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(r.data()), r.size(), texto.data(), texto.size(), nullptr, &n,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  r.resize(n);
  return r;
}

const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The key that wraps: Argon2id at libsodium's interactive limits, the ones the password's
// own hash uses.
std::string derivar(const std::string& segredo, const std::string& sal) {
  // `sal` must hold crypto_pwhash_SALTBYTES bytes: the call takes no length for it.
  std::string k(crypto_secretbox_KEYBYTES, '\0');
  if (crypto_pwhash(reinterpret_cast<unsigned char*>(k.data()), k.size(), segredo.data(), segredo.size(), u(sal),
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("Memória insuficiente para proteger os dados de acesso.");
  return k;
}

std::string aleatorios(size_t n) {
  std::string r(n, '\0');
  randombytes_buf(r.data(), n);
  return r;
}

}  // namespace

std::string nova_chave_de_dados() {
  iniciar();
  return aleatorios(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
}

std::string embrulhar_chave(const std::string& chave, const std::string& segredo) {
  iniciar();
  const std::string sal = aleatorios(crypto_pwhash_SALTBYTES);
  const std::string nonce = aleatorios(crypto_secretbox_NONCEBYTES);
  std::string k = derivar(segredo, sal);
  std::string selado(chave.size() + crypto_secretbox_MACBYTES, '\0');
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(selado.data()), u(chave), chave.size(), u(nonce), u(k));
  apagar_chave(k);
  // With a 32-byte key this is 16 + 24 + 48 = 88 bytes, so 120 base64 characters after the prefix.
  return kVersao + base64(sal + nonce + selado);
}

std::optional<std::string> desembrulhar_chave(const std::string& embrulho, const std::string& segredo) {
  iniciar();
  if (embrulho.rfind(kVersao, 0) != 0) return std::nullopt;
  const auto bytes = de_base64(embrulho.substr(3));
  const size_t cabeca = crypto_pwhash_SALTBYTES + crypto_secretbox_NONCEBYTES;
  // The box must hold at least one byte beyond its MAC, which also keeps the sizes cut below from
  // wrapping around.
  if (!bytes || bytes->size() <= cabeca + crypto_secretbox_MACBYTES) return std::nullopt;
  std::string k = derivar(segredo, bytes->substr(0, crypto_pwhash_SALTBYTES));
  const std::string nonce = bytes->substr(crypto_pwhash_SALTBYTES, crypto_secretbox_NONCEBYTES);
  const std::string selado = bytes->substr(cabeca);
  std::string chave(selado.size() - crypto_secretbox_MACBYTES, '\0');
  const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(chave.data()), u(selado), selado.size(),
                                             u(nonce), u(k)) == 0;
  apagar_chave(k);
  if (!ok) return std::nullopt;
  return chave;
}

std::string cifrar_valor(const std::string& chave, const std::string& valor, const std::string& lugar) {
  iniciar();
  // libsodium reads a fixed number of key bytes through a bare pointer, so the length is checked
  // before.
  if (chave.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) throw std::runtime_error("Chave de dados inválida.");
  const std::string nonce = aleatorios(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  std::string c(valor.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long n = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(c.data()), &n, u(valor), valor.size(),
                                             u(lugar), lugar.size(), nullptr, u(nonce), u(chave));
  c.resize(n);
  return base64(nonce + c);
}

std::string decifrar_valor(const std::string& chave, const std::string& cifrado, const std::string& lugar) {
  iniciar();
  const auto bytes = de_base64(cifrado);
  const size_t np = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  // Here a length equal to the minimum passes: an empty value is sealed as just nonce and tag, 24
  // + 16 = 40 bytes.
  if (chave.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES || !bytes ||
      bytes->size() < np + crypto_aead_xchacha20poly1305_ietf_ABYTES)
    throw std::runtime_error("Um dado de acesso cifrado não pôde ser aberto.");
  const std::string c = bytes->substr(np);
  std::string r(c.size(), '\0');
  unsigned long long n = 0;
  // The temporary nonce string lives until the whole condition is evaluated, so its pointer holds
  // during the call.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(r.data()), &n, nullptr, u(c), c.size(),
                                                 u(lugar), lugar.size(), u(bytes->substr(0, np)), u(chave)) != 0)
    throw std::runtime_error("Um dado de acesso cifrado não pôde ser aberto.");
  r.resize(n);
  return r;
}

void apagar_chave(std::string& chave) {
  // Wiped before clear(), which only drops the size; the compiler may not optimise sodium_memzero
  // away as it could a memset.
  if (!chave.empty()) sodium_memzero(chave.data(), chave.size());
  chave.clear();
}

}  // namespace vencora
