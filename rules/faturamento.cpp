#include "rules/faturamento.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

bool comeca_com(const std::string& t, const std::string& prefixo) { return t.compare(0, prefixo.size(), prefixo) == 0; }

std::string quatro_digitos(long long ano) {
  char b[24];
  std::snprintf(b, sizeof b, "%04lld", ano);
  return b;
}

Json grupos_em_json(const std::vector<Grupo>& grupos, bool com_lucro) {
  Json lista = Json::array();
  for (const auto& g : grupos) {
    Json j{{"nome", g.nome}, {"qtd", g.qtd}, {"receita", g.receita}, {"custo", g.custo}};
    if (com_lucro) j["lucro"] = g.receita - g.custo;
    lista.push_back(std::move(j));
  }
  return lista;
}

}  // namespace

std::string chave_periodo(const Periodo& p) {
  std::string c = quatro_digitos(p.ano);
  if (p.mes != 0) {
    char b[8];
    std::snprintf(b, sizeof b, "-%02d", p.mes);
    c += b;
  }
  return c;
}

std::string nome_periodo(const Periodo& p) {
  if (p.mes < 1 || p.mes > 12) return "Ano de " + std::to_string(p.ano);
  return std::string(nomes_meses[p.mes - 1]) + " de " + std::to_string(p.ano);
}

Periodo periodo_anterior(const Periodo& p) {
  if (p.mes == 0) return {p.ano - 1, 0};
  if (p.mes == 1) return {p.ano - 1, 12};
  return {p.ano, p.mes - 1};
}

Periodo periodo_seguinte(const Periodo& p) {
  if (p.mes == 0) return {p.ano + 1, 0};
  if (p.mes == 12) return {p.ano + 1, 1};
  return {p.ano, p.mes + 1};
}

Periodo periodo_de(const std::string& hoje) {
  const auto d = ler_data(hoje);
  if (!d) return {};
  return {d->ano, static_cast<int>(d->mes)};
}

std::vector<long long> anos_oferecidos(long long ano_atual, long long ano_escolhido) {
  std::vector<long long> anos;
  for (long long a = ano_atual + 1; a >= ano_atual - 6; --a) anos.push_back(a);
  if (std::find(anos.begin(), anos.end(), ano_escolhido) == anos.end()) {
    anos.push_back(ano_escolhido);
    std::sort(anos.begin(), anos.end(), std::greater<>());
  }
  return anos;
}

std::vector<Grupo> agrupar_pagamentos(const Json& linhas, const std::function<std::string(const Json&)>& chave) {
  std::vector<Grupo> grupos;
  for (const auto& linha : linhas) {
    const std::string k = chave(linha);
    auto it = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& g) { return g.nome == k; });
    if (it == grupos.end()) it = grupos.insert(grupos.end(), Grupo{k, 0, 0, 0});
    it->qtd += 1;
    it->receita += numero(linha, "valor");
    it->custo += numero(linha, "custo");
  }
  std::stable_sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) { return a.receita > b.receita; });
  return grupos;
}

std::string chave_plano(const Json& p) {
  const std::string n = texto(p, "plano_nome");
  return n.empty() ? "Sem plano" : n;
}

std::string chave_fornecedor(const Json& p) {
  const std::string n = texto(p, "fornecedor_nome");
  return n.empty() ? "Sem fornecedor" : n;
}

std::string chave_forma(const Json& p) { return rotulo_forma(texto(p, "forma")); }

long long arredondar_inteiro(double x) {
  const double base = std::floor(x);
  return static_cast<long long>(x - base >= 0.5 ? base + 1 : base);
}

Totais totais_do_periodo(const Json& pagamentos) {
  Totais t;
  for (const auto& p : pagamentos) {
    t.qtd += 1;
    t.receita += numero(p, "valor");
    t.custos += numero(p, "custo");
  }
  t.lucro = t.receita - t.custos;
  if (t.receita != 0) t.margem = arredondar_inteiro(t.lucro / t.receita * 100);
  t.ticket_medio = t.qtd > 0 ? t.receita / static_cast<double>(t.qtd) : 0;
  return t;
}

