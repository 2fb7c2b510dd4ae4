#include "rules/indicadores.h"

#include <algorithm>
#include <cmath>

#include "rules/formatos.h"

namespace vencora {

Centavos centavos(double r) { return std::isfinite(r) ? std::llround(r * 100) : 0; }

Fracao mensal_equivalente(Centavos valor, const std::string& ciclo_tipo, long long ciclo_qtd) {
  const long long n = std::max<long long>(ciclo_qtd, 1);
  return ciclo_tipo == "dias" ? fracao(static_cast<__int128>(valor) * 30, n) : fracao(valor, n);
}

const std::vector<std::string> faixas_atraso = {"1-7", "8-15", "16-30", "31-60", "60+"};

size_t faixa_do_atraso(long long dias) {
  if (dias <= 7) return 0;
  if (dias <= 15) return 1;
  if (dias <= 30) return 2;
  if (dias <= 60) return 3;
  return 4;
}

bool existia_em(const PassadoCliente& p, const std::string& dia) {
  return !p.situacoes.empty() && p.situacoes.front().first <= dia;
}

bool ativo_em(const PassadoCliente& p, const std::string& dia, const std::string& limite) {
  const std::string* estado = nullptr;
  for (const auto& [quando, situacao] : p.situacoes) {
    if (quando > dia) break;
    estado = &situacao;
  }
  if (!estado || *estado != "ativo") return false;
  std::string coberto = p.coberto_antes.empty() ? p.vencimento_inicial : p.coberto_antes;
  for (const auto& [quando, vencimento] : p.pagamentos) {
    if (quando > dia) break;
    coberto = std::max(coberto, vencimento);
  }
  return coberto >= limite;
}

std::vector<MesDeClientes> meses_de_clientes(const std::vector<PassadoCliente>& clientes, const std::string& primeiro,
                                             const std::string& hoje) {
  std::vector<MesDeClientes> meses;
  const auto inicio = ler_data(primeiro + "-01");
  const auto fim = ler_data(hoje);
  if (!inicio || !fim) return meses;
  for (long long a = inicio->ano, m = inicio->mes; a * 12 + m <= fim->ano * 12 + fim->mes; m == 12 ? (++a, m = 1) : ++m) {
    MesDeClientes r;
    const std::string primeiro_dia = texto_da_data({a, m, 1});
    r.mes = primeiro_dia.substr(0, 7);
    const std::string ultimo = std::min(texto_da_data({a, m, dias_no_mes(a, m)}), hoje);
    const std::string limite_inicio = somar_dias(primeiro_dia, -kDiasParaPerder);
    const std::string limite_fim = somar_dias(ultimo, -kDiasParaPerder);
    for (const auto& c : clientes) {
      const bool antes = ativo_em(c, primeiro_dia, limite_inicio);
      const bool depois = ativo_em(c, ultimo, limite_fim);
      r.no_inicio += antes;
      r.ativos += depois;
      if (antes && !depois) ++r.perdidos;
      if (!antes && depois) ++(existia_em(c, primeiro_dia) ? r.recuperados : r.novos);
    }
    meses.push_back(r);
  }
  return meses;
}

double taxa(long long parte, long long todo) {
  if (todo <= 0) return 0;
  return std::round(static_cast<double>(parte) * 1000 / static_cast<double>(todo)) / 10;
}

}  // namespace vencora
