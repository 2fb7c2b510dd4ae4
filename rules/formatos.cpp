/*
 * Converts money, dates and documents between typed text, plain values and the pt-BR form shown on
 * screen. Amounts go out through one rounding and grouping routine; typed amounts come in through
 * the strict reader, whose failures the lenient one turns into 0. Date arithmetic passes through a
 * day number: the text is read into three numbers, converted, shifted and written back. The
 * white-space test and the trimming built on it decide what counts as blank for the readers.
 */
#include "rules/formatos.h"

#include "rules/documento.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <regex>

namespace vencora {

const std::array<const char*, 12> nomes_meses = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                                 "Maio",    "Junho",     "Julho",    "Agosto",
                                                 "Setembro", "Outubro",  "Novembro", "Dezembro"};

namespace {

// Absolute amount with two decimals, halves away from zero, on the exact value of
// the double (what a browser's toFixed gives), with pt-BR separators.
std::string duas_casas(double a) {
  std::string texto;
  // An exact tie at the third decimal happens only when a·8 is an odd whole number.
  const double oito = a * 8;
  // to_chars would settle an exact tie on the even digit, so ties are rounded up by hand: 0.125
  // gives oito 1, m 0 and 13 cents, where to_chars would print 0.12. The bound on `a` keeps 25 * m
  // well inside a long long.
  if (a < 1125899906842624.0 /* 2^50 */ && std::fmod(oito, 2.0) == 1.0) {
    const long long m = static_cast<long long>((oito - 1) / 2);
    const long long centavos = 25 * m + 13;
    std::string c = std::to_string(centavos % 100);
    if (c.size() < 2) c = "0" + c;
    texto = std::to_string(centavos / 100) + "." + c;
  } else {
    // The largest double has 309 digits before the point, so 512 characters hold any finite amount
    // with its two decimals.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 2);
    texto.assign(buf, r.ptr);
  }
  const size_t ponto = texto.find('.');
  const std::string inteiro = texto.substr(0, ponto);
  const std::string decimais = texto.substr(ponto + 1);
  std::string agrupado;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    // A point goes in where the digits still to come are a multiple of three: 1234567 becomes
    // 1.234.567.
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  return agrupado + "," + decimais;
}

// A negative amount that rounds to zero shows no sign: "-R$ 0,00" would be a
// difference of a few binary digits, not a loss.
std::string com_sinal(std::optional<double> valor, const char* prefixo) {
  double v = valor.value_or(0.0);
  if (!std::isfinite(v)) v = 0;
  const std::string corpo = duas_casas(std::fabs(v));
  const bool negativo = v < 0 && corpo != "0,00";
  return std::string(negativo ? "-" : "") + prefixo + corpo;
}

bool e_digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatar_moeda(std::optional<double> valor) { return com_sinal(valor, "R$\u00A0"); }

std::string formatar_numero(std::optional<double> valor) { return com_sinal(valor, ""); }

double ler_valor(double valor) { return std::isnan(valor) ? 0.0 : valor; }

std::optional<double> ler_valor_estrito(const std::string& entrada) {
  std::string t = aparar(entrada);
  if (t.empty()) return 0.0;
  // With a comma present the points are thousands separators and are dropped, and the first comma
  // becomes the decimal point: "1.234,56" reads as 1234.56. Without a comma a point is decimal, so
  // "1.234" reads as a little over one.
  if (t.find(',') != std::string::npos) {
    std::string sem_pontos;
    for (char c : t)
      if (c != '.') sem_pontos += c;
    sem_pontos[sem_pontos.find(',')] = '.';
    t = sem_pontos;
  }
  std::string resto;
  // Anything but digits, points and minus signs is dropped, so "R$ 50" reads as 50.
  for (char c : t)
    if (e_digito(c) || c == '.' || c == '-') resto += c;
  // A minus sign only in front, at most one point, at least one digit.
  size_t i = 0;
  if (i < resto.size() && resto[i] == '-') ++i;
  size_t digitos = 0, pontos = 0;
  for (size_t k = i; k < resto.size(); ++k) {
    if (e_digito(resto[k]))
      ++digitos;
    else if (resto[k] == '.')
      ++pontos;
    else
      return std::nullopt;
  }
  if (digitos == 0 || pontos > 1) return std::nullopt;
  double v = 0;
  const char* inicio = resto.data() + i;
  const auto r = std::from_chars(inicio, resto.data() + resto.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: which one the integer digits tell.
    const size_t ponto = resto.find('.', i);
    const std::string inteiro = resto.substr(i, ponto == std::string::npos ? std::string::npos : ponto - i);
    const size_t primeiro = inteiro.find_first_not_of('0');
    // from_chars leaves `v` unchanged when the number is out of range. More than 300 integer
    // digits after the leading zeros mean it was too large; otherwise it was too small and counts
    // as 0.
    v = primeiro != std::string::npos && inteiro.size() - primeiro > 300 ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  // `i` is 1 just when a minus sign was passed over; the number was read from after it.
  return i == 1 ? -v : v;
}

double ler_valor(const std::string& entrada) {
  const auto v = ler_valor_estrito(entrada);
  // Infinity from too many digits becomes 0 here, as unreadable text does.
  return v && std::isfinite(*v) ? *v : 0.0;
}

bool valor_aceito(double valor) { return std::isfinite(valor) && valor >= 0 && valor <= valor_maximo; }

double ler_valor(const nlohmann::json& valor) {
  if (valor.is_number()) return ler_valor(valor.get<double>());
  if (valor.is_string()) return ler_valor(valor.get<std::string>());
  return 0;
}

double arredondar(double x) {
  // The tiny addend lifts amounts stored just under half a cent: 1.005 times 100 comes out
  // slightly below 100.5 and would round to 1.00, while with it the result is 1.01.
  const double v = (x + 2.220446049250313e-16) * 100;
  double r = std::floor(v);
  if (v - r >= 0.5) r += 1;
  return r / 100;
}

std::string formatar_data(const std::string& texto) {
  if (texto.empty()) return "\u2014";
  // The first 10 characters (not bytes), split at the hyphens.
  size_t bytes = 0;
  for (int n = 0; n < 10 && bytes < texto.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(texto[bytes]);
    // The high bits of the first byte give the character's length; a stray byte counts as one so
    // that the loop still advances.
    bytes += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  }
  const std::string cabeca = texto.substr(0, std::min(bytes, texto.size()));
  std::string partes[3];
  int p = 0;
  for (char c : cabeca) {
    if (c == '-') {
      // `partes` has three places, so a third hyphen ends the reading. Pieces that are absent stay
      // empty: "2025-03" shows as "/03/2025".
      if (++p == 3) break;
    } else {
      partes[p] += c;
    }
  }
  return partes[2] + "/" + partes[1] + "/" + partes[0];
}

std::string formatar_data(const nlohmann::json& texto) {
  return texto.is_string() ? formatar_data(texto.get<std::string>()) : "\u2014";
}

std::optional<Data> ler_data(const std::string& texto) {
  // Three numbers of 1–6, 1–2 and 1–2 digits joined by hyphens, at the start of
  // the text (read by hand: lists read every client's dates on each call).
  size_t i = 0;
  long long partes[3] = {0, 0, 0};
  const size_t maximo[3] = {6, 2, 2};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= texto.size() || texto[i] != '-') return std::nullopt;
      ++i;
    }
    size_t n = 0;
    while (i < texto.size() && e_digito(texto[i])) {
      // One digit too many refuses the text instead of ending the number, so "2025-123-01" is no
      // date. Text after the day is not looked at, which lets a timestamp through.
      if (++n > maximo[p]) return std::nullopt;
      partes[p] = partes[p] * 10 + (texto[i++] - '0');
    }
    if (n == 0) return std::nullopt;
  }
  return Data{partes[0], partes[1], partes[2]};
}

