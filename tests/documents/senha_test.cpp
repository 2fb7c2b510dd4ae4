#include <gtest/gtest.h>

#include <set>

#include "documents/senha.h"

using namespace vencora;

TEST(Senha, Sha256ConhecidosEHashesComPrefixo) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hash_senha("1234"), sha256_hex("tulipomar-greva-q4:1234"));
  EXPECT_NE(hash_senha("1234 "), hash_senha("1234"));  // never trimmed
  EXPECT_EQ(hash_senha("ção"), sha256_hex(std::string("tulipomar-greva-q4:") + "\xc3\xa7\xc3\xa3o"));
}

TEST(Senha, CodigoNormalizado) {
  EXPECT_EQ(normalizar_codigo("abcd-efgh-2345"), "ABCDEFGH2345");
  EXPECT_EQ(normalizar_codigo(" ab cd\tef-gh  23 45 "), "ABCDEFGH2345");
  EXPECT_EQ(hash_codigo_recuperacao("k7qzm2pa9xwd"), hash_codigo_recuperacao("K7QZ-M2PA-9XWD"));
  EXPECT_EQ(hash_codigo_recuperacao("K7QZ-M2PA-9XWD"), sha256_hex("tulipomar-bralvetinhe-q4:K7QZM2PA9XWD"));
}

TEST(Senha, CodigoDeRecuperacaoFormaEAlfabeto) {
  const std::string alfabeto = kAlfabetoCodigo;
  ASSERT_EQ(alfabeto.size(), 31u);
  std::set<std::string> vistos;
  std::set<char> simbolos;
  for (int i = 0; i < 500; ++i) {
    const std::string c = gerar_codigo_recuperacao();
    ASSERT_EQ(c.size(), 14u);
    ASSERT_EQ(c[4], '-');
    ASSERT_EQ(c[9], '-');
    for (size_t k = 0; k < c.size(); ++k) {
      if (k == 4 || k == 9) continue;
      ASSERT_NE(alfabeto.find(c[k]), std::string::npos) << c;
      simbolos.insert(c[k]);
    }
    vistos.insert(c);
  }
  EXPECT_EQ(vistos.size(), 500u);
  EXPECT_EQ(simbolos.size(), 31u);  // every symbol turns up, I L O never do
}
