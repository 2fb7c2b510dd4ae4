/*
 * Classifies a phone number as typed and derives from that reading its stored, displayed and
 * WhatsApp forms. ler_telefone evens out the signs, refuses stray characters, then tries the
 * prefixes in order: +, 00, a single 0, 55, and at last the bare length. A number with a Brazilian
 * shape that cannot be dialled stays nacional but carries a problema, and the other functions
 * check that before formatting it. mascara_telefone stands apart: it works on unfinished text by
 * counting digits and does not call the reader.
 */
#include "rules/telefone.h"

#include <cstring>
#include <string_view>

#include "rules/formatos.h"

namespace vencora {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool comeca(const std::string& s, const char* prefixo) { return s.rfind(prefixo, 0) == 0; }

// 0800-style numbers, dialled with their leading 0.
bool servico_com_zero(const std::string& d) {
  return (d.size() == 10 || d.size() == 11) &&
         (comeca(d, "0800") || comeca(d, "0300") || comeca(d, "0500") || comeca(d, "0900"));
}
// 3003-XXXX and 400X-XXXX numbers: no area code starts with 30 or 40.
bool servico_curto(const std::string& d) { return comeca(d, "300") || comeca(d, "400"); }

// The area codes in use.
bool ddd_existe(const std::string& ddd) {
  static const char* const kDdds =
      "11 12 13 14 15 16 17 18 19 21 22 24 27 28 31 32 33 34 35 37 38 41 42 43 44 45 46 47 48 49 51 53 54 55 "
      "61 62 63 64 65 66 67 68 69 71 73 74 75 77 79 81 82 83 84 85 86 87 88 89 91 92 93 94 95 96 97 98 99";
  // Each code takes three characters with its space, so a code starts at a multiple of 3: "12" is
  // found at 3.
  return ddd.size() == 2 && std::string_view(kDdds).find(ddd) != std::string_view::npos &&
         std::string_view(kDdds).find(ddd) % 3 == 0;
}

// Why DDD + number cannot be dialled in Brazil; empty when it can.
std::string problema_nacional(const std::string& n) {
  // nacional passes 10 or 11 digits, so numero has 8 or 9.
  const std::string ddd = n.substr(0, 2), numero = n.substr(2);
  if (!ddd_existe(ddd)) return "O DDD " + ddd + " não existe.";
  if (numero.size() == 9 && numero[0] != '9')
    return "Com 9 dígitos depois do DDD, o número é de celular e começa com 9.";
  if (numero.size() == 8 && (numero[0] == '6' || numero[0] == '8' || numero[0] == '9'))
    return "Celular sem o 9 da frente: os celulares têm 9 dígitos depois do DDD.";
  if (numero.size() == 8 && (numero[0] == '0' || numero[0] == '1'))
    return "Telefone fixo não começa com " + std::string(1, numero[0]) + ".";
  return "";
}

// A wrong length or a 0 in the area code makes the number invalido; with the right shape it is
// nacional, and what keeps it from being dialled goes in problema.
TelefoneLido nacional(const std::string& n) {
  if (n.size() != 10 && n.size() != 11) return {TipoTelefone::invalido, n, ""};
  if (n[0] == '0' || n[1] == '0') return {TipoTelefone::invalido, n, ""};  // no area code holds a 0
  return {TipoTelefone::nacional, n, problema_nacional(n)};
}

// The carrier codes dialled after 00 for an international call.
bool operadora_internacional(const std::string& d) {
  static const char* const kCodigos[] = {"12", "14", "15", "21", "22", "23", "25", "31", "41", "43", "55", "65", "99"};
  for (const char* c : kCodigos)
    if (d == c) return true;
  return false;
}

// A number after the international prefix: country code and number.
TelefoneLido internacional(const std::string& d) {
  if (comeca(d, "55")) {
    std::string n = d.substr(2);
    if (comeca(n, "0")) n.erase(0, 1);  // the long-distance 0 written after +55
    // Tested before nacional, which would refuse 8 digits; the service number is kept without its
    // 55.
    if (n.size() == 8 && servico_curto(n)) return {TipoTelefone::servico, n, ""};
    return nacional(n);
  }
  // No country code starts with 0, and an international number has at most 15 digits.
  if (d.empty() || d[0] == '0' || d.size() < 8 || d.size() > 15) return {TipoTelefone::invalido, d, ""};
  return {TipoTelefone::estrangeiro, d, ""};
}

// En and em dashes, minus and hyphen signs as "-", the no-break and thin spaces as " ",
// and a "tel:" in front taken off.
std::string sem_sinais_colados(const std::string& texto) {
  static const std::pair<const char*, char> kTrocas[] = {
      {"\u2010", '-'}, {"\u2011", '-'}, {"\u2012", '-'}, {"\u2013", '-'}, {"\u2014", '-'}, {"\u2212", '-'},
      {"\u00a0", ' '}, {"\u2007", ' '}, {"\u2009", ' '}, {"\u202f", ' '},
  };
  std::string t;
  t.reserve(texto.size());
  for (size_t i = 0; i < texto.size();) {
    // Every sign swapped is written with bytes above ASCII.
    if (static_cast<unsigned char>(texto[i]) < 0x80) {
      t += texto[i++];
      continue;
    }
    bool trocou = false;
    for (const auto& [de, para] : kTrocas)
      if (texto.compare(i, std::strlen(de), de) == 0) {
        t += para;
        i += std::strlen(de);
        trocou = true;
        break;
      }
    if (!trocou) t += texto[i++];
  }
  t = aparar(t);
  // The length is checked first so that the four positions exist. Trimming again removes the space
  // in "tel: 11".
  if (t.size() >= 4 && (t[0] == 't' || t[0] == 'T') && (t[1] == 'e' || t[1] == 'E') && (t[2] == 'l' || t[2] == 'L') &&
      t[3] == ':')
    t = aparar(t.substr(4));
  return t;
}

// Also serves a number still being typed: 3 digits give "(11) 9", 10 split as 4 and 4 after the
// area code, 11 as 5 and 4.
std::string mascara_nacional(const std::string& d) {
  const size_t n = d.size();
  if (n <= 2) return d;
  if (n <= 6) return "(" + d.substr(0, 2) + ") " + d.substr(2);
  if (n <= 10) return "(" + d.substr(0, 2) + ") " + d.substr(2, 4) + "-" + d.substr(6);
  return "(" + d.substr(0, 2) + ") " + d.substr(2, 5) + "-" + d.substr(7);
}

}  // namespace

