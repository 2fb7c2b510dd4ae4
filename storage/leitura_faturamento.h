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

// How much of the payments table has `de` <= data < `ate`, from a fixed sample of rows
// spread evenly over the ids (a few hundred reads by id, whatever the file's size): the
// share, and the rows that share of the ids' range comes to.
struct ParteDoPeriodo {
  double parte = 0;
  size_t pagamentos = 0;
};
ParteDoPeriodo parte_do_periodo(Banco& b, const std::string& de, const std::string& ate);
// Past this share the whole table read in its own order answers sooner than the period's
// rows one by one through the date index (each a descent of the table's tree): measured
// at 10k to 100k clients, the two cross at 5-8 %.
constexpr double kParteParaVarrer = 0.06;

// The payments with `de` <= data < `ate`, only the columns of ColunasPagamento: oldest
// first (by date, equal dates by id) through the date index, or with `varrer` by id,
// scanning the whole table.
void percorrer_pagamentos_do_periodo(Banco& b, const std::string& de, const std::string& ate, bool varrer,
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
