#pragma once
// The exports as workbooks (.xlsx), beside their CSV forms: which one the user chose,
// and the client list and a period's renewals as typed sheets.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "api/operacoes.h"
#include "api/plataforma.h"

namespace vencora {

// The save dialog's types for an export: CSV first (the suggested name's), then .xlsx.
const std::vector<FiltroArquivo>& filtros_de_exportacao();

// The chosen name decides: ".xlsx" (any case) is a workbook, anything else the CSV.
bool e_xlsx(const std::filesystem::path& destino);

// Every client row (with `plano` and `fornecedor`), in the order given, as the sheet
// "Clientes" with the CSV's columns.
void salvar_clientes_xlsx(const Json& clientes, const std::filesystem::path& pasta_temporaria,
                          const std::filesystem::path& destino);
// With `colunas_extras` after those, each row's texts for them in its `extras`.
void salvar_clientes_xlsx(const Json& clientes, const std::vector<std::string>& colunas_extras,
                          const std::filesystem::path& pasta_temporaria, const std::filesystem::path& destino);

// "Renovações 12-2026", "Renovações 2026": a period's key ("2026-12", "2026") as a sheet's name.
std::string aba_do_faturamento(const std::string& chave_periodo);

}  // namespace vencora
