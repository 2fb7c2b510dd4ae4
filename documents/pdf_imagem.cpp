/*
 * Turns a picture stored as a Base64 data URL into pixels in two separate steps: bytes_do_data_url
 * gives the file's bytes, and decodificar_png turns PNG bytes into a colour plane and an alpha
 * plane. Both refuse bad input with an empty optional, the second also with a reason in motivo.
 * The pixel limit is checked after the PNG header is read and before the pixel buffers are
 * allocated.
 */
#include "documents/pdf_imagem.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vencora {

namespace {

// A logo is printed 20 mm wide; anything beyond this is not a logo but a risk.
constexpr uint64_t kMaximoPixels = 4096ull * 4096ull;

int valor_base64(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// prefixo must be lower case, since only the text is lowered; "DATA:" then matches too.
bool comeca_com(const std::string& t, const char* prefixo) {
  const size_t n = std::strlen(prefixo);
  if (t.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(t[i])) != prefixo[i]) return false;
  return true;
}

bool termina_com(const std::string& t, const char* sufixo) {
  const size_t n = std::strlen(sufixo);
  if (t.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(t[t.size() - n + i])) != sufixo[i]) return false;
  return true;
}

}  // namespace

std::optional<std::string> bytes_do_data_url(const std::string& url) {
  if (!comeca_com(url, "data:")) return std::nullopt;
  const size_t virgula = url.find(',');
  if (virgula == std::string::npos) return std::nullopt;
  if (!termina_com(url.substr(0, virgula), ";base64")) return std::nullopt;

  std::string saida;
  saida.reserve((url.size() - virgula) * 3 / 4);
  uint32_t acumulado = 0;
  int bits = 0;
  bool fim = false;  // after the first '=' only padding and white space may follow
  for (size_t i = virgula + 1; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      fim = true;
      continue;
    }
    const int v = valor_base64(c);
    if (v < 0 || fim) return std::nullopt;
    // Six bits enter at the bottom and a byte leaves once eight are waiting. "TW" is 19 and 22,
    // which makes 1238; 1238 >> 4 is 77, the letter "M", and 4 bits wait. Bits pushed out at the
    // top were already written.
    acumulado = (acumulado << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      saida.push_back(static_cast<char>((acumulado >> bits) & 0xFF));
    }
  }
  // A single leftover symbol carries fewer than 8 bits: not Base64.
  if (bits >= 6) return std::nullopt;
  return saida;
}

std::optional<ImagemRgb> decodificar_png(const std::string& png, std::string& motivo) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // The simplified API catches libpng's errors itself and reports them here.
  if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) {
    motivo = std::string("não é uma imagem PNG válida (") + img.message + ")";
    png_image_free(&img);
    return std::nullopt;
  }
  // Multiplied in 64 bits, because 65536 × 65536 would wrap to 0 in 32 bits and pass the limit.
  if (img.width == 0 || img.height == 0 ||
      static_cast<uint64_t>(img.width) * static_cast<uint64_t>(img.height) > kMaximoPixels) {
    motivo = "imagem grande demais (" + std::to_string(img.width) + " × " + std::to_string(img.height) + " pixels)";
    png_image_free(&img);
    return std::nullopt;
  }
  // libpng converts palette, grey and 16-bit pictures to four 8-bit channels, so the one loop
  // below serves them all.
  img.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    motivo = std::string("imagem PNG danificada (") + img.message + ")";
    png_image_free(&img);
    return std::nullopt;
  }
  // Frees only libpng's internal state; width and height in img can still be read.
  png_image_free(&img);

  ImagemRgb r;
  r.largura = img.width;
  r.altura = img.height;
  const size_t pixels = static_cast<size_t>(img.width) * img.height;
  r.rgb.resize(pixels * 3);
  r.alfa.resize(pixels);
  bool opaca = true;
  for (size_t p = 0; p < pixels; ++p) {
    r.rgb[p * 3] = rgba[p * 4];
    r.rgb[p * 3 + 1] = rgba[p * 4 + 1];
    r.rgb[p * 3 + 2] = rgba[p * 4 + 2];
    r.alfa[p] = rgba[p * 4 + 3];
    opaca = opaca && rgba[p * 4 + 3] == 255;
  }
  // An empty plane is how the PDF writer knows that no mask is needed.
  if (opaca) r.alfa.clear();
  return r;
}

}  // namespace vencora
