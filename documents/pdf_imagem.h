#pragma once
// Pictures for the PDF writer: the bytes inside a data URL and a checked PNG decode.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vencora {

// The bytes of a Base64 data URL ("data:image/png;base64,...."); nothing when the
// text is not one or its Base64 is broken.
std::optional<std::string> bytes_do_data_url(const std::string& url);

struct ImagemRgb {
  uint32_t largura = 0;
  uint32_t altura = 0;
  std::vector<unsigned char> rgb;    // 3 bytes a pixel, rows top to bottom
  std::vector<unsigned char> alfa;   // 1 byte a pixel; empty when fully opaque
};

// Decodes a whole PNG in memory; nothing (and `motivo`) when it is not one, is
// damaged or is too large to be a logo.
std::optional<ImagemRgb> decodificar_png(const std::string& png, std::string& motivo);

}  // namespace vencora
