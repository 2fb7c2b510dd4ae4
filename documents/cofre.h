#pragma once
// The data key that encrypts the clients' secret access values while an access password
// is set: random, kept wrapped by keys derived (Argon2id) from the password and from the
// recovery code, so either one opens it and the file alone opens nothing.
#include <optional>
#include <string>

namespace vencora {

// 32 random bytes.
std::string nova_chave_de_dados();

// The key wrapped by a secret ("v1$" and base64 of salt, nonce and the sealed key).
std::string embrulhar_chave(const std::string& chave, const std::string& segredo);
// The key again, or nothing when `segredo` is not the one it was wrapped with (or the
// text is not a wrapping).
std::optional<std::string> desembrulhar_chave(const std::string& embrulho, const std::string& segredo);

// A value sealed for one place (`lugar`, e.g. client id and field): base64 of nonce and
// ciphertext. A sealed value moved to another place does not open.
std::string cifrar_valor(const std::string& chave, const std::string& valor, const std::string& lugar);
// Throws std::runtime_error when it does not open with this key at this place.
std::string decifrar_valor(const std::string& chave, const std::string& cifrado, const std::string& lugar);

// Overwrites the key's bytes before it goes.
void apagar_chave(std::string& chave);

}  // namespace vencora
