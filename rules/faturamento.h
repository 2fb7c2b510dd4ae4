#pragma once
// The revenue report: what was received in a month or a year, read only from the
// payments (which carry copies of the names and the cost), plus what the active
// clients still owe in a month. Pure: the rows and today's date come in.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"

namespace vencora {

// A year, and a month 1–12 or 0 for the whole year.
struct Periodo {
  long long ano = 0;
  int mes = 0;
  bool operator==(const Periodo&) const = default;
};

// "2025-03" for a month, "2025" for a year: the beginning of the payments' `data`.
std::string chave_periodo(const Periodo& p);
// The first text after every text that begins with `chave`: payments of the period
// are those with chave <= data < fim_da_chave(chave), a range the date index serves.
std::string fim_da_chave(const std::string& chave);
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

// Adds one payment to the group named `nome`, made at its first appearance.
void somar_ao_grupo(std::vector<Grupo>& grupos, std::string_view nome, double valor, double custo);
// Largest revenue first; equal revenues keep their first appearance's order.
void ordenar_grupos(std::vector<Grupo>& grupos);

struct Totais {
  long long qtd = 0;
  double receita = 0;
  double custos = 0;
  double lucro = 0;
  std::optional<long long> margem;  // whole percent; nothing when the revenue is 0
  double ticket_medio = 0;

  void somar(double valor, double custo);
  void fechar();  // profit, margin and ticket of what was added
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
// The month 1–12 of a payment's date, 0 when it has none.
int mes_da_data(std::string_view data);
// The bars, labels and hints from the months' revenue and cost.
std::array<MesDoGrafico, 12> grafico_dos_meses(const std::array<std::pair<double, double>, 12>& receita_custo);

// Every figure of the report, taken one payment at a time in the report's order
// (newest first), so a period of any size is read once and never held.
class SomaFaturamento {
 public:
  // `forma` is the stored key; its label names the group.
  void somar(std::string_view data, double valor, double custo, std::string_view plano_nome,
             std::string_view fornecedor_nome, std::string_view forma);
  // The same in two halves, for rows whose names repeat: the group of each name (made at
  // its first appearance, as somar makes it), then a row added to its groups.
  struct Grupos {
    size_t plano = 0, fornecedor = 0, forma = 0;
  };
  size_t grupo_plano(std::string_view plano_nome);
  size_t grupo_fornecedor(std::string_view fornecedor_nome);
  size_t grupo_forma(std::string_view forma);
  void somar(const Grupos& g, std::string_view data, double valor, double custo);
  Totais totais() const;
  std::vector<Grupo> por_plano() const;
  std::vector<Grupo> por_fornecedor() const;
  std::vector<Grupo> por_forma() const;
  std::array<MesDoGrafico, 12> grafico() const;

 private:
  Totais totais_;
  std::vector<Grupo> planos_, fornecedores_, formas_;
  std::vector<std::pair<std::string, std::string>> rotulos_;  // key → label, as met
  std::array<std::pair<double, double>, 12> meses_{};
};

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

// Adds one client row to the month's figures (only active clients due in the month count).
void somar_pendencia(Pendencias& r, double& custo_previsto, const std::string& situacao, const std::string& vencimento,
                     const std::string& chave, const std::string& hoje, double valor, double custo);
void fechar_pendencias(Pendencias& r, double custo_previsto, double receita);

// A payment row as the report's table shows it: the stored columns, the method's
// label and the profit.
Json linha_do_relatorio(Json pagamento);

// The whole report of a period as the page shows it: the figures of `soma`, the
// table's first rows (`primeiros`, already through linha_do_relatorio), and for a
// month the expected and overdue cards.
Json montar_relatorio(const SomaFaturamento& soma, Json primeiros, const std::optional<Pendencias>& pendencias,
                      const Periodo& p, const std::string& hoje);

// The same from every row of the period and the clients at once.
Json relatorio_faturamento(const Json& pagamentos, const Json& clientes, const Periodo& p, const std::string& hoje);

}  // namespace vencora
