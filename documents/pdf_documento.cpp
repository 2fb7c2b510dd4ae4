/*
 * Builds a one-page A4 PDF with libharu from positions in millimetres measured from the top-left
 * corner. UTF-8 text is first rewritten into what the current font can show, then measured,
 * wrapped and drawn; ICU supplies normalization, transliteration and the windows-1252 mapping. The
 * font chosen last is shared state: measuring, wrapping and drawing read it, so it has to be set
 * before any of them. Library errors do not interrupt drawing; the callback keeps the first one,
 * and it surfaces when the finished bytes are asked for or an image is added.
 */
#include "documents/pdf_documento.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_streams.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "documents/fontes_do_recibo.h"
#include "documents/pdf_imagem.h"

namespace vencora {

namespace {

// PDF user space has 72 points to the inch and an inch is 25.4 mm, so 1 mm is about 2.835 points
// and the 210 x 297 mm page becomes about 595.3 x 841.9.
constexpr double kPontosPorMm = 72.0 / 25.4;
constexpr double kLarguraPagina = 210.0;
constexpr double kAlturaPagina = 297.0;
// Control points of a quarter circle drawn as one Bézier curve.
constexpr double kCurva = 0.5522847498;

// One windows-1252 converter per thread: ICU converters are not shared across threads.
class Conversor {
 public:
  Conversor() {
    UErrorCode e = U_ZERO_ERROR;
    c_ = ucnv_open("windows-1252", &e);
    if (U_FAILURE(e)) {
      c_ = nullptr;
      return;
    }
    // With the stop callback an unmappable character makes the conversion fail. ICU's default
    // would write a substitution byte instead, and byte() could not tell that from a real match.
    ucnv_setFromUCallBack(c_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
  }
  ~Conversor() {
    if (c_) ucnv_close(c_);
  }
  // The byte of a character, or -1 when windows-1252 has none.
  int byte(UChar32 cp) const {
    // ASCII passes through unchanged, control characters included, which is why callers test for
    // >= 0x20 and not just for -1.
    if (cp < 0x80) return static_cast<int>(cp);
    // Without a converter, U+00A0 to U+00FF still map to themselves, since windows-1252 agrees
    // with Latin-1 there.
    if (!c_) return cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : -1;
    UChar u[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(u, n, cp);
    char saida[4];
    UErrorCode e = U_ZERO_ERROR;
    const int32_t k = ucnv_fromUChars(c_, saida, sizeof saida, u, n, &e);
    if (U_FAILURE(e) || k != 1) return -1;
    // The unsigned cast keeps high bytes positive: é is 0xE9 and must come back as 233, not as a
    // negative number that reads as "none".
    return static_cast<unsigned char>(saida[0]);
  }

 private:
  UConverter* c_ = nullptr;
};

Conversor& conversor() {
  thread_local Conversor c;
  return c;
}

// Symbols that Latin transliteration leaves alone.
struct Substituto {
  UChar32 cp;
  const char* texto;  // ASCII or windows-1252 bytes
};
// Looked up by da_tabela. "\xB0" and "C" are separate literals because C is a hex digit and would
// otherwise be taken into the escape.
constexpr Substituto kSubstitutos[] = {
    {0x2010, "-"},   {0x2011, "-"},  {0x2012, "\x96"}, {0x2015, "\x97"}, {0x2212, "-"},  {0x2043, "-"},
    {0x2190, "<-"},  {0x2192, "->"}, {0x2194, "<->"},  {0x21D0, "<="},   {0x21D2, "=>"}, {0x2264, "<="},
    {0x2265, ">="},  {0x2260, "!="}, {0x2248, "~"},    {0x2713, "v"},    {0x2714, "v"},  {0x2705, "v"},
    {0x2717, "x"},   {0x2718, "x"},  {0x274C, "x"},    {0x2032, "'"},    {0x2033, "\""}, {0x2044, "/"},
    {0x2215, "/"},   {0x2116, "N\xBA"}, {0x2103, "\xB0" "C"}, {0x25CF, "\x95"}, {0x25E6, "\x95"}, {0x2219, "\xB7"},
    {0x2027, "\xB7"}, {0x2023, "\x95"}, {0x2024, "."}, {0x2025, ".."}, {0x201B, "'"}, {0x201F, "\""},
};

// Built once per thread and owned by the thread_local, so callers must not delete it. Null when
// ICU cannot create it; substituto then falls back to stripping accents.
icu::Transliterator* transliterador() {
  thread_local std::unique_ptr<icu::Transliterator> t = [] {
    UErrorCode e = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> r(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, e));
    if (U_FAILURE(e)) r.reset();
    return r;
  }();
  return t.get();
}

bool marca(UChar32 cp) {
  const int8_t t = u_charType(cp);
  return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

const char* da_tabela(UChar32 cp) {
  for (const auto& s : kSubstitutos)
    if (s.cp == cp) return s.texto;
  return nullptr;
}

// The nearest windows-1252 spelling of a run of characters it lacks, transliterated
// together so that words keep their spacing ("李雷" → "li lei").
std::string substituto(const icu::UnicodeString& trecho) {
  const Conversor& c = conversor();
  icu::UnicodeString s = trecho;
  if (icu::Transliterator* t = transliterador()) t->transliterate(s);
  UErrorCode e = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(e);
  std::string r;
  // Steps by code point, so a surrogate pair is handled as one character.
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    const UChar32 cp = s.char32At(i);
    // Combining marks have no byte of their own; skipping them leaves the base letter instead of
    // adding a question mark.
    if (marca(cp)) continue;
    const int b = c.byte(cp);
    if (b >= 0x20) {
      r.push_back(static_cast<char>(b));
      continue;
    }
    if (const char* t = da_tabela(cp)) {
      r += t;
      continue;
    }
    // Without transliteration data, a Latin letter still loses only its accent.
    icu::UnicodeString d;
    // The first character of the canonical decomposition is the base letter: ř (U+0159) decomposes
    // into r plus a caron, and r is written.
    if (nfd && nfd->getDecomposition(cp, d) && d.length() > 0) {
      const int base = c.byte(d.char32At(0));
      if (base >= 0x20) {
        r.push_back(static_cast<char>(base));
        continue;
      }
    }
    // A visible placeholder, so that a character with no spelling still leaves a trace in the
    // text.
    r.push_back('?');
  }
  return r;
}

// A face with its size in points. Whether definicao is null also decides the text encoding: UTF-8
// with an embedded font, windows-1252 without one.
struct Fonte {
  HPDF_Font fonte = nullptr;
  HPDF_FontDef definicao = nullptr;  // of an embedded font, else null (Helvetica)
  double tamanho = 12;
};

// An embedded font read from the program's bytes, its name tagged for the subset.
HPDF_FontDef carregar_fonte(HPDF_Doc pdf, const FonteEmbutida& f, const char* etiqueta) {
  HPDF_Stream s = HPDF_MemStream_New(pdf->mmgr, static_cast<HPDF_UINT>(f.tamanho));
  if (!s) return nullptr;
  if (HPDF_Stream_Write(s, f.dados, static_cast<HPDF_UINT>(f.tamanho)) != HPDF_OK) {
    // Until the font definition is loaded the stream still belongs to this function, so a failed
    // write has to free it here.
    HPDF_Stream_Free(s);
    return nullptr;
  }
  HPDF_FontDef def = HPDF_TTFontDef_Load(pdf->mmgr, s, HPDF_TRUE);  // owns the stream from here
  if (!def) return nullptr;
  if (HPDF_Doc_RegisterFontDef(pdf, def) != HPDF_OK) return nullptr;
  // In a PDF the name of a subset font starts with a tag of six capital letters; the two faces get
  // different tags to stay distinct.
  HPDF_TTFontDef_SetTagName(def, const_cast<char*>(etiqueta));
  return def;
}

}  // namespace

namespace {

// The text as `emitir` writes each character the font shows (`mostra`), the nearest
// Latin spelling of a run of characters it lacks, line feeds kept and control
// characters dropped.
template <class Mostra, class Emitir>
std::string texto_para_fonte(const std::string& utf8, Mostra mostra, Emitir emitir, bool em_utf8) {
  // The spellings below are windows-1252 bytes; a UTF-8 text takes them as characters.
  const auto trocado = [em_utf8](const std::string& winansi) {
    // A lone byte such as 0x96 is not valid UTF-8, so the spellings can be appended raw only to
    // windows-1252 output.
    if (!em_utf8) return winansi;
    std::string r;
    icu::UnicodeString(winansi.data(), static_cast<int32_t>(winansi.size()), "windows-1252").toUTF8String(r);
    return r;
  };
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
  UErrorCode e = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(e);
  if (U_SUCCESS(e)) {
    // Composes first, so that e followed by U+0301 is tested as the single character é; a separate
    // accent would be looked up on its own. If normalization fails, the text goes on as it came.
    icu::UnicodeString n = nfc->normalize(u, e);
    if (U_SUCCESS(e)) u = n;
  }
  std::string r;
  r.reserve(utf8.size());
  icu::UnicodeString trecho;  // characters the font lacks, waiting to be spelled out
  // Has to run before anything else is appended to r, and once more after the loop; otherwise a
  // waiting run would come out after the text that follows it, or be lost.
  auto fechar_trecho = [&] {
    if (trecho.isEmpty()) return;
    r += trocado(substituto(trecho));
    trecho.remove();
  };
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 cp = u.char32At(i);
    const int8_t tipo = u_charType(cp);
    // Soft hyphens, zero-width marks and the like have nothing to show.
    if (cp != '\r' && cp != '\n' && cp != '\t' &&
        (tipo == U_CONTROL_CHAR || tipo == U_FORMAT_CHAR || tipo == U_UNASSIGNED || tipo == U_SURROGATE))
      continue;
    if (cp == '\r' || cp == '\n') {
      fechar_trecho();
      // In a CR LF pair the CR writes nothing and the LF writes the feed, so "a\r\nb" gives one
      // line break. A CR alone, even at the very end, still gives one.
      if (cp == '\n' || u.char32At(i + 1) != '\n') r.push_back('\n');
    } else if (cp == '\t' || (tipo == U_SPACE_SEPARATOR && cp != 0xA0)) {
      fechar_trecho();
      // Narrow and figure spaces do not break, so they become U+00A0, which dividir does not split
      // at; other spaces and tabs become a plain space, where it may.
      if (cp == 0x202F || cp == 0x2007) emitir(r, 0xA0);
      else r.push_back(' ');
    } else if (mostra(cp)) {
      fechar_trecho();
      emitir(r, cp);
    } else if (const char* t = da_tabela(cp)) {
      // The table is consulted before transliteration, so → becomes "->" at once and does not join
      // the waiting run.
      fechar_trecho();
      r += trocado(t);
    } else {
      trecho.append(cp);
    }
  }
  fechar_trecho();
  return r;
}

}  // namespace

std::string texto_winansi(const std::string& utf8) {
  const Conversor& c = conversor();
  // Each character is one output byte here; the >= 0x20 test rejects both the -1 of a missing
  // character and control codes.
  return texto_para_fonte(
      utf8, [&](UChar32 cp) { return c.byte(cp) >= 0x20; },
      [&](std::string& r, UChar32 cp) { r.push_back(static_cast<char>(c.byte(cp))); }, false);
}

// The library's handles and the drawing state. atual is a copy of normal or negrito with its own
// size, so changing the size leaves those two untouched.
struct DocumentoPdf::Interno {
  HPDF_Doc pdf = nullptr;
  HPDF_Page pagina = nullptr;
  Fonte normal, negrito;
  Fonte atual;
  HPDF_STATUS erro = HPDF_OK;
  HPDF_STATUS detalhe = HPDF_OK;