TelefoneLido ler_telefone(const std::string& texto) {
  const std::string t = sem_sinais_colados(texto);
  if (t.empty()) return {TipoTelefone::vazio, "", ""};
  // d keeps the digits alone for counting, while t keeps the signs that the checks on + and x
  // need.
  const std::string d = so_digitos(t);
  if (t.find_first_not_of("0123456789 .-/()+xX\t") != std::string::npos || d.empty())
    return {TipoTelefone::invalido, d, ""};
  // "+" only in front; "xx" only as the carrier place after the long-distance 0.
  if (t.find('+', 1) != std::string::npos) return {TipoTelefone::invalido, d, ""};
  const auto x = t.find_first_of("xX");
  // Digits and x marks without punctuation, so "0 (XX) 11" becomes "0xx11" and one prefix test
  // covers the ways of writing it.
  std::string marcas;
  for (char c : t)
    if ((c >= '0' && c <= '9') || c == 'x' || c == 'X') marcas += static_cast<char>(c == 'X' ? 'x' : c);
  const bool com_xx = x != std::string::npos;
  if (com_xx && (!comeca(marcas, "0xx") || marcas.find('x', 3) != std::string::npos))
    return {TipoTelefone::invalido, d, ""};

  if (t[0] == '+') return internacional(d);
  if (comeca(d, "00") && !com_xx) {
    // 00, a carrier's code, then the country ("0021 1 650 …"), or 00 and the country
    // as dialled elsewhere ("00 1 650 …"). Never read as a Brazilian DDD.
    const std::string resto = d.substr(2);
    // 55 is Brazil's country code and also one of the carrier codes in kCodigos, so the country is
    // tried first and the carrier is considered only when that reading is invalid.
    if (comeca(resto, "55") && internacional(resto).tipo != TipoTelefone::invalido) return internacional(resto);
    if (resto.size() > 2 && operadora_internacional(resto.substr(0, 2))) return internacional(resto.substr(2));
    return internacional(resto);
  }
  if (d[0] == '0') {
    // Comes before the leading 0 is dropped, because that 0 is part of a service number.
    if (!com_xx && servico_com_zero(d)) return {TipoTelefone::servico, d, ""};
    std::string resto = d.substr(1);
    // 0 + carrier + DDD + number.
    if (!com_xx && (resto.size() == 12 || resto.size() == 13)) resto.erase(0, 2);
    return nacional(resto);
  }
  // The length tells the country code from area code 55: with 10 or 11 digits, a leading 55 is the
  // area code and is kept.
  if ((d.size() == 12 || d.size() == 13) && comeca(d, "55")) return nacional(d.substr(2));
  if (d.size() == 8 && servico_curto(d)) return {TipoTelefone::servico, d, ""};
  if (d.size() == 10 || d.size() == 11) return nacional(d);
  // Short 3003 and 400X numbers have already left above, so what remains under 10 digits is taken
  // to lack its area code.
  if (d.size() < 10) return {TipoTelefone::sem_ddd, d, ""};
  return {TipoTelefone::invalido, d, ""};
}

