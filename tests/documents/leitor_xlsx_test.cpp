/*
 * Builds .xlsx files in a temporary folder, opens their bytes with PastaXlsx and checks the cells,
 * rows and sheets that come back, or the exact message of the refusal. Ordinary workbooks come
 * from LivroDeTeste; other archives, and parts too large to hold in memory, are written through
 * ZipDeTeste. The tests of oversized files also bound the memory used: they note the current size
 * once the file's bytes are loaded, reset the peak, open the file and compare. That order keeps
 * the cost of building the file out of the measure where the peak can be reset.
 */
#include "documents/leitor_xlsx.h"

#include <gtest/gtest.h>

#include <fstream>

#include "pasta_temporaria.h"
#include "xlsx_de_teste.h"
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

using namespace vencora;

namespace teste_leitor_xlsx {

using T = Celula::Tipo;

// Opens the file and reads each listed sheet inside one try, because a refusal may come from
// either step. Only ErroPlanilha is turned into text; another exception escapes and fails the
// test. A file that is accepted gives "(sem erro)", which matches none of the expected messages.
std::string erro_ao_abrir(const std::string& bytes) {
  try {
    PastaXlsx p(bytes);
    for (size_t i = 0; i < p.abas().size(); ++i) p.ler_aba(i);
  } catch (const ErroPlanilha& e) {
    return e.what();
  }
  return "(sem erro)";
}

// The highest resident memory, in MB, since zerar_pico(). Windows cannot start the
// count again: there it is the process's peak so far, so the fixtures stream what they
// build and never hold a large file themselves.
void zerar_pico() {
#ifndef _WIN32
  // On Linux, writing 5 here sets the process's peak, VmHWM, back to its current resident size.
  std::ofstream("/proc/self/clear_refs") << "5";
#endif
}

// On Linux the peak is the VmHWM line of the status file, in kB. The six characters of the label
// are skipped and the division drops the remainder, so 2047 kB reads as 1 MB. Without that line
// the answer is 0.
long pico_mb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS c{};
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return static_cast<long>(c.PeakWorkingSetSize / (1024 * 1024));
#else
  long kb = 0;
  std::ifstream status("/proc/self/status");
  for (std::string l; std::getline(status, l);)
    if (l.rfind("VmHWM:", 0) == 0) kb = std::stol(l.substr(6));
  return kb / 1024;
#endif
}

// The baseline for pico_mb(): the resident size at this moment, so that what the process already
// held is not charged to the reader.
long memoria_atual_mb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS c{};
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return static_cast<long>(c.WorkingSetSize / (1024 * 1024));
#else
  long kb = 0;
  std::ifstream status("/proc/self/status");
  for (std::string l; std::getline(status, l);)
    if (l.rfind("VmRSS:", 0) == 0) kb = std::stol(l.substr(6));
  return kb / 1024;
#endif
}

struct LeitorXlsx : ::testing::Test {
  PastaTemporaria pasta;

  std::vector<LinhaDeCelulas> ler(const LivroDeTeste& livro, size_t aba = 0) {
    return PastaXlsx(livro.bytes(pasta.caminho)).ler_aba(aba);
  }
  // What goes in depois lands after the rows, where a worksheet keeps its merged ranges.
  static std::string sheet(const std::string& linhas, const std::string& depois = "") {
    return "<sheetData>" + linhas + "</sheetData>" + depois;
  }
};

