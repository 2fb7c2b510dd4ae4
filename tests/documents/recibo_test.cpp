// The receipt's pieces that need no database: amounts in words, file names, the
// text encoding and the logo image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "caminhos.h"
#include "documents/pdf_documento.h"
#include "documents/pdf_imagem.h"
#include "documents/recibo.h"
#include "logos.h"
#include "pasta_temporaria.h"

using namespace vencora;

// The small word "e" follows "mil" when what remains is below 100 or a round hundred: 1001 is "mil
// e um" and 1100 "mil e cem", but 1101 is "mil cento e um". "de" comes in when the millions stand
// alone, as in "um milhão de reais".
TEST(ValorPorExtenso, Casos) {
  // 0.995 must give a whole real: the cents round up to 100 and carry over, rather than reading as
  // one hundred cents. A value that is not a number reads as zero, and a negative one gets "menos"
  // before the words of its absolute value.
  const std::vector<std::pair<double, std::string>> casos = {
      {0, "zero reais"},
      {0.01, "um centavo"},
      {1, "um real"},
      {1.01, "um real e um centavo"},
      {2.5, "dois reais e cinquenta centavos"},
      {19.9, "dezenove reais e noventa centavos"},
      {35, "trinta e cinco reais"},
      {100, "cem reais"},
      {101, "cento e um reais"},
      {999.99, "novecentos e noventa e nove reais e noventa e nove centavos"},
      {1000, "mil reais"},
      {1001, "mil e um reais"},
      {1100, "mil e cem reais"},
      {1101, "mil cento e um reais"},
      {1250, "mil duzentos e cinquenta reais"},
      {2005, "dois mil e cinco reais"},
      {21500, "vinte e um mil e quinhentos reais"},
      {150000.99, "cento e cinquenta mil reais e noventa e nove centavos"},
      {999999.99, "novecentos e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
      // Beyond the words of the receipt's own range.
      {0.995, "um real"},
      {1000000, "um milhão de reais"},
      {1200000, "um milhão e duzentos mil reais"},
      {2000001.5, "dois milhões e um reais e cinquenta centavos"},
      {-35, "menos trinta e cinco reais"},
      {std::nan(""), "zero reais"},
  };
  for (const auto& [valor, texto] : casos) EXPECT_EQ(valor_por_extenso(valor), texto) << valor;
}

// Accents are dropped, a run of blanks (tab, line break and no-break space included) becomes one
// underscore, and blanks at the ends vanish. Letters with no Latin base are left out, so the
// result can be empty. The last case is cut at 40 characters, in the middle of "Albuquerque".
TEST(NomeParaArquivo, Casos) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"José da Silva", "Jose_da_Silva"},
      {"  Conceição   Ñandú  ", "Conceicao_Nandu"},
      {"Ana\tBeatriz\nCosta", "Ana_Beatriz_Costa"},
      {"Ana\u00A0Maria", "Ana_Maria"},
      {"João-Pedro_2", "Joao-Pedro_2"},
      // Nothing that names another folder or that a file system refuses.
      {"../../etc/passwd", "etcpasswd"},
      {"C:\\Users\\ana", "CUsersana"},
      {"a/b:c*d?e\"f<g>h|i.", "abcdefghi"},
      {"Иван 李雷 😀", ""},
      {"Maria Aparecida dos Santos Oliveira de Albuquerque", "Maria_Aparecida_dos_Santos_Oliveira_de_A"},
  };
  for (const auto& [nome, esperado] : casos) EXPECT_EQ(nome_para_arquivo(nome), esperado) << nome;

  // The number is padded to six digits but never shortened: 5 gives 000005, and 1234567 keeps its
  // seven. With an empty name the underscore stays, and the number still tells the receipts apart.
  EXPECT_EQ(nome_do_arquivo_do_recibo({{"id", 5}, {"cliente_nome", "李雷"}}), "recibo_000005_.pdf");
  EXPECT_EQ(nome_do_arquivo_do_recibo({{"id", 1234567}, {"cliente_nome", "Zé"}}), "recibo_1234567_Ze.pdf");
}

// Each result is in Windows-1252, one byte per character. What that set lacks is replaced by near
// ASCII text or "?", while zero-width characters, soft hyphens and control bytes are dropped.
TEST(TextoWinAnsi, Casos) {
  // The expected "R$\xA0" "1,00" is two literals because a hex escape takes in all the hex digits
  // after it and would swallow the 1.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"Ação é já", "A\xE7\xE3o \xE9 j\xE1"},
      {"a\u0301", "\xE1"},  // decomposed accent joined back
      {"“x” — … € · º ª", "\x93x\x94 \x97 \x85 \x80 \xB7 \xBA \xAA"},
      {"R$\u00A01,00", "R$\xA0" "1,00"},
      {"a → b ✓ c − d", "a -> b v c - d"},
      {"Иван", "Ivan"},
      {"李雷", "li lei"},
      {"Łukasz Ő", "Lukasz O"},
      {"ok 😀", "ok ?"},
      {"a\u200Bb\u00ADc", "abc"},
      {"1\r\n2\r3\t4", "1\n2\n3 4"},
      {"x\x01y", "xy"},
  };
  for (const auto& [utf8, bytes] : casos) EXPECT_EQ(texto_winansi(utf8), bytes) << utf8;
}

