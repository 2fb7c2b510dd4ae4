/*
 * Reads .xlsx workbooks held in memory: minizip opens the archive and its XML parts are streamed
 * through expat into small reader classes. The constructor of PastaXlsx checks the file's first
 * bytes, follows the package's relations to the workbook, lists its visible sheets and keeps the
 * date styles and shared texts. ler_aba later reads one sheet against those, sorts its rows and
 * fills its merged ranges. Sizes and counts are checked while the data comes in, and refusals are
 * ErroPlanilha exceptions with messages for the user.
 */
#include "documents/leitor_xlsx.h"

#include <expat.h>
#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <map>
#include <string_view>

#include "rules/formatos.h"

namespace vencora {

namespace {

const char* const kDanificada =
    "A planilha .xlsx está danificada e não pôde ser lida. Abra-a no seu programa de planilhas, salve como .xlsx de "
    "novo e escolha o arquivo salvo.";
const char* const kNaoEPlanilha =
    "O arquivo escolhido é compactado, mas não é uma planilha .xlsx. Escolha uma planilha .xlsx ou CSV.";
const char* const kProtegida =
    "Esta planilha está protegida por senha e não pode ser lida. No seu programa de planilhas, tire a senha, salve "
    "como .xlsx e escolha o arquivo salvo.";
const char* const kXls =
    "Este arquivo é uma planilha no formato antigo .xls, que não é lido. No seu programa de planilhas, use “Salvar "
    "como” → .xlsx e escolha o arquivo salvo.";
const char* const kOutroFormato =
    "Esta planilha não está no formato .xlsx. No seu programa de planilhas, use “Salvar como” → .xlsx e escolha o "
    "arquivo salvo.";

// 1234567 → "1.234.567", as the refusals show their limits.
std::string milhares(unsigned long long n) {
  std::string d = std::to_string(n), r;
  for (size_t i = 0; i < d.size(); ++i) {
    // A dot goes in wherever the digits left are a multiple of three: for the 7 digits of 1234567,
    // before positions 1 and 4.
    if (i > 0 && (d.size() - i) % 3 == 0) r += '.';
    r += d[i];
  }
  return r;
}

// The parser is created without namespace support, so names arrive with the prefix the file chose:
// "x:row" and "row" both have to match "row".
std::string_view local(const char* nome) {
  std::string_view n(nome);
  const size_t p = n.rfind(':');
  return p == std::string_view::npos ? n : n.substr(p + 1);
}

// An attribute by its local name; with `com_prefixo`, only a prefixed one (r:id, not sheetId's id).
const char* atributo(const char** atributos, std::string_view nome, bool com_prefixo = false) {
  // Expat passes names and values alternating in one array that ends with a null pointer.
  for (size_t i = 0; atributos[i]; i += 2) {
    std::string_view n(atributos[i]);
    const size_t p = n.rfind(':');
    if (com_prefixo && p == std::string_view::npos) continue;
    if ((p == std::string_view::npos ? n : n.substr(p + 1)) == nome) return atributos[i + 1];
  }
  return nullptr;
}

bool verdadeiro(const char* v) { return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0); }

std::optional<long long> inteiro(const char* v) {
  if (!v) return std::nullopt;
  long long n = 0;
  const auto r = std::from_chars(v, v + std::strlen(v), n);
  // The whole text must be the number: "12a", a leading space, an empty text or a value too large
  // for long long all give nothing.
  if (r.ec != std::errc() || *r.ptr != '\0') return std::nullopt;
  return n;
}

// Only bytes that begin a UTF-8 character count, so the counts of a text's pieces add up to the
// count of the whole.
size_t caracteres(std::string_view t) {
  size_t n = 0;
  for (unsigned char c : t)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ---- the zip, read from memory -------------------------------------------------

struct Memoria {
  // Not owned: the string must outlive the Zip that reads it.
  const std::string* dados;
  ZPOS64_T posicao = 0;
};

// There is a single stream, the Memoria itself, so opening only rewinds it.
voidpf ZCALLBACK abrir_memoria(voidpf opaco, const void*, int) {
  static_cast<Memoria*>(opaco)->posicao = 0;
  return opaco;
}
uLong ZCALLBACK ler_memoria(voidpf, voidpf s, void* buf, uLong n) {
  auto* m = static_cast<Memoria*>(s);
  // The bytes left from the position: with 100 bytes, position 90 and a request for 64, the copy
  // below takes 10.
  const ZPOS64_T resta = m->dados->size() - std::min<ZPOS64_T>(m->posicao, m->dados->size());
  const uLong k = static_cast<uLong>(std::min<ZPOS64_T>(n, resta));
  std::memcpy(buf, m->dados->data() + m->posicao, k);
  m->posicao += k;
  return k;
}
// The archive is only read, so a write reports that no bytes were written.
uLong ZCALLBACK escrever_memoria(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK posicao_memoria(voidpf, voidpf s) { return static_cast<Memoria*>(s)->posicao; }
long ZCALLBACK ir_memoria(voidpf, voidpf s, ZPOS64_T deslocamento, int origem) {
  auto* m = static_cast<Memoria*>(s);
  ZPOS64_T base = 0;
  if (origem == ZLIB_FILEFUNC_SEEK_CUR) base = m->posicao;
  else if (origem == ZLIB_FILEFUNC_SEEK_END) base = m->dados->size();
  // Landing exactly at the end is allowed, and a read there gives 0 bytes.
  if (base + deslocamento > m->dados->size()) return -1;
  m->posicao = base + deslocamento;
  return 0;
}
int ZCALLBACK fechar_memoria(voidpf, voidpf) { return 0; }
int ZCALLBACK erro_memoria(voidpf, voidpf) { return 0; }

// ---- XML parts, streamed -----------------------------------------------------------

// What a part's reader does with the elements; a refusal found inside is thrown from
// the callbacks' caller once expat has stopped.
class LeitorXml {
 public:
  virtual ~LeitorXml() = default;
  virtual void inicio(std::string_view nome, const char** atributos) = 0;
  virtual void fim(std::string_view nome) = 0;
  virtual void texto(std::string_view) {}

  std::exception_ptr erro;
  // Zip::ler sets this before parsing begins; parar needs it to stop the right parser.
  XML_Parser parser = nullptr;

  // Keeps the first exception only, since expat may still make a callback after being stopped,
  // such as the end of an empty element. Stopping makes XML_Parse return an error, and Zip::ler
  // then rethrows what was kept.
  void parar(std::exception_ptr e) {
    if (!erro) erro = std::move(e);
    XML_StopParser(parser, XML_FALSE);
  }
};

void XMLCALL ao_iniciar(void* u, const char* nome, const char** atributos) {
  auto* l = static_cast<LeitorXml*>(u);
  // Expat is C code and an exception must not unwind through it, so each of these handlers catches
  // and stores what its reader throws.
  try {
    l->inicio(local(nome), atributos);
  } catch (...) {
    l->parar(std::current_exception());
  }
}
void XMLCALL ao_terminar(void* u, const char* nome) {
  auto* l = static_cast<LeitorXml*>(u);
  try {
    l->fim(local(nome));
  } catch (...) {
    l->parar(std::current_exception());
  }
}
void XMLCALL ao_ler_texto(void* u, const char* s, int n) {
  auto* l = static_cast<LeitorXml*>(u);
  try {
    l->texto(std::string_view(s, static_cast<size_t>(n)));
  } catch (...) {
    l->parar(std::current_exception());
  }
}
// A workbook's parts never declare a document type: one that does is refused before
// any entity in it can be expanded.
void XMLCALL ao_ver_doctype(void* u, const char*, const char*, const char*, int) {
  static_cast<LeitorXml*>(u)->parar(std::make_exception_ptr(ErroPlanilha(kDanificada)));
}

// The archive and the streaming of its parts into a reader. minizip has one current part at a
// time, so a part is finished before another is looked up.
class Zip {
 public:
  Zip(const std::string& dados, const LimitesXlsx& limites) : memoria_{&dados}, limites_(limites) {
    zlib_filefunc64_def f{};
    f.zopen64_file = abrir_memoria;
    f.zread_file = ler_memoria;
    f.zwrite_file = escrever_memoria;
    f.ztell64_file = posicao_memoria;
    f.zseek64_file = ir_memoria;
    f.zclose_file = fechar_memoria;
    f.zerror_file = erro_memoria;
    // minizip keeps this address of a member, which is why a Zip cannot be copied.
    f.opaque = &memoria_;
    z_ = unzOpen2_64("", &f);
    if (!z_) throw ErroPlanilha(kDanificada);
  }
  ~Zip() { unzClose(z_); }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  // The 2 asks minizip to ignore case in names. A part that is found also becomes the current one,
  // which ler and ler_curto count on.
  bool tem(const std::string& nome) { return unzLocateFile(z_, nome.c_str(), 2) == UNZ_OK; }

  // Streams the part through the reader; false when the file has no such part.
  bool ler(const std::string& nome, LeitorXml& leitor) {
    if (!tem(nome)) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) throw ErroPlanilha(kDanificada);
    // Bit 0 of a zip entry's flags marks it as encrypted.
    if (info.flag & 1) throw ErroPlanilha(kProtegida);
    // Method 0 is stored without compression; that and deflate are the ones accepted.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) throw ErroPlanilha(kDanificada);
    // What the file claims is checked before a byte is inflated; what it really gives
    // is counted as it comes, since the claim can lie.
    if (info.uncompressed_size > limites_.bytes_por_parte) throw grande_demais();
    if (unzOpenCurrentFile(z_) != UNZ_OK) throw ErroPlanilha(kDanificada);
    // Closes the part on each way out, including the throws below. The parser's guard is declared
    // after this one, so the parser is freed first.
    struct Fechar {
      unzFile z;
      ~Fechar() { unzCloseCurrentFile(z); }
    } fechar{z_};

    XML_Parser p = XML_ParserCreate("UTF-8");
    if (!p) throw std::bad_alloc();
    struct Liberar {
      XML_Parser p;
      ~Liberar() { XML_ParserFree(p); }
    } liberar{p};
    leitor.parser = p;
    XML_SetUserData(p, &leitor);
    XML_SetElementHandler(p, ao_iniciar, ao_terminar);
    XML_SetCharacterDataHandler(p, ao_ler_texto);
    XML_SetStartDoctypeDeclHandler(p, ao_ver_doctype);

    // Reading in blocks of 64 KiB keeps the inflated part from being held whole.
    std::vector<char> bloco(64 * 1024);
    std::uint64_t total = 0;
    for (;;) {
      const int n = unzReadCurrentFile(z_, bloco.data(), static_cast<unsigned>(bloco.size()));
      if (n < 0) throw ErroPlanilha(kDanificada);
      total += static_cast<unsigned>(n);
      if (total > limites_.bytes_por_parte) throw grande_demais();
      // A read of 0 bytes is the end of the part, and the last argument tells expat so: a document
      // cut short then becomes an error instead of passing as complete.
      const auto estado = XML_Parse(p, bloco.data(), n, n == 0);
      // Checked before the status: a reader's refusal also makes the status fail, and its own
      // message says more than "damaged".
      if (leitor.erro) std::rethrow_exception(leitor.erro);
      if (estado != XML_STATUS_OK) throw ErroPlanilha(kDanificada);
      if (n == 0) break;
    }
    return true;
  }

  // A short part as it is (the "mimetype" of other formats).
  std::string ler_curto(const std::string& nome, size_t maximo) {
    // A missing part is no error here but an empty text, and one longer than `maximo` is cut.
    if (!tem(nome) || unzOpenCurrentFile(z_) != UNZ_OK) return "";
    std::string r(maximo, '\0');
    const int n = unzReadCurrentFile(z_, r.data(), static_cast<unsigned>(maximo));
    unzCloseCurrentFile(z_);
    r.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return r;
  }

  ErroPlanilha grande_demais() const {
    return ErroPlanilha("Esta planilha se expande para mais de " + milhares(limites_.bytes_por_parte / (1024 * 1024)) +
                        " MB quando aberta, mais do que uma planilha comum tem. Abra-a no seu programa de "
                        "planilhas, salve como .xlsx de novo e escolha o arquivo salvo.");
  }

 private:
  Memoria memoria_;
  LimitesXlsx limites_;
  unzFile z_ = nullptr;
};

// "xl/workbook.xml" + "worksheets/sheet1.xml" → "xl/worksheets/sheet1.xml"; "/x" is from the root.
std::string resolver(const std::string& origem, const std::string& alvo) {
  // Collects the path's pieces and joins them again, dropping "." and empty ones. From
  // "xl/workbook.xml", "../custom/a.xml" becomes "xl/../custom/a.xml", where ".." removes "xl",
  // leaving "custom/a.xml".
  std::vector<std::string> partes;
  std::string caminho = alvo;
  if (!alvo.empty() && alvo[0] == '/') {
    caminho = alvo.substr(1);
  } else {
    const size_t barra = origem.rfind('/');
    if (barra != std::string::npos) caminho = origem.substr(0, barra + 1) + alvo;
  }
  size_t i = 0;
  while (i <= caminho.size()) {
    size_t j = caminho.find('/', i);
    if (j == std::string::npos) j = caminho.size();
    const std::string p = caminho.substr(i, j - i);
    if (p == "..") {
      // A ".." above the root is ignored, so the result stays a name inside the archive.
      if (!partes.empty()) partes.pop_back();
    } else if (!p.empty() && p != ".") {
      partes.push_back(p);
    }
    i = j + 1;
  }
  std::string r;
  for (const auto& p : partes) r += (r.empty() ? "" : "/") + p;
  return r;
}

// "xl/workbook.xml" → "xl/_rels/workbook.xml.rels".
std::string relacoes_de(const std::string& parte) {
  const size_t barra = parte.rfind('/');
  // A part at the root has its relations in a "_rels" folder at the root too.
  if (barra == std::string::npos) return "_rels/" + parte + ".rels";
  return parte.substr(0, barra + 1) + "_rels/" + parte.substr(barra + 1) + ".rels";
}

struct Relacao {
  std::string tipo, alvo;
};

// The relations of one part, by id; a repeated id keeps its last entry. External targets are left
// out because they do not name a part of the archive.
class LeitorRelacoes : public LeitorXml {
 public:
  std::map<std::string, Relacao> relacoes;
  void inicio(std::string_view nome, const char** a) override {
    if (nome != "Relationship") return;
    const char* id = atributo(a, "Id");
    const char* tipo = atributo(a, "Type");
    const char* alvo = atributo(a, "Target");
    const char* modo = atributo(a, "TargetMode");
    if (!id || !tipo || !alvo || (modo && std::strcmp(modo, "External") == 0)) return;
    if (relacoes.size() > 100000) throw ErroPlanilha(kDanificada);
    relacoes[id] = {tipo, alvo};
  }
  void fim(std::string_view) override {}
};

// Only the end of a relation's type is compared, because the beginning of the URI differs between
// the transitional and strict variants of the format.
bool tipo_termina_em(const std::string& tipo, std::string_view fim) {
  return tipo.size() >= fim.size() && tipo.compare(tipo.size() - fim.size(), fim.size(), fim) == 0;
}

class LeitorPasta : public LeitorXml {
 public:
  struct Aba {
    std::string nome, id;
  };
  std::vector<Aba> abas;
  bool sistema_1904 = false;
  void inicio(std::string_view nome, const char** a) override {
    if (nome == "workbookPr") {
      sistema_1904 = verdadeiro(atributo(a, "date1904"));
    } else if (nome == "sheet") {
      const char* n = atributo(a, "name");
      // The sheet's relation id, which leads to its part; the plain sheetId is only a number and
      // leads nowhere.
      const char* id = atributo(a, "id", true);
      const char* estado = atributo(a, "state");
      if (!n || !id) throw ErroPlanilha(kDanificada);
      if (estado && std::strcmp(estado, "visible") != 0) return;  // hidden sheets are not offered
      if (abas.size() > 10000) throw ErroPlanilha(kDanificada);
      abas.push_back({n, id});
    }
  }
  void fim(std::string_view) override {}
};

// Which cell styles show a date: the number format of each of cellXfs' entries.
class LeitorEstilos : public LeitorXml {
 public:
  // Indexed by a cell's "s" attribute, so each <xf> of cellXfs must add exactly one entry, in
  // order.
  std::vector<bool> de_data;
  void inicio(std::string_view nome, const char** a) override {
    // The flags matter because <numFmt> and <xf> also appear elsewhere in the styles, as in dxfs
    // and cellStyleXfs, and counting those would shift the indexes. numFmts comes before cellXfs
    // in the format, so the codes are known when the styles need them.
    if (nome == "numFmts") em_formatos_ = true;
    else if (nome == "cellXfs") em_estilos_ = true;
    else if (nome == "numFmt" && em_formatos_) {
      const auto id = inteiro(atributo(a, "numFmtId"));
      const char* codigo = atributo(a, "formatCode");
      if (id && codigo && formatos_.size() < 100000) formatos_[*id] = codigo;
    } else if (nome == "xf" && em_estilos_) {
      if (de_data.size() >= 100000) throw ErroPlanilha(kDanificada);
      const long long id = inteiro(atributo(a, "numFmtId")).value_or(0);
      // Built-in formats have a number but usually no code in the file; for them an empty code is
      // passed along with the id.
      const auto f = formatos_.find(id);
      // The clamp keeps an id from the file within int's range before the cast.
      de_data.push_back(formato_de_data(static_cast<int>(std::clamp(id, 0LL, 100000LL)),
                                        f == formatos_.end() ? std::string_view() : std::string_view(f->second)));
    }
  }
  void fim(std::string_view nome) override {
    if (nome == "numFmts") em_formatos_ = false;
    else if (nome == "cellXfs") em_estilos_ = false;
  }

 private:
  bool em_formatos_ = false, em_estilos_ = false;
  std::map<long long, std::string> formatos_;
};

// Text runs of a shared or inline string: <t> directly or inside <r>, never the
// phonetic guide (<rPh>).
class TextoRico {
 public:
  void inicio(std::string_view nome) {
    // While inside <rPh>, a <t> does not switch reading on. TextoRico holds state across elements,
    // so it must see each start and its matching end.
    if (nome == "rPh") ++fonetico_;
    else if (nome == "t" && fonetico_ == 0) em_t_ = true;
  }
  void fim(std::string_view nome) {
    if (nome == "rPh") --fonetico_;
    else if (nome == "t") em_t_ = false;
  }
  bool lendo() const { return em_t_; }

 private:
  int fonetico_ = 0;
  bool em_t_ = false;
};

// The shared texts in one buffer: a sheet with a million short ones costs a few
// bytes each beyond their text.
class LeitorTextos : public LeitorXml {
 public:
  LeitorTextos(const LimitesXlsx& l) : limites_(l) {}
  std::string bytes;
  // Where each text starts in `bytes`; it ends where the next one starts. For "ab", "" and "cde",
  // bytes is "abcde" and inicios is 0, 2, 2, so text 1 is empty and text 2 is "cde".
  std::vector<std::uint32_t> inicios;

  // `i` must be below inicios.size(). The view points into `bytes` and is good only until more
  // text is added.
  std::string_view texto_de(size_t i) const {
    const size_t de = inicios[i], ate = i + 1 < inicios.size() ? inicios[i + 1] : bytes.size();
    return std::string_view(bytes).substr(de, ate - de);
  }

  void inicio(std::string_view nome, const char**) override {
    if (nome == "si") {
      if (inicios.size() >= limites_.celulas * 2) throw demais();
      // An entry is made even for a text that turns out empty, since cells refer to texts by
      // position. The cast needs bytes_de_textos to stay below 4 GiB.
      inicios.push_back(static_cast<std::uint32_t>(bytes.size()));
      caracteres_ = 0;
      em_si_ = true;
    } else if (em_si_) {
      rico_.inicio(nome);
    }
  }
  void fim(std::string_view nome) override {
    if (nome == "si") em_si_ = false;
    else if (em_si_) rico_.fim(nome);
  }
  void texto(std::string_view t) override {
    if (!em_si_ || !rico_.lendo()) return;
    // Expat may deliver one text in several pieces, so the count runs on until the next <si>.
    caracteres_ += caracteres(t);
    if (caracteres_ > limites_.caracteres_por_celula)
      throw ErroPlanilha("Um texto da planilha tem mais de " + milhares(limites_.caracteres_por_celula) +
                         " caracteres, mais do que uma célula guarda. Corrija a célula e escolha o arquivo de novo.");
    // Tested before appending, so the buffer does not grow past its limit.
    if (bytes.size() + t.size() > limites_.bytes_de_textos) throw demais();
    bytes.append(t);
  }

 private:
  ErroPlanilha demais() const {
    return ErroPlanilha("A planilha tem textos demais para ser importada (mais de " +
                        milhares(limites_.bytes_de_textos / (1024 * 1024)) +
                        " MB). Apague as abas e colunas que não são usadas e tente de novo.");
  }
  const LimitesXlsx& limites_;
  TextoRico rico_;
  size_t caracteres_ = 0;
  bool em_si_ = false;
};

// Turns a sheet's elements into rows of typed cells. Flags remember which element is open, the
// cell's raw text gathers in valor_, and its end tag converts and stores it. Cells are placed by
// column index, so gaps within a row become blank cells. The texts and styles are references and
// must outlive the reader.
class LeitorAba : public LeitorXml {
 public:
  LeitorAba(const LimitesXlsx& l, const LeitorTextos& textos, const std::vector<bool>& de_data, bool sistema_1904)
      : limites_(l), textos_(textos), de_data_(de_data), sistema_1904_(sistema_1904) {}
  std::vector<LinhaDeCelulas> linhas;
  std::vector<Mesclagem> mesclagens;
  // Slots taken in the rows, the blank ones that fill gaps included.
  size_t celulas = 0;

  void inicio(std::string_view nome, const char** a) override {
    if (nome == "sheetData") {
      em_dados_ = true;
    } else if (!em_dados_) {
      // Merged ranges are listed after the sheet's data, so they are looked for only outside it.
      if (nome == "mergeCell") mesclagem(atributo(a, "ref"));
    } else if (nome == "row") {
      const auto r = inteiro(atributo(a, "r"));
      if (r && (*r < 1 || *r > kLinhasMaximasDeAba)) throw ErroPlanilha(kDanificada);
      // The "r" attribute is optional: a row without it comes right after the previous one, so 5
      // is followed by 6.
      linha_ = LinhaDeCelulas{r ? *r : linha_.numero + 1, {}};
      // One before the first column, so that a first cell without a reference lands at 0.
      coluna_ = -1;
    } else if (nome == "c") {
      em_c_ = true;
      const char* ref = atributo(a, "r");
      if (ref) {
        const auto r = ler_referencia(ref);
        if (!r) throw ErroPlanilha(kDanificada);
        // Only the column is taken from the reference; the row is the one of the enclosing <row>.
        // After "C7" the column is 2, and a next cell without a reference gets 3.
        coluna_ = r->coluna;
        referencia_ = ref;
      } else {
        ++coluna_;
        if (coluna_ >= kColunasMaximasDeAba) throw ErroPlanilha(kDanificada);
        referencia_.clear();
      }
      const char* t = atributo(a, "t");
      // A cell without a type is a number, the format's default.
      tipo_ = t ? t : "n";
      const long long s = inteiro(atributo(a, "s")).value_or(0);
      // A style index outside the list means no date, which also covers a file without styles.
      estilo_de_data_ = s >= 0 && static_cast<size_t>(s) < de_data_.size() && de_data_[static_cast<size_t>(s)];
      valor_.clear();
      caracteres_ = 0;
      tem_valor_ = false;
    } else if (em_c_ && nome == "v") {
      em_v_ = true;
      // Tells a cell with a value from one that has only formatting, which ends up blank.
      tem_valor_ = true;
    } else if (em_c_ && nome == "is") {
      em_is_ = true;
      tem_valor_ = true;
    } else if (em_is_) {
      rico_.inicio(nome);
    }
  }

  void fim(std::string_view nome) override {
    if (nome == "sheetData") {
      em_dados_ = false;
    } else if (!em_dados_) {
      return;
    } else if (nome == "v") {
      em_v_ = false;
    } else if (nome == "is") {
      em_is_ = false;
    } else if (em_is_) {
      rico_.fim(nome);
    } else if (nome == "c") {
      em_c_ = false;
      guardar_celula();
    } else if (nome == "row") {
      fechar_linha();
    }
  }

  void texto(std::string_view t) override {
    // Text elsewhere in a cell is dropped. That includes a formula in <f>: what is kept is the
    // result the file stores in <v>.
    if (!em_v_ && !(em_is_ && rico_.lendo())) return;
    caracteres_ += caracteres(t);
    if (caracteres_ > limites_.caracteres_por_celula)
      throw ErroPlanilha("A célula " + nome_da_celula() + " da planilha tem mais de " +
                         milhares(limites_.caracteres_por_celula) +
                         " caracteres, mais do que uma célula guarda. Corrija essa célula e escolha o arquivo de novo.");
    valor_.append(t);
  }

 private:
  std::string nome_da_celula() const {
    // The file's own reference when it gave one, else one built from the position: column 26 of
    // row 4 is "AA4".
    if (!referencia_.empty()) return referencia_;
    std::string letras;
    for (long long c = coluna_ + 1; c > 0; c = (c - 1) / 26) letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letras + std::to_string(linha_.numero);
  }

  // Takes a range such as "B2:C4". A single cell, an unreadable reference or a reversed range is
  // skipped rather than refused, since the cells can be read without it.
  void mesclagem(const char* ref) {
    if (!ref) return;
    const std::string_view r(ref);
    const size_t p = r.find(':');
    if (p == std::string_view::npos) return;
    const auto de = ler_referencia(r.substr(0, p)), ate = ler_referencia(r.substr(p + 1));
    if (!de || !ate || ate->linha < de->linha || ate->coluna < de->coluna) return;
    if (mesclagens.size() >= limites_.celulas) throw ErroPlanilha(kDanificada);
    mesclagens.push_back({*de, *ate});
  }

  Celula celula() const {
    Celula c;
    if (!tem_valor_) return c;
    // Reads valor_ as a number with a dot for decimals, whatever the system's locale. Leading
    // spaces are skipped, but anything left after the number gives nothing.
    const auto numero = [&]() -> std::optional<double> {
      double v = 0;
      const char* ini = valor_.data();
      const char* fim = ini + valor_.size();
      while (ini < fim && *ini == ' ') ++ini;
      const auto r = std::from_chars(ini, fim, v);
      if (r.ec != std::errc() || r.ptr != fim) return std::nullopt;
      return v;
    };
    if (tipo_ == "s") {
      const auto i = numero();
      if (!i || *i < 0 || *i >= static_cast<double>(textos_.inicios.size())) throw ErroPlanilha(kDanificada);
      c.tipo = Celula::Tipo::texto;
      c.texto = textos_.texto_de(static_cast<size_t>(*i));
    } else if (tipo_ == "str" || tipo_ == "inlineStr") {
      // "str" is the text result of a formula and "inlineStr" a text kept in the cell itself; both
      // are already whole in valor_.
      c.tipo = Celula::Tipo::texto;
      c.texto = valor_;
    } else if (tipo_ == "b") {
      c.tipo = Celula::Tipo::logico;
      c.numero = aparar(valor_) == "1" || aparar(valor_) == "true" ? 1 : 0;
    } else if (tipo_ == "e") {
      c.tipo = Celula::Tipo::erro;
      // An error keeps its code, such as "#DIV/0!", as its text.
      c.texto = valor_;
    } else if (tipo_ == "d") {
      // An ISO 8601 date text: its date, and its time when not midnight.
      const auto d = ler_data(valor_);
      // A text that does not begin with a valid date is kept as it came.
      if (valor_.size() < 10 || !d || !data_valida(valor_.substr(0, 10))) {
        c.tipo = Celula::Tipo::texto;
        c.texto = valor_;
      } else {
        c.tipo = Celula::Tipo::data;
        c.texto = valor_.substr(0, 10);
        // Days from 1899-12-30, the count of the 1900 date system, in which 2024-01-01 is 45292.
        c.numero = static_cast<double>(numero_do_dia(*d) - numero_do_dia({1899, 12, 30}));
        if (valor_.size() >= 19 && valor_[10] == 'T' && valor_.compare(11, 8, "00:00:00") != 0) {
          c.texto += " " + valor_.substr(11, 8);
          const auto hora = [&](size_t i) { return (valor_[i] - '0') * 10 + (valor_[i + 1] - '0'); };
          // The time is a fraction of the day: "T06:30:00" gives 6 * 3600 + 30 * 60 = 23400
          // seconds, and 23400 / 86400 is about 0.2708.
          c.numero += (hora(11) * 3600 + hora(14) * 60 + hora(17)) / 86400.0;
        }
      }
    } else {
      // Numbers, and also types not named above. What does not read as a number stays as text, so
      // the content is not lost.
      const auto v = numero();
      if (!v) {
        c.tipo = Celula::Tipo::texto;
        c.texto = valor_;
        return c;
      }
      c.numero = *v;
      c.tipo = Celula::Tipo::numero;
      if (estilo_de_data_) {
        // A date style alone is not enough: when the serial gives no date, the cell remains a
        // number. As a date it still keeps the serial in `numero`.
        if (const auto d = data_do_serial(*v, sistema_1904_)) {
          c.tipo = Celula::Tipo::data;
          c.texto = *d;
        }
      }
    }
    // An empty text counts as blank, so guardar_celula does not store it.
    if ((c.tipo == Celula::Tipo::texto) && c.texto.empty()) c.tipo = Celula::Tipo::vazia;
    return c;
  }

  void guardar_celula() {
    Celula c = celula();
    // Blank cells take no room, so columns that are only formatted do not count towards the limit.
    if (c.tipo == Celula::Tipo::vazia) return;
    const size_t col = static_cast<size_t>(coluna_);
    // The column already exists in this row, because of a repeated or out-of-order cell: the later
    // one wins and nothing more is counted.
    if (col < linha_.celulas.size()) {
      linha_.celulas[col] = std::move(c);
      return;
    }
    // Counts the gap too: a row holding 2 cells that gets one at index 9 grows by 8. The limit is
    // tested before the resize, so one far cell cannot allocate first.
    celulas += col + 1 - linha_.celulas.size();
    if (celulas > limites_.celulas) throw celulas_demais(limites_);
    linha_.celulas.resize(col + 1);
    linha_.celulas[col] = std::move(c);
  }

  void fechar_linha() {
    // Rows without content are not kept, so a row's place in `linhas` is not its number; use
    // `numero`.
    if (linha_.celulas.empty()) return;
    if (linhas.size() > limites_.linhas)
      throw ErroPlanilha("A planilha tem mais de " + milhares(limites_.linhas) +
                         " linhas. Divida-a em arquivos menores e importe um de cada vez.");
    linhas.push_back(std::move(linha_));
    // Only the cells are emptied: linha_.numero must remain, as a next row without "r" counts on
    // from it.
    linha_.celulas.clear();
  }

 public:
  static ErroPlanilha celulas_demais(const LimitesXlsx& l) {
    return ErroPlanilha("A planilha tem células demais para ser importada (mais de " + milhares(l.celulas) +
                        "). Apague as colunas e linhas que não são usadas e tente de novo.");
  }

 private:
  const LimitesXlsx& limites_;
  const LeitorTextos& textos_;
  const std::vector<bool>& de_data_;
  bool sistema_1904_;
  bool em_dados_ = false, em_c_ = false, em_v_ = false, em_is_ = false, tem_valor_ = false, estilo_de_data_ = false;
  LinhaDeCelulas linha_;
  long long coluna_ = -1;
  std::string referencia_, tipo_, valor_;
  size_t caracteres_ = 0;
  TextoRico rico_;
};

}  // namespace

// Goes by the first bytes, whatever the file is called. The second zip signature is the one an
// archive without entries begins with.
TipoDeArquivo tipo_de_arquivo(const std::string& bytes) {
  if (bytes.rfind("PK\x03\x04", 0) == 0 || bytes.rfind("PK\x05\x06", 0) == 0) return TipoDeArquivo::zip;
  if (bytes.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0) return TipoDeArquivo::composto;
  return TipoDeArquivo::outro;
}

struct PastaXlsx::Dados {
  // Kept for as long as the object lives, because ler_aba opens the archive again from these
  // bytes.
  std::string bytes;
  LimitesXlsx limites;
  bool sistema_1904 = false;
  // Parallel lists: the sheet named nomes[i] is in the part partes[i].
  std::vector<std::string> nomes, partes;
  std::vector<bool> de_data;
  // Holds a reference to the `limites` above, so that member must be declared first. Moving a
  // PastaXlsx moves only the pointer to Dados, and the reference stays good.
  LeitorTextos textos{limites};
};

PastaXlsx::PastaXlsx(std::string bytes, const LimitesXlsx& limites) : d_(std::make_unique<Dados>()) {
  d_->bytes = std::move(bytes);
  // Assigned before anything is read: the reader of shared texts sees these values through its
  // reference.
  d_->limites = limites;
  switch (tipo_de_arquivo(d_->bytes)) {
    case TipoDeArquivo::composto: {
      // An encrypted workbook travels inside the same compound file as an old .xls;
      // its streams' names tell them apart.
      static const std::string cifrado("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
      // Stream names in a compound file are UTF-16, hence the zero after each letter and the
      // explicit length, without which the string would end at the first one.
      throw ErroPlanilha(d_->bytes.find(cifrado) != std::string::npos ? kProtegida : kXls);
    }
    case TipoDeArquivo::outro:
      throw ErroPlanilha(kNaoEPlanilha);
    case TipoDeArquivo::zip:
      break;
  }
  Zip zip(d_->bytes, d_->limites);

  // Where the workbook is, from the package's relations; the usual place otherwise.
  LeitorRelacoes pacote;
  std::string pasta = "xl/workbook.xml";
  // A missing relations part is accepted and leaves the usual path in place.
  if (zip.ler("_rels/.rels", pacote))
    for (const auto& [id, r] : pacote.relacoes)
      if (tipo_termina_em(r.tipo, "/officeDocument")) pasta = resolver("", r.alvo);
  // A workbook part ending in .bin is the binary variant of the format, which the XML readers
  // cannot take.
  if (pasta.size() > 4 && pasta.compare(pasta.size() - 4, 4, ".bin") == 0) throw ErroPlanilha(kOutroFormato);
  LeitorPasta livro;
  if (!zip.ler(pasta, livro)) {
    // Without a workbook part, the "mimetype" entry tells an OpenDocument spreadsheet, which gets
    // advice on how to convert it, from an archive that is no spreadsheet.
    if (zip.ler_curto("mimetype", 100).find("opendocument.spreadsheet") != std::string::npos)
      throw ErroPlanilha(kOutroFormato);
    throw ErroPlanilha(kNaoEPlanilha);
  }
  d_->sistema_1904 = livro.sistema_1904;
  LeitorRelacoes relacoes;
  zip.ler(relacoes_de(pasta), relacoes);
  for (const auto& a : livro.abas) {
    const auto r = relacoes.relacoes.find(a.id);
    // A visible sheet whose id has no usable relation makes the file damaged, rather than
    // vanishing from the list unnoticed.
    if (r == relacoes.relacoes.end()) throw ErroPlanilha(kDanificada);
    if (!tipo_termina_em(r->second.tipo, "/worksheet")) continue;  // a sheet of a chart only
    d_->nomes.push_back(a.nome);
    // Targets are relative to the workbook's part, not to the archive's root.
    d_->partes.push_back(resolver(pasta, r->second.alvo));
  }
  if (d_->nomes.empty()) throw ErroPlanilha("A planilha .xlsx não tem nenhuma aba com células para ler.");
  // One of each, however many the file lists: each is read once.
  bool estilos_lidos = false, textos_lidos = false;
  // The map goes by id, not by the file's order. Both parts are optional: without styles no number
  // is shown as a date, and without shared texts the list stays empty.
  for (const auto& [id, r] : relacoes.relacoes) {
    if (!estilos_lidos && tipo_termina_em(r.tipo, "/styles")) {
      estilos_lidos = true;
      LeitorEstilos estilos;
      zip.ler(resolver(pasta, r.alvo), estilos);
      d_->de_data = std::move(estilos.de_data);
    } else if (!textos_lidos && tipo_termina_em(r.tipo, "/sharedStrings")) {
      textos_lidos = true;
      zip.ler(resolver(pasta, r.alvo), d_->textos);
    }
  }
}

PastaXlsx::~PastaXlsx() = default;
// The object moved from is left without its Dados, so it may only be destroyed or assigned to.
PastaXlsx::PastaXlsx(PastaXlsx&&) noexcept = default;
PastaXlsx& PastaXlsx::operator=(PastaXlsx&&) noexcept = default;

const std::vector<std::string>& PastaXlsx::abas() const { return d_->nomes; }
bool PastaXlsx::sistema_1904() const { return d_->sistema_1904; }

// Parses the sheet anew on each call and keeps nothing of it, so a caller that needs the rows
// again should hold on to them.
std::vector<LinhaDeCelulas> PastaXlsx::ler_aba(std::size_t indice) const {
  if (indice >= d_->nomes.size()) throw ErroPlanilha("A aba escolhida não existe nesta planilha.");
  Zip zip(d_->bytes, d_->limites);
  LeitorAba aba(d_->limites, d_->textos, d_->de_data, d_->sistema_1904);
  if (!zip.ler(d_->partes[indice], aba)) throw ErroPlanilha(kDanificada);
  auto& linhas = aba.linhas;
  // Rows normally come in order, so the sort is the exception. The binary searches below need it,
  // and being stable it leaves rows with the same number in the file's order.
  if (!std::is_sorted(linhas.begin(), linhas.end(),
                      [](const LinhaDeCelulas& a, const LinhaDeCelulas& b) { return a.numero < b.numero; }))
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const LinhaDeCelulas& a, const LinhaDeCelulas& b) { return a.numero < b.numero; });
  if (!aba.mesclagens.empty()) {
    // Filling merged ranges touches their cells within the rows read: counted before,
    // so a range over whole columns cannot cost more than a sheet of that many cells.
    size_t largura = 0;
    for (const auto& l : linhas) largura = std::max(largura, l.celulas.size());
    std::uint64_t trabalho = 0;
    for (const auto& m : aba.mesclagens) {
      const auto de = std::lower_bound(linhas.begin(), linhas.end(), m.de.linha,
                                       [](const LinhaDeCelulas& l, long long n) { return l.numero < n; });
      const auto ate = std::upper_bound(linhas.begin(), linhas.end(), m.ate.linha,
                                        [](long long n, const LinhaDeCelulas& l) { return n < l.numero; });
      // The columns are cut to the widest row read: A1:Z1000000 over 50 rows of at most 5 cells
      // counts 50 * 5 = 250, not 26 million.
      const std::uint64_t colunas = std::min<std::uint64_t>(static_cast<std::uint64_t>(m.ate.coluna - m.de.coluna) + 1, largura);
      trabalho += static_cast<std::uint64_t>(ate - de) * colunas;
      // Tested after each range, so the refusal comes before any cell is filled and the sum has no
      // chance to run on.
      if (trabalho > d_->limites.celulas) throw LeitorAba::celulas_demais(d_->limites);
    }
    preencher_mesclagens(linhas, aba.mesclagens);
  }
  // `linhas` is a reference to the reader's member, so without std::move the rows would be copied.
  return std::move(linhas);
}

}  // namespace vencora
