#pragma once
// A supplier's credits as stored: purchases, the use of each renewal (gone with it) and
// what a renewal of a client would use.
#include <optional>
#include <string>

#include "storage/banco.h"

namespace vencora {

struct UsoDeCreditos {
  long long fornecedor_id = 0;
  long long quantidade = 0;
};

// What one renewal of `cliente` (a clientes row) uses: one cycle of each of its screens
// times its plan's credits per cycle (1 without a plan), when its supplier sells credits.
std::optional<UsoDeCreditos> creditos_da_renovacao(Banco& b, const Json& cliente);
// Writes the use beside the payment, which takes it away when undone.
void gastar_creditos(Banco& b, const UsoDeCreditos& uso, long long pagamento_id, const std::string& data,
                     const std::string& cliente_nome);

long long registrar_compra_creditos(Banco& b, long long fornecedor_id, const std::string& data, long long quantidade,
                                    double valor);
// Removes a purchase (a renewal's use is undone with the renewal); the rows removed.
long long excluir_compra_creditos(Banco& b, long long id);

// The supplier's movements, newest first: {id, data, quantidade, valor, cliente_nome, pagamento_id}.
Json movimentos_creditos(Banco& b, long long fornecedor_id);
long long saldo_creditos(Banco& b, long long fornecedor_id);

}  // namespace vencora