  // Called by libharu for each error it raises. The first is kept because later ones are often
  // just its consequences.
  static void ao_erro(HPDF_STATUS erro, HPDF_STATUS detalhe, void* dados) {
    auto* i = static_cast<Interno*>(dados);
    if (i->erro == HPDF_OK) {
      i->erro = erro;
      i->detalhe = detalhe;
    }
  }

  // Millimetres from the top-left → points from the bottom-left.
  static HPDF_REAL px(double x) { return static_cast<HPDF_REAL>(x * kPontosPorMm); }
  // PDF's y axis grows upwards from the bottom edge: y = 0 mm gives about 841.9 points and y = 297
  // gives 0. This is for positions; lengths go through px, which only scales.
  static HPDF_REAL py(double y) { return static_cast<HPDF_REAL>((kAlturaPagina - y) * kPontosPorMm); }

  // A text as the current font writes it: UTF-8 with an embedded font (a character it
  // has no glyph for spelled in Latin letters, the last resort), else windows-1252.
  std::string preparar(const std::string& utf8) const {
    const HPDF_FontDef def = atual.definicao;
    if (!def) return texto_winansi(utf8);
    // Glyph 0 is TrueType's "missing glyph". The lookup takes 16 bits, so the range test comes
    // first: U+1F600 would otherwise be cut to U+F600 and answer for another character.
    return texto_para_fonte(
        utf8,
        [def](UChar32 cp) { return cp <= 0xFFFF && HPDF_TTFontDef_GetGlyphid(def, static_cast<HPDF_UINT16>(cp)) != 0; },
        [](std::string& r, UChar32 cp) { icu::UnicodeString(cp).toUTF8String(r); }, true);
  }

