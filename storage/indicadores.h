#pragma once
// What the indicators page reads from the file: the clients, their state history and one
// pass over the payments, reading only the columns the figures need (money as whole
// centavos, rounded by the engine).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/banco.h"

namespace vencora {

// Money as whole centavos.
using Centavos = long long;

struct ClienteDosIndicadores {
  int64_t id = 0;
  std::string situacao, vencimento, ciclo_tipo, origem;
  std::string criado_em;  // its day, AAAA-MM-DD
  Centavos valor = 0;
  long long ciclo_qtd = 1;
};
// In id order.
std::vector<ClienteDosIndicadores> clientes_dos_indicadores(Banco& b);

// A payment as the indicators read it; the texts last only during the call.
struct PagamentoDosIndicadores {
  int64_t id = 0;
  std::optional<int64_t> cliente;  // none for a deleted client's
  std::string_view data, vencimento_novo, vencimento_anterior;
  Centavos valor = 0, custo = 0;
};
// Every payment, in the file's order: one sequential read, which at many payments beats
// going through the date or client index for the large part of them the figures need.
void percorrer_pagamentos_dos_indicadores(Banco& b, const std::function<void(const PagamentoDosIndicadores&)>& f);

// Every state change, by client, in the order they happened.
void percorrer_situacoes(Banco& b,
                         const std::function<void(int64_t id, std::string_view data, std::string_view situacao)>& f);

// The clients registered in month `mes` (AAAA-MM), by id.
std::vector<int64_t> clientes_criados_no_mes(Banco& b, const std::string& mes);

// The clients who referred the most, most first, at most `limite`.
struct QuemIndicou {
  int64_t id = 0;
  std::string nome;
  long long indicados = 0, ativos = 0;
};
std::vector<QuemIndicou> quem_mais_indicou(Banco& b, long long limite);

}  // namespace vencora
