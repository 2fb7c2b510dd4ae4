#pragma once
// A sheet as rows of typed cells, whatever file it came from (a workbook today), and
// what the readers of sheets make of them: the text a cell shows, dates from serial
// numbers, a table with a header row. Pure: no file is read here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/leitura_planilha.h"

namespace vencora {

struct Celula {
  enum class Tipo { vazia, texto, numero, logico, data, erro };
  Tipo tipo = Tipo::vazia;
  // texto: the text; erro: the error as the sheet shows it ("#DIV/0!"); data: "AAAA-MM-DD",
  // with " HH:MM:SS" after it when the cell holds a time of day too.
  std::string texto;
  // numero: the value; logico: 1 or 0; data: the serial number as stored.
  double numero = 0;

  bool operator==(const Celula&) const = default;
};

// One row of a sheet: its number as the sheet shows it (the first is 1) and its cells
// from column A on; cells past the last filled one are left out.
struct LinhaDeCelulas {
  long long numero = 0;
  std::vector<Celula> celulas;
};

// "B7" → {linha 7, coluna 1}; "XFD1048576" is the largest a sheet has. Nothing for
// anything else ("7B", "A0", "A", lowercase letters).
struct Referencia {
  long long linha = 0;
  long long coluna = 0;  // 0 for A
};
std::optional<Referencia> ler_referencia(std::string_view texto);
constexpr long long kColunasMaximasDeAba = 16384;
constexpr long long kLinhasMaximasDeAba = 1048576;

// Whether a number format shows a date or time: the built-in ones (14–22, 27–36, 45–47,
// 50–58) or a format code with day, month, year, hour or second letters outside quoted
// text, escapes and brackets ("[Red]", "[$R$-416]"); elapsed time ("[h]:mm") counts too.
bool formato_de_data(int id, std::string_view codigo);

// A serial number as a date, in the 1900 system (where 60 is the 29th of February 1900
// that never was, kept for compatibility with old sheets) or the 1904 one. Nothing for a
// negative or absurd serial or that day 60. The time of day, when there is one, is
// rounded to the second.
std::optional<std::string> data_do_serial(double serial, bool sistema_1904);

// The text a reader of the table gets: texts as they are, numbers in Brazilian
// decimals without thousands ("1234,5", "11987654321"), dates as "31/12/2025" (with
// " 14:30" when they hold a time), booleans "VERDADEIRO"/"FALSO", errors as shown.
std::string texto_da_celula(const Celula& c);

// A range of merged cells; the value sits in its first cell.
struct Mesclagem {
  Referencia de, ate;
};
// Every cell of a merged range gets the value of its first, within the rows given
// (a range reaching past them fills only what there is, so a range of a whole column
// costs no more than the rows read).
void preencher_mesclagens(std::vector<LinhaDeCelulas>& linhas, const std::vector<Mesclagem>& mesclagens);

// The table the clients import reads, from a sheet's rows: the first non-blank row is
// the header, blank rows are skipped (their numbers still count), every row as wide as
// the widest, "Coluna N" where a title is missing. Throws ErroPlanilha when there is no
// header or no data row, or over kLinhasMaximasPlanilha data rows.
TabelaPlanilha tabela_das_celulas(const std::vector<LinhaDeCelulas>& linhas);

}  // namespace vencora
