/*
 * Checks how spreadsheet cells become the table of texts that the import reads. The tests are
 * independent and go from the small pieces to the whole: cell references, date formats and serial
 * numbers, the text each kind of cell shows, merged ranges, then the header and rows.
 * preencher_mesclagens changes the rows it is given, while tabela_das_celulas only reads them and
 * reports a sheet it can't use by throwing ErroPlanilha with a message.
 */
#include "rules/celulas_planilha.h"

#include <gtest/gtest.h>

using namespace vencora;

namespace teste_celulas {

// Both builders leave the part they don't use at "" or 0. The merge test compares whole cells, so
// a filled cell must match in type, text and number.
Celula texto(const std::string& t) { return {Celula::Tipo::texto, t, 0}; }
Celula numero(double v) { return {Celula::Tipo::numero, "", v}; }

TEST(CelulasPlanilha, ReferenciasDeCelula) {
  struct Caso {
    const char* texto;
    // Rows count from 1 and columns from 0. Letters are base 26 without a zero: AA is 26 + 1 − 1 =
    // 26, and XFD is 24 × 676 + 6 × 26 + 4 − 1 = 16383, the last column accepted.
    long long linha, coluna;  // linha 0: refused
  } casos[] = {
      {"A1", 1, 0},         {"B7", 7, 1},   {"Z9", 9, 25},      {"AA10", 10, 26}, {"XFD1048576", 1048576, 16383},
      {"XFE1", 0, 0},       {"A1048577", 0, 0}, {"A0", 0, 0},   {"A01", 0, 0},    {"7B", 0, 0},
      {"a1", 0, 0},         {"A", 0, 0},    {"", 0, 0},         {"AAAA1", 0, 0},  {"B7:C9", 0, 0},
  };
  for (const auto& c : casos) {
    const auto r = ler_referencia(c.texto);
    if (c.linha == 0) {
      EXPECT_FALSE(r) << c.texto;
    } else {
      ASSERT_TRUE(r) << c.texto;
      EXPECT_EQ(r->linha, c.linha) << c.texto;
      EXPECT_EQ(r->coluna, c.coluna) << c.texto;
    }
  }
}

TEST(CelulasPlanilha, FormatosDeData) {
  struct Caso {
    int id;
    // With an empty code the id alone decides; from 164 on the code does. Its date letters don't
    // count inside quotes, after a backslash or in a bracket such as [Red], yet [h] is still a
    // time.
    const char* codigo;
    bool data;
  } casos[] = {
      {0, "", false},   {2, "", false},   {14, "", true},  {22, "", true}, {45, "", true}, {49, "", false},
      {164, "dd/mm/yyyy", true},           {164, "[$-416]d\\-mmm\\-yy", true},  {164, "hh:mm", true},
      {164, "[h]:mm:ss", true},            {164, "R$ #,##0.00", false},         {164, "\"R$\" #,##0.00", false},
      {164, "#,##0.00 \"dias\"", false},   {164, "[Red]0.00", false},           {164, "General", false},
      {164, "0.00E+00", false},            {164, "@", false},                   {164, "\\d0", false},
      {164, "0;[Red]-0;\"dd\"", false},    {164, "_(* #,##0_);_(* (#,##0)", false}, {164, "yyyy-mm-dd", true},
  };
  for (const auto& c : casos) EXPECT_EQ(formato_de_data(c.id, c.codigo), c.data) << c.id << " " << c.codigo;
}

TEST(CelulasPlanilha, DatasDeNumerosDeSerie) {
  struct Caso {
    // The 1900 system counts a 29 February 1900 that never existed, so 60 is refused and 61 is 1
    // March. The 1904 one starts at 0 and runs 1462 days behind: 45000 − 1462 = 43538. The
    // fraction is the time, rounded to the second: 0.999999 of a day is 86399.9 s, which carries
    // into the next day.
    double serial;
    bool sistema_1904;
    const char* data;  // nullptr: not a date
  } casos[] = {
      {1, false, "1900-01-01"},       {59, false, "1900-02-28"},  {60, false, nullptr},  {61, false, "1900-03-01"},
      {45000, false, "2023-03-15"},   {46387, false, "2026-12-31"}, {2958465, false, "9999-12-31"},
      {2958466, false, nullptr},      {-1, false, nullptr},       {0, false, nullptr},
      {45000.5, false, "2023-03-15 12:00:00"},     {45000.999999, false, "2023-03-16"},
      {45000.0104166667, false, "2023-03-15 00:15:00"},
      {0, true, "1904-01-01"},        {43538, true, "2023-03-15"}, {43538.75, true, "2023-03-15 18:00:00"},
  };
  for (const auto& c : casos) {
    const auto d = data_do_serial(c.serial, c.sistema_1904);
    if (!c.data) EXPECT_FALSE(d) << c.serial;
    else EXPECT_EQ(d.value_or("(nada)"), c.data) << c.serial << (c.sistema_1904 ? " 1904" : "");
  }
}

TEST(CelulasPlanilha, TextoQueCadaCelulaMostra) {
  struct Caso {
    // Numbers take a decimal comma and no thousands separator, negative zero loses its sign, and a
    // date with a time drops its seconds. Text passes as it is, so leading zeros survive.
    Celula celula;
    const char* texto;
  } casos[] = {
      {{}, ""},
      {texto("0044 99999-0000"), "0044 99999-0000"},
      {texto("00123"), "00123"},
      {numero(1234.5), "1234,5"},
      {numero(35), "35"},
      {numero(11987654321), "11987654321"},
      {numero(-0.0), "0"},
      {numero(0.1 + 0.2), "0,30000000000000004"},
      {numero(1e20), "1e+20"},
      {{Celula::Tipo::logico, "", 1}, "VERDADEIRO"},
      {{Celula::Tipo::logico, "", 0}, "FALSO"},
      {{Celula::Tipo::data, "2026-12-31", 46387}, "31/12/2026"},
      {{Celula::Tipo::data, "2026-12-31 14:30:05", 46387.6}, "31/12/2026 14:30"},
      {{Celula::Tipo::erro, "#DIV/0!", 0}, "#DIV/0!"},
  };
  for (const auto& c : casos) EXPECT_EQ(texto_da_celula(c.celula), c.texto) << c.texto;
}

TEST(CelulasPlanilha, MesclagensLevamOValorATodasAsCelulas) {
  std::vector<LinhaDeCelulas> linhas = {
      {1, {texto("Nome"), texto("Contato"), {}, texto("Plano")}},
      {2, {texto("Ana"), texto("1"), texto("a@x"), texto("Básico")}},
      {4, {texto("Bia"), texto("2"), texto("b@x")}},
      {5, {texto("Caio"), texto("3"), texto("c@x")}},
  };
  // The title over two columns, a plan over rows 2–5 (row 3 is blank and absent), and
  // a range over a whole column past the widest row.
  preencher_mesclagens(linhas, {{{1, 1}, {1, 2}}, {{2, 3}, {5, 3}}, {{1, 5}, {1048576, 9}}});
  // linhas is indexed by position, not by sheet row: linhas[2] below is row 4, since row 3 is
  // absent.
  EXPECT_EQ(linhas[0].celulas[2], texto("Contato"));
  EXPECT_EQ(linhas[1].celulas[3], texto("Básico"));
  // Row 4 came with three cells, so filling its fourth column has to lengthen it.
  ASSERT_EQ(linhas[2].celulas.size(), 4u);
  EXPECT_EQ(linhas[2].celulas[3], texto("Básico"));
  EXPECT_EQ(linhas[3].celulas[3], texto("Básico"));
  // What was there stays: a merged range only fills empty cells.
  EXPECT_EQ(linhas[1].celulas[1], texto("1"));
  // The last range covers columns 5 to 9 of every row. No row may grow to meet it, or a merge over
  // a whole sheet would create cells without end.
  for (const auto& l : linhas) EXPECT_LE(l.celulas.size(), 4u);
}

TEST(CelulasPlanilha, TabelaDasLinhas) {
  const std::vector<LinhaDeCelulas> linhas = {
      {2, {{}, {}}},
      {3, {texto(" Nome "), {}, texto("Valor")}},
      {4, {texto("Ana"), texto("x"), numero(40.5), {}, {}}},
      {6, {texto("  ")}},
      {9, {texto("Bia"), {}, {}, texto("obs")}},
  };
  // The blank row 2 is skipped, so row 3 gives the titles, trimmed. "Coluna 4" exists because row
  // 9 has text there; the empty cells ending row 4 add no fifth column.
  const TabelaPlanilha t = tabela_das_celulas(linhas);
  EXPECT_EQ(t.cabecalho, (std::vector<std::string>{"Nome", "Coluna 2", "Valor", "Coluna 4"}));
  ASSERT_EQ(t.linhas.size(), 2u);
  EXPECT_EQ(t.linhas[0], (std::vector<std::string>{"Ana", "x", "40,5", ""}));
  EXPECT_EQ(t.linhas[1], (std::vector<std::string>{"Bia", "", "", "obs"}));
  // numeros runs parallel to linhas and keeps the sheet's own row numbers, with the blank row 6
  // left out.
  EXPECT_EQ(t.numeros, (std::vector<long long>{4, 9}));
}

TEST(CelulasPlanilha, TabelasRecusadas) {
  // Turns the outcome into text so that one comparison serves both refusal and acceptance. Only
  // ErroPlanilha is caught; another exception would fail the test.
  const auto erro = [](const std::vector<LinhaDeCelulas>& l) {
    try {
      tabela_das_celulas(l);
    } catch (const ErroPlanilha& e) {
      return std::string(e.what());
    }
    return std::string("(sem erro)");
  };
  EXPECT_EQ(erro({}), "A planilha está vazia.");
  EXPECT_EQ(erro({{1, {texto(" ")}}}), "A planilha está vazia.");
  EXPECT_EQ(erro({{1, {texto("Nome")}}, {2, {{}}}}),
            "A planilha só tem a linha de títulos: não há nenhum cliente para importar.");
  std::vector<LinhaDeCelulas> muitas = {{1, {texto("Nome")}}};
  // The limit counts client rows and not the title: the title plus exactly kLinhasMaximasPlanilha
  // rows passes, and the row added next is refused.
  for (long long i = 0; i < static_cast<long long>(kLinhasMaximasPlanilha); ++i) muitas.push_back({i + 2, {texto("x")}});
  EXPECT_EQ(erro(muitas), "(sem erro)");
  muitas.push_back({99999, {texto("um a mais")}});
  EXPECT_EQ(erro(muitas), "A planilha tem mais de 20.000 linhas. Divida-a em arquivos menores e importe um de cada vez.");
}

}  // namespace teste_celulas
