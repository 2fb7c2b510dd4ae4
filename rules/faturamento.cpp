/*
 * Turns payment rows into a revenue report for one month or a whole year. SomaFaturamento takes
 * rows one at a time and keeps running totals, groups by plan, supplier and payment form, and
 * twelve monthly sums; its getters work on copies, so more rows can follow. montar_relatorio lays
 * the figures out as JSON, with a chart for a year or the pending customers for a month.
 * relatorio_faturamento runs that whole path over JSON lists, and the free functions give the same
 * groups, totals and chart on their own.
 */
#include "rules/faturamento.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/json.h"
#include "rules/centavos.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

// A missing field, or a row that is not an object, counts as zero, so one odd row does not stop a
// sum.
double numero(const Json& linha, const char* campo) {
  if (!linha.is_object()) return 0;
  const auto it = linha.find(campo);
  return it == linha.end() ? 0 : ler_valor(*it);
}

bool comeca_com(const std::string& t, const std::string& prefixo) { return t.compare(0, prefixo.size(), prefixo) == 0; }

// The zero padding makes the year line up with the start of a date written as text, which the
// period keys rely on.
std::string quatro_digitos(long long ano) {
  char b[24];
  std::snprintf(b, sizeof b, "%04lld", ano);
  return b;
}

// Profit is optional because the grouping by payment form is reported without it.
Json grupos_em_json(const std::vector<Grupo>& grupos, bool com_lucro) {
  Json lista = Json::array();
  for (const auto& g : grupos) {
    Json j{{"nome", g.nome}, {"qtd", g.qtd}, {"receita", g.receita}, {"custo", g.custo}};
    if (com_lucro) j["lucro"] = diferenca(g.receita, g.custo);
    lista.push_back(std::move(j));
  }
  return lista;
}

}  // namespace

// Month 0 stands for the whole year: {2024, 0} gives "2024" and {2024, 3} gives "2024-03". Both
// are prefixes of the dates they cover.
std::string chave_periodo(const Periodo& p) {
  std::string c = quatro_digitos(p.ano);
  if (p.mes != 0) {
    char b[8];
    std::snprintf(b, sizeof b, "-%02d", p.mes);
    c += b;
  }
  return c;
}

// Gives the exclusive upper bound of the texts that start with the key, by raising its last byte:
// "2024-03" gives "2024-04", and "2024-09" gives "2024-0:", as ':' follows '9'. A range from the
// key up to this bound selects the period.
std::string fim_da_chave(const std::string& chave) {
  std::string fim = chave;
  while (!fim.empty() && static_cast<unsigned char>(fim.back()) == 0xFF) fim.pop_back();
  // No byte is left to raise, so the bound is 0xFF, a byte that valid UTF-8 text does not contain.
  if (fim.empty()) return std::string(1, '\xFF');
  fim.back() = static_cast<char>(static_cast<unsigned char>(fim.back()) + 1);
  return fim;
}

std::string nome_periodo(const Periodo& p) {
  // Any month outside 1 to 12 is named as a year, which also keeps the index below within the
  // table.
  if (p.mes < 1 || p.mes > 12) return "Ano de " + std::to_string(p.ano);
  return std::string(nomes_meses[p.mes - 1]) + " de " + std::to_string(p.ano);
}

// A year steps to a year and a month to a month, so January 2024 goes back to December 2023.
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

// Offers eight years, newest first: for 2024, from 2025 down to 2018. A chosen year outside that
// span is added in its place, so the selection always appears in the list.
std::vector<long long> anos_oferecidos(long long ano_atual, long long ano_escolhido) {
  std::vector<long long> anos;
  for (long long a = ano_atual + 1; a >= ano_atual - 6; --a) anos.push_back(a);
  if (std::find(anos.begin(), anos.end(), ano_escolhido) == anos.end()) {
    anos.push_back(ano_escolhido);
    std::sort(anos.begin(), anos.end(), std::greater<>());
  }
  return anos;
}

namespace {
// Returns an index and not a pointer, because a later push_back may move the vector. New groups go
// at the end, so an index stays good as long as the list is not reordered.
size_t grupo(std::vector<Grupo>& grupos, std::string_view nome) {
  const auto it = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& g) { return g.nome == nome; });
  if (it != grupos.end()) return static_cast<size_t>(it - grupos.begin());
  grupos.push_back(Grupo{std::string(nome), 0, 0, 0});
  return grupos.size() - 1;
}

void acrescentar(Grupo& g, double valor, double custo) {
  g.qtd += 1;
  acumular(g.receita, valor);
  acumular(g.custo, custo);
}
}  // namespace

