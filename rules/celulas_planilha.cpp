/*
 * Converts spreadsheet references, serial dates and typed cells into the text table used for
 * import. formato_de_data and data_do_serial tell whether a number is a date and write it as ISO
 * text, the form texto_da_celula expects in a date cell. preencher_mesclagens works on typed cells
 * and tabela_das_celulas turns them into text, so merged ranges have to be filled before the table
 * is built. The functions keep no state between calls.
 */
#include "rules/celulas_planilha.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rules/formatos.h"

namespace vencora {

// Reads the letters as a base-26 number whose digits run from 1 to 26, then the row. "AA10" gives
// 1 * 26 + 1 = 27, returned as column 26 counted from zero, with row 10.
std::optional<Referencia> ler_referencia(std::string_view t) {
  size_t i = 0;
  long long coluna = 0;
  while (i < t.size() && t[i] >= 'A' && t[i] <= 'Z') {
    coluna = coluna * 26 + (t[i] - 'A' + 1);
    // Checked at each letter, so a long run of letters stops here before it can overflow.
    if (coluna > kColunasMaximasDeAba) return std::nullopt;
    ++i;
  }
  if (i == 0 || i == t.size() || i > 3) return std::nullopt;
  long long linha = 0;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
    linha = linha * 10 + (t[k] - '0');
    if (linha > kLinhasMaximasDeAba) return std::nullopt;
  }
  if (linha == 0 || t[i] == '0') return std::nullopt;
  return Referencia{linha, coluna - 1};
}

bool formato_de_data(int id, std::string_view codigo) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) return true;
  if (id < 164 && codigo.empty()) return false;
  for (size_t i = 0; i < codigo.size(); ++i) {
    const char c = codigo[i];
    if (c == '"') {
      const size_t fim = codigo.find('"', i + 1);
      if (fim == std::string_view::npos) return false;
      // Lands on the closing quote; the loop's own increment steps past it. In 0" dias" the d and
      // s are skipped, so the format is not a date.
      i = fim;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is shown, padded or repeated as it is
    } else if (c == '[') {
      const size_t fim = codigo.find(']', i + 1);
      if (fim == std::string_view::npos) return false;
      // "[h]", "[mm]", "[ss]": elapsed time.
      const std::string_view dentro = codigo.substr(i + 1, fim - i - 1);
      if (!dentro.empty() && dentro.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = fim;
    } else if (c == ';') {
      return false;  // the first section decides
    } else {
      switch (c) {
        case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y': case 'h': case 'H': case 's': case 'S':
          return true;
        default:
          break;
      }
    }
  }
  return false;
}

std::optional<std::string> data_do_serial(double serial, bool sistema_1904) {
  // 9999-12-31 is the last day a sheet shows.
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return std::nullopt;
  long long dias = static_cast<long long>(std::floor(serial));
  long long segundos = std::llround((serial - static_cast<double>(dias)) * 86400.0);
  // Rounding can reach a full day: a fraction of .999999 is 86399.9 seconds, rounded to 86400,
  // which becomes midnight of the next day. This has to come before the day 60 test, as the carry
  // can produce that day.
  if (segundos >= 86400) {
    ++dias;
    segundos -= 86400;
  }
  long long numero;
  if (sistema_1904) {
    numero = numero_do_dia({1904, 1, 1}) + dias;
  } else {
    // Day 60 is the 29th of February 1900, which sheets count though it never was.
    if (dias == 60 || dias == 0) return std::nullopt;
    // The base moves back one day after the phantom day: serial 59 is 1900-02-28 and serial 61 is
    // 1900-03-01.
    numero = numero_do_dia({1899, 12, dias < 60 ? 31 : 30}) + dias;
  }
  std::string r = texto_da_data(data_do_numero(numero));
  if (segundos > 0) {
    char hora[48];
    std::snprintf(hora, sizeof hora, " %02lld:%02lld:%02lld", segundos / 3600, segundos / 60 % 60, segundos % 60);
    r += hora;
  }
  return r;
}

namespace {

std::string texto_do_numero(double v) {
  if (!std::isfinite(v)) return "";
  char b[64];
  std::to_chars_result r;
  // Integers as their digits (a phone kept as a number), never in exponent form.
  if (v == std::floor(v) && std::fabs(v) < 1e17)
    r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed);
  else
    r = std::to_chars(b, b + sizeof b, v);
  std::string t(b, r.ptr);
  for (char& c : t)
    if (c == '.') c = ',';
  return t == "-0" ? "0" : t;
}

}  // namespace

