/*
 * Writes the client list as a workbook with typed columns and holds the small decisions around an
 * export: the dialog's file types, whether the chosen path is a workbook, and the name of a
 * renewals sheet. salvar_clientes_xlsx fixes the columns first, then adds one row per client and
 * saves to the destination at the end. Headings and cells are matched by position alone, so the
 * fixed, origin and extra groups must follow the same order and conditions in both places.
 */
#include "api/exportacao_xlsx.h"

#include "documents/escritor_xlsx.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/planilha.h"

namespace vencora {

const std::vector<FiltroArquivo>& filtros_de_exportacao() {
  static const std::vector<FiltroArquivo> f = {{"Planilha CSV", {"csv"}}, {"Planilha XLSX", {"xlsx"}}};
  return f;
}

bool e_xlsx(const std::filesystem::path& destino) {
  std::string ext = destino.extension().string();
  // Lowers only A to Z, whatever the locale, so "Clientes.XLSX" gives ".xlsx".
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".xlsx";
}

namespace {

// A missing, null or non-string field gives an empty cell instead of throwing.
std::string texto(const Json& linha, const char* campo) {
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

void salvar_clientes_xlsx(const Json& clientes, const std::filesystem::path& pasta_temporaria,
                          const std::filesystem::path& destino) {
  salvar_clientes_xlsx(clientes, {}, pasta_temporaria, destino);
}

void salvar_clientes_xlsx(const Json& clientes, const std::vector<std::string>& colunas_extras,
                          const std::filesystem::path& pasta_temporaria, const std::filesystem::path& destino) {
  using T = TipoColunaXlsx;
  std::vector<ColunaXlsx> colunas;
  for (const auto& titulo : colunas_planilha_clientes) colunas.push_back({titulo, T::texto});
  // Positions count from 0 in colunas_planilha_clientes. Inserting a column before one of them
  // means moving these indexes and the cells below.
  colunas[6].tipo = colunas[7].tipo = T::moeda;  // Valor, Custo
  colunas[9].tipo = T::data;                     // Vencimento
  // Looks at the whole list before any row is written, because the headings must already be
  // settled; the same com_origem answer then decides the cells of each row.
  const OrigemNaPlanilha origens(clientes);
  for (const auto& titulo : origens.com_origem() ? colunas_de_origem : std::vector<std::string>{})
    colunas.push_back({titulo, T::texto});
  for (const auto& titulo : colunas_extras) colunas.push_back({titulo, T::texto});
  PlanilhaXlsx planilha(pasta_temporaria, "Clientes", colunas);
  for (const auto& c : clientes) {
    if (!c.is_object()) continue;
    const std::string situacao = texto(c, "situacao");
    // Twelve cells in the order of the fixed columns. An empty situacao stays empty, and a value
    // other than "ativo" or "pausado" is written as "Cancelado".
    std::vector<ValorXlsx> celulas({
        texto(c, "nome"),
        texto(c, "telefone"),
        texto(c, "email"),
        texto(c, "cpf_cnpj"),
        texto(c, "plano"),
        texto(c, "fornecedor"),
        ler_valor(c.value("valor", Json(0))),
        ler_valor(c.value("custo", Json(0))),
        rotulo_ciclo(texto(c, "ciclo_tipo"), quantidade_de(c.value("ciclo_qtd", Json(1)))),
        texto(c, "vencimento"),
        situacao.empty() ? "" : situacao == "ativo" ? "Ativo" : situacao == "pausado" ? "Pausado" : "Cancelado",
        texto(c, "observacao"),
    });
    if (origens.com_origem()) {
      celulas.emplace_back(texto(c, "origem"));
      celulas.emplace_back(origens.indicado_por(c));
    }
    const Json extras = c.value("extras", Json::array());
    // Loops over the headings, not the row's own texts: with three extra columns and one text, the
    // other two cells are empty and the row keeps its width.
    for (size_t i = 0; i < colunas_extras.size(); ++i)
      celulas.push_back(i < extras.size() && extras[i].is_string() ? extras[i].get<std::string>() : std::string());
    planilha.linha(celulas);
  }
  planilha.salvar(destino);
}

std::string aba_do_faturamento(const std::string& chave) {
  // "2026-12" has 7 characters with a dash at index 4 and gives "Renovações 12-2026"; "2026" falls
  // through and is appended as it is. A dash is used because Excel does not allow a slash in a
  // sheet name.
  if (chave.size() == 7 && chave[4] == '-') return "Renovações " + chave.substr(5, 2) + "-" + chave.substr(0, 4);
  return "Renovações " + chave;
}

}  // namespace vencora