void somar_ao_grupo(std::vector<Grupo>& grupos, std::string_view nome, double valor, double custo) {
  acrescentar(grupos[grupo(grupos, nome)], valor, custo);
}

void ordenar_grupos(std::vector<Grupo>& grupos) {
  // The stable sort leaves groups with equal revenue in the order they first appeared.
  std::stable_sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) { return a.receita > b.receita; });
}

// Groups exist only for keys that occur in the rows, so an empty list gives no groups.
std::vector<Grupo> agrupar_pagamentos(const Json& linhas, const std::function<std::string(const Json&)>& chave) {
  std::vector<Grupo> grupos;
  for (const auto& linha : linhas) somar_ao_grupo(grupos, chave(linha), numero(linha, "valor"), numero(linha, "custo"));
  ordenar_grupos(grupos);
  return grupos;
}

// The label for an empty name must match the one in SomaFaturamento::grupo_plano, or the two ways
// of grouping would name the same rows differently.
std::string chave_plano(const Json& p) {
  const std::string n = texto_do_campo(p, "plano_nome");
  return n.empty() ? "Sem plano" : n;
}

std::string chave_fornecedor(const Json& p) {
  const std::string n = texto_do_campo(p, "fornecedor_nome");
  return n.empty() ? "Sem fornecedor" : n;
}

std::string chave_forma(const Json& p) { return rotulo_forma(texto_do_campo(p, "forma")); }

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Testing the fraction
// avoids adding 0.5 first, which would round a value just under 0.5 up to 1. The result must fit
// in a long long.
long long arredondar_inteiro(double x) {
  const double base = std::floor(x);
  return static_cast<long long>(x - base >= 0.5 ? base + 1 : base);
}

// Touches only the running sums; profit, margin and average ticket are stale until fechar runs.
void Totais::somar(double valor, double custo) {
  qtd += 1;
  acumular(receita, valor);
  acumular(custos, custo);
}

void Totais::fechar() {
  // Each figure from the exact centavos, rounded once.
  const Centavos r = centavos_exatos(receita), l = r - centavos_exatos(custos);
  lucro = reais_de(l);
  // Cleared first, so that closing again with zero revenue does not leave an earlier margin
  // behind.
  margem.reset();
  // The margin is a percentage: a profit of 30.00 on 120.00 is 3000 * 100 / 12000 = 25. The
  // product is made in 128 bits so that it cannot overflow, and with zero revenue there is no
  // margin at all.
  if (r != 0) margem = arredondar_fracao(fracao(static_cast<__int128>(l) * 100, r));
  // Three payments adding up to 100.00 give 10000 / 3 centavos, rounded to 33.33. No payments give
  // 0 and not a division by zero.
  ticket_medio = qtd > 0 ? reais_de(arredondar_fracao(fracao(r, qtd))) : 0;
}

Totais totais_do_periodo(const Json& pagamentos) {
  Totais t;
  for (const auto& p : pagamentos) t.somar(numero(p, "valor"), numero(p, "custo"));
  t.fechar();
  return t;
}

// Reads the month at the sixth and seventh characters, so "2024-03-15" gives 3. The rest of the
// date is not checked; 0 means no month could be read.
int mes_da_data(std::string_view data) {
  if (data.size() < 7) return 0;
  const char a = data[5], b = data[6];
  if (a < '0' || a > '1' || b < '0' || b > '9') return 0;
  const int mes = (a - '0') * 10 + (b - '0');
  return mes >= 1 && mes <= 12 ? mes : 0;
}

std::array<MesDoGrafico, 12> grafico_dos_meses(const std::array<std::pair<double, double>, 12>& receita_custo) {
  std::array<MesDoGrafico, 12> meses{};
  for (size_t i = 0; i < meses.size(); ++i) {
    meses[i].receita = receita_custo[i].first;
    meses[i].custo = receita_custo[i].second;
  }
  // Starting at 1 prevents a division by zero in a year without revenue. All bars share this
  // scale.
  double escala = 1;
  for (const auto& m : meses) escala = std::max(escala, m.receita);
  for (size_t i = 0; i < meses.size(); ++i) {
    auto& m = meses[i];
    const double lucro = diferenca(m.receita, m.custo);
    // A month with negative revenue (refunds typed as negatives) draws no bar.
    m.altura = std::max(0.0, m.receita / escala);
    // The share of the bar that is profit, held between 0 and 1 so that a loss draws none: revenue
    // 500 and cost 200 give 0.6. With a highest month of 2000 that bar is 0.25 high.
    m.parte_lucro = m.receita > 0 ? std::clamp(lucro / m.receita, 0.0, 1.0) : 0;
    const std::string nome = nomes_meses[i];
    // Cuts bytes, not characters, so the first three letters of each month name have to be ASCII.
    m.rotulo = nome.substr(0, 3);
    m.dica = nome + ": receita " + formatar_moeda(m.receita) + ", lucro " + formatar_moeda(lucro);
  }
  return meses;
}

