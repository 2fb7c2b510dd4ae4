#pragma once
// A one-page A4 PDF drawn in millimetres from the top-left corner of the page, in the
// embedded Liberation Sans (Helvetica's metrics): texts come in as UTF-8 and are
// written as they are; a character the font lacks gets its nearest Latin spelling.
// Should the embedded font fail to load, the standard Helvetica in windows-1252.
#include <memory>
#include <string>
#include <vector>

namespace vencora {

// UTF-8 → windows-1252 bytes. Characters outside that set become their nearest
// Latin spelling ("→" "->", "ő" "o", "Иван" "Ivan") or "?"; control characters are
// dropped, except line feeds.
std::string texto_winansi(const std::string& utf8);

struct Cor {
  int r, g, b;  // 0-255
};

enum class Alinhamento { esquerda, centro, direita };

// Lines already in the font's encoding, as `dividir` makes them.
using LinhasPdf = std::vector<std::string>;

// Where a picture of `largura_px` × `altura_px` goes inside the box at (x, y) of
// `largura` × `altura` mm: the largest size with the picture's proportions, centred.
struct Caixa {
  double x, y, largura, altura;
};
Caixa encaixar(int largura_px, int altura_px, const Caixa& caixa);

class DocumentoPdf {
 public:
  DocumentoPdf();
  ~DocumentoPdf();
  DocumentoPdf(const DocumentoPdf&) = delete;
  DocumentoPdf& operator=(const DocumentoPdf&) = delete;

  void cor_preenchimento(Cor c) { preenchimento_ = c; }
  void cor_traco(Cor c) { traco_ = c; }
  void cor_texto(Cor c) { texto_ = c; }
  void fonte(bool negrito, double tamanho_pt);

  void retangulo(double x, double y, double largura, double altura);
  void retangulo_arredondado(double x, double y, double largura, double altura, double raio);
  void linha(double x1, double y1, double x2, double y2, double espessura);

  // Width of a text at the current font, in millimetres.
  double largura(const std::string& utf8) const;
  // The text in lines no wider than `largura` mm at the current font: breaks at
  // spaces and line feeds, and inside a word only when the word alone is wider.
  LinhasPdf dividir(const std::string& utf8, double largura) const;
  // Draws lines with the first baseline at `y`, each next one `fator` × the font
  // size lower; `x` is the left edge, the centre or the right edge.
  void linhas(const LinhasPdf& linhas, double x, double y, Alinhamento alinhamento, double fator);
  // One text; wrapped to `largura_maxima` mm (lines 1.15 × the font size apart) when
  // that is above zero. Returns how many lines it took.
  size_t texto(const std::string& utf8, double x, double y, Alinhamento alinhamento = Alinhamento::esquerda,
               double largura_maxima = 0);

  // Places a PNG image inside the box, as large as fits keeping its proportions,
  // centred (a wide logo in a square box doesn't get squashed). Only a picture that decodes completely
  // is handed to the writer; otherwise nothing is drawn, false is returned and
  // `motivo` says why.
  bool imagem_png(const std::string& png, double x, double y, double largura, double altura, std::string& motivo);

  // The finished document. Throws std::runtime_error with a Portuguese text when the
  // writer failed on the way.
  std::string bytes();

 private:
  struct Interno;
  std::unique_ptr<Interno> i_;
  Cor preenchimento_{0, 0, 0};
  Cor traco_{0, 0, 0};
  Cor texto_{0, 0, 0};
};

}  // namespace vencora
