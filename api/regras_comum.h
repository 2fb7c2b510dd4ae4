#pragma once
// Shared by the billing-rule operations: today's date, client rows with their
// status, and the refusals of missing records and malformed dates.
#include <optional>
#include <string>

#include "api/operacoes.h"

namespace vencora {

void registrar_regras_clientes(Operacoes& ops);
void registrar_regras_renovacao(Operacoes& ops);
void registrar_regras_mensagens(Operacoes& ops);

std::string hoje_de(Contexto& ctx);
// Today's date and the local time of the platform's clock, "AAAA-MM-DD HH:MM".
std::string agora_de(Contexto& ctx);

// A client row with what the screens show beside it, for `hoje` and the settings:
// `situacao_vencimento` {estado, dias, rotulo}, `pode_avisar` and `tipo_aviso`.
Json cliente_com_situacao(Json cliente, const Json& configuracoes, const std::string& hoje);

// What a renewal of the client (a row of cliente_com_situacao) proposes to receive: its
// fee, or the one marked for the next renewal, with the fees of the overdue days.
double valor_proposto(const Json& cliente);

// The client row, or a refusal when it no longer exists.
Json exigir_cliente(Contexto& ctx, long long id);
// A trial is no revenue: it is renewed only once it has turned into a client.
void exigir_que_nao_seja_teste(const Json& cliente);

// A date argument "AAAA-MM-DD": empty → `vazio`, malformed → a refusal naming `rotulo`.
// Renames the receipt saved for an undone payment (`pagamento`: its row as it was);
// the new file name, or nothing when none had been saved.
std::optional<std::string> marcar_recibo_cancelado(Contexto& ctx, const Json& pagamento);

std::string exigir_data(const Argumentos& a, const std::string& nome, const std::string& vazio,
                        const std::string& rotulo);

// A supplier's credits for `hoje`: {saldo, custo_medio, dias_restantes, movimentos}.
Json resumo_de_creditos(Banco& b, long long fornecedor_id, const std::string& hoje);
// What `usados` of its credits cost at their average, rounded once.
double custo_dos_creditos_usados(Banco& b, long long fornecedor_id, long long usados, const std::string& hoje);

}  // namespace vencora
