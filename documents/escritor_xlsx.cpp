/*
 * Streams typed rows into one worksheet with libxlsxwriter and then copies the finished workbook
 * to its destination. The constructor sweeps old leftovers, makes a private folder and writes the
 * header; linha adds data rows, totais an optional sum row, and salvar sets the widths, closes the
 * workbook and hands over its bytes. They share Dados, which keeps the current row, each column's
 * widest text and running sum, and the library's handles. Rows can only go forward, so the calls
 * must come in that order.
 */
#include "documents/escritor_xlsx.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "rules/formatos.h"
#include "storage/arquivos.h"
#include "storage/cripto.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

// Eight random bytes become 16 hex digits. remover_restos finds these folders by the same prefix,
// so the two must change together.
std::string pasta_aleatoria() {
  unsigned char b[8];
  bytes_aleatorios(b, sizeof b);
  static const char* const hex = "0123456789abcdef";
  std::string r = "planilha-";
  for (unsigned char c : b) {
    r += hex[c >> 4];
    r += hex[c & 15];
  }
  return r;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "São" is 4 bytes but 3
// characters.
size_t caracteres(const std::string& t) {
  size_t n = 0;
  for (unsigned char c : t)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string letra_da_coluna(size_t c) {
  std::string r;
  // Letters have no zero, hence the n - 1: column 27 starts as n = 28, gives 'B', then n = 27 / 26
  // = 1 gives 'A', so "AB".
  for (size_t n = c + 1; n > 0; n = (n - 1) / 26) r.insert(r.begin(), static_cast<char>('A' + (n - 1) % 26));
  return r;
}

// A workbook's folder left by a run that ended mid-export holds names and phones:
// removed by the next export, once it is old enough not to be another one's.
void remover_restos(const fs::path& pasta) {
  std::error_code ec;
  const auto agora = fs::file_time_type::clock::now();
  // A folder that does not exist sets ec instead of throwing, and the loop never starts.
  for (fs::directory_iterator i(pasta, ec), fim; !ec && i != fim; i.increment(ec)) {
    const std::string nome = i->path().filename().string();
    if (nome.rfind("planilha-", 0) != 0 || !i->is_directory(ec)) continue;
    // The workbook's own time when it got that far (a folder's time cannot always be
    // set or trusted on Windows), else the folder's.
    const fs::path livro = i->path() / "planilha.xlsx";
    const auto quando = fs::last_write_time(fs::exists(livro, ec) ? livro : i->path(), ec);
    std::error_code ignorado;
    // A folder whose time could not be read is left alone, and a failed removal does not stop the
    // export.
    if (!ec && agora - quando > std::chrono::hours(1)) fs::remove_all(i->path(), ignorado);
  }
}

ErroArquivo falha(const std::string& detalhe) { return ErroArquivo("Não foi possível salvar a planilha: " + detalhe); }

}  // namespace

struct PlanilhaXlsx::Dados {
  fs::path pasta, arquivo;
  std::vector<ColunaXlsx> colunas;
  std::vector<size_t> larguras;  // in characters, from what was written
  std::vector<double> somas;
  lxw_workbook* livro = nullptr;
  lxw_worksheet* aba = nullptr;
  lxw_format *cabecalho = nullptr, *moeda = nullptr, *data = nullptr, *total = nullptr, *total_moeda = nullptr;
  // Zero-based rows, with the header at 0. ultima_de_dados stays at the last data row when the
  // totals move linha past it.
  lxw_row_t linha = 0, ultima_de_dados = 0;
  bool fechado = false, filtrado = false;

  ~Dados() {
    // The close writes and frees the workbook, so it comes before its folder is removed. This also
    // runs when the constructor of PlanilhaXlsx throws, since d_ is already built by then.
    if (livro && !fechado) workbook_close(livro);
    std::error_code ignorado;
    if (!pasta.empty()) fs::remove_all(pasta, ignorado);
  }

  void conferir(lxw_error e) {
    if (e != LXW_NO_ERROR) throw falha(lxw_strerror(e));
  }

  void medir(size_t c, size_t n) { larguras[c] = std::max(larguras[c], n); }
};

PlanilhaXlsx::PlanilhaXlsx(const fs::path& pasta_temporaria, const std::string& nome_da_aba, std::vector<ColunaXlsx> colunas)
    : d_(std::make_unique<Dados>()) {
  remover_restos(pasta_temporaria);
  d_->pasta = pasta_temporaria / pasta_aleatoria();
  criar_pasta_privada(d_->pasta);
  d_->arquivo = d_->pasta / "planilha.xlsx";
  d_->colunas = std::move(colunas);
  // Sized before the header is written, because medir indexes larguras without a check.
  d_->larguras.assign(d_->colunas.size(), 0);
  d_->somas.assign(d_->colunas.size(), 0);

  lxw_workbook_options opcoes{};
  // In this mode a row is flushed once a later one begins and cannot be changed afterwards.
  opcoes.constant_memory = LXW_TRUE;
  const std::string caminho = texto_do_caminho(d_->arquivo);
  d_->livro = workbook_new_opt(caminho.c_str(), &opcoes);
  if (!d_->livro) throw falha("sem memória");
  d_->aba = workbook_add_worksheet(d_->livro, nome_da_aba.c_str());
  if (!d_->aba) throw falha("nome de aba inválido");

  d_->cabecalho = workbook_add_format(d_->livro);
  format_set_bold(d_->cabecalho);
  d_->moeda = workbook_add_format(d_->livro);
  format_set_num_format(d_->moeda, "R$ #,##0.00");
  d_->data = workbook_add_format(d_->livro);
  format_set_num_format(d_->data, "dd/mm/yyyy");
  d_->total = workbook_add_format(d_->livro);
  format_set_bold(d_->total);
  d_->total_moeda = workbook_add_format(d_->livro);
  format_set_bold(d_->total_moeda);
  format_set_num_format(d_->total_moeda, "R$ #,##0.00");

  for (size_t c = 0; c < d_->colunas.size(); ++c) {
    const auto& t = d_->colunas[c].titulo;
    d_->conferir(worksheet_write_string(d_->aba, 0, static_cast<lxw_col_t>(c), t.c_str(), d_->cabecalho));
    // A bold title is a little wider than its letters.
    d_->medir(c, caracteres(t) + 2);
  }
  worksheet_freeze_panes(d_->aba, 1, 0);
}

// Defaulted here, where Dados is complete, as unique_ptr needs it to be to delete it.
PlanilhaXlsx::~PlanilhaXlsx() = default;

void PlanilhaXlsx::linha(const std::vector<ValorXlsx>& valores) {
  auto& d = *d_;
  d.ultima_de_dados = ++d.linha;
  // Values beyond the columns are dropped, and missing ones leave their cells blank.
  for (size_t c = 0; c < valores.size() && c < d.colunas.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    const ValorXlsx& v = valores[c];
    if (const double* n = std::get_if<double>(&v)) {
      // A worksheet cell cannot hold NaN or infinity; as 0 they also leave the column's sum
      // intact.
      const double x = std::isfinite(*n) ? *n : 0;
      const bool moeda = d.colunas[c].tipo == TipoColunaXlsx::moeda;
      d.conferir(worksheet_write_number(d.aba, d.linha, col, x, moeda ? d.moeda : nullptr));
      if (moeda) d.somas[c] += x;
      // "R$ 1.234,56": the digits, their dots and the symbol.
      d.medir(c, formatar_numero(x).size() + 3);
    } else if (const std::string* t = std::get_if<std::string>(&v)) {
      if (t->empty()) continue;
      if (d.colunas[c].tipo == TipoColunaXlsx::data && data_valida(t->substr(0, 10)) && t->size() == 10) {
        const auto dt = ler_data(*t);
        lxw_datetime x{static_cast<int>(dt->ano), static_cast<int>(dt->mes), static_cast<int>(dt->dia), 0, 0, 0};
        // Other years fall through to the text write below.
        if (dt->ano >= 1900 && dt->ano <= 9999) {
          d.conferir(worksheet_write_datetime(d.aba, d.linha, col, &x, d.data));
          d.medir(c, 10);
          continue;
        }
      }
      d.conferir(worksheet_write_string(d.aba, d.linha, col, t->c_str(), nullptr));
      // A long text (an observation) does not make its column wider than a screen.
      d.medir(c, std::min<size_t>(caracteres(*t), 60));
    }
  }
}

void PlanilhaXlsx::totais(std::size_t coluna_do_rotulo, const std::string& rotulo) {
  auto& d = *d_;
  // Before the row below them is begun: rows already written are out of reach after.
  filtrar();
  const lxw_row_t ultima = d.linha;
  ++d.linha;
  if (coluna_do_rotulo < d.colunas.size())
    d.conferir(worksheet_write_string(d.aba, d.linha, static_cast<lxw_col_t>(coluna_do_rotulo), rotulo.c_str(), d.total));
  for (size_t c = 0; c < d.colunas.size(); ++c) {
    if (d.colunas[c].tipo != TipoColunaXlsx::moeda) continue;
    // `ultima` is zero-based and formulas count from 1: three data rows in column B give
    // "=SUM(B2:B4)". With none, the range would run back into the header, so "=0" is written.
    const std::string l = letra_da_coluna(c);
    const std::string formula =
        ultima == 0 ? "=0" : "=SUM(" + l + "2:" + l + std::to_string(ultima + 1) + ")";
    d.conferir(worksheet_write_formula_num(d.aba, d.linha, static_cast<lxw_col_t>(c), formula.c_str(), d.total_moeda,
                                           arredondar(d.somas[c])));
    d.medir(c, formatar_numero(d.somas[c]).size() + 3);
  }
}

// totais and salvar both call this; the flag makes the second call do nothing.
void PlanilhaXlsx::filtrar() {
  auto& d = *d_;
  if (d.filtrado) return;
  d.filtrado = true;
  // The filter covers the header and the data rows, not a totals row below them.
  const lxw_col_t ultima_coluna = static_cast<lxw_col_t>(d.colunas.empty() ? 0 : d.colunas.size() - 1);
  d.conferir(worksheet_autofilter(d.aba, 0, 0, d.ultima_de_dados, ultima_coluna));
}

void PlanilhaXlsx::salvar(const fs::path& destino) {
  auto& d = *d_;
  filtrar();
  // Widths are known only after the last row. A longest text of 3 characters gives 5, raised to 8;
  // one of 60 gives 62, the ceiling, which also holds back long titles.
  for (size_t c = 0; c < d.colunas.size(); ++c)
    worksheet_set_column(d.aba, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(std::clamp<size_t>(d.larguras[c] + 2, 8, 62)), nullptr);
  // Set before the close, because libxlsxwriter frees the workbook even when it reports an error
  // and the destructor must not close it again.
  d.fechado = true;
  d.conferir(workbook_close(d.livro));
  d.livro = nullptr;
  std::ifstream f(d.arquivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  // A temporary file that did not open is refused here, before salvar_binario could put an empty
  // one at the destination.
  if (!f) throw falha("o arquivo temporário não pôde ser lido");
  salvar_binario(destino, s.str());
}

}  // namespace vencora
