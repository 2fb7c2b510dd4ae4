#pragma once
// The client list's further choices, beside the status, plan, supplier and origin ones: a
// due-date range, a fee range, the phone (none, or one that cannot exist) and a promise.
// Each is off until chosen; the chosen ones all must hold.
#include <optional>
#include <string>

#include "rules/linha_da_lista.h"

namespace vencora {

struct FiltrosDaLista {
  std::optional<long long> vencimento_de, vencimento_ate;  // day numbers, both ends kept
  std::optional<double> valor_min, valor_max;               // the fee, both ends kept
  bool sem_telefone = false;
  bool telefone_suspeito = false;  // a phone that cannot be a number (telefone.h)
  bool com_promessa = false;       // a promise pending or not kept (regua.h)

  bool algum() const {
    return vencimento_de || vencimento_ate || valor_min || valor_max || sem_telefone || telefone_suspeito ||
           com_promessa;
  }
};

// Whether a phone as typed cannot be called: it does not read as one, or it reads as a
// Brazilian number that cannot exist. Empty is not (that is "sem telefone").
bool telefone_suspeito(const std::string& telefone);

// Whether a kept row passes every chosen filter, for today.
bool passa_filtros_da_lista(const ClienteLista& c, const FiltrosDaLista& f, const std::string& hoje);

}  // namespace vencora
