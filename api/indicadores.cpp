// The indicators page: today's takings, the month's honest forecast, the trend, who
// leaves and where clients come from, for a period the page chooses.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/indicadores.h"
#include "storage/indicadores.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {

constexpr long long kDiasDoPeriodo = 366;
constexpr long long kMesesDoGrafico = 12;
constexpr long long kQuemMaisIndicou = 10;

// The month `n` months after `mes` (AAAA-MM).
std::string mes_mais(const std::string& mes, long long n) {
  const auto d = ler_data(mes + "-01");
  if (!d) return mes;
  const long long total = d->ano * 12 + (d->mes - 1) + n;
  return texto_da_data({total / 12, total % 12 + 1, 1}).substr(0, 7);
}

std::string ultimo_dia(const std::string& mes) {
  const auto d = ler_data(mes + "-01");
  return d ? texto_da_data({d->ano, d->mes, dias_no_mes(d->ano, d->mes)}) : mes + "-31";
}

// Today's, this month's and the clients' figures.
void figuras_de_hoje(Json& r, Banco& b, const std::vector<ClienteDosIndicadores>& clientes, const Json& cfg,
                     const std::string& hoje) {
  const std::string mes = hoje.substr(0, 7);
  const std::string fim_do_mes = ultimo_dia(mes);
  SomaExata mrr;  // rounded once, at the end
  long long ativos = 0, a_vencer = 0;
  Centavos previsto = 0;
  struct Faixa {
    long long clientes = 0;
    Centavos valor = 0, encargos = 0;
  };
  std::vector<Faixa> faixas(faixas_atraso.size());
  struct Vencer {
    long long clientes = 0;
    Centavos valor = 0;
  } vencer7, vencer30;
  const std::string em7 = somar_dias(hoje, 7), em30 = somar_dias(hoje, 30);
  const Encargos encargos = encargos_de(cfg);
  for (const auto& c : clientes) {
    if (c.situacao != "ativo") continue;
    ++ativos;
    mrr.somar(mensal_equivalente(c.valor, c.ciclo_tipo, c.ciclo_qtd));
    if (c.vencimento < hoje) {
      const long long dias = dias_entre(c.vencimento, hoje);
      if (dias < 1) continue;  // a due date that does not read
      Faixa& f = faixas[faixa_do_atraso(dias)];
      ++f.clientes;
      Centavos total = c.valor;
      if (encargos.ligados()) total = centavos(valor_atualizado(reais(c.valor), c.vencimento, hoje, encargos).total);
      f.valor += total;
      f.encargos += total - c.valor;
      continue;
    }
    if (c.vencimento <= fim_do_mes) {
      ++a_vencer;
      previsto += c.valor;
    }
    if (c.vencimento <= em7) ++vencer7.clientes, vencer7.valor += c.valor;
    if (c.vencimento <= em30) ++vencer30.clientes, vencer30.valor += c.valor;
  }

  Centavos recebido_hoje = 0, recebido_mes = 0, mes_passado = 0;
  long long renovacoes_hoje = 0, renovacoes_mes = 0;
  for (const auto& d : pagamentos_por_dia(b, mes + "-01", fim_do_mes)) {
    recebido_mes += d.recebido;
    renovacoes_mes += d.renovacoes;
    if (d.data == hoje) recebido_hoje = d.recebido, renovacoes_hoje = d.renovacoes;
  }
  // Last month up to the same day (its last day when shorter).
  const std::string anterior = mes_mais(mes, -1);
  const std::string ate = std::min(anterior + hoje.substr(7), ultimo_dia(anterior));
  for (const auto& d : pagamentos_por_dia(b, anterior + "-01", ate)) mes_passado += d.recebido;
  long long novos_hoje = 0;
  for (const auto& [dia, n] : novos_por_dia(b, hoje, hoje)) novos_hoje += n;

  r["mrr"] = mrr.em_reais();
  r["ativos"] = ativos;
  r["hoje"] = {{"recebido", reais(recebido_hoje)}, {"renovacoes", renovacoes_hoje}, {"novos", novos_hoje}};
  // Trials given today: only once a business has any, so the answer stays as it was without.
  if (const TestesDoPeriodo t = testes_do_periodo(b, hoje, somar_dias(hoje, 1)); t.dados > 0 || contar_testes(b) > 0)
    r["hoje"]["testes"] = t.dados;
  r["mes"] = {{"recebido", reais(recebido_mes)},
              {"previsto", reais(recebido_mes + previsto)},
              {"a_receber", reais(previsto)},
              {"a_vencer", a_vencer},
              {"renovacoes", renovacoes_mes},
              {"mes_passado_ate_hoje", reais(mes_passado)}};
  Json atraso = Json::array();
  for (size_t i = 0; i < faixas.size(); ++i)
    atraso.push_back({{"faixa", faixas_atraso[i]},
                      {"clientes", faixas[i].clientes},
                      {"valor", reais(faixas[i].valor)},
                      {"encargos", reais(faixas[i].encargos)}});
  r["atraso"] = atraso;
  r["encargos_ligados"] = encargos.ligados();
  r["a_vencer"] = Json::array({{{"dias", 7}, {"clientes", vencer7.clientes}, {"valor", reais(vencer7.valor)}},
                               {{"dias", 30}, {"clientes", vencer30.clientes}, {"valor", reais(vencer30.valor)}}});
}

