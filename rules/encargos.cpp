#include "rules/encargos.h"

#include <cmath>

#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/lista_clientes.h"

namespace vencora {

namespace {

std::optional<double> percentual(const std::string& texto, double maximo) {
  std::string t = aparar(texto);
  for (auto& c : t)
    if (c == ',') c = '.';
  const auto n = ler_valor_estrito(t);
  if (!n || !std::isfinite(*n) || *n < 0 || *n > maximo) return std::nullopt;
  // Adding 0.0 turns a negative zero, which passes the range test, into a plain 0.
  return *n + 0.0;
}

// Whole centavos of an amount kept as reais (a stored amount is a whole number of them).
long long centavos_de(double valor) { return std::llround(arredondar(valor) * 100); }

// A percentage in millionths of a percent: "1,5" is 1 500 000; finer digits than that
// are not something a person types.
long long milionesimos(double percentual) { return std::llround(percentual * 1000000); }

// num / den rounded to the nearest whole, halves up; both not negative.
long long dividir_arredondando(unsigned __int128 num, unsigned __int128 den) {
  return static_cast<long long>((num * 2 + den) / (den * 2));
}

}  // namespace

std::optional<double> ler_multa(const std::string& texto) { return percentual(texto, kMultaMaxima); }
std::optional<double> ler_juros(const std::string& texto) { return percentual(texto, kJurosMaximo); }

std::optional<long long> ler_tolerancia(const std::string& texto) {
  const auto n = ler_valor_estrito(aparar(texto));
  // A fraction such as 1.5 is refused, not cut down.
  if (!n || *n != std::floor(*n) || *n < 0 || *n > kToleranciaMaxima) return std::nullopt;
  return static_cast<long long>(*n);
}

Encargos encargos_de(const Json& cfg) {
  Encargos e;
  e.multa_percentual = ler_multa(configuracao(cfg, "multa_percentual", "0")).value_or(0);
  e.juros_mensal_percentual = ler_juros(configuracao(cfg, "juros_mensal_percentual", "0")).value_or(0);
  e.tolerancia_dias = ler_tolerancia(configuracao(cfg, "tolerancia_dias", "0")).value_or(0);
  return e;
}

ValorAtualizado valor_atualizado(double valor, const std::string& vencimento, const std::string& hoje,
                                 const Encargos& encargos) {
  ValorAtualizado r;
  r.total = arredondar(valor);
  const auto v = numero_do_dia_de(vencimento), h = numero_do_dia_de(hoje);
  if (!encargos.ligados() || !v || !h || !std::isfinite(valor) || valor <= 0) return r;
  r.dias_atraso = *h - *v;
  if (r.dias_atraso <= encargos.tolerancia_dias) return r;
  r.aplicado = true;
  // The tolerance only waits: once past it, interest counts from the due date.
  // Whole centavos, exact: binary fractions would lose the half centavo of 2,135.
  const auto v_c = static_cast<unsigned __int128>(centavos_de(valor));
  const long long multa = dividir_arredondando(v_c * static_cast<unsigned long long>(milionesimos(encargos.multa_percentual)),
                                               static_cast<unsigned __int128>(100) * 1000000);
  const long long juros = dividir_arredondando(
      v_c * static_cast<unsigned long long>(milionesimos(encargos.juros_mensal_percentual)) *
          static_cast<unsigned long long>(r.dias_atraso),
      static_cast<unsigned __int128>(100) * 1000000 * 30);
  r.multa = static_cast<double>(multa) / 100;
  r.juros = static_cast<double>(juros) / 100;
  r.total = static_cast<double>(static_cast<long long>(v_c) + multa + juros) / 100;
  return r;
}

std::string texto_valor_atualizado(double valor, const ValorAtualizado& v) {
  return formatar_moeda(valor) + " + " + formatar_moeda(static_cast<double>(std::llround(v.multa * 100) + std::llround(v.juros * 100)) / 100) + " de multa e juros";
}

}  // namespace vencora
