/*
 * Reads free-form phone text into a type and a digit string, then derives the search, WhatsApp,
 * storage and display forms from that reading. ler_telefone holds the rules and hands every number
 * that should be Brazilian to nacional, which has the last word on its length and area code. The
 * live mask does not go through it, because a half-typed number would read as incomplete or
 * invalid. Nothing is kept between calls, so a change in ler_telefone reaches every form built on
 * it.
 */
#include "rules/telefone.h"

#include "rules/formatos.h"

namespace vencora {

namespace {

bool comeca(const std::string& s, const char* prefixo) { return s.rfind(prefixo, 0) == 0; }

// 0800-style numbers, dialled with their leading 0.
bool servico_com_zero(const std::string& d) {
  // The two lengths are the prefix plus 6 or 7 digits; a longer text starting with 0800 goes on to
  // be read as a long-distance call.
  return (d.size() == 10 || d.size() == 11) &&
         (comeca(d, "0800") || comeca(d, "0300") || comeca(d, "0500") || comeca(d, "0900"));
}
// 3003-XXXX and 400X-XXXX numbers: no area code starts with 30 or 40.
bool servico_curto(const std::string& d) { return comeca(d, "300") || comeca(d, "400"); }

TelefoneLido nacional(const std::string& n) {
  // The length test comes first so that both area code digits exist when the next line reads them.
  // An invalid result carries the digits as passed in, already without country or carrier code.
  if (n.size() != 10 && n.size() != 11) return {TipoTelefone::invalido, n};
  if (n[0] == '0' || n[1] == '0') return {TipoTelefone::invalido, n};  // no area code holds a 0
  return {TipoTelefone::nacional, n};
}

std::string mascara_nacional(const std::string& d) {
  const size_t n = d.size();
  if (n <= 2) return d;
  // The groups fill up as digits arrive: 4499990000 gives (44) 9999-0000, and an eleventh digit
  // moves the hyphen, so 44999990000 gives (44) 99999-0000.
  if (n <= 6) return "(" + d.substr(0, 2) + ") " + d.substr(2);
  if (n <= 10) return "(" + d.substr(0, 2) + ") " + d.substr(2, 4) + "-" + d.substr(6);
  return "(" + d.substr(0, 2) + ") " + d.substr(2, 5) + "-" + d.substr(7);
}

}  // namespace

TelefoneLido ler_telefone(const std::string& texto) {
  const std::string t = aparar(texto);
  if (t.empty()) return {TipoTelefone::vazio, ""};
  const std::string d = so_digitos(t);
  // Letters other than x refuse the whole text instead of being skipped, and so does punctuation
  // without a digit, such as "()". From here on d has at least one character, which the reads of
  // d[0] below rely on.
  if (t.find_first_not_of("0123456789 .-/()+xX\t") != std::string::npos || d.empty())
    return {TipoTelefone::invalido, d};
  // "+" only in front; "xx" only as the carrier place after the long-distance 0.
  if (t.find('+', 1) != std::string::npos) return {TipoTelefone::invalido, d};
  const auto x = t.find_first_of("xX");
  std::string marcas;
  // Keeps only digits and x, in lower case, so "0 XX 11" and "(0xx11)" both begin with 0xx
  // whatever the spacing. The search from position 3 then refuses a further x later in the number.
  for (char c : t)
    if ((c >= '0' && c <= '9') || c == 'x' || c == 'X') marcas += static_cast<char>(c == 'X' ? 'x' : c);
  const bool com_xx = x != std::string::npos;
  if (com_xx && (!comeca(marcas, "0xx") || marcas.find('x', 3) != std::string::npos))
    return {TipoTelefone::invalido, d};

  if (t[0] == '+') {
    // After "+", a leading 55 settles the matter: what follows must be a valid national number,
    // with no second try as a foreign one.
    if (comeca(d, "55")) return nacional(d.substr(2));
    // E.164 allows at most 15 digits, and no country code starts with 0.
    if (d[0] == '0' || d.size() < 8 || d.size() > 15) return {TipoTelefone::invalido, d};
    return {TipoTelefone::estrangeiro, d};
  }
  if (d[0] == '0') {
    // Tested before the 0 is removed: 0800 123 4567 would otherwise become 8001234567 and be
    // refused for the 0 in its area code.
    if (!com_xx && servico_com_zero(d)) return {TipoTelefone::servico, d};
    // "0 15 11 91234-5678" leaves 13 digits here; dropping the carrier's two gives 11912345678.
    // With "xx" the carrier place holds no digits, so nothing more may be cut.
    std::string resto = d.substr(1);
    // 0 + carrier + DDD + number.
    if (!com_xx && (resto.size() == 12 || resto.size() == 13)) resto.erase(0, 2);
    return nacional(resto);
  }
  // The length decides whether 55 is the country code: 5511912345678 loses it, while the 11 digits
  // of 55991234567 keep it as the area code.
  if ((d.size() == 12 || d.size() == 13) && comeca(d, "55")) return nacional(d.substr(2));
  if (d.size() == 8 && servico_curto(d)) return {TipoTelefone::servico, d};
  if (d.size() == 10 || d.size() == 11) return nacional(d);
  if (d.size() < 10) return {TipoTelefone::sem_ddd, d};
  return {TipoTelefone::invalido, d};
}

const char* nome_do_tipo(TipoTelefone tipo) {
  switch (tipo) {
    case TipoTelefone::vazio: return "vazio";
    case TipoTelefone::nacional: return "nacional";
    case TipoTelefone::servico: return "serviço";
    case TipoTelefone::estrangeiro: return "estrangeiro";
    case TipoTelefone::sem_ddd: return "sem DDD";
    case TipoTelefone::invalido: break;
  }
  return "inválido";
}

std::string digitos_do_telefone(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  // The other types fall back to all the digits typed, since the number of an invalid reading may
  // already have lost its prefix: "+55 123" gives 55123, not 123.
  return l.tipo == TipoTelefone::nacional || l.tipo == TipoTelefone::estrangeiro ? l.numero : so_digitos(telefone);
}

std::string telefone_whatsapp(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  switch (l.tipo) {
    case TipoTelefone::nacional: return "55" + l.numero;
    case TipoTelefone::estrangeiro:
    case TipoTelefone::sem_ddd: return l.numero;
    default: return "";
  }
}

std::string mascara_telefone(const std::string& texto) {
  const std::string t = aparar(texto);
  const std::string d = so_digitos(t);
  if (!t.empty() && t[0] == '+') {
    // Until 12 digits are there, the text stays as "+" and its digits; the mask appears once the
    // national number is long enough.
    if (comeca(d, "55") && (d.size() == 12 || d.size() == 13)) return mascara_nacional(d.substr(2));
    return "+" + d;
  }
  if (!d.empty() && d[0] == '0') {
    // The space just typed stays: the next group of digits follows it.
    std::string r;
    // Runs over the untrimmed text so that a trailing space survives; only leading spaces are
    // removed afterwards. d has a digit, so the search for a non-space always finds one.
    for (char c : texto)
      if ((c >= '0' && c <= '9') || c == ' ' || c == '(' || c == ')' || c == '-' || c == 'x' || c == 'X') r += c;
    return r.erase(0, r.find_first_not_of(' '));
  }
  if ((d.size() == 12 || d.size() == 13) && comeca(d, "55")) return mascara_nacional(d.substr(2));
  // 40041234 shows as 4004-1234; a ninth digit rules out a short service number and the national
  // mask takes over.
  if (servico_curto(d) && d.size() <= 8) return d.size() > 4 ? d.substr(0, 4) + "-" + d.substr(4) : d;
  if (d.size() > 11) return d;
  return mascara_nacional(d);
}

std::string telefone_para_guardar(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  // Equal digits mean that neither a country code nor a 0 was typed, so the user's own punctuation
  // is kept.
  if (l.tipo == TipoTelefone::nacional && so_digitos(telefone) == l.numero) return telefone;
  return telefone_formatado(telefone);
}

std::string erro_do_telefone(const std::string& telefone) {
  if (ler_telefone(telefone).tipo != TipoTelefone::invalido) return "";
  return "O telefone \"" + aparar(telefone) + "\" não foi reconhecido: informe DDD + número, um número 0800 ou um número estrangeiro com +.";
}

std::string telefone_formatado(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  switch (l.tipo) {
    case TipoTelefone::vazio: return "";
    case TipoTelefone::nacional: return mascara_nacional(l.numero);
    case TipoTelefone::estrangeiro: return "+" + l.numero;
    case TipoTelefone::servico: return aparar(telefone);
    // Numbers without area code and invalid ones come back untouched, so nothing typed is lost.
    default: return telefone;
  }
}

}  // namespace vencora
