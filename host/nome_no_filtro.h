#pragma once
// A save dialog's name following the file type the user picks in it: "clientes.csv"
// becomes "clientes.xlsx" when the workbook type is chosen, so the name, which is what
// decides the file written, says what the list of types said.
#include <string>
#include <vector>

#include "api/plataforma.h"

namespace vencora {

// The name with the extension of filtros[escolhido]: put in place of one of any
// filter's extensions (case ignored), added when the name has none, and left as it
// is when the user typed another (theirs to choose) or already has one of that type.
std::string nome_no_filtro(const std::string& nome, const std::vector<FiltroArquivo>& filtros, std::size_t escolhido);

}  // namespace vencora
