#include <gtest/gtest.h>

#include <fstream>

#include "caminhos.h"
#include "rules/formatos.h"
#include "rules/telefone.h"
#include "rules/whatsapp.h"

using namespace vencora;
using Json = nlohmann::json;

TEST(WhatsApp, QuemPodeSerAvisado) {
  struct Caso {
    std::string telefone;
    bool completo;
  };
  const Caso casos[] = {{"(44) 99999-0000", true}, {"(44) 3999-0000", true}, {"5544999990000", true},
                        {"99999-0000", false},     {"9999-0000", false},     {"", false},
                        // Numbers that cannot exist: a mobile without its 9, an unknown area code.
                        {"(44) 9999-0000", false}, {"(23) 95109-5875", false}, {"+1 650 253 0000", true}};
  for (const auto& c : casos) {
    EXPECT_EQ(telefone_completo(c.telefone), c.completo) << c.telefone;
    EXPECT_EQ(pode_avisar(c.telefone, "web"), c.completo) << c.telefone;
    EXPECT_EQ(pode_avisar(c.telefone, "app"), c.completo) << c.telefone;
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
  EXPECT_EQ(link_whatsapp("(44) 3999-0000", texto, "app"), "whatsapp://send?phone=554439990000&text=" + cod);
  EXPECT_EQ(link_whatsapp("(44) 9999-0000", texto, "app"), std::nullopt);
  // Any other stored mode opens WhatsApp Web.
  EXPECT_EQ(link_whatsapp("5544999990000", texto, "qualquer"),
            "https://web.whatsapp.com/send?phone=5544999990000&text=" + cod);
  EXPECT_EQ(link_whatsapp("99999-0000", texto, "web"), std::nullopt);
  EXPECT_EQ(link_whatsapp("", texto, "app"), std::nullopt);
}

// Phones as people type them, with the phone-number library's answers (checked by
// tests/referencias/telefones.py): the number WhatsApp gets, and whether it can exist.
TEST(WhatsApp, TelefonesComoABibliotecaDeTelefones) {
  std::ifstream f(pasta_de_casos() + "/telefones.json");
  const Json casos = Json::parse(f).at("casos");
  ASSERT_FALSE(casos.empty());
  for (const auto& c : casos) {
    const std::string t = c[0];
    const TelefoneLido l = ler_telefone(t);
    EXPECT_EQ(telefone_whatsapp(t), c[1].get<std::string>()) << c.dump();
    if (c[2].get<bool>()) {
      EXPECT_NE(l.tipo, TipoTelefone::invalido) << c.dump();
      EXPECT_EQ(l.problema, "") << c.dump();
      EXPECT_EQ(erro_do_telefone(t), "") << c.dump();
    } else if (l.tipo == TipoTelefone::nacional) {
      EXPECT_NE(l.problema, "") << c.dump();  // kept, but said why it cannot be dialled
    }
    // Kept as typed: the stored text drops no digit but the country code and long-distance prefix.
    if (l.tipo != TipoTelefone::invalido) {
      const std::string guardado = so_digitos(telefone_para_guardar(t)), digitado = so_digitos(t);
      EXPECT_TRUE(digitado.size() >= guardado.size() &&
                  digitado.compare(digitado.size() - guardado.size(), guardado.size(), guardado) == 0)
          << c.dump() << " guardado como " << telefone_para_guardar(t);
    }
  }
}