TEST_F(LeitorXlsx, CadaTipoDeCelula) {
  LivroDeTeste livro;
  // Cells of type "s" hold a position in this list, counted from 0: 1 is the name with its leading
  // and double blanks, which must survive, and 3 is the phone.
  livro.textos = {"<t>Nome</t>", "<t xml:space=\"preserve\"> Ana  Souza</t>",
                  // Rich text in runs, with a phonetic guide that is not part of the text.
                  "<r><t>Jo</t></r><r><rPr><b/></rPr><t>ão</t></r><rPh><t>ジョアン</t></rPh>", "<t>0044 99999-0000</t>"};
  livro.formatos = "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"&quot;R$&quot; #,##0.00\"/>";
  // A cell's s attribute is a position in this list, not a format number: s="1" and s="2" are
  // dates (164 defined above, 14 built in), s="3" is money and s="4" is text. The style alone
  // separates a date from a plain number.
  livro.estilos = "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/><xf numFmtId=\"49\"/>";
  livro.abas = {{"Clientes",
                 sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                       "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>3</v></c>"
                       "<c r=\"C2\" s=\"3\"><v>1234.5</v></c><c r=\"D2\" s=\"1\"><v>46387</v></c>"
                       "<c r=\"E2\" t=\"b\"><v>1</v></c><c r=\"F2\" t=\"inlineStr\"><is><t>inline &amp; cia</t></is></c>"
                       "<c r=\"G2\" s=\"2\"><v>45000.5</v></c><c r=\"H2\" t=\"e\"><v>#DIV/0!</v></c>"
                       "<c r=\"I2\" s=\"4\" t=\"s\"><v>3</v></c><c r=\"J2\"><v>11987654321</v></c></row>"
                       "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"C3\" t=\"str\"><f>A3&amp;\"!\"</f><v>João!</v></c>"
                       "<c r=\"D3\"><f>SUM(1,2)</f><v>3</v></c><c r=\"E3\"><f>NOW()</f></c><c r=\"F3\" t=\"d\"><v>2025-03-07T00:00:00</v></c>"
                       "<c r=\"G3\" t=\"d\"><v>2025-03-07T14:30:00</v></c></row>")}};
  const auto linhas = ler(livro);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0].celulas, (std::vector<Celula>{{T::texto, "Nome", 0}}));
  // Each expected cell is type, text, number. A date keeps both forms: day 46387 gives 2026-12-31,
  // and the half in 45000.5 gives 12:00:00. Booleans use only the number and errors only the text.
  // The last value does not fit in 32 bits and must arrive whole.
  const std::vector<Celula> segunda = {
      {T::texto, " Ana  Souza", 0},          {T::texto, "0044 99999-0000", 0}, {T::numero, "", 1234.5},
      {T::data, "2026-12-31", 46387},        {T::logico, "", 1},               {T::texto, "inline & cia", 0},
      {T::data, "2023-03-15 12:00:00", 45000.5}, {T::erro, "#DIV/0!", 0},     {T::texto, "0044 99999-0000", 0},
      {T::numero, "", 11987654321},
  };
  EXPECT_EQ(linhas[1].celulas, segunda);
  EXPECT_EQ(linhas[2].numero, 3);
  // The row has no B3, yet the cells run from A to G: the gap is filled, so that an index always
  // means the same column.
  ASSERT_EQ(linhas[2].celulas.size(), 7u);
  EXPECT_EQ(linhas[2].celulas[0], (Celula{T::texto, "João", 0}));
  EXPECT_EQ(linhas[2].celulas[2], (Celula{T::texto, "João!", 0}));  // a formula's last value
  EXPECT_EQ(linhas[2].celulas[3], (Celula{T::numero, "", 3}));
  EXPECT_EQ(linhas[2].celulas[4].tipo, T::vazia);  // never calculated: nothing to read
  // A date written as text gets its day number too, 45723. At midnight the time is dropped from
  // the text; the next cell, at 14:30, keeps it.
  EXPECT_EQ(linhas[2].celulas[5], (Celula{T::data, "2025-03-07", 45723}));
  EXPECT_EQ(linhas[2].celulas[6].texto, "2025-03-07 14:30:00");
}

TEST_F(LeitorXlsx, SistemaDe1904) {
  LivroDeTeste livro;
  livro.sistema_1904 = true;
  livro.estilos = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>";
  // Day 0 of this system falls 1462 days after that of the usual one: 43538 + 1462 = 45000, which
  // is 2023-03-15. The number handed back stays as stored in the file.
  livro.abas = {{"A", sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43538</v></c><c r=\"B1\"><v>43538</v></c></row>")}};
  PastaXlsx p(livro.bytes(pasta.caminho));
  EXPECT_TRUE(p.sistema_1904());
  const auto l = p.ler_aba(0);
  EXPECT_EQ(l[0].celulas[0], (Celula{T::data, "2023-03-15", 43538}));
  EXPECT_EQ(l[0].celulas[1], (Celula{T::numero, "", 43538}));  // no date style: a number
}