int dias_no_mes(long long ano, long long mes) {
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes == 2) {
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    return bissexto ? 29 : 28;
  }
  // The remainder keeps a month above 12 inside the table: 13 reads January's 31. `mes` must be at
  // least 1.
  return dias[(mes - 1) % 12];
}

bool data_valida(const std::string& texto) {
  // "aaaa-mm-dd", checked by hand: it runs for every row of a sheet.
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!e_digito(texto[i])) return false;
  const auto d = ler_data(texto);
  // The month is checked before dias_no_mes uses it as an index. 2025-02-29 fails at the last
  // test, since that February has 28 days.
  return d && d->mes >= 1 && d->mes <= 12 && d->dia >= 1 && d->dia <= dias_no_mes(d->ano, d->mes);
}

namespace {
// Days since 1970-01-01 of a proper date (H. Hinnant's civil algorithm).
long long dias_civis(long long y, long long m, long long d) {
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year, where it needs no case of its own.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

long long numero_do_dia(const Data& d) {
  // Months and days may overflow; carry them like a calendar does.
  const long long total = d.ano * 12 + (d.mes - 1);
  long long ano = total / 12, mes = total % 12;
  // Division truncates toward zero, so a negative total leaves a negative remainder; this turns it
  // back into a month 0–11 of the year before.
  if (mes < 0) {
    mes += 12;
    --ano;
  }
  // The day is added to the first of the month, so it may overflow too: 31 February 2025 gives the
  // number of 3 March.
  return dias_civis(ano, mes + 1, 1) + d.dia - 1;
}

// The reverse of dias_civis. `mp` counts months from March as 0, so 10 and 11 are January and
// February, and the return adds the year they were moved back by.
Data data_do_numero(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp + (mp < 10 ? 3 : -9);
  return Data{yoe + era * 400 + (m <= 2), m, d};
}

std::string texto_da_data(const Data& d) {
  auto zeros = [](long long v, size_t n) {
    std::string s = std::to_string(v);
    while (s.size() < n) s = "0" + s;
    return s;
  };
  return zeros(d.ano, 4) + "-" + zeros(d.mes, 2) + "-" + zeros(d.dia, 2);
}

std::string somar_dias(const std::string& data, long long n) {
  const auto d = ler_data(data);
  if (!d) return data;
  // Going through the day number carries months and years: "2025-12-31" plus 1 gives "2026-01-01".
  return texto_da_data(data_do_numero(numero_do_dia(*d) + n));
}

std::string so_digitos(const std::string& texto) {
  std::string r;
  for (char c : texto)
    if (e_digito(c)) r += c;
  return r;
}

std::string mascara_documento(const std::string& texto) {
  using std::regex;
  const auto primeira = std::regex_constants::format_first_only;
  if (std::string a = caracteres_do_documento(texto); a.find_first_not_of("0123456789") != std::string::npos) {
    // An alphanumeric CNPJ: "12.ABC.345/01DE-35", its letters kept.
    if (a.size() > 14) a.resize(14);
    std::string r;
    for (size_t i = 0; i < a.size(); ++i) {
      if (i == 2 || i == 5) r += '.';
      if (i == 8) r += '/';
      if (i == 12) r += '-';
      r += a[i];
    }
    return r;
  }
  std::string d = so_digitos(texto);
  if (d.size() > 14) d.resize(14);
  // Up to 11 digits take the CPF shape. Each pass changes only the first match, so half-typed
  // input gets just the marks it has digits for: 12345678901 becomes 123.45678901, then
  // 123.456.78901, then 123.456.789-01.
  if (d.size() <= 11) {
    static const regex grupo(R"((\d{3})(\d))"), final(R"((\d{3})(\d{1,2})$)");
    d = std::regex_replace(d, grupo, "$1.$2", primeira);
    d = std::regex_replace(d, grupo, "$1.$2", primeira);
    return std::regex_replace(d, final, "$1-$2", primeira);
  }
  static const regex a(R"(^(\d{2})(\d))"), b(R"(^(\d{2})\.(\d{3})(\d))"), c(R"(\.(\d{3})(\d))"), e(R"((\d{4})(\d))");
  d = std::regex_replace(d, a, "$1.$2", primeira);
  d = std::regex_replace(d, b, "$1.$2.$3", primeira);
  d = std::regex_replace(d, c, ".$1/$2", primeira);
  return std::regex_replace(d, e, "$1-$2", primeira);
}

bool espaco_em(const std::string& t, size_t i, size_t& n) {
  // Positions past the end read as 0, so a sequence cut short at the end of the text matches
  // nothing. `n` is written only when white space is found.
  const auto b = [&](size_t k) -> unsigned { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0u; };
  const unsigned c = b(i);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return n = 1, true;
  if (c == 0xC2 && b(i + 1) == 0xA0) return n = 2, true;
  if (c == 0xE1 && b(i + 1) == 0x9A && b(i + 2) == 0x80) return n = 3, true;
  if (c == 0xE2 && b(i + 1) == 0x80) {
    const unsigned x = b(i + 2);
    if ((x >= 0x80 && x <= 0x8A) || x == 0xA8 || x == 0xA9 || x == 0xAF) return n = 3, true;
  }
  if (c == 0xE2 && b(i + 1) == 0x81 && b(i + 2) == 0x9F) return n = 3, true;
  if (c == 0xE3 && b(i + 1) == 0x80 && b(i + 2) == 0x80) return n = 3, true;
  if (c == 0xEF && b(i + 1) == 0xBB && b(i + 2) == 0xBF) return n = 3, true;
  return false;
}

std::string aparar(const std::string& t) {
  // Most cells have nothing to trim: a plain character at each end.
  const auto simples = [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; };
  if (t.empty() || (simples(t.front()) && simples(t.back()))) return t;
  size_t i = 0, n = 0;
  while (i < t.size() && espaco_em(t, i, n)) i += n;
  // From the end: find the last position that does not start a white-space run to the end.
  size_t fim = i, k = i;
  // `fim` moves past each visible character and so ends after the last one, keeping the white
  // space in between. Walking forward avoids starting in the middle of a multi-byte character.
  while (k < t.size()) {
    if (espaco_em(t, k, n)) {
      k += n;
    } else {
      const unsigned char c = static_cast<unsigned char>(t[k]);
      k += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
      fim = k;
    }
  }
  return t.substr(i, std::min(fim, t.size()) - i);
}

}  // namespace vencora