// The year is not looked at, so the rows must all belong to one year. Rows without a readable
// month are left out.
std::array<MesDoGrafico, 12> grafico_do_ano(const Json& pagamentos) {
  std::array<std::pair<double, double>, 12> somas{};
  for (const auto& p : pagamentos) {
    const int mes = mes_da_data(texto_do_campo(p, "data"));
    if (mes == 0) continue;
    acumular(somas[mes - 1].first, numero(p, "valor"));
    acumular(somas[mes - 1].second, numero(p, "custo"));
  }
  return grafico_dos_meses(somas);
}

void SomaFaturamento::somar(std::string_view data, double valor, double custo, std::string_view plano_nome,
                            std::string_view fornecedor_nome, std::string_view forma) {
  somar(Grupos{grupo_plano(plano_nome), grupo_fornecedor(fornecedor_nome), grupo_forma(forma)}, data, valor, custo);
}

// Creates the group when the name is new, even before any value is added to it. The index returned
// is only good for this object's own list of plans.
size_t SomaFaturamento::grupo_plano(std::string_view plano_nome) {
  return grupo(planos_, plano_nome.empty() ? std::string_view("Sem plano") : plano_nome);
}

size_t SomaFaturamento::grupo_fornecedor(std::string_view fornecedor_nome) {
  return grupo(fornecedores_, fornecedor_nome.empty() ? std::string_view("Sem fornecedor") : fornecedor_nome);
}

size_t SomaFaturamento::grupo_forma(std::string_view forma) {
  // The label of each key is looked up once.
  auto r = std::find_if(rotulos_.begin(), rotulos_.end(), [&](const auto& par) { return par.first == forma; });
  // Different keys with the same label share one group, since the group is found by label and not
  // by key.
  if (r == rotulos_.end()) r = rotulos_.insert(rotulos_.end(), {std::string(forma), rotulo_forma(std::string(forma))});
  return grupo(formas_, r->second);
}

// Takes groups already resolved, so a caller can look them up once and reuse them for many rows.
// The indexes are not checked here. A row without a readable month still counts in the totals and
// groups, only not in the chart.
void SomaFaturamento::somar(const Grupos& g, std::string_view data, double valor, double custo) {
  totais_.somar(valor, custo);
  acrescentar(planos_[g.plano], valor, custo);
  acrescentar(fornecedores_[g.fornecedor], valor, custo);
  acrescentar(formas_[g.forma], valor, custo);
  if (const int mes = mes_da_data(data)) {
    acumular(meses_[mes - 1].first, valor);
    acumular(meses_[mes - 1].second, custo);
  }
}

Totais SomaFaturamento::totais() const {
  // Closes a copy, leaving the running sums open for more rows.
  Totais t = totais_;
  t.fechar();
  return t;
}

namespace {
// Takes the list by value on purpose: sorting the member itself would break the indexes already
// handed out by the grupo_ methods.
std::vector<Grupo> ordenados(std::vector<Grupo> g) {
  ordenar_grupos(g);
  return g;
}
}  // namespace

std::vector<Grupo> SomaFaturamento::por_plano() const { return ordenados(planos_); }
std::vector<Grupo> SomaFaturamento::por_fornecedor() const { return ordenados(fornecedores_); }
std::vector<Grupo> SomaFaturamento::por_forma() const { return ordenados(formas_); }
std::array<MesDoGrafico, 12> SomaFaturamento::grafico() const { return grafico_dos_meses(meses_); }

// Counts only active customers whose due date starts with the period key. Dates are compared as
// text, which works because year, month and day come in that order.
void somar_pendencia(Pendencias& r, double& custo_previsto, const std::string& situacao, const std::string& vencimento,
                     const std::string& chave, const std::string& hoje, double valor, double custo) {
  if (situacao != "ativo" || !comeca_com(vencimento, chave)) return;
  // A due date equal to today is still expected, not overdue. Cost is summed only on this side, as
  // it serves the expected profit.
  if (vencimento >= hoje) {
    r.qtd_previsto += 1;
    acumular(r.previsto, valor);
    acumular(custo_previsto, custo);
  } else {
    r.qtd_vencidos += 1;
    acumular(r.vencidos, valor);
  }
}

// Call it once, after the last customer. The total joins what is expected to what was already
// received: 300 expected and 500 received give 800, with overdue amounts kept in their own field.
void fechar_pendencias(Pendencias& r, double custo_previsto, double receita) {
  r.lucro_previsto = diferenca(r.previsto, custo_previsto);
  r.total_se_todos_pagarem = r.previsto;
  acumular(r.total_se_todos_pagarem, receita);
}

