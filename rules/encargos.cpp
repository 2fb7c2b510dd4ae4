/*
 * Reads the late-fee settings and works out what an overdue fee amounts to today. The readers
 * refuse values out of range, and encargos_de turns a refusal into 0, so the settings it returns
 * stay within the limits.
 */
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
  // Leaving here keeps the total at the rounded value and dias_atraso at 0, even for a late fee
  // when charges are off.
  if (!encargos.ligados() || !v || !h || !std::isfinite(valor) || valor <= 0) return r;
  r.dias_atraso = *h - *v;
  // With a tolerance of 3, three days late adds nothing; four days late pays interest for all
  // four.
  if (r.dias_atraso <= encargos.tolerancia_dias) return r;
  r.aplicado = true;
  // The tolerance only waits: once past it, interest counts from the due date.
  r.multa = arredondar(valor * encargos.multa_percentual / 100);
  // For 100 at 2% and 1%, 15 days late: fine 2.00, interest 100 * 0.01 * 15 / 30 = 0.50, total
  // 102.50.
  r.juros = arredondar(valor * encargos.juros_mensal_percentual / 100 * static_cast<double>(r.dias_atraso) / 30);
  r.total = arredondar(arredondar(valor) + r.multa + r.juros);
  return r;
}

std::string texto_valor_atualizado(double valor, const ValorAtualizado& v) {
  return formatar_moeda(valor) + " + " + formatar_moeda(arredondar(v.multa + v.juros)) + " de multa e juros";
}

}  // namespace vencora
