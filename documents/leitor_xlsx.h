#pragma once
// Reading a workbook (.xlsx) as rows of typed cells (rules/celulas_planilha.h), for any
// import: the clients, a bank's statement. The file's bytes come from the caller; the
// zip is read with minizip and the XML with expat, each part streamed, so a file that
// claims or inflates to far more than a sheet holds is refused as soon as it shows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/celulas_planilha.h"
#include "rules/leitura_planilha.h"

namespace vencora {

// How much one sheet may hold before it is refused (ErroPlanilha, in Portuguese).
struct LimitesXlsx {
  std::size_t linhas = kLinhasMaximasPlanilha;           // rows with a cell, besides the header
  std::size_t celulas = 500'000;                         // cells kept, the empty ones inside rows too
  std::size_t caracteres_por_celula = 32767;             // as many as a sheet program keeps in one cell
  std::uint64_t bytes_por_parte = 256ull * 1024 * 1024;  // any part of the file, once inflated
  std::size_t bytes_de_textos = 64ull * 1024 * 1024;     // the shared texts together
};

// Whether the bytes are a zip (a workbook or some other), an old compound file (.xls or
// an encrypted workbook), or neither (a CSV, say).
enum class TipoDeArquivo { zip, composto, outro };
TipoDeArquivo tipo_de_arquivo(const std::string& bytes);

class PastaXlsx {
 public:
  // Opens the workbook and reads its list of sheets, its date system, styles and shared
  // texts. Throws ErroPlanilha for an old .xls, an encrypted workbook, a zip that is
  // not a workbook, a damaged file, or one past the limits.
  explicit PastaXlsx(std::string bytes, const LimitesXlsx& limites = {});
  ~PastaXlsx();
  PastaXlsx(PastaXlsx&&) noexcept;
  PastaXlsx& operator=(PastaXlsx&&) noexcept;

  // The visible worksheets' names, in the workbook's order (never empty).
  const std::vector<std::string>& abas() const;
  bool sistema_1904() const;

  // The rows of the sheet at that index of abas(), in order, blank ones left out;
  // merged ranges carry their first cell's value in every cell. Formulas give the
  // value last calculated (nothing when the file holds none); a number with a date or
  // time format is a date; a text cell stays text ("0044" keeps its zeros).
  std::vector<LinhaDeCelulas> ler_aba(std::size_t indice) const;

 private:
  struct Dados;
  std::unique_ptr<Dados> d_;
};

}  // namespace vencora
