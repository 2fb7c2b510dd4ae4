/*
 * Works out billing cycles and client states from dates held as text. A cycle count is first made
 * a whole number, then added to a date as days or as months. The days from today to the due date
 * pick one Estado, and both the stored name and the visible label come from that state. The
 * settings readers fall back to a value instead of failing, so bad stored data still gives a
 * usable number.
 */
#include "rules/ciclo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

#include "rules/formatos.h"

namespace vencora {

namespace {
// No real cycle comes near this; it keeps date arithmetic far from overflow.
constexpr double kMaiorQuantidade = 1e6;

std::string inteiro(long long n) { return std::to_string(n); }
}  // namespace

// A caller cannot tell an unreadable date from two equal ones: both give 0, which estado_de takes
// as hoje for a client that is neither paused nor cancelled.
long long dias_entre(const std::string& inicio, const std::string& fim) {
  const auto a = ler_data(inicio), b = ler_data(fim);
  if (!a || !b) return 0;
  return numero_do_dia(*b) - numero_do_dia(*a);
}

std::string somar_meses(const std::string& data, long long n, double dia_base) {
  const auto d = ler_data(data);
  if (!d) return data;
  // Moves from day 1, which each month has, so the step cannot spill into the month after. The
  // trip through a day number brings a month such as 14 back to month 2 of the next year.
  const Data alvo = data_do_numero(numero_do_dia(Data{d->ano, d->mes + n, 1}));
  double base = std::isfinite(dia_base) ? std::floor(dia_base) : 1;
  base = std::clamp(base, 1.0, 31.0);
  // With base day 31, 2024-01-31 plus one month gives 2024-02-29, and plus two gives 2024-03-31.
  const long long dia = std::min<long long>(static_cast<long long>(base), dias_no_mes(alvo.ano, alvo.mes));
  return texto_da_data(Data{alvo.ano, alvo.mes, dia});
}

long long quantidade_do_ciclo(double qtd) {
  const double q = std::floor(qtd);
  // Written as a negation so that NaN, which fails every comparison, also ends as 1.
  if (!(q >= 1)) return 1;
  return static_cast<long long>(std::min(q, kMaiorQuantidade));
}

double quantidade_de(const Json& qtd) {
  if (qtd.is_number()) return qtd.get<double>();
  if (qtd.is_string()) {
    const std::string t = aparar(qtd.get<std::string>());
    // What a number box or a stored setting holds: a plain decimal, maybe with an exponent.
    static const std::regex numero(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
    if (t.empty()) return 0;
    // The whole text has to match, so "12 meses" falls through to NaN instead of reading as 12.
    if (std::regex_match(t, numero)) {
      // from_chars ignores the locale (a window may switch it to decimal commas).
      const size_t i = t[0] == '+' || t[0] == '-' ? 1 : 0;
      // from_chars takes no leading plus, so the sign is skipped before parsing and a minus is put
      // back on return.
      double v = 0;
      std::from_chars(t.data() + i, t.data() + t.size(), v);
      return t[0] == '-' ? -v : v;
    }
  }
  return NAN;
}

std::string proximo_vencimento(const std::string& data, const std::string& tipo, double qtd,
                               std::optional<double> dia_base) {
  const long long q = quantidade_do_ciclo(qtd);
  if (tipo == "dias") return somar_dias(data, q);
  // A fixed base day stops the due date from drifting after a short month: one month after
  // 2025-02-28 is 2025-03-31 with base 31, but 2025-03-28 when the day comes from the date.
  double base;
  if (dia_base) {
    base = *dia_base;
  } else {
    const auto d = ler_data(data);
    if (!d) return data;
    base = static_cast<double>(d->dia);
  }
  return somar_meses(data, q, base);
}

std::string rotulo_ciclo(const std::string& tipo, double qtd) {
  const long long q = quantidade_do_ciclo(qtd);
  if (tipo == "dias") return q == 1 ? "Diário" : "A cada " + inteiro(q) + " dias";
  switch (q) {
    case 1: return "Mensal";
    case 2: return "Bimestral";
    case 3: return "Trimestral";
    case 6: return "Semestral";
    case 12: return "Anual";
    default: return "A cada " + inteiro(q) + " meses";
  }
}

double equivalente_mensal(double valor, const std::string& tipo, double qtd) {
  // Fractions are kept here, unlike in quantidade_do_ciclo. A month counts as 30 days: 60 every 15
  // days is 120 a month, and 300 every 3 months is 100.
  double q = (std::isnan(qtd) || qtd == 0) ? 1 : qtd;
  q = std::max(q, 1.0);
  if (!std::isfinite(valor)) valor = 0;
  return tipo == "dias" ? valor * 30 / q : valor / q;
}

void to_json(Json& j, const Situacao& s) { j = Json{{"estado", s.estado}, {"dias", s.dias}, {"rotulo", s.rotulo}}; }

// The order matters: a paused or cancelled client keeps that state however late the date is. With
// an alert of 5, d = 5 is proximo and d = 6 is em_dia; with 0, proximo cannot occur.
Estado estado_de(bool pausado, bool cancelado, long long d, long long alerta) {
  if (pausado) return Estado::pausado;
  if (cancelado) return Estado::cancelado;
  if (d < 0) return Estado::vencido;
  if (d == 0) return Estado::hoje;
  if (d <= alerta) return Estado::proximo;
  return Estado::em_dia;
}

const char* nome_do_estado(Estado e) {
  // Indexed by the enum's value, so the names must stay in the order of Estado.
  static const char* const nomes[] = {"vencido", "hoje", "proximo", "em_dia", "pausado", "cancelado"};
  return nomes[static_cast<int>(e)];
}

const char* estado_vencimento(const std::string& situacao, long long d, long long alerta) {
  return nome_do_estado(estado_de(situacao == "pausado", situacao == "cancelado", d, alerta));
}

void acrescentar_rotulo(std::string& saida, Estado e, long long d) {
  const auto numero = [&](long long n) {
    // Room for the longest 64-bit number with its sign, so to_chars cannot run out of space.
    char b[24];
    saida.append(b, std::to_chars(b, b + sizeof b, n).ptr);
  };
  const auto dias = [&](long long n) {
    numero(n);
    saida += n == 1 ? " dia" : " dias";
  };
  switch (e) {
    case Estado::pausado: saida += "Pausado"; return;
    case Estado::cancelado: saida += "Cancelado"; return;
    // An overdue d is negative; -3 reads "Vencido há 3 dias".
    case Estado::vencido: saida += "Vencido há "; dias(-d); return;
    case Estado::hoje: saida += "Vence hoje"; return;
    case Estado::proximo:
      if (d == 1) {
        saida += "Vence amanhã";
      } else {
        saida += "Vence em ";
        numero(d);
        saida += " dias";
      }
      return;
    case Estado::em_dia: saida += "Em dia · "; dias(d); return;
  }
}

Situacao situacao_com_dias(const std::string& situacao, long long d, long long alerta) {
  const Estado e = estado_de(situacao == "pausado", situacao == "cancelado", d, alerta);
  Situacao s{nome_do_estado(e), d, {}};
  acrescentar_rotulo(s.rotulo, e, d);
  return s;
}

Situacao situacao_vencimento(const Json& cliente, long long alerta, const std::string& hoje) {
  // A missing situacao reads as empty text, and anything other than pausado or cancelado is judged
  // by the date.
  return situacao_com_dias(configuracao(cliente, "situacao"), dias_entre(hoje, configuracao(cliente, "vencimento")),
                           alerta);
}

bool precisa_de_atencao(const std::string& estado) {
  return estado == "vencido" || estado == "hoje" || estado == "proximo";
}

std::string cores_situacao(const std::string& estado) {
  static const std::vector<std::pair<std::string, std::string>> cores = {
      {"vencido", "bg-red-50 text-red-700 ring-red-200"},
      {"hoje", "bg-amber-50 text-amber-800 ring-amber-300"},
      {"proximo", "bg-destaque-50 text-amber-700 ring-amber-200"},
      {"em_dia", "bg-emerald-50 text-emerald-700 ring-emerald-200"},
      {"pausado", "bg-slate-100 text-slate-600 ring-slate-200"},
      {"cancelado", "bg-slate-100 text-slate-500 ring-slate-200"},
  };
  for (const auto& [e, c] : cores)
    if (e == estado) return c;
  return "";
}

const std::vector<std::pair<std::string, std::string>> formas_pagamento = {
    {"pix", "Pix"},
    {"dinheiro", "Dinheiro"},
    {"cartao_credito", "Cartão de crédito"},
    {"cartao_debito", "Cartão de débito"},
    {"transferencia", "Transferência"},
    {"boleto", "Boleto"},
    {"outro", "Outro"},
};

std::string rotulo_forma(const std::string& chave) {
  for (const auto& [k, rotulo] : formas_pagamento)
    if (k == chave) return rotulo;
  return chave;
}

std::string configuracao(const Json& configuracoes, const std::string& chave, const std::string& padrao) {
  if (!configuracoes.is_object()) return padrao;
  const auto it = configuracoes.find(chave);
  if (it == configuracoes.end() || !it->is_string()) return padrao;
  return it->get<std::string>();
}

std::string forma_padrao(const Json& configuracoes) {
  const std::string f = configuracao(configuracoes, "forma_padrao");
  return f.empty() ? "pix" : f;
}

long long dias_de_alerta(const Json& configuracoes) {
  if (!configuracoes.is_object() || !configuracoes.contains("dias_alerta")) return 5;
  // A missing key means 5 days, but a stored value that is unreadable or negative means 0. The cap
  // keeps the cast within range.
  double v = quantidade_de(configuracoes["dias_alerta"]);
  if (std::isnan(v) || v < 0) return 0;
  return static_cast<long long>(std::floor(std::min(v, 1e9)));
}

bool opcao_ligada(const Json& configuracoes, const std::string& chave) {
  if (!configuracoes.is_object()) return true;
  const auto it = configuracoes.find(chave);
  // An option is off only when the text "0" is stored; a missing key, or a number 0, leaves it on.
  return !(it != configuracoes.end() && it->is_string() && it->get<std::string>() == "0");
}

long long qtd_ao_trocar_tipo(const std::string& tipo_atual, const std::string& tipo_novo, long long qtd) {
  if (tipo_novo == tipo_atual) return qtd;
  // A count has no meaning in the other unit, so a change of kind starts again from 30 days or 1
  // month.
  return tipo_novo == "dias" ? 30 : 1;
}

long long ler_qtd_ciclo(const std::string& texto) {
  const double v = std::floor(quantidade_de(Json(texto)));
  // Returns 0 for text that is unreadable or below 1, where quantidade_do_ciclo would turn it into
  // 1, so the caller can still see that the entry was not valid.
  if (!(v > 0)) return 0;
  return static_cast<long long>(std::min(v, 1e9));
}

long long maximo_ciclo(const std::string& tipo) { return tipo == "dias" ? 3650 : 120; }

std::string dica_ciclo(const std::string& tipo) {
  return tipo == "dias" ? "Vence a cada quantos dias" : "Vence a cada quantos meses";
}

std::string unidade_ciclo(const std::string& tipo, long long qtd) {
  if (tipo == "dias") return qtd == 1 ? "dia" : "dias";
  return qtd == 1 ? "mês" : "meses";
}

}  // namespace vencora
