#pragma once
// Who referred each imported client: the sheet's "Indicado por" names a client by name,
// phone or CPF/CNPJ, found in the file being imported or among those registered.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vencora {

// Where a referrer was found: a registered client, or another row of the sheet (its index
// among the rows), or nowhere.
struct Indicacao {
  std::optional<int64_t> cliente;
  std::optional<size_t> linha;
};

// One row as the search sees it: what names it, and whether it comes in as a new client
// (rows with problems or repeating a client are not candidates: the client they repeat is).
struct LinhaParaIndicacao {
  std::string nome, telefone, cpf_cnpj;
  bool entra = false;
  std::string indicado_por;  // the cell as written, trimmed
};

// For each row, its referrer when exactly one client answers to the text (the row itself
// left out); else nothing, and a warning for the preview in `avisos[i]`.
// `cadastrados`: rows {id, nome, telefone, cpf_cnpj} as stored.
std::vector<Indicacao> resolver_indicacoes(const std::vector<LinhaParaIndicacao>& linhas,
                                           const nlohmann::json& cadastrados,
                                           std::vector<std::vector<std::string>*> avisos);

}  // namespace vencora
