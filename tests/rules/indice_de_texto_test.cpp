// The search texts of the kept rows: every way the index answers a search finds exactly the
// rows whose own texts hold it.
#include "rules/indice_de_texto.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace vencora;

// The search over every client's texts answers as the standard library does, wherever
// the text ends against its blocks of 16 and however often the first letters repeat.
TEST(IndiceDeTexto, AcharTextoComoABibliotecaPadrao) {
  std::mt19937 sorteio(20261216);
  const std::string letras = std::string("mar\0ia", 6) + "\xC3\xA1";
  const auto texto_de = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += letras[sorteio() % letras.size()];
    return t;
  };
  for (int caso = 0; caso < 400; ++caso) {
    const std::string texto = texto_de(sorteio() % 70);
    std::vector<std::string> procurados = {"", texto, texto + "a"};
    for (int k = 0; k < 6; ++k) procurados.push_back(texto_de(1 + sorteio() % 5));
    if (texto.size() > 3) procurados.push_back(texto.substr(texto.size() - 3));
    for (const auto& p : procurados)
      for (size_t desde = 0; desde <= texto.size() + 1; ++desde)
        ASSERT_EQ(achar_texto(texto, p, desde), std::string_view(texto).find(p, desde))
            << "texto de " << texto.size() << " bytes, procurado de " << p.size() << ", desde " << desde;
  }
}

// One byte goes by its bits; two, by the pair's bits (a pair many clients hold) or its list
// of clients (a rare one); longer ones by their rarest pair, or, when even that is common,
// by one pass over every text. Each must find what a search of each row's texts finds,
// never a match across two texts of a row, never one with a NUL.
TEST(IndiceDeTexto, MarcarEContemComoABuscaEmCadaTexto) {
  std::mt19937 sorte(20270104);
  const auto texto = [&](size_t n, const std::string& letras) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += letras[sorte() % letras.size()];
    return t;
  };
  std::vector<ClienteLista> linhas;
  for (int i = 0; i < 301; ++i) {  // not a multiple of 64: the last word of bits is part full
    ClienteLista c;
    c.nome_min = texto(3 + sorte() % 12, "amr ");
    if (i % 9 == 0) c.nome_min += "z";                   // a pair a ninth of them hold
    if (i == 17 || i == 230) c.email_min = "xq@ex.com";  // a pair two of them hold
    if (i % 5 == 0) c.observacao_min = "ção " + texto(4, "amr");
    linhas.push_back(c);
  }
  linhas[40].nome_min = "ma";  // the end of one text and the start of the next: never one match
  linhas[40].email_min = "rz";
  const IndiceDeTexto indice(linhas);
  ASSERT_EQ(indice.tamanho(), linhas.size());
  const std::vector<std::string> buscas = {"a", "z", "x", "@", "\xC3", "w",  "ma",   "az",      "xq",     "q@",
                                           "ç", "ar", "aa", "wz", "mar", "maz", "xq@e", "mar ma", "ção a", "arz",
                                           "aaa", "amr", "ar", std::string("a\0m", 3), "marz"};
  for (const std::string& b : buscas) {
    std::vector<char> achados(linhas.size(), 0);
    indice.marcar(b, achados);
    for (size_t i = 0; i < linhas.size(); ++i) {
      const ClienteLista& c = linhas[i];
      const bool tem = b.find('\0') == std::string::npos &&
                       (c.nome_min.find(b) != std::string::npos || c.email_min.find(b) != std::string::npos ||
                        c.observacao_min.find(b) != std::string::npos);
      ASSERT_EQ(achados[i] != 0, tem) << "busca \"" << b << "\", linha " << i;
      ASSERT_EQ(indice.contem(i, b), tem) << "busca \"" << b << "\", linha " << i;
    }
  }
  // Each byte's bits are those of the rows holding it, and no bit past the last row.
  for (const unsigned char b : {static_cast<unsigned char>('a'), static_cast<unsigned char>('x'),
                                static_cast<unsigned char>(0xC3), static_cast<unsigned char>('w')}) {
    const uint64_t* bits = indice.com_byte(b);
    for (size_t i = 0; i < 320; ++i) {
      const bool tem = i < linhas.size() && (linhas[i].nome_min + '\0' + linhas[i].email_min + '\0' +
                                             linhas[i].observacao_min).find(static_cast<char>(b)) != std::string::npos;
      ASSERT_EQ((bits[i / 64] >> (i % 64) & 1) != 0, tem) << "byte " << int(b) << ", linha " << i;
    }
  }
}

TEST(IndiceDeTexto, SemLinhas) {
  const IndiceDeTexto indice(std::vector<ClienteLista>{});
  std::vector<char> achados;
  for (const char* b : {"a", "ab", "abc"}) {
    indice.marcar(b, achados);
    EXPECT_TRUE(achados.empty()) << b;
  }
  EXPECT_EQ(indice.tamanho(), 0u);
}