TEST_F(LeitorXlsx, SemReferenciasComPrefixosEMesclagens) {
  LivroDeTeste livro;
  livro.prefixo = "x:";
  livro.textos = {"<x:t>Plano</x:t>"};
  // Cells and rows without "r" follow the previous ones; blank rows are left out.
  livro.abas = {{"Dados", sheet("<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c><x:v>1</x:v></x:c></x:row>"
                                "<x:row><x:c/><x:c><x:v>2</x:v></x:c></x:row><x:row r=\"5\"/>"
                                "<x:row r=\"6\"><x:c r=\"C6\"><x:v>3</x:v></x:c></x:row>",
                                "<x:mergeCells><x:mergeCell ref=\"A1:A6\"/></x:mergeCells>")}};
  const auto l = ler(livro);
  // Rows 1, 2 and 6. The merged range also covers rows 3 to 5, but it only fills rows that have a
  // value of their own and does not bring blank ones back.
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].numero, 1);
  EXPECT_EQ(l[1].numero, 2);
  EXPECT_EQ(l[2].numero, 6);
  EXPECT_EQ(l[1].celulas[1], (Celula{T::numero, "", 2}));
  for (const auto& linha : l) EXPECT_EQ(linha.celulas[0], (Celula{T::texto, "Plano", 0})) << linha.numero;
  EXPECT_EQ(l[2].celulas[2], (Celula{T::numero, "", 3}));
}