std::string texto_da_celula(const Celula& c) {
  switch (c.tipo) {
    case Celula::Tipo::vazia:
      return "";
    case Celula::Tipo::texto:
    case Celula::Tipo::erro:
      return c.texto;
    case Celula::Tipo::numero:
      return texto_do_numero(c.numero);
    case Celula::Tipo::logico:
      return c.numero != 0 ? "VERDADEIRO" : "FALSO";
    case Celula::Tipo::data: {
      if (c.texto.size() < 10) return c.texto;
      // Cuts by position: "2025-12-31 14:30:00" becomes "31/12/2025 14:30", without the seconds.
      std::string r = c.texto.substr(8, 2) + "/" + c.texto.substr(5, 2) + "/" + c.texto.substr(0, 4);
      if (c.texto.size() >= 16) r += " " + c.texto.substr(11, 5);
      return r;
    }
  }
  return "";
}

// Needs the rows sorted by number, since lower_bound relies on it. Rows missing from the list are
// not created: for A2:C4 with just rows 2 and 4 present, those two are filled.
void preencher_mesclagens(std::vector<LinhaDeCelulas>& linhas, const std::vector<Mesclagem>& mesclagens) {
  if (linhas.empty()) return;
  // The rows come in order of their numbers: each range finds its first row by search.
  const auto primeira_desde = [&](long long numero) {
    return std::lower_bound(linhas.begin(), linhas.end(), numero,
                            [](const LinhaDeCelulas& l, long long n) { return l.numero < n; });
  };
  size_t largura = 0;
  for (const auto& l : linhas) largura = std::max(largura, l.celulas.size());
  for (const auto& m : mesclagens) {
    const auto origem = primeira_desde(m.de.linha);
    if (origem == linhas.end() || origem->numero != m.de.linha) continue;
    const size_t c0 = static_cast<size_t>(m.de.coluna);
    if (c0 >= origem->celulas.size()) continue;
    // A copy, not a reference: the resize below may reallocate this very row's cells.
    const Celula valor = origem->celulas[c0];
    if (valor.tipo == Celula::Tipo::vazia) continue;
    // Stops at the widest row, so a range across the whole sheet does not grow the rows to
    // thousands of cells. The subtraction cannot wrap, because c0 lies inside a row and the width
    // is then at least 1.
    const size_t c1 = std::min(static_cast<size_t>(m.ate.coluna), largura - 1);
    for (auto l = origem; l != linhas.end() && l->numero <= m.ate.linha; ++l) {
      if (c1 >= l->celulas.size()) l->celulas.resize(c1 + 1);
      for (size_t c = c0; c <= c1; ++c)
        if (l->celulas[c].tipo == Celula::Tipo::vazia) l->celulas[c] = valor;
    }
  }
}

TabelaPlanilha tabela_das_celulas(const std::vector<LinhaDeCelulas>& linhas) {
  TabelaPlanilha tabela;
  tabela.separador = 0;
  tabela.codificacao = "";
  bool cabecalho_lido = false;
  size_t largura = 0;
  for (const auto& l : linhas) {
    std::vector<std::string> campos;
    campos.reserve(l.celulas.size());
    for (const auto& c : l.celulas) campos.push_back(texto_da_celula(c));
    // Cells left blank at the end of a row do not widen the table.
    while (!campos.empty() && aparar(campos.back()).empty()) campos.pop_back();
    if (campos.empty()) continue;
    if (!cabecalho_lido) {
      for (auto& c : campos) tabela.cabecalho.push_back(aparar(c));
      cabecalho_lido = true;
      continue;
    }
    // Tested before adding, so exactly the maximum is accepted; the header and blank rows do not
    // count.
    if (tabela.linhas.size() == kLinhasMaximasPlanilha)
      throw ErroPlanilha("A planilha tem mais de 20.000 linhas. Divida-a em arquivos menores e importe um de cada vez.");
    largura = std::max(largura, campos.size());
    tabela.linhas.push_back(std::move(campos));
    // Kept in step with tabela.linhas: with the header in row 3 and row 4 blank, the first data
    // row is stored with number 5.
    tabela.numeros.push_back(l.numero);
  }
  // Rows still differ in length here, and largura covers the data rows but not the header.
  completar_tabela(tabela, cabecalho_lido, largura);
  return tabela;
}

}  // namespace vencora
