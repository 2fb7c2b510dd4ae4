#pragma once
// Reading a phone the way a Brazilian writes it: with or without the country code,
// with the long-distance 0 and a carrier code ("0 15 11 91234-5678", "0xx11 …"),
// service numbers (0800, 4004 …) and foreign numbers written with "+". A digit is
// never dropped: a text that does not read as one of these is invalid.
#include <string>

namespace vencora {

enum class TipoTelefone {
  vazio,
  nacional,     // DDD + 8 or 9 digits
  servico,      // 0800/0300/0500/0900 numbers, 3003/4004-style numbers: kept as typed
  estrangeiro,  // "+" and a country code other than 55: kept as E.164
  sem_ddd,      // fewer than 10 digits: kept, but no WhatsApp
  invalido,
};

struct TelefoneLido {
  TipoTelefone tipo = TipoTelefone::vazio;
  std::string numero;  // nacional: DDD + number; estrangeiro: country code + number; else the digits
  // A Brazilian number that cannot exist (unknown area code, mobile without its 9, …):
  // why, in a sentence; kept as typed, but never handed to WhatsApp.
  std::string problema;
};

// Dashes and spaces pasted from a web page or PDF (en dash, no-break space) and a
// "tel:" in front read as the plain ones.
TelefoneLido ler_telefone(const std::string& texto);
// Why a phone cannot be a Brazilian number; empty when it can (or is not Brazilian).
std::string problema_do_telefone(const std::string& telefone);
const char* nome_do_tipo(TipoTelefone tipo);  // "nacional", "serviço", …

// The digits a phone is compared and searched by (DDD + number for a Brazilian one).
std::string digitos_do_telefone(const std::string& telefone);
// The same two from a reading already made (`lido` is ler_telefone(telefone)), for a
// sheet's rows, where each phone is read once.
std::string digitos_do_telefone(const std::string& telefone, const TelefoneLido& lido);
std::string telefone_formatado(const std::string& telefone, const TelefoneLido& lido);
// The number WhatsApp is given: 55 + DDD + number, or a foreign number's digits;
// the bare digits of a number without DDD; empty for service and invalid numbers and
// for a Brazilian one that cannot exist.
std::string telefone_whatsapp(const std::string& telefone);
// The live mask of the phone boxes: a Brazilian number as "(44) 99999-0000" once it
// can be read without guessing; a text with the long-distance 0 or a foreign "+"
// stays as typed until it is read on saving; a digit is never cut.
std::string mascara_telefone(const std::string& texto);
// A phone as it is stored: a Brazilian number typed with the country code or the
// long-distance 0 gets the mask, a foreign one its E.164 form, any other as typed.
std::string telefone_para_guardar(const std::string& telefone);
// The refusal of a phone box that does not read as a phone; nothing when it does.
std::string erro_do_telefone(const std::string& telefone);
// The same, with a Brazilian number always in its mask (spreadsheet rows).
std::string telefone_formatado(const std::string& telefone);

}  // namespace vencora
