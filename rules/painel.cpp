/*
 * Adds up the client rows for the dashboard and joins them with the month's payment totals in one
 * JSON object. resumir_vista does the counting and gives the lists as positions; com_linhas puts
 * the rows in their place, and resumo_painel writes the result out. resumir_clientes runs the
 * first two steps for rows that are still JSON. No state is kept between calls, and today's date
 * and the hour are passed in.
 */
#include "rules/painel.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>

#include "rules/centavos.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

double numero(const Json& linha, const char* campo) {
  if (!linha.is_object()) return 0;
  const auto it = linha.find(campo);
  return it == linha.end() ? 0 : ler_valor(*it);
}

// ICU lowers accented letters too, which a byte-by-byte loop over UTF-8 would miss.
std::string minusculas_do_mes(const std::string& t) {
  std::string r;
  icu::UnicodeString::fromUTF8(t).toLower(icu::Locale("pt", "BR")).toUTF8String(r);
  return r;
}

}  // namespace

std::string saudacao(long long hora) {
  if (hora < 12) return "Bom dia";
  if (hora < 18) return "Boa tarde";
  return "Boa noite";
}

std::string mes_em_minusculas(const std::string& hoje) {
  const auto d = ler_data(hoje);
  // The month is checked before it indexes nomes_meses; an unreadable date gives an empty text.
  if (!d || d->mes < 1 || d->mes > 12) return "";
  return minusculas_do_mes(nomes_meses[d->mes - 1]);
}

ResumoVista resumir_vista(const std::vector<ClienteLista>& clientes, long long dias_alerta, const std::string& hoje) {
  ResumoVista r;
  const std::string mes = hoje.substr(0, 7);
  const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
  // Exact sums, each rounded once at the end.
  SomaExata recorrente, lucro_recorrente, a_receber_mes, valor_vencido;
  for (size_t i = 0; i < clientes.size(); ++i) {
    const ClienteLista& c = clientes[i];
    // Counted before the test below, which skips every row that is not "ativo".
    if (c.pausado) r.pausados += 1;
    if (c.situacao != "ativo") continue;
    r.ativos += 1;

    const double valor = c.numero_valor;
    const double qtd = quantidade_de(c.ciclo_qtd);
    const Fracao mensal = por_mes(valor, c.ciclo_tipo, qtd);
    recorrente.somar(mensal);
    // The cost goes through the same cycle as the price, so both are 30-day figures before they
    // are subtracted.
    lucro_recorrente.somar(mensal - por_mes(c.numero_custo, c.ciclo_tipo, qtd));

    const std::string& vencimento = c.vencimento;
    // Dates as "AAAA-MM-DD" order correctly as plain text. With today 2026-03-10, a due date of
    // 2026-03-25 counts, while 2026-03-05 (already past) and 2026-04-02 (next month) do not. The
    // full `valor` is added here, not its monthly equivalent.
    if (vencimento.size() >= 7 && vencimento.compare(0, 7, mes) == 0 && vencimento >= hoje) a_receber_mes.somar_reais(valor);

    const Estado estado = estado_na_lista(c, dias_alerta, dia_hoje);
    if (estado == Estado::vencido) {
      r.vencidos.push_back(i);
      valor_vencido.somar_reais(valor);
    } else if (estado == Estado::hoje || estado == Estado::proximo) {
      r.proximos.push_back(i);
    }
  }
  r.recorrente = recorrente.em_reais();
  r.lucro_recorrente = lucro_recorrente.em_reais();
  r.a_receber_mes = a_receber_mes.em_reais();
  r.valor_vencido = valor_vencido.em_reais();
  return r;
}

// The two lengths come from the positions in `v`, not from the JSON lists, so they stay right when
// only the first rows are passed.
ResumoClientes com_linhas(const ResumoVista& v, Json vencidos, Json proximos) {
  ResumoClientes r;
  r.ativos = v.ativos;
  r.pausados = v.pausados;
  r.vencidos = std::move(vencidos);
  r.proximos = std::move(proximos);
  r.qtd_vencidos = v.vencidos.size();
  r.qtd_proximos = v.proximos.size();
  r.recorrente = v.recorrente;
  r.lucro_recorrente = v.lucro_recorrente;
  r.a_receber_mes = v.a_receber_mes;
  r.valor_vencido = v.valor_vencido;
  return r;
}

ResumoClientes resumir_clientes(const Json& clientes, long long dias_alerta, const std::string& hoje) {
  if (!clientes.is_array()) return ResumoClientes{};
  // The positions found here index the original array below, so clientes_da_lista must give one
  // entry per row, in the same order.
  const ResumoVista v = resumir_vista(clientes_da_lista(clientes), dias_alerta, hoje);
  Json vencidos = Json::array(), proximos = Json::array();
  for (const size_t i : v.vencidos) vencidos.push_back(clientes[i]);
  for (const size_t i : v.proximos) proximos.push_back(clientes[i]);
  return com_linhas(v, std::move(vencidos), std::move(proximos));
}

Json resumo_painel(const ResumoClientes& r, const Json& totais_mes, long long dias_alerta, const std::string& hoje,
                   long long hora) {
  // Totals that are no object, or lack a field, count as 0.
  const double recebido = numero(totais_mes, "recebido");
  const double custo = numero(totais_mes, "custo");
  return Json{
      {"hoje", hoje},
      {"saudacao", saudacao(hora)},
      {"mes", mes_em_minusculas(hoje)},
      {"dias_alerta", dias_alerta},
      {"recebido", recebido},
      {"custo", custo},
      {"lucro", recebido - custo},
      {"qtd", static_cast<long long>(numero(totais_mes, "qtd"))},
      {"ativos", r.ativos},
      {"pausados", r.pausados},
      {"recorrente", r.recorrente},
      {"lucro_recorrente", r.lucro_recorrente},
      {"a_receber_mes", r.a_receber_mes},
      {"valor_vencido", r.valor_vencido},
      {"vencidos", r.vencidos},
      {"proximos", r.proximos},
      {"qtd_vencidos", r.qtd_vencidos},
      {"qtd_proximos", r.qtd_proximos},
  };
}

Json resumo_painel(const Json& clientes, const Json& totais_mes, long long dias_alerta, const std::string& hoje,
                   long long hora) {
  return resumo_painel(resumir_clientes(clientes, dias_alerta, hoje), totais_mes, dias_alerta, hoje, hora);
}

}  // namespace vencora
