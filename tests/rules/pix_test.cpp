/*
 * Pins down Pix codes from the free-form key a user types to the closing checksum. ler_chave_pix
 * classifies and normalises the key, texto_pix reduces name and city to plain characters,
 * referencia_pix builds the reference, and codigo_pix joins them into one string of
 * length-prefixed fields. Some tests compare the whole string; others split it with a small parser
 * and look at one field. Errors travel in two ways: reading a key returns them in a field, while
 * building a code throws ErroPix with the text for the user.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "rules/pix.h"

using namespace vencora;

namespace {
// The static example of the BR Code manual: random key, no amount, no reference.
const char* kExemploDoManual =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de "
    "Tal6008BRASILIA62070503***63041D3D";

// Top-level fields of a code, id → value; fails the test on a malformed length.
std::map<std::string, std::string> campos(const std::string& codigo) {
  // A field is a two-digit id, a two-digit decimal length and the value: "5913Fulano de Tal" is id
  // 59 with 13 characters. Nested fields are not opened, so 62 comes back as "0503***". A repeated
  // id would keep the last value.
  std::map<std::string, std::string> r;
  size_t i = 0;
  // A header takes four characters. One to three left over end the loop and are caught by the
  // comparison of `i` with the size.
  while (i + 4 <= codigo.size()) {
    const std::string id = codigo.substr(i, 2);
    const size_t n = std::stoul(codigo.substr(i + 2, 2));
    // EXPECT, because gtest's ASSERT macros work only in functions returning void. After a failure
    // substr cuts the value short, and `i` passes the end, which stops the loop.
    EXPECT_LE(i + 4 + n, codigo.size()) << codigo;
    r[id] = codigo.substr(i + 4, n);
    i += 4 + n;
  }
  EXPECT_EQ(i, codigo.size()) << codigo;
  return r;
}
}  // namespace

TEST(Pix, ExemploDoManualByteAByte) {
  // Amount 0 leaves out field 54, and an empty reference becomes "***".
  EXPECT_EQ(codigo_pix("123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA", 0, ""), kExemploDoManual);
  EXPECT_EQ(crc16_pix("123456789"), 0x29B1);  // the published check value of CRC-16/CCITT-FALSE
}

TEST(Pix, CodigosCompletos) {
  // Expected texts made by a separate implementation of the same rules.
  EXPECT_EQ(codigo_pix("(44) 99999-0000", "Padaria São João & Filhos Ltda", "Maringá", 49.9, "C000123V20261216"),
            "00020126360014br.gov.bcb.pix0114+5544999990000520400005303986540549.905802BR5925Padaria Sao Joao & "
            "Filhos6007Maringa62200516C000123V20261216630490B5");
  // The amount is written with two decimals, "1234.50", hence length 07. The city is cut at 15
  // characters, and an explicit "***" is kept as the reference.
  EXPECT_EQ(codigo_pix("Ana.Silva@Exemplo.com.br", "Loja da Ana", "São José dos Campos", 1234.5, "***"),
            "00020126460014br.gov.bcb.pix0124ana.silva@exemplo.com.br52040000530398654071234.505802BR5911Loja da "
            "Ana6015Sao Jose dos Ca62070503***6304D1E7");
}

TEST(Pix, Chaves) {
  struct Caso {
    const char* texto;
    const char* tipo;
    const char* valor;
  };
  // Eleven bare digits may be a CPF or a mobile number, and the check digits decide: 12345678909
  // passes as a CPF, 44999990000 does not and is read as a phone. Phones come out with +55, CPF
  // and CNPJ without marks, e-mails and random keys in lower case.
  const Caso validas[] = {
      {"(44) 99999-0000", "telefone", "+5544999990000"},
      {"+55 (44) 99999-0000", "telefone", "+5544999990000"},
      {"5544999990000", "telefone", "+5544999990000"},
      {"44999990000", "telefone", "+5544999990000"},  // 11 digits whose check digits are not a CPF's
      {"021 99999-1234", "telefone", "+5521999991234"},      // long-distance 0
      {"0 15 11 91234-5678", "telefone", "+5511912345678"},  // and a carrier code
      {"123.456.789-09", "CPF", "12345678909"},
      {"12345678909", "CPF", "12345678909"},
      {"11.222.333/0001-81", "CNPJ", "11222333000181"},
      // The alphanumeric CNPJ, with or without its marks, in either case.
      {"12.ABC.345/01DE-35", "CNPJ", "12ABC34501DE35"},
      {"12abc34501de35", "CNPJ", "12ABC34501DE35"},
      {"  Ana.Silva@Exemplo.COM.br ", "e-mail", "ana.silva@exemplo.com.br"},
      {"123E4567-E12B-12D1-A456-426655440000", "chave aleatória", "123e4567-e12b-12d1-a456-426655440000"},
  };
  for (const auto& c : validas) {
    const ChavePix k = ler_chave_pix(c.texto);
    // An empty error is the sign of success.
    EXPECT_EQ(k.erro, "") << c.texto;
    EXPECT_EQ(k.tipo, c.tipo) << c.texto;
    EXPECT_EQ(k.valor, c.valor) << c.texto;
  }
  EXPECT_EQ(descrever_chave_pix(ler_chave_pix("(44) 99999-0000")), "Chave Pix do tipo telefone: +5544999990000");

  // The message depends on what the text resembles: CPF punctuation earns the CPF message, an @
  // the e-mail one, and text matching no kind the general one. 111.111.111-11 satisfies the
  // check-digit arithmetic and is refused all the same. Landlines and foreign numbers are refused
  // as phones.
  const std::pair<const char*, const char*> recusadas[] = {
      {"", "Nenhuma chave Pix cadastrada."},
      {"123.456.789-00", "O CPF da chave Pix não é válido: confira os dígitos."},
      {"111.111.111-11", "O CPF da chave Pix não é válido: confira os dígitos."},
      {"11.222.333/0001-82", "O CNPJ da chave Pix não é válido: confira os dígitos."},
      {"12.ABC.345/01DE-36", "O CNPJ da chave Pix não é válido: confira os dígitos."},
      {"(23) 95109-5875", "O telefone da chave Pix não existe: O DDD 23 não existe."},
      {"ana@", "A chave Pix parece um e-mail, mas não é um endereço válido."},
      {"ana silva@exemplo.com", "A chave Pix parece um e-mail, mas não é um endereço válido."},
      {"(44) 3222-1111", "O telefone da chave Pix precisa do DDD e de um número de celular com 9 dígitos."},
      {"+1 415 555 0100", "O telefone da chave Pix precisa do DDD e de um número de celular com 9 dígitos."},
      {"99999-0000", "A chave Pix não foi reconhecida: use um CPF, CNPJ, telefone com DDD, e-mail ou chave aleatória."},
      {"minha chave", "A chave Pix não foi reconhecida: use um CPF, CNPJ, telefone com DDD, e-mail ou chave aleatória."},
  };
  for (const auto& [texto, erro] : recusadas) {
    const ChavePix k = ler_chave_pix(texto);
    EXPECT_EQ(k.erro, erro) << texto;
    EXPECT_EQ(k.valor, "") << texto;
    EXPECT_EQ(descrever_chave_pix(k), erro) << texto;
  }
}

TEST(Pix, NomeECidadeSoComCaracteresPermitidos) {
  // The limit applies after conversion, when each character is one byte. Runs of spaces, tabs and
  // line breaks become one space first: "Rio de Janeiro" cut at 7 is "Rio de ", and the final
  // space goes.
  const std::tuple<const char*, size_t, const char*> casos[] = {
      {"Padaria São João & Filhos Ltda", 25, "Padaria Sao Joao & Filhos"},
      {"  Foz \t do\n Iguaçu  ", 15, "Foz do Iguacu"},
      {"São José dos Campos", 15, "Sao Jose dos Ca"},
      {"Açaí da Dona Ñandú", 25, "Acai da Dona Nandu"},
      {"Москва", 15, "Moskva"},                         // other scripts come to Latin letters
      {"Loja “Boa Vista” ✓", 25, "Loja \"Boa Vista\""},  // what has no ASCII form is dropped
      {"Itaquaquecetuba Sul", 15, "Itaquaquecetuba"},
      {"Rio de  Janeiro", 7, "Rio de"},  // no space left at the cut
  };
  for (const auto& [texto, limite, esperado] : casos) EXPECT_EQ(texto_pix(texto, limite), esperado) << texto;
}

TEST(Pix, ValoresEReferencia) {
  // 0.125 is an exact tie and goes up to 0.13, where rounding half to even would give 0.12. The
  // largest value here fills 13 characters.
  const std::pair<double, const char*> valores[] = {
      {35, "35.00"}, {49.9, "49.90"}, {0.1 + 0.2, "0.30"}, {0.125, "0.13"}, {9999999999.99, "9999999999.99"}};
  for (const auto& [valor, texto] : valores)
    EXPECT_EQ(campos(codigo_pix("12345678909", "Ana", "Maringa", valor, ""))["54"], texto) << valor;

  // No amount: the payer types it, and field 54 is left out.
  for (double zero : {0.0, 0.001}) EXPECT_EQ(campos(codigo_pix("12345678909", "Ana", "Maringa", zero, "")).count("54"), 0u);

  // The client id is padded to six digits and the date loses its dashes, 16 characters in all,
  // which gives the "0516" expected in field 62.
  EXPECT_EQ(referencia_pix(123, "2026-12-16"), "C000123V20261216");
  EXPECT_EQ(campos(codigo_pix("12345678909", "Ana", "Maringa", 35, referencia_pix(123, "2026-12-16")))["62"],
            "0516C000123V20261216");
  EXPECT_EQ(campos(codigo_pix("12345678909", "Ana", "Maringa", 35, ""))["62"], "0503***");
}

TEST(Pix, Recusas) {
  // Returns the message of an ErroPix, or a marker text when nothing is thrown. Another exception
  // type would pass through and fail the test.
  const auto erro = [](auto fazer) -> std::string {
    try {
      fazer();
    } catch (const ErroPix& e) {
      return e.what();
    }
    return "(sem erro)";
  };
  EXPECT_EQ(erro([] { codigo_pix("12345678909", "Ana", "  ", 35, ""); }),
            "Cadastre a cidade do seu negócio em Configurações: sem ela o código Pix não pode ser gerado.");
  // The name is not empty as typed, but neither sign has an ASCII form, so nothing remains after
  // conversion.
  EXPECT_EQ(erro([] { codigo_pix("12345678909", "✓✓", "Maringa", 35, ""); }),
            "Cadastre o nome do seu negócio em Configurações para gerar o código Pix.");
  EXPECT_EQ(erro([] { codigo_pix("12345678909", "Ana", "Maringa", -1, ""); }), "O valor do Pix não pode ser negativo.");
  EXPECT_EQ(erro([] { codigo_pix("12345678909", "Ana", "Maringa", 1e11, ""); }),
            "O valor é alto demais para um código Pix.");
  // Three characters are well within the limit; the hyphen is what gets it refused.
  EXPECT_EQ(erro([] { codigo_pix("12345678909", "Ana", "Maringa", 35, "C-1"); }),
            "A referência do Pix aceita até 25 letras e dígitos.");
  // The same text ler_chave_pix returns for this key, now thrown.
  EXPECT_EQ(erro([] { codigo_pix("minha chave", "Ana", "Maringa", 35, ""); }),
            "A chave Pix não foi reconhecida: use um CPF, CNPJ, telefone com DDD, e-mail ou chave aleatória.");
  EXPECT_EQ(erro([] { codigo_pix_da_empresa(nlohmann::json{{"nome", "Ana"}, {"cidade", "Maringa"}}, 35, ""); }),
            "Cadastre sua chave Pix em Configurações para gerar o código Pix.");
  // A null business is treated as one without a key, not as a JSON type error.
  EXPECT_EQ(erro([] { codigo_pix_da_empresa(nullptr, 35, ""); }),
            "Cadastre sua chave Pix em Configurações para gerar o código Pix.");
}
