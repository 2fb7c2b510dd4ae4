#pragma once
// What a change of many clients at once touches, read before it and put back by its undo.
#include <string>

#include "storage/banco.h"

namespace vencora {

// The columns a change of many clients may write, as stored: {id, situacao, pausado_em,
// vencimento, dia_base, valor, custo, plano_id, fornecedor_id, ciclo_tipo, ciclo_qtd,
// nova_mensalidade}; null when the client is gone.
Json estado_do_cliente(Banco& b, long long id);

// Sets the fee; the number of rows changed.
long long alterar_mensalidade(Banco& b, long long id, double valor);

// Sets (or, with null, drops) the fee the client's next renewal will apply; the number of
// rows changed.
long long marcar_nova_mensalidade(Banco& b, long long id, const Json& valor);

// Writes some of estado_do_cliente's columns (`colunas`: name → value; any other name is
// refused); the number of rows changed.
long long gravar_colunas_do_cliente(Banco& b, long long id, const Json& colunas);

// Puts back the columns of `antes` when the client still holds those of `depois`
// (nobody changed it since); whether it was put back.
bool restaurar_estado_do_cliente(Banco& b, const Json& antes, const Json& depois);

}  // namespace vencora
