#pragma once
// Reminder and thank-you messages: the four templates, their placeholders and the
// filling rule.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "rules/encargos.h"

namespace vencora {

// Message kind → settings key, in the editor's order.
extern const std::vector<std::pair<std::string, std::string>> chaves_mensagem;
// Message kind → default template.
extern const std::vector<std::pair<std::string, std::string>> textos_padrao;
// Placeholder → the description shown in the editor, in order.
extern const std::vector<std::pair<std::string, std::string>> marcadores_mensagem;
// The placeholders of late fee and interest, filled (and shown in the editor) only
// while they are on.
extern const std::vector<std::pair<std::string, std::string>> marcadores_encargos;

// The welcome message offered when a client is registered (setting `msg_boas_vindas`,
// offered only while `boas_vindas_ativa` is "1"), until the user writes their own.
extern const char* const texto_boas_vindas_padrao;
// The message offered when a trial ends (setting `msg_fim_teste`), until the user writes their own.
extern const char* const texto_fim_teste_padrao;

std::string chave_mensagem(const std::string& tipo);  // empty for an unknown kind
std::string texto_padrao(const std::string& tipo);    // empty for an unknown kind

// antes, hoje or vencido, by the due date alone.
std::string tipo_de_aviso(const std::string& vencimento, const std::string& hoje);
// "hoje", "amanhã", "ontem", "em 3 dias", "há 2 dias".
std::string texto_quando(long long d);

struct DadosMensagem {
  std::string nome;
  std::string vencimento;
  double valor = 0;
  std::string plano;
  long long cliente_id = 0;  // names the charge in its Pix code; 0 for none
  // With late fee and interest on: {valor_atualizado}, {multa} and {juros} are filled,
  // and the Pix code carries the updated amount.
  std::optional<ValorAtualizado> encargos;
};
// From a client row with its plan name in `plano`.
DadosMensagem dados_mensagem(const Json& cliente);

// Fills a template for one client; `empresa` is the business row or null. With
// `pix_na_linha` (the preference pix_copia_e_cola) {pix_linha} ends with a second
// line holding the Pix copia e cola of the fee. A marker no value fills ("{nome_errado}")
// stays as typed; `nao_preenchidos`, when given, gets each such marker once, in order.
std::string montar_mensagem(const std::string& modelo, const DadosMensagem& dados, const Json& empresa,
                            const std::string& hoje, bool pix_na_linha = false,
                            std::vector<std::string>* nao_preenchidos = nullptr);

}  // namespace vencora
