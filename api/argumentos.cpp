/*
 * Turns the loosely typed JSON of a call into checked C++ values, or stops the call with an
 * ErroOperacao that names the argument. The typed readers go through one lookup that refuses a
 * missing key, then test the JSON type before converting. The optional forms first ask whether a
 * non-null value is there and then hand over to the strict reader, so a present value of the wrong
 * type still fails.
 */
#include "api/argumentos.h"

#include <cmath>

#include "api/operacoes.h"
#include "rules/formatos.h"

namespace vencora {

namespace {
[[noreturn]] void tipo_errado(const std::string& nome, const char* esperado) {
  throw ErroOperacao("O argumento \"" + nome + "\" deve ser " + esperado + ".");
}
}  // namespace

// Null counts as absent here but not in exigir, so a strict reader given null reports a wrong
// type, not a missing argument.
bool Argumentos::tem(const std::string& nome) const { return j_.contains(nome) && !j_.at(nome).is_null(); }

const nlohmann::json& Argumentos::exigir(const std::string& nome) const {
  if (!j_.contains(nome)) throw ErroOperacao("Falta o argumento \"" + nome + "\".");
  return j_.at(nome);
}

std::string Argumentos::texto(const std::string& nome) const {
  const auto& v = exigir(nome);
  if (!v.is_string()) tipo_errado(nome, "um texto");
  return v.get<std::string>();
}

std::optional<std::string> Argumentos::texto_opcional(const std::string& nome) const {
  if (!tem(nome)) return std::nullopt;
  return texto(nome);
}

double Argumentos::numero(const std::string& nome) const {
  const auto& v = exigir(nome);
  if (!v.is_number()) tipo_errado(nome, "um número");
  return v.get<double>();
}

std::optional<double> Argumentos::numero_opcional(const std::string& nome) const {
  if (!tem(nome)) return std::nullopt;
  return numero(nome);
}

double Argumentos::dinheiro(const std::string& nome, const std::string& rotulo) const {
  const double v = numero(nome);
  // This has to come before the range checks: NaN compares false with everything and would pass
  // both.
  if (!std::isfinite(v)) throw ErroOperacao(rotulo + " não é um número válido.");
  if (v < 0) throw ErroOperacao(rotulo + " não pode ser negativo.");
  if (v > valor_maximo) throw ErroOperacao(rotulo + " pode ser de no máximo " + formatar_moeda(valor_maximo) + ".");
  return arredondar(v);
}

long long Argumentos::inteiro(const std::string& nome) const {
  const auto& v = exigir(nome);
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // A whole number sent as a float is accepted: 3.0 gives 3, while 2.5 falls through to the
    // error. Below 9e15 a double still holds each integer exactly and the cast cannot overflow.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
  }
  tipo_errado(nome, "um número inteiro");
}

std::optional<long long> Argumentos::inteiro_opcional(const std::string& nome) const {
  if (!tem(nome)) return std::nullopt;
  return inteiro(nome);
}

bool Argumentos::logico(const std::string& nome) const {
  const auto& v = exigir(nome);
  if (!v.is_boolean()) tipo_errado(nome, "verdadeiro ou falso");
  return v.get<bool>();
}

// The reference points into the caller's JSON, so it must not outlive it.
const nlohmann::json& Argumentos::objeto(const std::string& nome) const {
  const auto& v = exigir(nome);
  if (!v.is_object()) tipo_errado(nome, "um objeto");
  return v;
}

const nlohmann::json& Argumentos::lista(const std::string& nome) const {
  const auto& v = exigir(nome);
  if (!v.is_array()) tipo_errado(nome, "uma lista");
  return v;
}

}  // namespace vencora
