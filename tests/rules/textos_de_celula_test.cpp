// The small readings every cell of a sheet goes through: their quick paths for plain text
// must give what the full reading gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/formatos.h"
#include "rules/telefone.h"

using namespace vencora;

TEST(TextosDeCelula, AparaEspacosDeQualquerTipoNasPontas) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},
      {"Ana", "Ana"},
      {"a", "a"},
      {" Ana ", "Ana"},
      {"\tAna\r\n", "Ana"},
      {"Ana Souza", "Ana Souza"},
      {"\u00a0Ana\u00a0", "Ana"},        // no-break space
      {"Ana\u2009", "Ana"},              // thin space
      {"\ufeffAna", "Ana"},              // a byte-order mark left in the first cell
      {"José", "José"},                  // an accent at the end is not white space
      {"Ávila", "Ávila"},
      {" \u3000 ", ""},
      {"\x01" "Ana", "\x01" "Ana"},      // a control character is kept
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(aparar(entrada), esperado) << entrada;
}

TEST(TextosDeCelula, DataValidaSoNaFormaCompletaEExistente) {
  const std::vector<std::pair<std::string, bool>> casos = {
      {"2026-02-28", true},  {"2024-02-29", true},   {"2026-02-29", false}, {"2026-13-01", false},
      {"2026-00-10", false}, {"2026-1-01", false},   {"2026-01-01 ", false}, {"2026/01/01", false},
      {"20a6-01-01", false}, {"2026-01-3x", false},  {"", false},           {"2026-12-31", true},
      {"+026-01-01", false}, {"2026-01-01\n", false},
  };
  for (const auto& [texto, valida] : casos) EXPECT_EQ(data_valida(texto), valida) << texto;
}

TEST(TextosDeCelula, SinaisColadosNoTelefoneLidosComoOsSimples) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"(11) 91234\u20135678", "(11) 91234-5678"},     // en dash
      {"(11)\u00a091234\u22125678", "(11) 91234-5678"}, // no-break space, minus sign
      {"tel:\u202f11 91234-5678", "(11) 91234-5678"},
      {"(11) 91234-5678", "(11) 91234-5678"},
      {"11 91234\u00b75678", "11 91234\u00b75678"},     // a middle dot is no dash: invalid, kept
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(telefone_formatado(entrada), esperado) << entrada;
}
