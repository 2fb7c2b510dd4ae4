#pragma once
#include <string_view>
#include <vector>

namespace vencora {

// One file of the page, stored gzip-compressed.
struct Recurso {
  std::string_view caminho;  // "/index.html", "/assets/…"
  std::string_view tipo;     // Content-Type
  std::string_view gzip;
};

const std::vector<Recurso>& recursos_embutidos();

}  // namespace vencora
