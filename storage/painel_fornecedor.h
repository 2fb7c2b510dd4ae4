#pragma once
// The supplier panel's to-do list as stored: each client's line there (`linha_painel`,
// `painel_pagamento_id`, migration 7) and what was done, for the client's history.
#include <string>
#include <vector>

#include "common/json.h"
#include "storage/banco.h"

namespace vencora {

// A client with a supplier as the list reads it (texts as stored, empty when NULL).
struct ClienteNoPainel {
  long long id = 0, telas = 1, fornecedor_id = 0;
  std::string nome, fornecedor;
  std::string situacao, vencimento, teste_ate, linha;
  long long ultimo_pagamento = 0, pagamento_no_painel = 0;  // payment ids, 0 without
  std::string criado_em, primeiro_nao_renovado, ultimo_pagamento_data, situacao_desde;
};

// Every client with a supplier, by supplier name, then client name.
std::vector<ClienteNoPainel> clientes_no_painel(Banco& b);
// One client's line (nothing in `nome` when it does not exist or has no supplier).
ClienteNoPainel cliente_no_painel(Banco& b, long long id);

// A task done: the line's new state (a creation or renewal also takes the last payment as
// renewed there) and the history's row, together.
void concluir_tarefa_no_painel(Banco& b, long long cliente, const std::string& tipo, const std::string& linha,
                               const std::string& hoje);

// {id, tipo, data, hora} of the client's tasks done, newest first.
Json tarefas_feitas_do_cliente(Banco& b, long long cliente, long long limite);

}  // namespace vencora
