#pragma once
// The receipt's fonts, built into the program: Liberation Sans regular and bold, metric
// compatible with Helvetica, so the layout stays and names in any Latin, Greek or
// Cyrillic letters print as written.
#include <cstddef>

namespace vencora {

struct FonteEmbutida {
  const unsigned char* dados;
  size_t tamanho;
};
FonteEmbutida fonte_normal_do_recibo();
FonteEmbutida fonte_negrito_do_recibo();

}  // namespace vencora
