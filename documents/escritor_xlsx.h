#pragma once
// Writing one sheet of a workbook (.xlsx) for the user's exports: typed columns (texts
// stay texts, amounts are numbers shown as "R$ #,##0.00", dates are dates shown as
// dd/mm/aaaa), a bold header row kept in sight, an autofilter and widths that fit what
// was written. Rows are streamed to disk as they come (libxlsxwriter's constant memory
// mode), so a period of any size is never held.
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vencora {

enum class TipoColunaXlsx { texto, moeda, data };

struct ColunaXlsx {
  std::string titulo;
  TipoColunaXlsx tipo = TipoColunaXlsx::texto;
};

// Nothing (a blank cell), a text, or a number. A date column takes "AAAA-MM-DD" texts:
// any other text goes in as text, so nothing is lost.
using ValorXlsx = std::variant<std::monostate, std::string, double>;

class PlanilhaXlsx {
 public:
  // The workbook is built in a folder of its own (readable by the owner only) made
  // inside `pasta_temporaria`, and removed with it. Throws ErroArquivo.
  PlanilhaXlsx(const std::filesystem::path& pasta_temporaria, const std::string& aba, std::vector<ColunaXlsx> colunas);
  ~PlanilhaXlsx();
  PlanilhaXlsx(const PlanilhaXlsx&) = delete;
  PlanilhaXlsx& operator=(const PlanilhaXlsx&) = delete;

  void linha(const std::vector<ValorXlsx>& valores);
  // A bold last row: `rotulo` in its column, and each amount column's sum (a formula,
  // with its value already calculated for readers that do not calculate).
  void totais(std::size_t coluna_do_rotulo, const std::string& rotulo);
  // Finishes the workbook and writes it at `destino` as every file for the user is
  // written (storage/arquivos.h: a temporary name, owner-only, renamed when whole).
  void salvar(const std::filesystem::path& destino);

 private:
  void filtrar();
  struct Dados;
  std::unique_ptr<Dados> d_;
};

}  // namespace vencora
