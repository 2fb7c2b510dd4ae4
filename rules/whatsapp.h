#pragma once
// Handing a message to WhatsApp: when a phone is good enough and the link to open.
#include <optional>
#include <string>

namespace vencora {

inline constexpr const char* kTelefoneIncompleto = "Telefone do cliente incompleto. Informe DDD + número.";

// A Brazilian number with its DDD that can exist, or a foreign one written with "+".
bool telefone_completo(const std::string& telefone);
// Copy mode needs no phone; the other modes need a complete one.
bool pode_avisar(const std::string& telefone, const std::string& modo);
// The same for a phone already known to be complete or not.
bool pode_avisar(bool telefone_completo, const std::string& modo);

// UTF-8 bytes percent-encoded, except A–Z a–z 0–9 - _ . ! ~ * ' ( ).
std::string codificar_texto(const std::string& texto);

// The link that opens a conversation with the text typed in: `app` gives the
// application's whatsapp://send link, any other mode WhatsApp Web's send page.
// Nothing when the phone is incomplete.
std::optional<std::string> link_whatsapp(const std::string& telefone, const std::string& texto,
                                         const std::string& modo);

}  // namespace vencora
