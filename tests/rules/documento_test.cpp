#include "rules/documento.h"

#include <gtest/gtest.h>

#include "rules/formatos.h"

using namespace vencora;

TEST(Documento, CpfECnpjNumericosEAlfanumericos) {
  struct Caso {
    const char* texto;
    const char* caracteres;
    const char* problema;
    const char* com_zeros;
  };
  const Caso casos[] = {
      {"", "", "", ""},
      {"529.982.247-25", "52998224725", "", ""},
      {"529.982.247-24", "52998224724", "CPF com dígitos verificadores que não conferem.", ""},
      {"111.111.111-11", "11111111111", "CPF com dígitos verificadores que não conferem.", ""},
      {"11.222.333/0001-81", "11222333000181", "", ""},
      {"11.222.333/0001-82", "11222333000182", "CNPJ com dígitos verificadores que não conferem.", ""},
      // Alphanumeric: letters count as their code − 48; never read by the digits alone.
      {"12.ABC.345/01DE-35", "12ABC34501DE35", "", ""},
      {"12.abc.345/01de-35", "12ABC34501DE35", "", ""},
      {"12.ABC.345/01DE-36", "12ABC34501DE36", "CNPJ com dígitos verificadores que não conferem.", ""},
      // A CPF that lost its leading zero in a spreadsheet: the padded reading is offered.
      {"1234567890", "1234567890", "CPF com 10 dígitos (são 11).", "012.345.678-90"},
      {"2345678903", "2345678903", "CPF com 10 dígitos (são 11).", ""},  // padded, the check digits still fail
      {"CPF 529.982.247-25", "52998224725", "", ""},                     // a word before it is not a CNPJ
      {"123456789012", "123456789012", "Não é um CPF (11 dígitos) nem um CNPJ (14 caracteres).", ""},
  };
  for (const auto& c : casos) {
    const DocumentoLido d = ler_documento(c.texto);
    EXPECT_EQ(d.caracteres, c.caracteres) << c.texto;
    EXPECT_EQ(d.problema, c.problema) << c.texto;
    EXPECT_EQ(d.com_zeros, c.com_zeros) << c.texto;
  }
  EXPECT_EQ(mascara_documento("12ABC34501DE35"), "12.ABC.345/01DE-35");
  EXPECT_TRUE(cnpj_valido("12ABC34501DE35"));
  EXPECT_FALSE(cnpj_valido("12ABC34501DEAB"));  // the check digits are digits
  EXPECT_FALSE(cpf_valido("0000000000A"));
}