std::array<MesDoGrafico, 12> grafico_do_ano(const Json& pagamentos) {
  std::array<MesDoGrafico, 12> meses{};
  for (const auto& p : pagamentos) {
    const std::string data = texto(p, "data");
    if (data.size() < 7) continue;
    const std::string mm = data.substr(5, 2);
    if (mm.size() != 2 || mm[0] < '0' || mm[0] > '1' || mm[1] < '0' || mm[1] > '9') continue;
    const int mes = (mm[0] - '0') * 10 + (mm[1] - '0');
    if (mes < 1 || mes > 12) continue;
    meses[mes - 1].receita += numero(p, "valor");
    meses[mes - 1].custo += numero(p, "custo");
  }
  double escala = 1;
  for (const auto& m : meses) escala = std::max(escala, m.receita);
  for (size_t i = 0; i < meses.size(); ++i) {
    auto& m = meses[i];
    const double lucro = m.receita - m.custo;
    // A month with negative revenue (refunds typed as negatives) draws no bar.
    m.altura = std::max(0.0, m.receita / escala);
    m.parte_lucro = m.receita > 0 ? std::clamp(lucro / m.receita, 0.0, 1.0) : 0;
    const std::string nome = nomes_meses[i];
    m.rotulo = nome.substr(0, 3);
    m.dica = nome + ": receita " + formatar_moeda(m.receita) + ", lucro " + formatar_moeda(lucro);
  }
  return meses;
}

Pendencias pendencias_do_mes(const Json& clientes, const std::string& chave, const std::string& hoje, double receita) {
  Pendencias r;
  double custo_previsto = 0;
  for (const auto& c : clientes) {
    if (texto(c, "situacao") != "ativo") continue;
    const std::string vencimento = texto(c, "vencimento");
    if (!comeca_com(vencimento, chave)) continue;
    if (vencimento >= hoje) {
      r.qtd_previsto += 1;
      r.previsto += numero(c, "valor");
      custo_previsto += numero(c, "custo");
    } else {
      r.qtd_vencidos += 1;
      r.vencidos += numero(c, "valor");
    }
  }
  r.lucro_previsto = r.previsto - custo_previsto;
  r.total_se_todos_pagarem = receita + r.previsto;
  return r;
}

Json relatorio_faturamento(const Json& pagamentos, const Json& clientes, const Periodo& p, const std::string& hoje) {
  const std::string chave = chave_periodo(p);
  const Totais t = totais_do_periodo(pagamentos);

  Json linhas = Json::array();
  for (const auto& pg : pagamentos) {
    Json l = pg;
    l["forma_rotulo"] = chave_forma(pg);
    l["lucro"] = numero(pg, "valor") - numero(pg, "custo");
    linhas.push_back(std::move(l));
  }

  const Periodo atual = periodo_de(hoje);
  Json anos = Json::array();
  for (long long a : anos_oferecidos(atual.ano, p.ano)) anos.push_back(a);
  const Periodo antes = periodo_anterior(p), depois = periodo_seguinte(p);

  Json r{
      {"ano", p.ano},
      {"mes", p.mes},
      {"chave", chave},
      {"nome", nome_periodo(p)},
      {"anterior", {{"ano", antes.ano}, {"mes", antes.mes}}},
      {"proximo", {{"ano", depois.ano}, {"mes", depois.mes}}},
      {"anos", anos},
      {"hoje", hoje},
      {"pagamentos", linhas},
      {"totais",
       {{"qtd", t.qtd},
        {"receita", t.receita},
        {"custos", t.custos},
        {"lucro", t.lucro},
        {"margem", t.margem ? Json(*t.margem) : Json(nullptr)},
        {"ticket_medio", t.ticket_medio}}},
      {"por_plano", grupos_em_json(agrupar_pagamentos(pagamentos, chave_plano), true)},
      {"por_fornecedor", grupos_em_json(agrupar_pagamentos(pagamentos, chave_fornecedor), true)},
      {"por_forma", grupos_em_json(agrupar_pagamentos(pagamentos, chave_forma), false)},
      {"grafico", nullptr},
      {"pendencias", nullptr},
  };

  if (p.mes == 0) {
    Json meses = Json::array();
    for (const auto& m : grafico_do_ano(pagamentos))
      meses.push_back({{"receita", m.receita},
                       {"custo", m.custo},
                       {"altura", m.altura},
                       {"parte_lucro", m.parte_lucro},
                       {"rotulo", m.rotulo},
                       {"dica", m.dica}});
    r["grafico"] = meses;
  } else {
    const Pendencias pd = pendencias_do_mes(clientes, chave, hoje, t.receita);
    if (pd.qtd_previsto > 0 || pd.qtd_vencidos > 0)
      r["pendencias"] = {{"qtd_previsto", pd.qtd_previsto},
                         {"previsto", pd.previsto},
                         {"lucro_previsto", pd.lucro_previsto},
                         {"total_se_todos_pagarem", pd.total_se_todos_pagarem},
                         {"qtd_vencidos", pd.qtd_vencidos},
                         {"vencidos", pd.vencidos}};
  }
  return r;
}

}  // namespace vencora
