#pragma once
// The spreadsheet of a period's renewals: semicolon-separated text for spreadsheet
// programs set to pt-BR, UTF-8 with a byte order mark, lines ended by CR LF.
#include <nlohmann/json.hpp>
#include <string>

namespace vencora {

// One field in double quotes, each quote inside it doubled.
std::string campo_planilha(const std::string& texto);

// The file's bytes: header, one line per payment in the given order, and the
// unquoted totals line, with no line break after it.
std::string planilha_faturamento(const nlohmann::json& pagamentos);

// "faturamento_2025-03.csv", "faturamento_2025.csv".
std::string nome_da_planilha(const std::string& chave_periodo);

}  // namespace vencora
