/*
 * Reads a free-text Pix key, decides its type, and builds the BR Code text that charges to it.
 * codigo_pix is the main path: it reads the key with ler_chave_pix, cleans name and city with
 * texto_pix, checks amount and reference, then chains the fields and closes them with the CRC.
 * Reading a key reports a refusal in `erro`, while building a code throws ErroPix with the text to
 * show. The only state kept between calls is the compiled patterns and one transliterator per
 * thread.
 */
#include "rules/pix.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>

#include "rules/documento.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

// One field of the code: id, two-digit length, value, so campo("58", "BR") gives "5802BR". A value
// over 99 bytes has no two-digit length and is refused.
std::string campo(const std::string& id, const std::string& valor) {
  if (valor.size() > 99) throw ErroPix("O código Pix não comporta um campo tão longo.");
  char tamanho[3];
  std::snprintf(tamanho, sizeof tamanho, "%02zu", valor.size());
  return id + tamanho + valor;
}

// Changes A–Z only; the e-mail and UUID patterns have admitted nothing but ASCII by the time this
// runs.
std::string minusculas(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Check digits of a CPF (11 digits) or a CNPJ (14 digits).
bool digitos_validos(const std::string& d) { return d.size() == 11 ? cpf_valido(d) : cnpj_valido(d); }

ChavePix recusa(const std::string& erro) { return {"", "", erro}; }

ChavePix ler_email(const std::string& k) {
  static const std::regex forma(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+)");
  // 77 bytes is exactly what field 26 can hold: 18 for the "br.gov.bcb.pix" part, 4 for the key's
  // own id and length, and 77 make 99.
  if (k.size() > 77 || !std::regex_match(k, forma))
    return recusa("A chave Pix parece um e-mail, mas não é um endereço válido.");
  return {"e-mail", minusculas(k), ""};
}

// Tells CPF, CNPJ and phone apart when the key has only digits and punctuation. A leading "+" or a
// "(" means a phone at once; otherwise valid check digits win, so 11 digits that pass as a CPF are
// a CPF even if they could also be a mobile number. `k` must not be empty, as k[0] is read;
// ler_chave_pix has already refused that case.
ChavePix ler_numero(const std::string& k) {
  if (k.find_first_not_of("0123456789 .-/()+") != std::string::npos)
    return recusa("A chave Pix não foi reconhecida: use um CPF, CNPJ, telefone com DDD, e-mail ou chave aleatória.");
  std::string d = so_digitos(k);
  const bool jeito_de_telefone = k[0] == '+' || k.find('(') != std::string::npos;
  const bool jeito_de_documento = k.find('.') != std::string::npos || k.find('/') != std::string::npos;
  if (!jeito_de_telefone) {
    if (d.size() == 14) {
      if (digitos_validos(d)) return {"CNPJ", d, ""};
      // 0 + carrier + DDD + mobile is 14 digits too.
      if (ler_telefone(k).tipo != TipoTelefone::nacional)
        return recusa("O CNPJ da chave Pix não é válido: confira os dígitos.");
    }
    if (d.size() == 11 && digitos_validos(d)) return {"CPF", d, ""};
    // A dot or slash marks a document, so one with wrong check digits is refused here instead of
    // being tried as a phone.
    if (jeito_de_documento) return recusa("O CPF da chave Pix não é válido: confira os dígitos.");
  }
  // A phone read as the phone boxes read it: country code, long-distance 0, carrier code.
  const TelefoneLido tel = ler_telefone(k);
  if (tel.tipo == TipoTelefone::nacional && !tel.problema.empty())
    return recusa("O telefone da chave Pix não existe: " + tel.problema);
  // Only mobile numbers can be Pix keys: DDD and nine digits starting with 9.
  if (tel.tipo == TipoTelefone::nacional && tel.numero.size() == 11 && tel.numero[2] == '9')
    return {"telefone", "+55" + tel.numero, ""};
  if (tel.tipo == TipoTelefone::nacional || tel.tipo == TipoTelefone::estrangeiro)
    return recusa("O telefone da chave Pix precisa do DDD e de um número de celular com 9 dígitos.");
  // Something that looks like a phone by its marks or its 10 or 11 digits gets the phone message;
  // the rest gets the general one.
  if (jeito_de_telefone || d.size() == 10 || d.size() == 11)
    return recusa("O telefone da chave Pix precisa do DDD e de um número de celular com 9 dígitos.");
  return recusa("A chave Pix não foi reconhecida: use um CPF, CNPJ, telefone com DDD, e-mail ou chave aleatória.");
}

struct FecharTransliterador {
  void operator()(icu::Transliterator* t) const { delete t; }
};

// One per thread: a transliterator is not safe to share between threads.
icu::Transliterator* transliterador() {
  thread_local std::unique_ptr<icu::Transliterator, FecharTransliterador> t = [] {
    UErrorCode erro = U_ZERO_ERROR;
    icu::Transliterator* novo =
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, erro);
    // On failure a null pointer is kept for the life of the thread, with no second try; texto_pix
    // then skips the transliteration and simply drops the non-ASCII bytes.
    if (U_FAILURE(erro)) {
      delete novo;
      novo = nullptr;
    }
    return std::unique_ptr<icu::Transliterator, FecharTransliterador>(novo);
  }();
  return t.get();
}

}  // namespace