Pendencias pendencias_do_mes(const Json& clientes, const std::string& chave, const std::string& hoje, double receita) {
  Pendencias r;
  double custo_previsto = 0;
  for (const auto& c : clientes)
    somar_pendencia(r, custo_previsto, texto_do_campo(c, "situacao"), texto_do_campo(c, "vencimento"), chave, hoje, numero(c, "valor"),
                    numero(c, "custo"));
  fechar_pendencias(r, custo_previsto, receita);
  return r;
}

// Takes the row by value, so the two added fields do not reach the caller's copy.
Json linha_do_relatorio(Json pg) {
  const double lucro = diferenca(numero(pg, "valor"), numero(pg, "custo"));
  pg["forma_rotulo"] = chave_forma(pg);
  pg["lucro"] = lucro;
  return pg;
}

// Expects soma to have received all its rows already. The list of payments may be shorter than
// what was summed, since the totals come from soma and not from it.
Json montar_relatorio(const SomaFaturamento& soma, Json primeiros, const std::optional<Pendencias>& pendencias,
                      const Periodo& p, const std::string& hoje) {
  const std::string chave = chave_periodo(p);
  const Totais t = soma.totais();
  const Periodo atual = periodo_de(hoje);
  Json anos = Json::array();
  for (long long a : anos_oferecidos(atual.ano, p.ano)) anos.push_back(a);
  const Periodo antes = periodo_anterior(p), depois = periodo_seguinte(p);

  // Chart and pending customers start as null and are filled in below, so both keys are present
  // whatever the period.
  Json r{
      {"ano", p.ano},
      {"mes", p.mes},
      {"chave", chave},
      {"nome", nome_periodo(p)},
      {"anterior", {{"ano", antes.ano}, {"mes", antes.mes}}},
      {"proximo", {{"ano", depois.ano}, {"mes", depois.mes}}},
      {"anos", anos},
      {"hoje", hoje},
      {"pagamentos", std::move(primeiros)},
      {"totais",
       {{"qtd", t.qtd},
        {"receita", t.receita},
        {"custos", t.custos},
        {"lucro", t.lucro},
        {"margem", t.margem ? Json(*t.margem) : Json(nullptr)},
        {"ticket_medio", t.ticket_medio}}},
      {"por_plano", grupos_em_json(soma.por_plano(), true)},
      {"por_fornecedor", grupos_em_json(soma.por_fornecedor(), true)},
      {"por_forma", grupos_em_json(soma.por_forma(), false)},
      {"grafico", nullptr},
      {"pendencias", nullptr},
  };

  if (p.mes == 0) {
    Json meses = Json::array();
    for (const auto& m : soma.grafico())
      meses.push_back({{"receita", m.receita},
                       {"custo", m.custo},
                       {"altura", m.altura},
                       {"parte_lucro", m.parte_lucro},
                       {"rotulo", m.rotulo},
                       {"dica", m.dica}});
    r["grafico"] = meses;
  } else if (pendencias && (pendencias->qtd_previsto > 0 || pendencias->qtd_vencidos > 0)) {
    const Pendencias& pd = *pendencias;
    r["pendencias"] = {{"qtd_previsto", pd.qtd_previsto},
                       {"previsto", pd.previsto},
                       {"lucro_previsto", pd.lucro_previsto},
                       {"total_se_todos_pagarem", pd.total_se_todos_pagarem},
                       {"qtd_vencidos", pd.qtd_vencidos},
                       {"vencidos", pd.vencidos}};
  }
  return r;
}

// Does not filter payments by period: the caller must pass only those of p, which here decides the
// names, the neighbours and which extra section appears.
Json relatorio_faturamento(const Json& pagamentos, const Json& clientes, const Periodo& p, const std::string& hoje) {
  SomaFaturamento soma;
  Json linhas = Json::array();
  for (const auto& pg : pagamentos) {
    soma.somar(texto_do_campo(pg, "data"), numero(pg, "valor"), numero(pg, "custo"), texto_do_campo(pg, "plano_nome"),
               texto_do_campo(pg, "fornecedor_nome"), texto_do_campo(pg, "forma"));
    linhas.push_back(linha_do_relatorio(pg));
  }
  std::optional<Pendencias> pendencias;
  // Runs after the loop because it needs the final revenue. A whole year has no pending section.
  if (p.mes != 0) pendencias = pendencias_do_mes(clientes, chave_periodo(p), hoje, soma.totais().receita);
  return montar_relatorio(soma, std::move(linhas), pendencias, p, hoje);
}

}  // namespace vencora
