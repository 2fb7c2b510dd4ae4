#pragma once
// Reading and matching a statement against the database's clients (also what the
// measurements time).
#include "api/operacoes.h"
#include "rules/extrato.h"
#include "rules/extrato_conciliacao.h"

namespace vencora {

// Every client (and remembered payer) of the file, indexed for matching.
IndiceConciliacao indice_de_clientes(Banco& b);
// The review of a statement read, as the answer's JSON text: `cabecalho`'s fields, bank,
// account, period, counts and sums, and every line with its state, suggested client and
// the other candidates.
std::string revisao_do_extrato(Contexto& ctx, const Extrato& e, Json cabecalho);

}  // namespace vencora
