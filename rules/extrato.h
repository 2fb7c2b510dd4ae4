#pragma once
// Reading a bank statement: OFX (1.x SGML and 2.x XML) and the CSV exports of the
// banks, each layout told from the content. A spreadsheet read elsewhere enters as
// rows of cells (ler_extrato_de_celulas). Pure: the bytes come from the caller.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vencora {

// A file that is no statement, or a line that cannot be read: the finished text.
class ErroExtrato : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::size_t kTamanhoMaximoExtrato = 20 * 1024 * 1024;
constexpr std::size_t kLancamentosMaximosExtrato = 50000;

struct Lancamento {
  long long numero = 0;      // 1, 2, … in the file's order
  long long linha = 0;       // where it starts in the file (a sheet's row number)
  std::string data;          // AAAA-MM-DD
  long long centavos = 0;    // credits positive, debits negative
  std::string descricao;     // as the bank wrote it (memo and name joined)
  std::string fitid;         // the bank's own id of the line, when it gives one
  bool fitid_repetido = false;  // the same id on another line of this file
  long long ordem = 1;       // n-th line of this file with the same date, amount and description
  std::string pagador;       // the payer's name, when the description shows it
  std::string cpf;           // 11 characters, '?' where masked; empty when not shown
  bool nome_cortado = false;  // the bank cuts the name short (its end may be missing)
  std::string forma = "pix";  // payment method key the line suggests
};

struct Extrato {
  std::string formato;  // "OFX", "CSV" or what the cells came from
  std::string banco;    // the bank's name as shown to the user
  std::string conta;    // account (agency/account), empty when the file does not tell
  std::string inicio, fim;  // period: the file's own, else the first and last line dates
  std::vector<Lancamento> lancamentos;
};

// A sheet as rows of cells (CSV split, or a spreadsheet read by its own reader).
struct TabelaDeCelulas {
  std::vector<std::vector<std::string>> linhas;
  std::vector<long long> numeros;  // each row's number in the file (1 = first)
  std::string origem = "CSV";
};

// Any statement file: OFX by its content, else a CSV. Throws ErroExtrato.
Extrato ler_extrato(const std::string& bytes);
Extrato ler_extrato_ofx(const std::string& texto_utf8);
// The bank layouts found in rows of cells (preamble and balance rows skipped).
Extrato ler_extrato_de_celulas(const TabelaDeCelulas& tabela);

// UTF-8 when the bytes are valid UTF-8 (a byte order mark dropped), else Windows-1252
// decoded to UTF-8: what a header declares is not trusted.
std::string texto_do_extrato(const std::string& bytes);
// CSV text split into rows of cells with the separator of `separador`.
TabelaDeCelulas celulas_csv(const std::string& texto, char separador);

// "1.234,56", "116394,88", "-12.50", "R$ 50,00", "50,00-": cents; nothing when not an amount.
bool ler_centavos(const std::string& texto, long long& centavos);
// "20251118120000[-03:EST]", "18/11/2025", "2025-11-18", "18-11-2025 10:00": AAAA-MM-DD or "".
std::string ler_data_extrato(const std::string& texto);

}  // namespace vencora
