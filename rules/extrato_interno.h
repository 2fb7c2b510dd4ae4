#pragma once
// Shared by the statement readers (not used outside rules/extrato_*.cpp).
#include <string>

#include "rules/extrato.h"
#include "rules/extrato_pagador.h"

namespace vencora {

// Rows of cells with no bank's header in them: another separator may still read them.
class ErroLayoutDesconhecido : public ErroExtrato {
 public:
  using ErroExtrato::ErroExtrato;
};

// Numbers the lines, marks repeated ids and same lines, finds each credit's payer and
// the period when the file did not give one.
void completar_extrato(Extrato& e);
// The payment method key a description suggests ("pix" unless it says otherwise).
std::string forma_da_descricao(const std::string& descricao);

}  // namespace vencora
