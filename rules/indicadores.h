#pragma once
// The business at a glance: monthly recurring revenue, the overdue aging, and who was
// active, lost or recovered month by month (rules/meses_de_clientes.h). Pure: the rows come in already read.
// Money is in whole centavos, so sums never drift.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/centavos.h"
#include "rules/meses_de_clientes.h"

namespace vencora {

Centavos centavos(double reais);
inline double reais(Centavos c) { return static_cast<double>(c) / 100; }

// A fee's monthly equivalent in centavos, exact and not yet rounded: every N months
// fee ÷ N, every N days fee × 30 ÷ N.
Fracao mensal_equivalente(Centavos valor, const std::string& ciclo_tipo, long long ciclo_qtd);

// The aging buckets of days overdue, in order; a day count ≥ 1 falls in exactly one.
extern const std::vector<std::string> faixas_atraso;  // "1-7", "8-15", "16-30", "31-60", "60+"
size_t faixa_do_atraso(long long dias);                // its index; call with dias ≥ 1

// `perdidos` ÷ `no_inicio` as a percentage with one decimal; 0 when nobody was active.
double taxa(long long parte, long long todo);

}  // namespace vencora
