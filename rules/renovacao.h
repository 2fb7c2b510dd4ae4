#pragma once
// Renewals and the other changes of a client's situation. These are statements by
// nature, so they take the database; each renewal write is all or nothing.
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

// Records the payment and moves the client's due date; returns the payment's id.
long long registrar_renovacao(Banco& b, const EntradaRenovacao& e);
// Deletes the payment and, when it is still the client's latest and the due date
// is still the one it set, puts the due date back. A missing payment is no error.
void desfazer_renovacao(Banco& b, long long id_pagamento);

// What the renewal dialog proposes for the new due date.
struct PropostaRenovacao {
  std::string pelo_vencimento;  // from the current due date, keeping `dia_base`
  std::string por_hoje;         // from today, with today's day
  long long dias_atraso = 0;    // 0 unless overdue
};
PropostaRenovacao proposta_renovacao(const Json& cliente, const std::string& hoje);

// The next due date proposed when a paused or cancelled client comes back.
std::string proposta_reativacao(const Json& cliente, const std::string& hoje);

// Each returns the number of rows changed (0 when the client does not exist).
long long pausar_cliente(Banco& b, long long id, const std::string& hoje);
long long cancelar_cliente(Banco& b, long long id);
long long excluir_cliente(Banco& b, long long id);
long long reativar_cliente(Banco& b, long long id, const std::string& vencimento);

}  // namespace vencora
