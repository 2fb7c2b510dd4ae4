#pragma once
// The business at a glance: monthly recurring revenue, the overdue aging, and who was
// active, lost or recovered month by month. Pure: the rows come in already read.
// Money is in whole centavos, so sums never drift.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/centavos.h"

namespace vencora {

Centavos centavos(double reais);
inline double reais(Centavos c) { return static_cast<double>(c) / 100; }

// A fee's monthly equivalent in centavos, exact and not yet rounded: every N months
// fee ÷ N, every N days fee × 30 ÷ N.
Fracao mensal_equivalente(Centavos valor, const std::string& ciclo_tipo, long long ciclo_qtd);

// The aging buckets of days overdue, in order; a day count ≥ 1 falls in exactly one.
extern const std::vector<std::string> faixas_atraso;  // "1-7", "8-15", "16-30", "31-60", "60+"
size_t faixa_do_atraso(long long dias);                // its index; call with dias ≥ 1

// A client's past as the history and the payments tell it.
struct PassadoCliente {
  // (day, state) in the order they happened: "ativo", "pausado", "cancelado".
  std::vector<std::pair<std::string, std::string>> situacoes;
  // (payment day, new due date), by payment day.
  std::vector<std::pair<std::string, std::string>> pagamentos;
  // The due date before any payment: the first payment's previous due date, or the
  // client's due date when it never paid.
  std::string vencimento_inicial;
  // Paid up to here before the payments listed (the newest due date of older payments
  // left out of `pagamentos`); empty when none.
  std::string coberto_antes;
};

// Days past a due date after which an unpaid client counts as lost.
constexpr long long kDiasParaPerder = 30;

// Whether the client counted as active on `dia`: it existed, its state then was
// "ativo", and it was not more than kDiasParaPerder days past the due date its
// payments up to that day had reached. `limite` = `dia` − kDiasParaPerder days.
bool ativo_em(const PassadoCliente& p, const std::string& dia, const std::string& limite);
// Whether any state was recorded on or before `dia`.
bool existia_em(const PassadoCliente& p, const std::string& dia);

// One month of the active-clients chart.
struct MesDeClientes {
  std::string mes;          // AAAA-MM
  long long no_inicio = 0;  // active on the first day
  long long ativos = 0;     // active on the last day (today for the current month)
  long long perdidos = 0;   // active on the first day and not on the last
  long long recuperados = 0;  // existed but was not active on the first day, active on the last
  long long novos = 0;      // did not exist on the first day, active on the last
};
// The months from `primeiro` (AAAA-MM) to today's month, each from its first day to its
// last (or to `hoje`).
std::vector<MesDeClientes> meses_de_clientes(const std::vector<PassadoCliente>& clientes, const std::string& primeiro,
                                             const std::string& hoje);

// `perdidos` ÷ `no_inicio` as a percentage with one decimal; 0 when nobody was active.
double taxa(long long parte, long long todo);

}  // namespace vencora
