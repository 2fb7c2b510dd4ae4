/*
 * Reads where each client stands on its supplier's panel and records the work done there. One
 * shared SELECT gathers client, supplier, payments and status changes into a row; both readers
 * append their own filter or order and map it through the same function. Finishing a task moves
 * the stored line and payment mark that the next read compares with the payments, and adds a
 * history row.
 */
#include "storage/painel_fornecedor.h"

namespace vencora {

namespace {
// The column order is tied to `ler`, which reads by position. With painel_pagamento_id 12 and
// payments 12, 15 and 18, the MIN gives the earlier date of 15 and 18; a NULL mark counts as 0, so
// every payment of the client is considered.
const char* const kClientesNoPainel =
    "SELECT c.id, c.nome, c.telas, c.fornecedor_id, f.nome, c.situacao, c.vencimento, COALESCE(c.teste_ate, ''), "
    "c.linha_painel, COALESCE((SELECT MAX(p.id) FROM pagamentos p WHERE p.cliente_id = c.id), 0), "
    "COALESCE(c.painel_pagamento_id, 0), substr(c.criado_em, 1, 10), "
    "COALESCE((SELECT MIN(p.data) FROM pagamentos p WHERE p.cliente_id = c.id AND p.id > "
    "COALESCE(c.painel_pagamento_id, 0)), ''), "
    "COALESCE((SELECT p.data FROM pagamentos p WHERE p.cliente_id = c.id ORDER BY p.id DESC LIMIT 1), ''), "
    "COALESCE((SELECT s.data FROM situacoes_cliente s WHERE s.cliente_id = c.id ORDER BY s.data DESC, s.id DESC "
    "LIMIT 1), '') "
    "FROM clientes c JOIN fornecedores f ON f.id = c.fornecedor_id";

std::string texto(const Linha& l, int i) { return std::string(l.texto(i)); }

ClienteNoPainel ler(const Linha& l) {
  ClienteNoPainel c;
  c.id = l.inteiro(0);
  c.nome = texto(l, 1);
  c.telas = l.inteiro(2);
  c.fornecedor_id = l.inteiro(3);
  c.fornecedor = texto(l, 4);
  c.situacao = texto(l, 5);
  c.vencimento = texto(l, 6);
  c.teste_ate = texto(l, 7);
  c.linha = texto(l, 8);
  c.ultimo_pagamento = l.inteiro(9);
  c.pagamento_no_painel = l.inteiro(10);
  c.criado_em = texto(l, 11);
  c.primeiro_nao_renovado = texto(l, 12);
  c.ultimo_pagamento_data = texto(l, 13);
  c.situacao_desde = texto(l, 14);
  return c;
}
}  // namespace

std::vector<ClienteNoPainel> clientes_no_painel(Banco& b) {
  std::vector<ClienteNoPainel> r;
  // The supplier id comes before the client name so that two suppliers of the same name don't have
  // their clients mixed.
  b.percorrer(std::string(kClientesNoPainel) +
                  " ORDER BY f.nome COLLATE NOCASE, f.id, c.nome COLLATE NOCASE, c.id",
              Json::array(), [&](const Linha& l) { r.push_back(ler(l)); });
  return r;
}

ClienteNoPainel cliente_no_painel(Banco& b, long long id) {
  ClienteNoPainel c;
  b.percorrer(std::string(kClientesNoPainel) + " WHERE c.id = $1", Json::array({id}),
              [&](const Linha& l) { c = ler(l); });
  return c;
}

void concluir_tarefa_no_painel(Banco& b, long long cliente, const std::string& tipo, const std::string& linha,
                               const std::string& hoje) {
  const bool com_pagamento = tipo == "criar" || tipo == "renovar";
  // Without payments MAX gives NULL, which reads back as 0; other task types keep the stored
  // payment id.
  b.executar(
      "UPDATE clientes SET linha_painel = $1, painel_pagamento_id = CASE WHEN $2 THEN (SELECT MAX(p.id) FROM "
      "pagamentos p WHERE p.cliente_id = clientes.id) ELSE painel_pagamento_id END WHERE id = $3",
      Json::array({linha, com_pagamento ? 1 : 0, cliente}));
  b.executar("INSERT INTO tarefas_feitas (cliente_id, tipo, data) VALUES ($1, $2, $3)",
             Json::array({cliente, tipo, hoje}));
}

Json tarefas_feitas_do_cliente(Banco& b, long long cliente, long long limite) {
  return b.consultar("SELECT id, tipo, data, hora FROM tarefas_feitas WHERE cliente_id = $1 ORDER BY id DESC LIMIT $2",
                     Json::array({cliente, limite}));
}

}  // namespace vencora