// Clients and revenue by origin: the active clients of each, the period's payments by the
// paying client's origin; most revenue first, then most clients, then by name.
Json por_origem(Banco& b, const std::vector<ClienteDosIndicadores>& clientes, const std::string& inicio,
                const std::string& fim) {
  struct Origem {
    long long clientes = 0;
    Centavos receita = 0;
  };
  std::map<std::string, Origem> origens;
  for (const auto& c : clientes)
    if (c.situacao == "ativo") ++origens[c.origem].clientes;
  for (const auto& [origem, receita] : receita_por_origem(b, inicio, fim)) origens[origem].receita += receita;
  std::vector<std::pair<std::string, Origem>> lista(origens.begin(), origens.end());
  std::stable_sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) {
    if (a.second.receita != b.second.receita) return a.second.receita > b.second.receita;
    return a.second.clientes > b.second.clientes;
  });
  Json r = Json::array();
  for (const auto& [origem, o] : lista)
    r.push_back({{"origem", origem}, {"clientes", o.clientes}, {"receita", reais(o.receita)}});
  return r;
}

// Every day of the period, with or without payments.
Json dias_do_periodo(Banco& b, const std::string& inicio, const std::string& fim) {
  std::map<std::string, SomaDoDia> dias;
  for (auto& d : pagamentos_por_dia(b, inicio, fim)) dias[d.data] = d;
  std::map<std::string, long long> novos;
  for (const auto& [dia, n] : novos_por_dia(b, inicio, fim)) novos[dia] = n;
  Json r = Json::array();
  for (std::string d = inicio; d <= fim; d = somar_dias(d, 1)) {
    const auto it = dias.find(d);
    const auto n = novos.find(d);
    r.push_back({{"data", d},
                 {"recebido", it == dias.end() ? 0.0 : reais(it->second.recebido)},
                 {"renovacoes", it == dias.end() ? 0 : it->second.renovacoes},
                 {"novos", n == novos.end() ? 0 : n->second}});
  }
  return r;
}

// The twelve months up to `ultimo`: revenue, cost, profit, renewals and new clients.
Json meses_do_ano(Banco& b, const std::string& ultimo) {
  const std::string primeiro = mes_mais(ultimo, -(kMesesDoGrafico - 1));
  std::map<std::string, SomaDoMes> somas;
  for (auto& m : pagamentos_por_mes(b, primeiro, ultimo)) somas[m.mes] = m;
  std::map<std::string, long long> novos;
  for (const auto& [mes, n] : novos_por_mes(b, primeiro, ultimo)) novos[mes] = n;
  Json r = Json::array();
  for (long long i = 0; i < kMesesDoGrafico; ++i) {
    const std::string mes = mes_mais(primeiro, i);
    const SomaDoMes s = somas.count(mes) ? somas[mes] : SomaDoMes{mes};
    r.push_back({{"mes", mes},
                 {"receita", reais(s.receita)},
                 {"custo", reais(s.custo)},
                 {"lucro", reais(s.receita - s.custo)},
                 {"renovacoes", s.renovacoes},
                 {"novos", novos.count(mes) ? novos[mes] : 0}});
  }
  return r;
}

