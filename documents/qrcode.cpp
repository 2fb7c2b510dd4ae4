/*
 * Encodes a text as a QR code and writes its dark modules as a single SVG path over a white
 * square. Each module is one unit wide, and the margin is added to both coordinates.
 */
#include "documents/qrcode.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

namespace vencora {

namespace {
constexpr int kMargem = 4;  // the quiet zone the QR standard asks for

struct LiberarQr {
  void operator()(QRcode* q) const { QRcode_free(q); }
};
}  // namespace

std::string qr_svg(const std::string& texto) {
  // Version 0 picks the smallest symbol that fits, and the last argument keeps upper and lower
  // case apart.
  std::unique_ptr<QRcode, LiberarQr> qr(QRcode_encodeString(texto.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (!qr) throw std::runtime_error("Não foi possível desenhar o QR code deste texto.");
  const int n = qr->width;
  const std::string lado = std::to_string(n + 2 * kMargem);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + lado + " " + lado +
                    "\" shape-rendering=\"crispEdges\"><rect width=\"" + lado + "\" height=\"" + lado +
                    "\" fill=\"#fff\"/><path fill=\"#000\" stroke=\"none\" d=\"";
  // One rectangle per run of dark modules in a row keeps the path short.
  for (int y = 0; y < n; ++y) {
    const unsigned char* linha = qr->data + y * n;
    for (int x = 0; x < n;) {
      // Only the lowest bit tells dark from light; the others describe the module's role.
      if (!(linha[x] & 1)) {
        ++x;
        continue;
      }
      int fim = x;
      while (fim < n && (linha[fim] & 1)) ++fim;
      // Seven dark modules from x = 0 in row 0 give "M4 4h7v1h-7z".
      svg += "M" + std::to_string(x + kMargem) + " " + std::to_string(y + kMargem) + "h" + std::to_string(fim - x) +
             "v1h-" + std::to_string(fim - x) + "z";
      x = fim;
    }
  }
  svg += "\"/></svg>";
  return svg;
}

}  // namespace vencora
