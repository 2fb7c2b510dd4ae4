#pragma once
// Reading a CSV spreadsheet as spreadsheet programs save it: the encoding (UTF-8 with
// or without a byte order mark, UTF-16 with one, else Windows-1252), the separator
// (";", "," or tab, from the header line), quoted fields with doubled quotes and line
// breaks inside them, and the header row. Pure: the bytes come from the caller.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vencora {

// A sheet that cannot be read, with the finished text for the user.
class ErroPlanilha : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::size_t kTamanhoMaximoPlanilha = 10 * 1024 * 1024;
constexpr std::size_t kLinhasMaximasPlanilha = 20000;
// A quoted cell with line breaks longer than this is a quote left open.
constexpr std::size_t kCampoMaximoPlanilha = 10000;

struct TabelaPlanilha {
  std::vector<std::string> cabecalho;           // trimmed; "Coluna N" where a title is missing
  std::vector<std::vector<std::string>> linhas;  // data rows, each as wide as the header
  std::vector<long long> numeros;                // each row's number as the spreadsheet shows it (header = 1)
  char separador = ';';
  std::string codificacao;                       // "UTF-8", "UTF-16" or "Windows-1252"
};

// Throws ErroPlanilha for an empty, binary, oversized or over-long sheet, one with a
// header and no data rows, or a quote left open across rows. Blank rows are skipped
// (their numbers still count).
TabelaPlanilha ler_planilha(const std::string& bytes);

// The end of reading any sheet into a table, whatever file it came from: refuses one
// without a header or without data rows, makes every row `largura` wide (or the
// header's width) and names the untitled columns "Coluna N".
void completar_tabela(TabelaPlanilha& tabela, bool cabecalho_lido, size_t largura);

}  // namespace vencora
