#pragma once
// The logo files of the receipt tests (tests/documents), and one as the page sends it.
#include <algorithm>
#include <filesystem>
#include <string>

#include "caminhos.h"
#include "pasta_temporaria.h"

// Beside the case tables: their folder's parent holds tests/documents.
inline std::filesystem::path pasta_dos_logos() {
  return std::filesystem::path(pasta_de_casos()).parent_path() / "documents";
}

// The file as a PNG data URL, as the business form sends its logo.
inline std::string data_url_png(const std::string& arquivo) {
  static const char* alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string bytes = ler_arquivo(pasta_dos_logos() / arquivo);
  std::string b64;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t resto = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (std::size_t j = 0; j < 3; ++j) v = (v << 8) | (j < resto ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    for (std::size_t j = 0; j < 4; ++j) b64 += j <= resto ? alfabeto[(v >> (18 - 6 * j)) & 63] : '=';
  }
  return "data:image/png;base64," + b64;
}
