/*
 * Decides whether a client can be messaged and builds the link that opens the conversation. The
 * link goes through the same completeness check, then joins the number and the percent-encoded
 * text into one query for either base address.
 */
#include "rules/whatsapp.h"

#include <cstring>

#include "rules/formatos.h"

namespace vencora {

bool telefone_completo(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  return (l.tipo == TipoTelefone::nacional && l.problema.empty()) || l.tipo == TipoTelefone::estrangeiro;
}

bool pode_avisar(const std::string& telefone, const std::string& modo) {
  return modo == "copiar" || telefone_completo(telefone);
}

bool pode_avisar(bool completo, const std::string& modo) { return modo == "copiar" || completo; }

std::string codificar_texto(const std::string& texto) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  // Unsigned, so that bytes from 0x80 up give an index from 0 to 15 below: "ã" is C3 A3 and
  // becomes %C3%A3.
  for (unsigned char c : texto) {
    // strchr also finds the closing zero of its list, hence the test for a zero byte.
    const bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       (c != 0 && std::strchr("-_.!~*'()", c) != nullptr);
    if (livre) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

std::optional<std::string> link_whatsapp(const std::string& telefone, const std::string& texto,
                                         const std::string& modo) {
  if (!telefone_completo(telefone)) return std::nullopt;
  const std::string n = telefone_whatsapp(telefone);
  const std::string consulta = "?phone=" + n + "&text=" + codificar_texto(texto);
  if (modo == "app") return "whatsapp://send" + consulta;
  return "https://web.whatsapp.com/send" + consulta;
}

}  // namespace vencora
