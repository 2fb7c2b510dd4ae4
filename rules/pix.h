#pragma once
// Static Pix charges: the BR Code ("Pix copia e cola") for a key, a name, a city and
// an amount, and the reading of the business's free-text key.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace vencora {

// A code that cannot be made; the text says why, in Portuguese.
class ErroPix : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ChavePix {
  std::string tipo;   // "e-mail", "CPF", "CNPJ", "telefone", "chave aleatória"; empty when refused
  std::string valor;  // the key as the code carries it
  std::string erro;   // why the key cannot be used; empty when it can
};

// E-mail in lower case, CPF/CNPJ digits (check digits valid), +55 and the mobile
// number, random key (UUID) in lower case; anything else refused with a reason.
ChavePix ler_chave_pix(const std::string& texto);

// The settings' line about the key: "Chave Pix do tipo telefone: +5544999990000" or
// why it cannot be used.
std::string descrever_chave_pix(const ChavePix& chave);

// Name and city as the code allows them: transliterated to plain ASCII, runs of
// white space made one, cut to `limite` characters.
std::string texto_pix(const std::string& texto, size_t limite);

// "C000123V20261216": the client and the due date, letters and digits only.
std::string referencia_pix(long long cliente_id, const std::string& vencimento);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final xor).
uint16_t crc16_pix(const std::string& texto);

// The BR Code of a static Pix. `valor` 0 leaves the amount to the payer;
// an empty `referencia` becomes "***". Throws ErroPix.
std::string codigo_pix(const std::string& chave, const std::string& nome, const std::string& cidade, double valor,
                       const std::string& referencia);

// The same from the business row (`pix`, `nome`, `cidade`); throws ErroPix when the
// business has no usable key or no city.
std::string codigo_pix_da_empresa(const nlohmann::json& empresa, double valor, const std::string& referencia);

}  // namespace vencora
