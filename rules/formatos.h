#pragma once
// Text conversions shared by every screen: money, dates, digits and input masks.
// None of them fails: unreadable input gives a fixed fallback value.
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "rules/telefone.h"

namespace vencora {

// Amount → "R$ 1.234,50" (no-break space after "R$", "-R$ " for negatives).
// Missing (nullopt), not-a-number, infinite and zero all show as zero.
std::string formatar_moeda(std::optional<double> valor);
// Same without the currency sign: "1.234,50".
std::string formatar_numero(std::optional<double> valor);

// Typed money text → number ("R$ 1.234,56" → 1234.56); never not-a-number.
double ler_valor(const std::string& texto);
double ler_valor(double valor);
// A JSON value: a number as it is, a text read as typed, anything else 0.
double ler_valor(const nlohmann::json& valor);
// The same reading without the fallback: nothing when the text is not a number
// (where ler_valor gives 0); digits too many for a double give ±infinity.
std::optional<double> ler_valor_estrito(const std::string& texto);

// The largest amount the system keeps (fees, costs, renewals, plan prices).
constexpr double valor_maximo = 1000000.0;
// Finite, not negative and at most valor_maximo.
bool valor_aceito(double valor);

// Rounds to cents: machine epsilon added, then exact halves go up.
double arredondar(double x);

// "2025-03-07" (or a timestamp) → "07/03/2025"; empty or missing → "—".
std::string formatar_data(const std::string& texto);
std::string formatar_data(const nlohmann::json& texto);

// A calendar date read from "AAAA-MM-DD" (month and day may overflow, as a
// calendar lets them); nothing when the text does not start with three numbers.
struct Data {
  long long ano = 0;
  long long mes = 0;
  long long dia = 0;
};
std::optional<Data> ler_data(const std::string& texto);
// Whether the text is exactly one existing date "AAAA-MM-DD".
bool data_valida(const std::string& texto);
// Day number on a plain proleptic calendar (no time zones, no daylight saving).
long long numero_do_dia(const Data& d);
Data data_do_numero(long long n);
std::string texto_da_data(const Data& d);
int dias_no_mes(long long ano, long long mes);

// Date plus n days (negative goes back); an unreadable date is returned as it came.
std::string somar_dias(const std::string& data, long long n);

std::string so_digitos(const std::string& texto);
std::string mascara_documento(const std::string& texto);

extern const std::array<const char*, 12> nomes_meses;

// Removes white space at both ends (the same characters a browser's trim() removes).
std::string aparar(const std::string& texto);
// Whether the UTF-8 character at `i` is white space; its length goes to `n`.
bool espaco_em(const std::string& texto, size_t i, size_t& n);

}  // namespace vencora
