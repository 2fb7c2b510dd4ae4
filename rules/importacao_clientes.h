#pragma once
// Clients read from a spreadsheet: which column holds what (by its title, accents
// and case ignored), each row's values through the rules typed values go through,
// its problems and whether it repeats a client already registered or an earlier row.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/indicacao_importada.h"
#include "rules/leitura_planilha.h"

namespace vencora {

// The fields a column can feed, as {chave, rótulo}, in the dialog's order.
extern const std::vector<std::pair<std::string, std::string>> campos_importacao;

// The key of an access field's column ("acesso:Usuário"), beside the fields above.
inline constexpr const char* kChaveDeAcesso = "acesso:";

// One field key (or "" to ignore) per column, guessed from the titles; a field
// goes to the first column that names it. With `campos_acesso`, a column titled as the
// export writes one ("Acesso: Usuário") feeds that access field.
std::vector<std::string> mapear_colunas(const std::vector<std::string>& cabecalho,
                                        const std::vector<std::string>& campos_acesso = {});

// A mapping chosen in the dialog: one known key (an access field of `campos_acesso`
// among them) or "" per column, each key once. Throws std::invalid_argument with a
// Portuguese text otherwise.
std::vector<std::string> validar_mapeamento(const nlohmann::json& mapeamento, size_t colunas,
                                            const std::vector<std::string>& campos_acesso = {});

struct EntradaImportacao {
  const TabelaPlanilha& tabela;
  std::vector<std::string> mapeamento;
  nlohmann::json clientes;      // rows as stored (id, nome, telefone, email, cpf_cnpj)
  nlohmann::json planos;        // rows as stored
  nlohmann::json fornecedores;  // rows as stored
  std::string hoje;
  bool criar_planos = false;    // unknown plans and suppliers are created instead of left empty
  // A CPF that lost its leading zeros, and reads right with them, comes in with them.
  bool completar_zeros = false;
  // The value and cycle the user gave a plan the sheet creates, by its name as written:
  // {"Anual Premium": {valor, ciclo_tipo, ciclo_qtd}}; else the first row's.
  nlohmann::json planos_definidos = nlohmann::json::object();
};

// Days past due from which an imported due date is flagged as old.
constexpr long long kDiasDeVencimentoAntigo = 60;

// One row as read: what would be stored and why it could not be. `plano_id` and
// `fornecedor_id` are an id, null, or {"novo": índice} into `planos_novos` /
// `fornecedores_novos` ({nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id} and {nome,
// custo}). A row with problems is never imported; `duplicado` names the client or earlier
// row it repeats ("" when none).
struct ClienteImportado {
  std::string nome, telefone, email, cpf_cnpj;
  nlohmann::json plano_id, fornecedor_id;
  double valor = 0, custo = 0;
  std::string ciclo_tipo;
  long long ciclo_qtd = 1;
  std::string vencimento, situacao, observacao, origem;
  Indicacao indicado_por;  // who referred it, when the sheet names one client
  long long telas = 1;
  // The access fields' values of the row, by field name (those not empty).
  std::vector<std::pair<std::string, std::string>> acessos;
};
struct LinhaImportada {
  long long linha = 0;
  ClienteImportado cliente;
  std::string plano_nome, fornecedor_nome;
  std::vector<std::string> problemas, avisos;
  std::string duplicado;
  std::string cpf_com_zeros;  // the padded reading of a CPF that lost its leading zeros, or ""
};
struct Importacao {
  std::vector<LinhaImportada> linhas;  // one per data row of the sheet, in order
  nlohmann::json planos_novos = nlohmann::json::array();
  nlohmann::json fornecedores_novos = nlohmann::json::array();
};
// Typed, so a sheet of thousands of rows is not built as JSON only to be cut to the few
// the dialog shows.
Importacao interpretar_importacao(const EntradaImportacao& e);

// {linha, cliente: {nome, telefone, email, cpf_cnpj, plano_id, fornecedor_id, valor, custo,
// ciclo_tipo, ciclo_qtd, vencimento, situacao, observacao, origem, indicado_por}, plano_nome,
// fornecedor_nome, problemas[], avisos[], duplicado}, and `cpf_com_zeros` when there is one.
nlohmann::json linha_importada_em_json(const LinhaImportada& l);

// A cycle written as words: "mensal", "trimestral", "anual", "15 dias", "2 meses",
// "A cada 45 dias"… → {tipo, qtd}; nothing when it cannot be read.
std::optional<std::pair<std::string, long long>> ler_ciclo(const std::string& texto);

// "31/12/2025", "31/12/25", "2025-12-31" → "2025-12-31"; nothing unless it is one existing date.
std::optional<std::string> ler_data_planilha(const std::string& texto);

}  // namespace vencora
