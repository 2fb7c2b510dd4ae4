#pragma once
// The statements of a renewal and of the other changes of a client's situation; each
// renewal write is all or nothing. Amounts arrive rounded to cents and the note
// trimmed, as the operations read them.
#include <string>

#include "storage/banco.h"

namespace vencora {

struct EntradaRenovacao {
  Json cliente;  // the client row as buscar_cliente gives it (with `plano` and `fornecedor`)
  std::string data;
  double valor = 0;
  double custo = 0;
  std::string forma;
  std::string vencimento_novo;
  std::string observacao;
};

// Records the payment and moves the client's due date; a fee marked for the next
// renewal becomes the client's fee. Returns the payment's id.
long long registrar_renovacao(Banco& b, const EntradaRenovacao& e);
// Deletes the payment and, when it is still the client's latest and the due date
// is still the one it set, puts the due date back (and the fee it applied back to
// waiting, when the fee is still that one). A missing payment is no error.
void desfazer_renovacao(Banco& b, long long id_pagamento);

// Each returns the number of rows changed (0 when the client does not exist).
long long pausar_cliente(Banco& b, long long id, const std::string& hoje);
long long cancelar_cliente(Banco& b, long long id);
long long excluir_cliente(Banco& b, long long id);
// `dia`: the new base day, the due date's day.
long long reativar_cliente(Banco& b, long long id, const std::string& vencimento, long long dia);

}  // namespace vencora
