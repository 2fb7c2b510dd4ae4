#pragma once
// What the indicators page reads from the file: each figure by one grouped query,
// money summed as whole centavos by the engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/banco.h"

namespace vencora {

// Money as whole centavos.
using Centavos = long long;

struct ClienteDosIndicadores {
  int64_t id = 0;
  std::string situacao, vencimento, ciclo_tipo, origem;
  Centavos valor = 0;
  long long ciclo_qtd = 1;
};
std::vector<ClienteDosIndicadores> clientes_dos_indicadores(Banco& b);

// Payments of the days from `inicio` to `fim`: received and how many, by day.
struct SomaDoDia {
  std::string data;
  Centavos recebido = 0;
  long long renovacoes = 0;
};
std::vector<SomaDoDia> pagamentos_por_dia(Banco& b, const std::string& inicio, const std::string& fim);
// Clients registered on each day from `inicio` to `fim`: (day, how many).
std::vector<std::pair<std::string, long long>> novos_por_dia(Banco& b, const std::string& inicio,
                                                             const std::string& fim);

// Revenue and cost of each month from `primeiro` to `ultimo` (AAAA-MM), months without
// payments left out.
struct SomaDoMes {
  std::string mes;
  Centavos receita = 0, custo = 0;
  long long renovacoes = 0;
};
std::vector<SomaDoMes> pagamentos_por_mes(Banco& b, const std::string& primeiro, const std::string& ultimo);
// Clients registered in each month from `primeiro` to `ultimo`: (AAAA-MM, how many).
std::vector<std::pair<std::string, long long>> novos_por_mes(Banco& b, const std::string& primeiro,
                                                             const std::string& ultimo);

// Revenue of the days from `inicio` to `fim` by the paying client's origin (payments of
// deleted clients under "").
std::vector<std::pair<std::string, Centavos>> receita_por_origem(Banco& b, const std::string& inicio,
                                                                 const std::string& fim);

// The clients who referred the most, most first, at most `limite`.
struct QuemIndicou {
  int64_t id = 0;
  std::string nome;
  long long indicados = 0, ativos = 0;
};
std::vector<QuemIndicou> quem_mais_indicou(Banco& b, long long limite);

// What a client's past is made of, each read in client id order and handed row by row:
// every client and its current due date; its state changes; the newest due date its
// payments before `desde` reached; its payments from `desde` to `ate`.
void percorrer_vencimentos(Banco& b, const std::function<void(int64_t id, std::string vencimento)>& f);
void percorrer_situacoes(Banco& b, const std::function<void(int64_t id, std::string data, std::string situacao)>& f);
void percorrer_coberturas_antes(Banco& b, const std::string& desde,
                                const std::function<void(int64_t id, std::string vencimento)>& f);
void percorrer_pagamentos_desde(
    Banco& b, const std::string& desde, const std::string& ate,
    const std::function<void(int64_t id, std::string data, std::string vencimento_novo, std::string anterior)>& f);

}  // namespace vencora
