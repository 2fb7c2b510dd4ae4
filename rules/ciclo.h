#pragma once
// Billing cycle and client status: due dates one cycle ahead, cycle names, the
// status of a client for today, and the settings readers these rules use.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"

namespace vencora {

// Whole days from `inicio` to `fim` (negative when `fim` is earlier); 0 when a
// date cannot be read.
long long dias_entre(const std::string& inicio, const std::string& fim);

// The month of `data` plus n, on the base day cut to that month's length.
std::string somar_meses(const std::string& data, long long n, double dia_base);

// A cycle count as a whole number of at least 1 (missing, zero, unreadable → 1;
// fractions cut down). Missing is NaN.
long long quantidade_do_ciclo(double qtd);
// A JSON number, or a text read as a number box reads it (empty → 0); NaN otherwise.
double quantidade_de(const Json& qtd);

// The due date one cycle after `data`; without a base day the day of `data` is used.
std::string proximo_vencimento(const std::string& data, const std::string& tipo, double qtd,
                               std::optional<double> dia_base = std::nullopt);

std::string rotulo_ciclo(const std::string& tipo, double qtd);
double equivalente_mensal(double valor, const std::string& tipo, double qtd);

struct Situacao {
  std::string estado;  // vencido, hoje, proximo, em_dia, pausado, cancelado
  long long dias = 0;  // from today to the due date
  std::string rotulo;
};
void to_json(Json& j, const Situacao& s);

// Reads `situacao` and `vencimento` of a client row.
Situacao situacao_vencimento(const Json& cliente, long long dias_alerta, const std::string& hoje);
// The same from the stored `situacao` and the days from today to the due date.
Situacao situacao_com_dias(const std::string& situacao, long long dias, long long dias_alerta);
// Only the state of it, without the label.
const char* estado_vencimento(const std::string& situacao, long long dias, long long dias_alerta);
// The same as a number, for loops over every client (in the order of the names above).
enum class Estado { vencido, hoje, proximo, em_dia, pausado, cancelado };
Estado estado_de(bool pausado, bool cancelado, long long dias, long long dias_alerta);
const char* nome_do_estado(Estado e);
// Appends the `rotulo` situacao_com_dias gives a state `dias` from today (without building one).
void acrescentar_rotulo(std::string& saida, Estado e, long long dias);
// The clients that need attention: vencido, hoje, proximo.
bool precisa_de_atencao(const std::string& estado);

// Badge classes of each state; empty for an unknown one.
std::string cores_situacao(const std::string& estado);

extern const std::vector<std::pair<std::string, std::string>> formas_pagamento;
// The label of a payment method, or the key itself when it has none.
std::string rotulo_forma(const std::string& chave);
// `forma_padrao` of the settings, or "pix" when missing or empty.
std::string forma_padrao(const Json& configuracoes);

// Settings readers.
long long dias_de_alerta(const Json& configuracoes);
bool opcao_ligada(const Json& configuracoes, const std::string& chave);
// The text stored under a key, or `padrao` when it is missing or not text.
std::string configuracao(const Json& configuracoes, const std::string& chave, const std::string& padrao = "");

// Cycle field: the count after choosing a kind, the count read from typed text,
// the box's upper limit, its tooltip and the unit word after it.
long long qtd_ao_trocar_tipo(const std::string& tipo_atual, const std::string& tipo_novo, long long qtd);
long long ler_qtd_ciclo(const std::string& texto);
long long maximo_ciclo(const std::string& tipo);
std::string dica_ciclo(const std::string& tipo);
std::string unidade_ciclo(const std::string& tipo, long long qtd);

}  // namespace vencora