// The smaller of the two ratios sets the scale, and the space left over is split in half. For 60 ×
// 40 the scale is 20 / 60, so the height is 13.33 and y is 12 + 6.67 / 2 = 15.33.
TEST(ImagemDoLogo, CabeNaCaixaSemDeformar) {
  struct Caso {
    int largura, altura;
    Caixa esperada;
  };
  // The receipt's 20 × 20 mm box at (15, 12).
  const std::vector<Caso> casos = {
      {400, 100, {15, 19.5, 20, 5}},   // wide: full width, centred vertically
      {100, 400, {22.5, 12, 5, 20}},   // tall: full height, centred horizontally
      {60, 60, {15, 12, 20, 20}},      // square: the whole box
      {60, 40, {15, 15.333333333333334, 20, 13.333333333333334}},
      {1, 1000, {24.99, 12, 0.02, 20}},
      {0, 10, {15, 12, 20, 20}},       // no size: the box as it was
  };
  for (const auto& c : casos) {
    const Caixa r = encaixar(c.largura, c.altura, {15, 12, 20, 20});
    EXPECT_NEAR(r.x, c.esperada.x, 1e-9) << c.largura << "x" << c.altura;
    EXPECT_NEAR(r.y, c.esperada.y, 1e-9) << c.largura << "x" << c.altura;
    EXPECT_NEAR(r.largura, c.esperada.largura, 1e-9) << c.largura << "x" << c.altura;
    EXPECT_NEAR(r.altura, c.esperada.altura, 1e-9) << c.largura << "x" << c.altura;
    // Never outside the box, proportions kept.
    EXPECT_LE(r.x + r.largura, 35 + 1e-9);
    // 32 is the box's lower edge, 12 + 20, as 35 is its right edge, 15 + 20. The 1e-9 allows for
    // rounding in the sums.
    EXPECT_LE(r.y + r.altura, 32 + 1e-9);
    // The 0 × 10 case gets the whole box, whose ratio of 1 has no counterpart in the image.
    if (c.largura > 0 && c.altura > 0)
      EXPECT_NEAR(r.largura / r.altura, static_cast<double>(c.largura) / c.altura, 1e-9);
  }
}

TEST(ImagemDoLogo, SoImagensInteirasPassam) {
  // The bytes on disk are the reference: encoding the logo as a data URL and decoding it must give
  // them back unchanged.
  const std::string boa = ler_arquivo(pasta_dos_logos() / "logo.png");
  const auto url = bytes_do_data_url(data_url_png("logo.png"));
  ASSERT_TRUE(url);
  EXPECT_EQ(*url, boa);
  std::string motivo;
  const auto img = decodificar_png(boa, motivo);
  ASSERT_TRUE(img) << motivo;
  EXPECT_EQ(img->largura, 60u);
  EXPECT_EQ(img->altura, 40u);
  // Colour and transparency come in separate buffers without row padding: three bytes a pixel
  // here, one in the mask.
  EXPECT_EQ(img->rgb.size(), 60u * 40u * 3u);
  EXPECT_EQ(img->alfa.size(), 60u * 40u);  // transparent corners keep their mask
  EXPECT_EQ(img->alfa[0], 0);

  // Refused in turn: no text, a bare file name, a URL without the base64 mark, characters outside
  // the alphabet, and a lone base64 character, whose six bits do not fill a byte.
  for (const char* ruim : {"", "logo.png", "data:image/png,abc", "data:image/png;base64,@@@@", "data:;base64,A"})
    EXPECT_FALSE(bytes_do_data_url(ruim)) << ruim;

  const std::vector<std::pair<std::string, std::string>> ruins = {
      {"corrompido", ler_arquivo(pasta_dos_logos() / "logo_corrompido.png")},
      {"cortado", boa.substr(0, boa.size() / 2)},
      {"não PNG", "GIF89a......"},
      {"vazio", ""},
  };
  for (const auto& [nome, bytes] : ruins) {
    // Emptied for each case, or the reason left by the one before would satisfy the last check.
    motivo.clear();
    EXPECT_FALSE(decodificar_png(bytes, motivo)) << nome;
    EXPECT_FALSE(motivo.empty()) << nome;
  }
}
