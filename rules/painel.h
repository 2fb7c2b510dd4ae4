#pragma once
// The dashboard: the greeting by the hour, the month word, and the figures and
// lists over the clients. Pure: the rows, today and the alert window come in.
#include <string>
#include <vector>

#include "common/json.h"
#include "rules/lista_clientes.h"

namespace vencora {

// "Bom dia" before 12, "Boa tarde" before 18, "Boa noite" from 18 on; `hora` 0–23.
std::string saudacao(long long hora);

// The month of a date text as it reads inside a sentence: "março".
std::string mes_em_minusculas(const std::string& hoje);

// What the kept client rows add up to. Only active clients enter the lists and the
// sums; paused ones are only counted. Each sum is exact, rounded once to centavos.
struct ResumoVista {
  long long ativos = 0;
  long long pausados = 0;
  std::vector<size_t> vencidos;  // active and overdue, positions in the order of the rows
  std::vector<size_t> proximos;  // active and due today or within the alert window
  double recorrente = 0;         // 30-day equivalent of `valor`
  double lucro_recorrente = 0;   // 30-day equivalent of `valor` − `custo`
  double a_receber_mes = 0;      // due in the current month, today or later
  double valor_vencido = 0;
};
ResumoVista resumir_vista(const std::vector<ClienteLista>& clientes, long long dias_alerta, const std::string& hoje);

// The same with the rows of each list (all of them, or the first part sent) and the
// length of each whole list.
struct ResumoClientes {
  long long ativos = 0;
  long long pausados = 0;
  Json vencidos = Json::array();  // active and overdue, in the order of the rows
  Json proximos = Json::array();  // active and due today or within the alert window
  size_t qtd_vencidos = 0;
  size_t qtd_proximos = 0;
  double recorrente = 0;          // 30-day equivalent of `valor`
  double lucro_recorrente = 0;    // 30-day equivalent of `valor` − `custo`
  double a_receber_mes = 0;       // due in the current month, today or later
  double valor_vencido = 0;
};
ResumoClientes resumir_clientes(const Json& clientes, long long dias_alerta, const std::string& hoje);
ResumoClientes com_linhas(const ResumoVista& v, Json vencidos, Json proximos);

// The whole dashboard: the client summary, the month's payments total
// {recebido, custo, qtd}, the greeting and the month word.
Json resumo_painel(const ResumoClientes& r, const Json& totais_mes, long long dias_alerta, const std::string& hoje,
                   long long hora);
Json resumo_painel(const Json& clientes, const Json& totais_mes, long long dias_alerta, const std::string& hoje,
                   long long hora);

}  // namespace vencora
