#pragma once
// What the kept revenue figures (vistas/somas_faturamento.h) read of the file: a period's
// payments and the clients due in it, by the date indexes, and the rows our writes changed,
// by id. Each reads row by row without keeping them (Banco::percorrer).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/banco.h"

namespace vencora {

// Where the columns the figures need are in a payment row. Those of
// percorrer_pagamentos_do_periodo are the defaults; a whole row finds them by name.
struct ColunasPagamento {
  int data = 0, id = 1, valor = 2, custo = 3, plano = 4, fornecedor = 5, forma = 6;
  static ColunasPagamento de(const Linha& l);
};
// Where they are in the client rows of percorrer_vencimentos_do_periodo and _dos_ids.
struct ColunasVencimento {
  static constexpr int vencimento = 0, id = 1, situacao = 2, valor = 3, custo = 4;
};

// The payments with `de` <= data < `ate`, oldest first (by date, equal dates by id): only
// the columns of ColunasPagamento.
void percorrer_pagamentos_do_periodo(Banco& b, const std::string& de, const std::string& ate,
                                     const std::function<void(const Linha&)>& f);
// The newest `limite` of them, newest first: whole rows, as the report's table sends them.
void percorrer_ultimos_pagamentos(Banco& b, const std::string& de, const std::string& ate, long long limite,
                                  const std::function<void(const Linha&)>& f);
// The payments of `ids` still in the file, whole rows, in one statement.
void percorrer_pagamentos_dos_ids(Banco& b, const std::vector<int64_t>& ids, const std::function<void(const Linha&)>& f);
// The clients due with `de` <= vencimento < `ate`, in due-date order (equal dates by id),
// and those of `ids`: the columns of ColunasVencimento.
void percorrer_vencimentos_do_periodo(Banco& b, const std::string& de, const std::string& ate,
                                      const std::function<void(const Linha&)>& f);
void percorrer_vencimentos_dos_ids(Banco& b, const std::vector<int64_t>& ids, const std::function<void(const Linha&)>& f);

}  // namespace vencora
