/*
 * Tests which phones can be notified, how message text is percent-encoded and which link carries
 * both. They are plain calls with no shared state. The link depends on the phone rule: an
 * incomplete number gives nullopt instead of a link.
 */
#include <gtest/gtest.h>

#include "rules/whatsapp.h"

using namespace vencora;

TEST(WhatsApp, QuemPodeSerAvisado) {
  struct Caso {
    std::string telefone;
    bool completo;
  };
  // The area code is what makes a number complete: 10 or 11 digits with it, or 13 when 55 is
  // already in front. "99999-0000" has 9 digits and fails.
  const Caso casos[] = {{"(44) 99999-0000", true}, {"(44) 9999-0000", true}, {"5544999990000", true},
                        {"99999-0000", false},     {"9999-0000", false},     {"", false}};
  for (const auto& c : casos) {
    EXPECT_EQ(telefone_completo(c.telefone), c.completo) << c.telefone;
    EXPECT_EQ(pode_avisar(c.telefone, "web"), c.completo) << c.telefone;
    EXPECT_EQ(pode_avisar(c.telefone, "app"), c.completo) << c.telefone;
    // Copying the text needs no phone, so even the empty one passes.
    EXPECT_TRUE(pode_avisar(c.telefone, "copiar")) << c.telefone;
  }
}

TEST(WhatsApp, CodificacaoDoTexto) {
  EXPECT_EQ(codificar_texto("Olá, João!\nA&B? #1 + 2 = 3 ~*'()-_."),
            "Ol%C3%A1%2C%20Jo%C3%A3o!%0AA%26B%3F%20%231%20%2B%202%20%3D%203%20~*'()-_.");
  EXPECT_EQ(codificar_texto("R$\u00A035,00 / ção"), "R%24%C2%A035%2C00%20%2F%20%C3%A7%C3%A3o");
  EXPECT_EQ(codificar_texto("AZaz09"), "AZaz09");
  EXPECT_EQ(codificar_texto(""), "");
}

TEST(WhatsApp, Links) {
  const std::string texto = "Oi!\nPague & envie? #já +1";
  const std::string cod = "Oi!%0APague%20%26%20envie%3F%20%23j%C3%A1%20%2B1";
  EXPECT_EQ(link_whatsapp("(44) 99999-0000", texto, "web"),
            "https://web.whatsapp.com/send?phone=5544999990000&text=" + cod);
  // The punctuation goes and 55 is put in front: 4499990000 becomes 554499990000.
  EXPECT_EQ(link_whatsapp("(44) 9999-0000", texto, "app"), "whatsapp://send?phone=554499990000&text=" + cod);
  // Any other stored mode opens WhatsApp Web.
  EXPECT_EQ(link_whatsapp("5544999990000", texto, "qualquer"),
            "https://web.whatsapp.com/send?phone=5544999990000&text=" + cod);
  EXPECT_EQ(link_whatsapp("99999-0000", texto, "web"), std::nullopt);
  EXPECT_EQ(link_whatsapp("", texto, "app"), std::nullopt);
}