TEST_F(LeitorXlsx, VariasAbasSemAsOcultas) {
  LivroDeTeste livro;
  // Sheet numbers count the visible sheets only: 1 reads "Clientes 2025", the third in the file,
  // and 2 is out of range even though the file holds three. The empty first sheet gives no rows
  // and no error.
  livro.abas = {{"Capa", sheet(""), ""},
                {"Segredo", sheet("<row r=\"1\"><c r=\"A1\"><v>9</v></c></row>"), "hidden"},
                {"Clientes 2025", sheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"), ""}};
  PastaXlsx p(livro.bytes(pasta.caminho));
  EXPECT_EQ(p.abas(), (std::vector<std::string>{"Capa", "Clientes 2025"}));
  EXPECT_TRUE(p.ler_aba(0).empty());
  EXPECT_EQ(p.ler_aba(1)[0].celulas[0].numero, 7);
  EXPECT_THROW(p.ler_aba(2), ErroPlanilha);
}

// The expected messages are written out in full, so a change of wording in the reader has to be
// made here as well.
const std::string kProtegida =
    "Esta planilha está protegida por senha e não pode ser lida. No seu programa de planilhas, tire a senha, salve como "
    ".xlsx e escolha o arquivo salvo.";
const std::string kDanificada =
    "A planilha .xlsx está danificada e não pôde ser lida. Abra-a no seu programa de planilhas, salve como .xlsx de novo "
    "e escolha o arquivo salvo.";

TEST_F(LeitorXlsx, ArquivosRecusados) {
  const std::string composto = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
  // The length of 32 is needed because the literal has a zero after each letter: without it the
  // string would end after the first "E".
  const std::string cifrado = composto + std::string("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  ZipDeTeste docx(pasta / "texto.docx");
  docx.parte("word/document.xml", "<document/>");
  ZipDeTeste ods(pasta / "p.ods");
  ods.parte("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  ods.parte("content.xml", "<x/>");
  LivroDeTeste senha;
  senha.abas = {{"A", sheet("")}};
  senha.senha = "segredo";
  LivroDeTeste com_doctype;
  com_doctype.abas = {{"A", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">]><sheetData/>"}};
  // The cell asks for shared text 5 while the workbook has none, which must end in a refusal and
  // not in an empty cell.
  LivroDeTeste texto_demais;
  texto_demais.abas = {{"A", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>")}};
  LivroDeTeste xml_quebrado;
  xml_quebrado.abas = {{"A", "<sheetData><row>"}};

  struct Caso {
    std::string bytes, erro;
  } casos[] = {
      {composto, "Este arquivo é uma planilha no formato antigo .xls, que não é lido. No seu programa de planilhas, use "
                 "“Salvar como” → .xlsx e escolha o arquivo salvo."},
      {cifrado, kProtegida},
      {"Nome;Telefone\r\nAna;1\r\n",
       "O arquivo escolhido é compactado, mas não é uma planilha .xlsx. Escolha uma planilha .xlsx ou CSV."},
      {docx.bytes(), "O arquivo escolhido é compactado, mas não é uma planilha .xlsx. Escolha uma planilha .xlsx ou CSV."},
      {ods.bytes(), "Esta planilha não está no formato .xlsx. No seu programa de planilhas, use “Salvar como” → .xlsx e "
                    "escolha o arquivo salvo."},
      {senha.bytes(pasta.caminho), kProtegida},
      {"PK\x03\x04" + std::string(100, 'x'), kDanificada},
      {com_doctype.bytes(pasta.caminho), kDanificada},
      {texto_demais.bytes(pasta.caminho), kDanificada},  // a shared text that is not there
      {xml_quebrado.bytes(pasta.caminho), kDanificada},
  };
  for (const auto& c : casos) EXPECT_EQ(erro_ao_abrir(c.bytes), c.erro);
}

// ---- bounded work: what no real sheet holds is refused early, in little memory ------

TEST_F(LeitorXlsx, UmMilhaoDeLinhasRecusadoCedo) {
  ZipDeTeste z(pasta / "milhao.xlsx");
  LivroDeTeste livro;
  // The true marks a sheet whose part the test writes itself, here in the pieces below.
  livro.abas = {{"A", "", "", true}};
  livro.escrever_em(z);
  // The sheet streamed in pieces: never held whole, here or in the reader.
  z.abrir("xl/worksheets/sheet1.xml");
  z.escrever("<worksheet><sheetData>");
  std::string bloco;
  for (long long i = 1; i <= 1'000'000; ++i) {
    bloco += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i) + "</v></c></row>";
    // Handed over each time it passes 1 MB, so the million rows never sit in memory together; the
    // remainder goes out with the closing tags.
    if (bloco.size() > 1 << 20) {
      z.escrever(bloco);
      bloco.clear();
    }
  }
  z.escrever(bloco + "</sheetData></worksheet>");
  z.fechar();
  std::string bytes = z.bytes();
  bloco.clear();
  bloco.shrink_to_fit();
  ASSERT_LT(bytes.size(), 10u * 1024 * 1024);  // small enough to be chosen
  // Measured with the compressed bytes already loaded and the block given back, so the 200 MB
  // allowed below are for reading. The limit of 20,000 rows is passed after about a fiftieth of
  // the sheet.
  const long antes = memoria_atual_mb();
  zerar_pico();
  EXPECT_EQ(erro_ao_abrir(std::move(bytes)),
            "A planilha tem mais de 20.000 linhas. Divida-a em arquivos menores e importe um de cada vez.");
  EXPECT_LT(pico_mb() - antes, 200);
}

TEST_F(LeitorXlsx, CelulaDe50MBRecusadaCedo) {
  // A long text can sit in the shared list or inside the cell. Only the second case can name the
  // cell, B1; a shared text is read apart from the cells that use it, so its message names none.
  for (const bool compartilhado : {true, false}) {
    ZipDeTeste z(pasta / "celula.xlsx");
    LivroDeTeste livro;
    livro.abas = {{"A", sheet("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"), "", !compartilhado}};
    const std::string mega(1 << 20, 'a');
    // The texts' part is looked up first: the one written here is the one read.
    z.abrir(compartilhado ? "xl/sharedStrings.xml" : "xl/worksheets/sheet1.xml");
    z.escrever(compartilhado ? "<sst><si><t>" : "<worksheet><sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>");
    // One 1 MB piece written 50 times makes a single text of 50 MB, far over the 32,767 characters
    // allowed, while the test holds just the one piece.
    for (int i = 0; i < 50; ++i) z.escrever(mega);
    z.escrever(compartilhado ? "</t></si></sst>" : "</t></is></c></row></sheetData></worksheet>");
    z.fechar();
    livro.escrever_em(z);
    std::string bytes = z.bytes();
    const long antes = memoria_atual_mb();
    zerar_pico();
    EXPECT_EQ(erro_ao_abrir(std::move(bytes)),
              compartilhado ? "Um texto da planilha tem mais de 32.767 caracteres, mais do que uma célula guarda. Corrija "
                              "a célula e escolha o arquivo de novo."
                            : "A célula B1 da planilha tem mais de 32.767 caracteres, mais do que uma célula guarda. "
                              "Corrija essa célula e escolha o arquivo de novo.");
    EXPECT_LT(pico_mb() - antes, 200);
  }
}

TEST_F(LeitorXlsx, BombaDeZipRecusadaCedo) {
  // 300 MB of blanks inside the sheet, claimed honestly and then claimed as 1 KB.
  const std::string inicio = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  for (const bool mente : {false, true}) {
    ZipDeTeste z(pasta / "bomba.xlsx");
    // The last argument is the size the archive declares. The honest one, 300 MB plus the opening,
    // is over the limit of 256 MB and is refused for its size; the false one, 1024 bytes, is under
    // it, so the refusal has to come from the cut-off XML.
    z.parte_mentirosa("xl/worksheets/sheet1.xml", inicio, 300, mente ? 1024 : 300ull * 1024 * 1024 + inicio.size());
    LivroDeTeste livro;
    livro.abas = {{"A", "", "", true}};
    livro.escrever_em(z);
    std::string bytes = z.bytes();
    // Blanks compress so well that the size of the file itself gives no warning.
    ASSERT_LT(bytes.size(), 2u * 1024 * 1024);
    const long antes = memoria_atual_mb();
    zerar_pico();
    // A part that claims less than it holds is never inflated past its claim: it ends
    // early, and is refused as the damaged file it is.
    EXPECT_EQ(erro_ao_abrir(std::move(bytes)),
              mente ? kDanificada
                    : "Esta planilha se expande para mais de 256 MB quando aberta, mais do que uma planilha comum "
                      "tem. Abra-a no seu programa de planilhas, salve como .xlsx de novo e escolha o arquivo salvo.")
        << (mente ? "tamanho declarado falso" : "tamanho declarado");
    EXPECT_LT(pico_mb() - antes, 200);
  }
}

TEST_F(LeitorXlsx, CelulasDemaisRecusadas) {
  // One value far to the right on every row: each row would hold 16,384 cells.
  std::string linhas;
  // XFD is column 16,384, and the empty cells before it count. The limit of 500,000 is passed at
  // row 31, as 31 x 16,384 = 507,904, although the sheet holds only 100 values.
  for (int i = 1; i <= 100; ++i) linhas += "<row r=\"" + std::to_string(i) + "\"><c r=\"XFD" + std::to_string(i) + "\"><v>1</v></c></row>";
  LivroDeTeste largo;
  largo.abas = {{"A", sheet(linhas)}};
  // And a merged range over every column of the rows read.
  LivroDeTeste mesclado;
  linhas.clear();
  // CV is column 100, so 6,000 rows reaching from A to CV span 600,000 cells before the merged
  // range widens them further.
  for (int i = 1; i <= 6000; ++i) linhas += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\"><v>1</v></c><c r=\"CV" + std::to_string(i) + "\"><v>1</v></c></row>";
  mesclado.abas = {{"A", sheet(linhas, "<mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>")}};
  const std::string demais =
      "A planilha tem células demais para ser importada (mais de 500.000). Apague as colunas e linhas que não são usadas e "
      "tente de novo.";
  EXPECT_EQ(erro_ao_abrir(largo.bytes(pasta.caminho)), demais);
  EXPECT_EQ(erro_ao_abrir(mesclado.bytes(pasta.caminho)), demais);
}

}  // namespace teste_leitor_xlsx