  // Width in millimetres of text that has already been through preparar, whichever encoding that
  // gave. Widths come in thousandths of the font size: 5000 at 12 pt is 60 points, about 21.17 mm.
  double largura_winansi(const std::string& t) const {
    if (t.empty() || !atual.fonte) return 0;
    const HPDF_TextWidth w =
        HPDF_Font_TextWidth(atual.fonte, reinterpret_cast<const HPDF_BYTE*>(t.data()), static_cast<HPDF_UINT>(t.size()));
    return w.width * atual.tamanho / 1000.0 / kPontosPorMm;
  }
};

DocumentoPdf::DocumentoPdf() : i_(std::make_unique<Interno>()) {
  // The library keeps this raw pointer for its error callback, so the Interno has to stay at the
  // same address for as long as the pdf exists.
  i_->pdf = HPDF_New(&Interno::ao_erro, i_.get());
  if (!i_->pdf) throw std::runtime_error("Não foi possível iniciar o documento PDF.");
  HPDF_SetCompressionMode(i_->pdf, HPDF_COMP_ALL);
  i_->pagina = HPDF_AddPage(i_->pdf);
  HPDF_Page_SetWidth(i_->pagina, Interno::px(kLarguraPagina));
  HPDF_Page_SetHeight(i_->pagina, Interno::px(kAlturaPagina));
  // The embedded fonts; Helvetica, as the viewer has it, only if they could not be read.
  HPDF_UseUTFEncodings(i_->pdf);
  const HPDF_FontDef normal = carregar_fonte(i_->pdf, fonte_normal_do_recibo(), "VNCRAA");
  const HPDF_FontDef negrito = normal ? carregar_fonte(i_->pdf, fonte_negrito_do_recibo(), "VNCRAB") : nullptr;
  // Both faces or neither: the fallback replaces the pair, so regular and bold text are prepared
  // in the same encoding.
  if (normal && negrito) {
    // The "UTF-8" encoding name resolves because HPDF_UseUTFEncodings ran before this.
    i_->normal = {HPDF_GetFont(i_->pdf, normal->base_font, "UTF-8"), normal, 12};
    i_->negrito = {HPDF_GetFont(i_->pdf, negrito->base_font, "UTF-8"), negrito, 12};
  }
  if (!i_->normal.fonte || !i_->negrito.fonte) {
    // The failed font load is dealt with by the fallback, so both the library's error and our copy
    // are cleared; left in place, bytes() would throw for it.
    HPDF_ResetError(i_->pdf);
    i_->erro = HPDF_OK;
    i_->normal = {HPDF_GetFont(i_->pdf, "Helvetica", "WinAnsiEncoding"), nullptr, 12};
    i_->negrito = {HPDF_GetFont(i_->pdf, "Helvetica-Bold", "WinAnsiEncoding"), nullptr, 12};
  }
  i_->atual = i_->normal;
}

DocumentoPdf::~DocumentoPdf() {
  // Frees the page, fonts and images along with the document. The Interno is still alive at this
  // point, as the error callback requires.
  if (i_->pdf) HPDF_Free(i_->pdf);
}

// The choice lasts until the next call. Lines from dividir fit only the face and size they were
// measured with, so draw them before changing either.
void DocumentoPdf::fonte(bool negrito, double tamanho_pt) {
  i_->atual = negrito ? i_->negrito : i_->normal;
  i_->atual.tamanho = tamanho_pt;
}

namespace {
// Maps a 0 to 255 channel onto the 0 to 1 range that PDF uses: 51 gives 0.2.
HPDF_REAL canal(int v) { return static_cast<HPDF_REAL>(v / 255.0); }
}  // namespace

void DocumentoPdf::retangulo(double x, double y, double largura, double altura) {
  HPDF_Page p = i_->pagina;
  HPDF_Page_SetRGBFill(p, canal(preenchimento_.r), canal(preenchimento_.g), canal(preenchimento_.b));
  // PDF places a rectangle by its lower-left corner, hence the y of the bottom edge: y = 20 and
  // altura = 30 give py(50), about 700.2 points.
  HPDF_Page_Rectangle(p, Interno::px(x), Interno::py(y + altura), Interno::px(largura), Interno::px(altura));
  HPDF_Page_Fill(p);
}

// The radius should be at most half the shorter side; beyond that the straight edges run backwards
// and the outline crosses itself.
void DocumentoPdf::retangulo_arredondado(double x, double y, double largura, double altura, double raio) {
  HPDF_Page p = i_->pagina;
  const double l = x * kPontosPorMm, r = (x + largura) * kPontosPorMm;
  const double t = Interno::py(y), b = Interno::py(y + altura);
  // c is the distance from an arc's end to its control point: a 2 mm radius is about 5.67 points
  // and c about 3.13.
  const double rr = raio * kPontosPorMm, c = rr * kCurva;
  auto f = [](double v) { return static_cast<HPDF_REAL>(v); };
  HPDF_Page_SetRGBFill(p, canal(preenchimento_.r), canal(preenchimento_.g), canal(preenchimento_.b));
  // The outline runs clockwise from just after the top-left corner. t is greater than b because y
  // grows upwards, so moving down a side subtracts from t.
  HPDF_Page_MoveTo(p, f(l + rr), f(t));
  HPDF_Page_LineTo(p, f(r - rr), f(t));
  HPDF_Page_CurveTo(p, f(r - rr + c), f(t), f(r), f(t - rr + c), f(r), f(t - rr));
  HPDF_Page_LineTo(p, f(r), f(b + rr));
  HPDF_Page_CurveTo(p, f(r), f(b + rr - c), f(r - rr + c), f(b), f(r - rr), f(b));
  HPDF_Page_LineTo(p, f(l + rr), f(b));
  HPDF_Page_CurveTo(p, f(l + rr - c), f(b), f(l), f(b + rr - c), f(l), f(b + rr));
  HPDF_Page_LineTo(p, f(l), f(t - rr));
  HPDF_Page_CurveTo(p, f(l), f(t - rr + c), f(l + rr - c), f(t), f(l + rr), f(t));
  HPDF_Page_ClosePath(p);
  HPDF_Page_Fill(p);
}

void DocumentoPdf::linha(double x1, double y1, double x2, double y2, double espessura) {
  HPDF_Page p = i_->pagina;
  HPDF_Page_SetRGBStroke(p, canal(traco_.r), canal(traco_.g), canal(traco_.b));
  HPDF_Page_SetLineWidth(p, Interno::px(espessura));
  HPDF_Page_MoveTo(p, Interno::px(x1), Interno::py(y1));
  HPDF_Page_LineTo(p, Interno::px(x2), Interno::py(y2));
  HPDF_Page_Stroke(p);
}

double DocumentoPdf::largura(const std::string& utf8) const { return i_->largura_winansi(i_->preparar(utf8)); }

// The lines returned are already in the font's encoding. Hand them to linhas, not back to texto or
// largura, which expect UTF-8 and would prepare them a second time.
LinhasPdf DocumentoPdf::dividir(const std::string& utf8, double largura) const {
  const std::string t = i_->preparar(utf8);
  LinhasPdf r;
  size_t ini = 0;
  while (true) {
    const size_t fim_par = t.find('\n', ini);
    const std::string paragrafo = t.substr(ini, fim_par == std::string::npos ? std::string::npos : fim_par - ini);
    std::string atual;
    // Tells "no word yet" apart from "an empty word so far". Leading and repeated spaces yield
    // empty words, and this flag keeps those spaces in the line.
    bool tem_atual = false;
    size_t p = 0;
    // The <= lets a trailing space produce one last empty word, so "a " keeps its space, and lets
    // an empty paragraph through as an empty line.
    while (p <= paragrafo.size()) {
      const size_t esp = paragrafo.find(' ', p);
      const std::string palavra = paragrafo.substr(p, esp == std::string::npos ? std::string::npos : esp - p);
      const std::string junto = tem_atual ? atual + " " + palavra : palavra;
      if (i_->largura_winansi(junto) <= largura) {
        atual = junto;
        tem_atual = true;
      } else {
        if (tem_atual) r.push_back(atual);
        // The word begins a new line. If it fits there, the loop below just copies it across; if
        // not, the loop cuts it.
        atual.clear();
        tem_atual = true;
        // A word wider than the line is cut where it stops fitting (between characters,
        // never inside one's UTF-8 bytes).
        for (size_t k = 0; k < palavra.size();) {
          size_t n = 1;
          // UTF-8 continuation bytes have the form 10xxxxxx, so ç (C3 A7) is taken as two bytes.
          // In windows-1252 each byte is a character, and A7 may be one of its own.
          if (i_->atual.definicao)
            while (k + n < palavra.size() && (static_cast<unsigned char>(palavra[k + n]) & 0xC0) == 0x80) ++n;
          const std::string ch = palavra.substr(k, n);
          k += n;
          // The emptiness test puts at least one character on each line, so a width narrower than
          // a single character yields no blank lines.
          if (!atual.empty() && i_->largura_winansi(atual + ch) > largura) {
            r.push_back(atual);
            atual.clear();
          }
          atual += ch;
        }
      }
      if (esp == std::string::npos) break;
      p = esp + 1;
    }
    // Runs for each paragraph, so "a\n\nb" gives three lines, the middle one empty.
    r.push_back(atual);
    if (fim_par == std::string::npos) break;
    ini = fim_par + 1;
  }
  return r;
}

// y is the baseline of the first line; x is the left edge, the right edge or the centre, depending
// on the alignment. The font size in points times fator gives the step: 12 pt at 1.15 is about
// 4.87 mm.
void DocumentoPdf::linhas(const LinhasPdf& linhas, double x, double y, Alinhamento alinhamento, double fator) {
  HPDF_Page p = i_->pagina;
  const double passo = fator * i_->atual.tamanho / kPontosPorMm;
  HPDF_Page_BeginText(p);
  HPDF_Page_SetFontAndSize(p, i_->atual.fonte, static_cast<HPDF_REAL>(i_->atual.tamanho));
  // Text and shapes share the page's fill colour, so each drawing method sets its own before
  // painting.
  HPDF_Page_SetRGBFill(p, canal(texto_.r), canal(texto_.g), canal(texto_.b));
  for (size_t n = 0; n < linhas.size(); ++n) {
    const std::string& l = linhas[n];
    // Nothing is drawn for an empty line, but n still advances, so the blank line keeps its
    // height.
    if (l.empty()) continue;
    double esquerda = x;
    if (alinhamento == Alinhamento::direita) esquerda = x - i_->largura_winansi(l);
    else if (alinhamento == Alinhamento::centro) esquerda = x - i_->largura_winansi(l) / 2;
    HPDF_Page_TextOut(p, Interno::px(esquerda), Interno::py(y + passo * static_cast<double>(n)), l.c_str());
  }
  HPDF_Page_EndText(p);
}

// Returns the number of lines drawn, from which a caller can work out the height used. A
// largura_maxima of zero or less means a single unwrapped line.
size_t DocumentoPdf::texto(const std::string& utf8, double x, double y, Alinhamento alinhamento,
                           double largura_maxima) {
  LinhasPdf l;
  if (largura_maxima > 0) {
    l = dividir(utf8, largura_maxima);
  } else {
    // One line: a line feed shows as a space.
    std::string t = i_->preparar(utf8);
    for (char& ch : t)
      if (ch == '\n') ch = ' ';
    l.push_back(t);
  }
  linhas(l, x, y, alinhamento, 1.15);
  return l.size();
}

Caixa encaixar(int largura_px, int altura_px, const Caixa& caixa) {
  if (largura_px <= 0 || altura_px <= 0) return caixa;
  // The smaller ratio makes both sides fit and keeps the proportions: 400 x 200 px in a 50 x 50
  // box gives min(0.125, 0.25), so 50 x 25, moved down 12.5 to centre it. Small images are
  // enlarged too.
  const double escala = std::min(caixa.largura / largura_px, caixa.altura / altura_px);
  const double l = largura_px * escala;
  const double a = altura_px * escala;
  return {caixa.x + (caixa.largura - l) / 2, caixa.y + (caixa.altura - a) / 2, l, a};
}

bool DocumentoPdf::imagem_png(const std::string& png, double x, double y, double largura, double altura,
                              std::string& motivo) {
  const auto img = decodificar_png(png, motivo);
  if (!img) return false;
  HPDF_Doc d = i_->pdf;
  // Clears the library's error and our copy, so that a refused picture is reported through motivo
  // and does not make bytes() fail.
  auto recusada = [&] {
    HPDF_ResetError(d);
    i_->erro = HPDF_OK;
    motivo = "o gerador de PDF recusou a imagem";
    return false;
  };
  if (i_->erro != HPDF_OK) return recusada();
  HPDF_Image imagem = HPDF_LoadRawImageFromMem(d, img->rgb.data(), img->largura, img->altura, HPDF_CS_DEVICE_RGB, 8);
  if (!imagem) return recusada();
  // PDF keeps transparency in a separate 8-bit grey image of the same size, attached to the colour
  // image as its soft mask.
  if (!img->alfa.empty()) {
    HPDF_Image mascara =
        HPDF_LoadRawImageFromMem(d, img->alfa.data(), img->largura, img->altura, HPDF_CS_DEVICE_GRAY, 8);
    if (!mascara || HPDF_Image_AddSMask(imagem, mascara) != HPDF_OK) return recusada();
  }
  const Caixa c = encaixar(img->largura, img->altura, {x, y, largura, altura});
  HPDF_Page_DrawImage(i_->pagina, imagem, Interno::px(c.x), Interno::py(c.y + c.altura), Interno::px(c.largura),
                      Interno::px(c.altura));
  return true;
}

std::string DocumentoPdf::bytes() {
  HPDF_Doc d = i_->pdf;
  // Reads erro when called, so it reports the code of a save that has just failed as well as one
  // recorded earlier.
  auto falha = [&] {
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "0x%04X", static_cast<unsigned>(i_->erro));
    return std::runtime_error(std::string("Não foi possível montar o PDF (erro ") + codigo + " da biblioteca de PDF).");
  };
  if (i_->erro != HPDF_OK) throw falha();
  if (HPDF_SaveToStream(d) != HPDF_OK) throw falha();
  std::string r;
  r.resize(HPDF_GetStreamSize(d));
  size_t lido = 0;
  while (lido < r.size()) {
    HPDF_UINT32 n = static_cast<HPDF_UINT32>(r.size() - lido);
    // n goes in as the room left and comes back as the bytes read. It is added before the status
    // is checked, because a read that stops at the end of the stream may still have delivered
    // data.
    const HPDF_STATUS s = HPDF_ReadFromStream(d, reinterpret_cast<HPDF_BYTE*>(r.data() + lido), &n);
    lido += n;
    if (s != HPDF_OK || n == 0) break;
  }
  // Trims the buffer to what actually arrived; a result with no bytes at all counts as a failure.
  r.resize(lido);
  if (r.empty()) throw falha();
  return r;
}

}  // namespace vencora