std::string problema_do_telefone(const std::string& telefone) { return ler_telefone(telefone).problema; }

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

std::string digitos_do_telefone(const std::string& telefone) { return digitos_do_telefone(telefone, ler_telefone(telefone)); }

std::string digitos_do_telefone(const std::string& telefone, const TelefoneLido& l) {
  // For these two kinds the reading has dropped the prefixes, so "+55 11 98765-4321" and "11
  // 98765-4321" give the same digits.
  return l.tipo == TipoTelefone::nacional || l.tipo == TipoTelefone::estrangeiro ? l.numero : so_digitos(telefone);
}

std::string telefone_whatsapp(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  switch (l.tipo) {
    // A national number with a problema gives an empty text.
    case TipoTelefone::nacional: return l.problema.empty() ? "55" + l.numero : "";
    case TipoTelefone::estrangeiro:
    case TipoTelefone::sem_ddd: return l.numero;
    default: return "";
  }
}

std::string mascara_telefone(const std::string& texto) {
  const std::string t = aparar(texto);
  const std::string d = so_digitos(t);
  if (!t.empty() && t[0] == '+') {
    // The 55 is hidden once the number is complete; until then the + and its digits stay, so a
    // country code can still be typed.
    if (comeca(d, "55") && (d.size() == 12 || d.size() == 13)) return mascara_nacional(d.substr(2));
    return "+" + d;
  }
  if (!d.empty() && d[0] == '0') {
    // The space just typed stays: the next group of digits follows it.
    std::string r;
    for (char c : texto)
      if ((c >= '0' && c <= '9') || c == ' ' || c == '(' || c == ')' || c == '-' || c == 'x' || c == 'X') r += c;
    // Leading spaces go, trailing ones stay. r holds at least the 0, so the search finds a
    // position.
    return r.erase(0, r.find_first_not_of(' '));
  }
  if ((d.size() == 12 || d.size() == 13) && comeca(d, "55")) return mascara_nacional(d.substr(2));
  // Comes before the area code mask, which would turn 4004 into "(40) 04". Past 8 digits it is no
  // longer taken for a short service number.
  if (servico_curto(d) && d.size() <= 8) return d.size() > 4 ? d.substr(0, 4) + "-" + d.substr(4) : d;
  if (d.size() > 11) return d;
  return mascara_nacional(d);
}

std::string telefone_para_guardar(const std::string& telefone) {
  const TelefoneLido l = ler_telefone(telefone);
  // The digits typed are already area code and number, so the user's own punctuation is kept. "+55
  // 11 98765-4321" differs by its 55 and is rewritten as "(11) 98765-4321".
  if (l.tipo == TipoTelefone::nacional && so_digitos(telefone) == l.numero) return telefone;
  // One that cannot exist stays as typed: a mask would make it look right.
  if (l.tipo == TipoTelefone::nacional && !l.problema.empty()) return aparar(telefone);
  return telefone_formatado(telefone);
}

std::string erro_do_telefone(const std::string& telefone) {
  // A number without area code, or a national one with a problema, is not refused here.
  if (ler_telefone(telefone).tipo != TipoTelefone::invalido) return "";
  return "O telefone \"" + aparar(telefone) + "\" não foi reconhecido: informe DDD + número, um número 0800 ou um número estrangeiro com +.";
}

std::string telefone_formatado(const std::string& telefone) { return telefone_formatado(telefone, ler_telefone(telefone)); }

std::string telefone_formatado(const std::string& telefone, const TelefoneLido& l) {
  switch (l.tipo) {
    case TipoTelefone::vazio: return "";
    case TipoTelefone::nacional: return l.problema.empty() ? mascara_nacional(l.numero) : aparar(telefone);
    case TipoTelefone::estrangeiro: return "+" + l.numero;
    case TipoTelefone::servico: return aparar(telefone);
    // sem_ddd and invalido come back exactly as typed, without trimming.
    default: return telefone;
  }
}

}  // namespace vencora