ChavePix ler_chave_pix(const std::string& texto) {
  const std::string k = aparar(texto);
  if (k.empty()) return recusa("Nenhuma chave Pix cadastrada.");
  // An "@" settles the type: a bad address is refused as an e-mail and not tried as anything else.
  if (k.find('@') != std::string::npos) return ler_email(k);
  static const std::regex uuid(
      "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
  if (std::regex_match(k, uuid)) return {"chave aleatória", minusculas(k), ""};
  // An alphanumeric CNPJ ("12.ABC.345/01DE-35"): letters and digits, then two check digits.
  static const std::regex cnpj_alfanumerico(R"([0-9A-Za-z]{2}\.?[0-9A-Za-z]{3}\.?[0-9A-Za-z]{3}/?[0-9A-Za-z]{4}-?[0-9]{2})");
  // At least one letter is required, because a CNPJ of digits only must reach ler_numero, where 14
  // digits may also turn out to be a phone.
  if (std::regex_match(k, cnpj_alfanumerico) && k.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
                                                     std::string::npos) {
    const std::string c = caracteres_do_documento(k);
    if (cnpj_valido(c)) return {"CNPJ", c, ""};
    return recusa("O CNPJ da chave Pix não é válido: confira os dígitos.");
  }
  return ler_numero(k);
}

std::string descrever_chave_pix(const ChavePix& chave) {
  if (!chave.erro.empty()) return chave.erro;
  return "Chave Pix do tipo " + chave.tipo + ": " + chave.valor;
}

std::string texto_pix(const std::string& texto, size_t limite) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(texto);
  if (icu::Transliterator* t = transliterador()) t->transliterate(u);
  std::string ascii;
  u.toUTF8String(ascii);
  // The code's text fields take printable ASCII only; what transliteration could not
  // bring there is dropped, and white space of any kind becomes one space.
  std::string r;
  for (unsigned char c : ascii) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      // A space is added only after a visible character, which drops leading white space and joins
      // runs.
      if (!r.empty() && r.back() != ' ') r += ' ';
    } else if (c > 0x20 && c < 0x7F) {
      r += static_cast<char>(c);
    }
  }
  // Everything is ASCII by now, so cutting bytes cannot split a character. The cut may end on a
  // space, which is why trimming comes after it: "Rio Claro" cut to 4 is "Rio ", then "Rio".
  if (r.size() > limite) r.resize(limite);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::string referencia_pix(long long cliente_id, const std::string& vencimento) {
  char id[24];
  // The id is padded to at least six digits, and a negative one becomes 0. A longer id keeps all
  // its digits, so the cut to 25 below takes from the end of the date.
  std::snprintf(id, sizeof id, "%06lld", cliente_id < 0 ? 0 : cliente_id);
  std::string r = std::string("C") + id + "V" + so_digitos(vencimento);
  if (r.size() > 25) r.resize(25);
  return r;
}

uint16_t crc16_pix(const std::string& texto) {
  uint16_t crc = 0xFFFF;
  for (unsigned char c : texto) {
    // Each byte enters at the top of the register, and a 1 shifted out of bit 15 brings in the
    // polynomial. The text "123456789" gives 0x29B1, handy for checking a change.
    crc ^= static_cast<uint16_t>(c) << 8;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

std::string codigo_pix(const std::string& chave, const std::string& nome, const std::string& cidade, double valor,
                       const std::string& referencia) {
  const ChavePix k = ler_chave_pix(chave);
  if (!k.erro.empty()) throw ErroPix(k.erro);
  const std::string n = texto_pix(nome, 25);
  if (n.empty()) throw ErroPix("Cadastre o nome do seu negócio em Configurações para gerar o código Pix.");
  const std::string c = texto_pix(cidade, 15);
  if (c.empty())
    throw ErroPix("Cadastre a cidade do seu negócio em Configurações: sem ela o código Pix não pode ser gerado.");
  // NaN and infinity are refused here too, before they can reach the rounding and the printed
  // amount.
  if (!std::isfinite(valor) || valor < 0) throw ErroPix("O valor do Pix não pode ser negativo.");
  const std::string ref = referencia.empty() ? "***" : referencia;
  // "***" stands for no reference and is exempt from the letters-and-digits rule.
  if (ref != "***" && (ref.size() > 25 || ref.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                                 "0123456789") != std::string::npos))
    throw ErroPix("A referência do Pix aceita até 25 letras e dígitos.");

  std::string r = campo("00", "01");
  r += campo("26", campo("00", "br.gov.bcb.pix") + campo("01", k.valor));
  r += campo("52", "0000");
  r += campo("53", "986");
  // Rounding comes before the test, so an amount that rounds to zero leaves field 54 out instead
  // of writing "0.00".
  const double centavos = arredondar(valor);
  if (centavos > 0) {
    char v[32];
    std::snprintf(v, sizeof v, "%.2f", centavos);
    // The largest amount that fits is 9999999999.99, 13 characters. A huge one is cut by the
    // buffer at 31 characters, still long enough to be refused here.
    if (std::string(v).size() > 13) throw ErroPix("O valor é alto demais para um código Pix.");
    r += campo("54", v);
  }
  r += campo("58", "BR");
  r += campo("59", n);
  r += campo("60", c);
  r += campo("62", campo("05", ref));
  // The CRC covers its own id and length, so "6304" must be in the text before the sum is taken.
  // Four digits are printed even when the value starts with zeros.
  r += "6304";
  char crc[5];
  std::snprintf(crc, sizeof crc, "%04X", crc16_pix(r));
  return r + crc;
}

std::string codigo_pix_da_empresa(const nlohmann::json& empresa, double valor, const std::string& referencia) {
  // A missing or non-text field reads as empty, so codigo_pix answers a missing name or city with
  // its own message.
  const auto texto = [&](const char* campo_) {
    if (!empresa.is_object()) return std::string();
    const auto it = empresa.find(campo_);
    return it != empresa.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (aparar(texto("pix")).empty()) throw ErroPix("Cadastre sua chave Pix em Configurações para gerar o código Pix.");
  return codigo_pix(texto("pix"), texto("nome"), texto("cidade"), valor, referencia);
}

}  // namespace vencora
