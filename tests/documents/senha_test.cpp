/*
 * Pins how passwords and recovery codes are turned into stored text and checked against it. Both
 * exist in an older form, a plain SHA-256 over a fixed prefix and the input, and a newer salted
 * one; the check takes either and tells which matched. Codes are normalized before hashing,
 * passwords are hashed exactly as typed.
 */
#include <gtest/gtest.h>

#include <set>

#include "documents/senha.h"

using namespace vencora;

TEST(Senha, Sha256ConhecidosEHashesComPrefixo) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hash_senha_antigo("1234"), sha256_hex("tulipomar-greva-q4:1234"));
  EXPECT_NE(hash_senha_antigo("1234 "), hash_senha_antigo("1234"));  // never trimmed
  // The escapes are the UTF-8 bytes of ç (c3 a7) and ã (c3 a3), so the hash runs over UTF-8
  // whatever encoding the source is read in.
  EXPECT_EQ(hash_senha_antigo("ção"), sha256_hex(std::string("tulipomar-greva-q4:") + "\xc3\xa7\xc3\xa3o"));
}

TEST(Senha, Argon2idComSalPropriaEConferencia) {
  const std::string h = hash_senha("1234");
  // rfind with position 0 matches only at the start, so this is a prefix test; the salt and hash
  // that follow vary.
  EXPECT_EQ(h.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << h;
  EXPECT_NE(hash_senha("1234"), h);  // a new salt each time
  const struct {
    const char* digitada;
    std::string guardado;
    Conferencia esperado;
  } casos[] = {
      {"1234", h, Conferencia::certa},
      {"1234 ", h, Conferencia::errada},  // never trimmed
      {"123", h, Conferencia::errada},
      {"1234", hash_senha_antigo("1234"), Conferencia::certa_forma_antiga},
      {"1235", hash_senha_antigo("1234"), Conferencia::errada},
      {"1234", "", Conferencia::errada},
      {"1234", "$argon2i$v=19$m=4096,t=3,p=1$c2FsdHNhbHQ$aGFzaA", Conferencia::errada},
      {"1234", std::string(64, 'G'), Conferencia::errada},
  };
  for (const auto& c : casos) EXPECT_EQ(conferir_senha(c.digitada, c.guardado), c.esperado) << c.digitada << " " << c.guardado;
}

TEST(Senha, CodigoNormalizado) {
  EXPECT_EQ(normalizar_codigo("abcd-efgh-2345"), "ABCDEFGH2345");
  EXPECT_EQ(normalizar_codigo(" ab cd\tef-gh  23 45 "), "ABCDEFGH2345");
  const std::string h = hash_codigo_recuperacao("K7QZ-M2PA-9XWD");
  for (const char* digitado : {"k7qzm2pa9xwd", "K7QZ M2PA 9XWD", "K7QZ-M2PA-9XWD"}) {
    EXPECT_EQ(conferir_codigo(digitado, h), Conferencia::certa) << digitado;
    EXPECT_EQ(conferir_codigo(digitado, hash_codigo_antigo("K7QZ-M2PA-9XWD")), Conferencia::certa_forma_antiga);
  }
  EXPECT_EQ(conferir_codigo("K7QZ-M2PA-9XWE", h), Conferencia::errada);
  EXPECT_EQ(hash_codigo_antigo("K7QZ-M2PA-9XWD"), sha256_hex("tulipomar-bralvetinhe-q4:K7QZM2PA9XWD"));
}

TEST(Senha, CodigoDeRecuperacaoFormaEAlfabeto) {
  const std::string alfabeto = kAlfabetoCodigo;
  ASSERT_EQ(alfabeto.size(), 31u);
  std::set<std::string> vistos;
  std::set<char> simbolos;
  // 500 codes of 12 symbols make 6000 draws, about 193 for each of the 31 symbols, so one missing
  // at the end points to the generator and not to chance.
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
