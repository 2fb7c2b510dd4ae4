#include "rules/painel.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>

#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

std::string texto(const Json& linha, const char* campo) {
  if (!linha.is_object()) return "";
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : "";
}

double numero(const Json& linha, const char* campo) {
  if (!linha.is_object()) return 0;
  const auto it = linha.find(campo);
  return it == linha.end() ? 0 : ler_valor(*it);
}

double quantidade(const Json& linha) {
  if (!linha.is_object()) return NAN;
  const auto it = linha.find("ciclo_qtd");
  return it == linha.end() ? NAN : quantidade_de(*it);
}

std::string minusculas(const std::string& t) {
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
  if (!d || d->mes < 1 || d->mes > 12) return "";
  return minusculas(nomes_meses[d->mes - 1]);
}

ResumoClientes resumir_clientes(const Json& clientes, long long dias_alerta, const std::string& hoje) {
  ResumoClientes r;
  if (!clientes.is_array()) return r;
  const std::string mes = hoje.substr(0, 7);
  for (const auto& c : clientes) {
    const std::string situacao = texto(c, "situacao");
    if (situacao == "pausado") r.pausados += 1;
    if (situacao != "ativo") continue;
    r.ativos += 1;

    const double valor = numero(c, "valor");
    const std::string tipo = texto(c, "ciclo_tipo");
    r.recorrente += equivalente_mensal(valor, tipo, quantidade(c));
    r.lucro_recorrente += equivalente_mensal(valor - numero(c, "custo"), tipo, quantidade(c));

    const std::string vencimento = texto(c, "vencimento");
    if (vencimento.size() >= 7 && vencimento.compare(0, 7, mes) == 0 && vencimento >= hoje) r.a_receber_mes += valor;

    const std::string estado = situacao_vencimento(c, dias_alerta, hoje).estado;
    if (estado == "vencido") {
      r.vencidos.push_back(c);
      r.valor_vencido += valor;
    } else if (estado == "hoje" || estado == "proximo") {
      r.proximos.push_back(c);
    }
  }
  return r;
}

Json resumo_painel(const Json& clientes, const Json& totais_mes, long long dias_alerta, const std::string& hoje,
                   long long hora) {
  const ResumoClientes r = resumir_clientes(clientes, dias_alerta, hoje);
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
  };
}

}  // namespace vencora
