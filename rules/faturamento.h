#pragma once
// The revenue report: what was received in a month or a year, read only from the
// payments (which carry copies of the names and the cost), plus what the active
// clients still owe in a month. Pure: the rows and today's date come in.
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vencora {

using Json = nlohmann::json;

// A year, and a month 1–12 or 0 for the whole year.
struct Periodo {
  long long ano = 0;
  int mes = 0;
  bool operator==(const Periodo&) const = default;
};

// "2025-03" for a month, "2025" for a year: the beginning of the payments' `data`.
std::string chave_periodo(const Periodo& p);
// "Março de 2025", "Ano de 2025".
std::string nome_periodo(const Periodo& p);
// The arrows: whole years with the whole year chosen, months otherwise.
Periodo periodo_anterior(const Periodo& p);
Periodo periodo_seguinte(const Periodo& p);
// The current month of a date text.
Periodo periodo_de(const std::string& hoje);
// Next year, this year and the six before it, newest first; a chosen year outside
// them is put in its place so the selection can show it.
std::vector<long long> anos_oferecidos(long long ano_atual, long long ano_escolhido);

struct Grupo {
  std::string nome;
  long long qtd = 0;
  double receita = 0;
  double custo = 0;
};
// Groups the rows by `chave`, largest revenue first; equal revenues keep the order
// in which their keys first appeared.
std::vector<Grupo> agrupar_pagamentos(const Json& linhas, const std::function<std::string(const Json&)>& chave);
// The keys of the three breakdowns.
std::string chave_plano(const Json& pagamento);       // plano_nome, or "Sem plano"
std::string chave_fornecedor(const Json& pagamento);  // fornecedor_nome, or "Sem fornecedor"
std::string chave_forma(const Json& pagamento);       // the method's label, or the key itself

struct Totais {
  long long qtd = 0;
  double receita = 0;
  double custos = 0;
  double lucro = 0;
  std::optional<long long> margem;  // whole percent; nothing when the revenue is 0
  double ticket_medio = 0;
};
Totais totais_do_periodo(const Json& pagamentos);
// x brought to the nearest whole number, halves upward.
long long arredondar_inteiro(double x);

struct MesDoGrafico {
  double receita = 0;
  double custo = 0;
  double altura = 0;       // of the revenue bar, 0–1 of the full height
  double parte_lucro = 0;  // of the profit inside it, 0–1 of the revenue bar
  std::string rotulo;      // "Jan"
  std::string dica;        // "Janeiro: receita R$ 10,00, lucro R$ 5,00"
};
// Twelve months, January first, from the year's payments.
std::array<MesDoGrafico, 12> grafico_do_ano(const Json& pagamentos);

// What the active clients due in the month still owe (due today or later) and what
// fell due unpaid (before today), each client once at its current due date.
struct Pendencias {
  long long qtd_previsto = 0;
  double previsto = 0;
  double lucro_previsto = 0;
  double total_se_todos_pagarem = 0;  // the period's revenue plus what is expected
  long long qtd_vencidos = 0;
  double vencidos = 0;
};
Pendencias pendencias_do_mes(const Json& clientes, const std::string& chave, const std::string& hoje, double receita);

// The whole report of a period as the page shows it.
Json relatorio_faturamento(const Json& pagamentos, const Json& clientes, const Periodo& p, const std::string& hoje);

}  // namespace vencora
