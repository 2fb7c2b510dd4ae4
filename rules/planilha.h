#pragma once
// The application's spreadsheets (a period's renewals, the client list): semicolon-
// separated text for spreadsheet programs set to pt-BR, UTF-8 with a byte order mark,
// lines ended by CR LF, every field of a data line in double quotes.
#include <nlohmann/json.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vencora {

// A text field in double quotes, each quote inside it doubled. A text that a
// spreadsheet would run as a formula (starting with = + - @, tab or CR) gets a
// leading apostrophe: quoting alone does not stop it.
std::string campo_planilha(const std::string& texto);
// An amount in Brazilian decimals ("1.234,50", "-5,00"), quoted; it stays a number.
std::string campo_valor_planilha(double valor);

// Whether a spreadsheet would take this text for a formula.
bool parece_formula(const std::string& texto);

// One payment as the spreadsheet takes it (texts as stored, `forma` the key).
struct PagamentoPlanilha {
  std::string_view data, cliente_nome, plano_nome, fornecedor_nome, forma;
  double valor = 0, custo = 0;
  std::string_view vencimento_anterior, vencimento_novo;
};

// The file written as the payments come, so a period of any size is never held:
// inicio(), then linha() for each payment in order, then fim().
class PlanilhaFaturamento {
 public:
  std::string inicio() const;
  std::string linha(const PagamentoPlanilha& p);
  void linha_em(std::string& saida, const PagamentoPlanilha& p);  // the same, added to `saida`
  std::string fim() const;  // the unquoted totals line, with no line break after it

 private:
  double receita_ = 0, custos_ = 0;
};

// The file's bytes: header, one line per payment in the given order, and the
// unquoted totals line, with no line break after it.
std::string planilha_faturamento(const nlohmann::json& pagamentos);

// "faturamento_2025-03.csv", "faturamento_2025.csv".
std::string nome_da_planilha(const std::string& chave_periodo);

// The columns of the client spreadsheet, in order; the import reads them back.
extern const std::vector<std::string> colunas_planilha_clientes;
// Added after those once some client has an origin or a referrer.
extern const std::vector<std::string> colunas_de_origem;
// The origin and referrer of the clients' sheets (CSV and workbook): the columns only once
// some client has one, so a file of a business that does not use them keeps its columns;
// the referrer by name, when it is among the clients given.
class OrigemNaPlanilha {
 public:
  explicit OrigemNaPlanilha(const nlohmann::json& clientes);
  bool com_origem() const { return com_origem_; }
  std::string indicado_por(const nlohmann::json& cliente) const;

 private:
  std::map<long long, std::string> nomes_;
  bool com_origem_ = false;
};
// After all of them: the screens, once some client has more than one, and (asked for)
// a column per access field, its name after the prefix ("Acesso: Usuário").
extern const char* const kColunaTelas;
extern const char* const kPrefixoColunaAcesso;
// Every client row (with `plano` and `fornecedor` names), one line each, CR LF after each.
std::string planilha_clientes(const nlohmann::json& clientes);
// The same with `colunas_extras` after all the others, each row's texts for them in its
// `extras` (a list of as many texts).
std::string planilha_clientes(const nlohmann::json& clientes, const std::vector<std::string>& colunas_extras);

// A row an import refused: its cells as they came and why it was refused.
struct LinhaRecusada {
  std::vector<std::string> celulas;
  std::string motivo;
};
// The sheet's own header and refused rows, in the same columns, with "Motivo da recusa"
// added as the last column, so the user can mend them and import that file.
std::string planilha_recusadas(const std::vector<std::string>& cabecalho, const std::vector<LinhaRecusada>& linhas);

}  // namespace vencora