// Every client's past from `desde` on (the payments before it only as the due date they
// reached), in id order; today each is paid up to its current due date, whatever moved it.
std::vector<PassadoCliente> passado_dos_clientes(Banco& b, const std::string& desde, const std::string& hoje) {
  std::vector<PassadoCliente> r;
  std::vector<std::string> vencimentos;
  std::unordered_map<int64_t, size_t> onde;
  percorrer_vencimentos(b, [&](int64_t id, std::string vencimento) {
    onde.emplace(id, r.size());
    r.emplace_back();
    vencimentos.push_back(std::move(vencimento));
  });
  const auto de = [&](int64_t id) -> PassadoCliente* {
    const auto it = onde.find(id);
    return it == onde.end() ? nullptr : &r[it->second];
  };
  percorrer_situacoes(b, [&](int64_t id, std::string data, std::string situacao) {
    if (PassadoCliente* p = de(id)) p->situacoes.emplace_back(std::move(data), std::move(situacao));
  });
  percorrer_coberturas_antes(b, desde, [&](int64_t id, std::string vencimento) {
    if (PassadoCliente* p = de(id)) p->coberto_antes = std::move(vencimento);
  });
  percorrer_pagamentos_desde(b, desde, hoje, [&](int64_t id, std::string data, std::string novo, std::string anterior) {
    PassadoCliente* p = de(id);
    if (!p) return;
    if (p->pagamentos.empty() && p->coberto_antes.empty()) p->vencimento_inicial = std::move(anterior);
    p->pagamentos.emplace_back(std::move(data), std::move(novo));
  });
  for (size_t i = 0; i < r.size(); ++i) {
    PassadoCliente& p = r[i];
    if (p.pagamentos.empty() && p.coberto_antes.empty()) p.vencimento_inicial = vencimentos[i];
    p.pagamentos.emplace_back(hoje, vencimentos[i]);
  }
  return r;
}

Json clientes_por_mes(Banco& b, const std::string& hoje) {
  const std::string primeiro = mes_mais(hoje.substr(0, 7), -(kMesesDoGrafico - 1));
  const auto passados = passado_dos_clientes(b, primeiro + "-01", hoje);
  Json r = Json::array();
  for (const auto& m : meses_de_clientes(passados, primeiro, hoje))
    r.push_back({{"mes", m.mes},
                 {"no_inicio", m.no_inicio},
                 {"ativos", m.ativos},
                 {"perdidos", m.perdidos},
                 {"recuperados", m.recuperados},
                 {"novos", m.novos},
                 {"churn", taxa(m.perdidos, m.no_inicio)}});
  return r;
}

std::string calcular(Contexto& ctx, const std::string& inicio, const std::string& fim, const std::string& hoje) {
  Banco& b = ctx.banco;
  const Json cfg = ler_configuracoes(b);
  const auto clientes = clientes_dos_indicadores(b);
  Json r{{"inicio", inicio}, {"fim", fim}, {"dia", hoje}};  // today, as the core counts it
  figuras_de_hoje(r, b, clientes, cfg, hoje);
  r["por_dia"] = dias_do_periodo(b, inicio, fim);
  r["por_mes"] = meses_do_ano(b, fim.substr(0, 7));
  r["clientes_por_mes"] = clientes_por_mes(b, hoje);
  const Json& meses = r["clientes_por_mes"];
  r["variacao_ativos"] = meses.empty() ? 0 : meses.back()["ativos"].get<long long>() -
                                                 meses.back()["no_inicio"].get<long long>();
  r["origens"] = por_origem(b, clientes, inicio, fim);
  Json quem = Json::array();
  for (const auto& q : quem_mais_indicou(b, kQuemMaisIndicou))
    quem.push_back({{"id", q.id}, {"nome", q.nome}, {"indicados", q.indicados}, {"ativos", q.ativos}});
  r["quem_mais_indicou"] = quem;
  return texto_da_resposta(r);
}

}  // namespace

void registrar_indicadores(Operacoes& ops) {
  // {inicio, fim} (AAAA-MM-DD, at most 366 days; both left out: this month) → every figure
  // and series of the page.
  ops.registrar_em_texto("indicadores", [](Contexto& ctx, const Argumentos& a) -> std::string {
    const std::string hoje = hoje_de(ctx);
    // Without a period: this month, as the page opens.
    const bool sem_periodo = !a.tem("inicio") && !a.tem("fim");
    const std::string inicio = sem_periodo ? hoje.substr(0, 7) + "-01"
                                           : exigir_data(a, "inicio", "Informe o início do período.", "O início do período");
    const std::string fim =
        sem_periodo ? ultimo_dia(hoje.substr(0, 7)) : exigir_data(a, "fim", "Informe o fim do período.", "O fim do período");
    if (fim < inicio) throw ErroOperacao("O fim do período vem antes do início.");
    if (dias_entre(inicio, fim) >= kDiasDoPeriodo)
      throw ErroOperacao("O período pode ter no máximo " + std::to_string(kDiasDoPeriodo) + " dias.");
    return ctx.vistas->indicadores.resposta(ctx.banco, inicio + "|" + fim + "|" + hoje,
                                     [&] { return calcular(ctx, inicio, fim, hoje); });
  });
}

}  // namespace vencora
