// The indicators page: today's takings, the month's honest forecast, the trend, who
// leaves and where clients come from, for a period the page chooses.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "api/clientes_dos_graficos.h"
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/indicadores.h"
#include "rules/meses_de_clientes.h"
#include "storage/indicadores.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {

// Both ends count as days, so the check in registrar_indicadores refuses a difference that reaches
// this number: 2024-01-01 to 2024-12-31 differs by 365 and passes as 366 days.
constexpr long long kDiasDoPeriodo = 366;
// The last month is one of these, hence the "- 1" wherever the first is derived. The message in
// clientes_do_grafico spells the number out as "doze" and has to change with it.
constexpr long long kMesesDoGrafico = 12;
constexpr long long kQuemMaisIndicou = 10;

// The month `n` months after `mes` (AAAA-MM).
std::string mes_mais(const std::string& mes, long long n) {
  const auto d = ler_data(mes + "-01");
  if (!d) return mes;
  // Months counted from year zero, so a step carries across years: 2024-01 with n = -1 gives
  // 24287, which is year 2023 and month 11 + 1 = 12.
  const long long total = d->ano * 12 + (d->mes - 1) + n;
  return texto_da_data({total / 12, total % 12 + 1, 1}).substr(0, 7);
}

// The fallback for a month that does not read still works as an upper bound where dates are
// compared as text.
std::string ultimo_dia(const std::string& mes) {
  const auto d = ler_data(mes + "-01");
  return d ? texto_da_data({d->ano, d->mes, dias_no_mes(d->ano, d->mes)}) : mes + "-31";
}

// The payments' sums of each day from `primeiro`, and the period's revenue by origin.
struct Somas {
  // Sums stay in Centavos and go through reais() only when the answer is written.
  Centavos recebido = 0, custo = 0;
  long long renovacoes = 0;
};
// What one call of ler gathered; the functions below derive their figures from it without going
// through the payments again. `dias` and `receita_por_origem` stay empty when ler gets no `somas`.
struct Leitura {
  std::vector<ClienteDosIndicadores> clientes;  // by id
  // Shared because calcular hands it on together with the answer's text, and it outlives this
  // struct.
  std::shared_ptr<ClientesPorMes> meses;
  long long primeiro = 0;    // day number of dias[0]
  // One entry per calendar day, zeros included, so a day's index is its number minus `primeiro`.
  std::vector<Somas> dias;
  // Covers only the chosen period, while `dias` usually spans far more.
  std::map<std::string, Centavos> receita_por_origem;

  // Adds the days from `de` to `ate`, both included, cut to the days held: with 31 days from
  // number 100, asking for 95 to 102 adds 100 to 102. A date that does not read, or a reversed
  // range, gives zeros.
  Somas soma(const std::string& de, const std::string& ate) const {
    Somas r;
    const auto a = ler_data(de), z = ler_data(ate);
    if (!a || !z) return r;
    for (long long n = std::max(numero_do_dia(*a), primeiro),
                   fim = std::min(numero_do_dia(*z), primeiro + static_cast<long long>(dias.size()) - 1);
         n <= fim; ++n) {
      const Somas& d = dias[static_cast<size_t>(n - primeiro)];
      r.recebido += d.recebido, r.custo += d.custo, r.renovacoes += d.renovacoes;
    }
    return r;
  }
  // Text comparison follows date order for AAAA-MM-DD; it relies on criado_em holding a date
  // without a time, as does the lookup by day in dias_do_periodo.
  long long novos(const std::string& de, const std::string& ate) const {
    long long n = 0;
    for (const auto& c : clientes) n += c.criado_em >= de && c.criado_em <= ate;
    return n;
  }
};

long long numero_de(std::string_view data) {
  // The key packs the date as a decimal number: 20240315 splits into 2024, 3 and 15. Zero means it
  // did not read, and the -1 returned then makes ler leave the payment out of the day sums.
  const int32_t k = chave_da_data(data);
  return k ? numero_do_dia({k / 10000, k / 100 % 100, k % 100}) : -1;
}

// The clients' months from `primeiro_mes` to today.
std::shared_ptr<ClientesPorMes> meses_desde(const std::vector<ClienteDosIndicadores>& clientes,
                                            const std::string& primeiro_mes, const std::string& hoje) {
  auto m = std::make_shared<ClientesPorMes>(primeiro_mes, hoje);
  for (const auto& c : clientes) m->cliente(c.id, c.vencimento);
  return m;
}

// Everything the figures read, in one pass over the payments: with `somas`, the day sums
// from somas->first to somas->second and the revenue by origin of the period [inicio, fim].
Leitura ler(Banco& b, const std::string& hoje, const std::pair<std::string, std::string>* somas,
            const std::string& inicio = "", const std::string& fim = "") {
  Leitura r;
  r.clientes = clientes_dos_indicadores(b);
  // These months follow today, not the chosen period: in 2024-03 they start at 2023-04, so the
  // current month is the twelfth.
  r.meses = meses_desde(r.clientes, mes_mais(hoje.substr(0, 7), -(kMesesDoGrafico - 1)), hoje);
  ClientesPorMes& meses = *r.meses;
  percorrer_situacoes(b, [&](int64_t id, std::string_view data, std::string_view situacao) {
    meses.situacao(id, data, situacao);
  });
  long long ultimo = -1;
  if (somas) {
    r.primeiro = numero_de(somas->first);
    ultimo = numero_de(somas->second);
    // The +1 counts both ends; the floor of zero keeps a reversed pair from turning into a huge
    // unsigned size.
    r.dias.resize(static_cast<size_t>(std::max(0LL, ultimo - r.primeiro + 1)));
  }
  // Points into the strings of r.clientes, which must not be changed or moved while the payments
  // are read.
  std::unordered_map<int64_t, const std::string*> origem;
  if (somas)
    for (const auto& c : r.clientes) origem.emplace(c.id, &c.origem);
  static const std::string sem_origem;
  percorrer_pagamentos_dos_indicadores(b, [&](const PagamentoDosIndicadores& p) {
    // Comes before the returns below: the clients' months take every payment that has a client,
    // whatever its date and even without `somas`.
    if (p.cliente) meses.pagamento(*p.cliente, p.id, p.data, p.vencimento_novo, p.vencimento_anterior);
    if (!somas) return;
    const long long n = numero_de(p.data);
    // Guards the index into `dias`, for unreadable dates as well as those outside the range.
    if (n < r.primeiro || n > ultimo) return;
    Somas& d = r.dias[static_cast<size_t>(n - r.primeiro)];
    d.recebido += p.valor, d.custo += p.custo, ++d.renovacoes;
    // Only the first ten characters are compared, since a time after the date would make a payment
    // of the last day sort after `fim`.
    if (p.data.substr(0, 10) < inicio || p.data.substr(0, 10) > fim) return;
    // Payments without a client, or whose client is not in the list, fall under `sem_origem`.
    const auto it = p.cliente ? origem.find(*p.cliente) : origem.end();
    r.receita_por_origem[it == origem.end() ? sem_origem : *it->second] += p.valor;
  });
  // Closes the months only after all clients, situations and payments have gone in.
  meses.concluir();
  return r;
}

// Today's, this month's and the clients' figures.
void figuras_de_hoje(Json& r, Banco& b, const Leitura& l, const Json& cfg, const std::string& hoje) {
  const std::string mes = hoje.substr(0, 7);
  const std::string fim_do_mes = ultimo_dia(mes);
  SomaExata mrr;  // rounded once, at the end
  long long ativos = 0, a_vencer = 0;
  Centavos previsto = 0;
  struct Faixa {
    long long clientes = 0;
    // The part of `valor` that is charges, not an amount on top of it: a fee of 50.00 updated to
    // 53.00 adds 53.00 to `valor` and 3.00 here.
    Centavos valor = 0, encargos = 0;
  };
  std::vector<Faixa> faixas(faixas_atraso.size());
  struct Vencer {
    long long clientes = 0;
    Centavos valor = 0;
  } vencer7, vencer30;
  const std::string em7 = somar_dias(hoje, 7), em30 = somar_dias(hoje, 30);
  const Encargos encargos = encargos_de(cfg);
  for (const auto& c : l.clientes) {
    if (c.situacao != "ativo") continue;
    ++ativos;
    // Counted before the overdue are set apart, so late clients still weigh in the recurring
    // revenue.
    mrr.somar(mensal_equivalente(c.valor, c.ciclo_tipo, c.ciclo_qtd));
    // Strictly before today: a client due today is still to come, not late.
    if (c.vencimento < hoje) {
      const long long dias = dias_entre(c.vencimento, hoje);
      // Such a client stays in `ativos` and `mrr` but enters no band.
      if (dias < 1) continue;  // a due date that does not read
      Faixa& f = faixas[faixa_do_atraso(dias)];
      ++f.clientes;
      Centavos total = c.valor;
      if (encargos.ligados()) total = centavos(valor_atualizado(reais(c.valor), c.vencimento, hoje, encargos).total);
      f.valor += total;
      f.encargos += total - c.valor;
      // The overdue stop here, so the month's forecast holds only what falls due from today to the
      // month's end.
      continue;
    }
    if (c.vencimento <= fim_do_mes) {
      ++a_vencer;
      previsto += c.valor;
    }
    // Not bounded by the month: on 28 March a client due on 2 April counts here but not in
    // `a_vencer`. Whoever is in the 7 days is in the 30 too.
    if (c.vencimento <= em7) ++vencer7.clientes, vencer7.valor += c.valor;
    if (c.vencimento <= em30) ++vencer30.clientes, vencer30.valor += c.valor;
  }

  const Somas hoje_ = l.soma(hoje, hoje), do_mes = l.soma(mes + "-01", fim_do_mes);
  // Last month up to the same day (its last day when shorter).
  const std::string anterior = mes_mais(mes, -1);
  // On 2024-03-31 the text built is 2024-02-31, which sorts after 2024-02-29, so the smaller one,
  // the real last day, is taken.
  const Somas mes_passado = l.soma(anterior + "-01", std::min(anterior + hoje.substr(7), ultimo_dia(anterior)));

  r["mrr"] = mrr.em_reais();
  r["ativos"] = ativos;
  r["hoje"] = {{"recebido", reais(hoje_.recebido)}, {"renovacoes", hoje_.renovacoes}, {"novos", l.novos(hoje, hoje)}};
  // Trials given today: only once a business has any, so the answer stays as it was without.
  if (const TestesDoPeriodo t = testes_do_periodo(b, hoje, somar_dias(hoje, 1)); t.dados > 0 || contar_testes(b) > 0)
    r["hoje"]["testes"] = t.dados;
  // `previsto` is what came in plus what is still due: 800 received and 300 to receive give 1100.
  r["mes"] = {{"recebido", reais(do_mes.recebido)},
              {"previsto", reais(do_mes.recebido + previsto)},
              {"a_receber", reais(previsto)},
              {"a_vencer", a_vencer},
              {"renovacoes", do_mes.renovacoes},
              {"mes_passado_ate_hoje", reais(mes_passado.recebido)}};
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
Json por_origem(const Leitura& l) {
  struct Origem {
    long long clientes = 0;
    Centavos receita = 0;
  };
  std::map<std::string, Origem> origens;
  for (const auto& c : l.clientes)
    if (c.situacao == "ativo") ++origens[c.origem].clientes;
  // An origin with revenue but no active client gets its entry here, with zero clients.
  for (const auto& [origem, receita] : l.receita_por_origem) origens[origem].receita += receita;
  std::vector<std::pair<std::string, Origem>> lista(origens.begin(), origens.end());
  // The map hands the origins over in name order and the stable sort keeps it between ties; a
  // plain sort would lose the last criterion.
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
Json dias_do_periodo(const Leitura& l, const std::string& inicio, const std::string& fim) {
  std::map<std::string, long long> novos;
  // Counted by day in one pass, so the loop below does not go through all clients for each day.
  for (const auto& c : l.clientes)
    if (c.criado_em >= inicio && c.criado_em <= fim) ++novos[c.criado_em];
  Json r = Json::array();
  for (std::string d = inicio; d <= fim; d = somar_dias(d, 1)) {
    const Somas s = l.soma(d, d);
    const auto n = novos.find(d);
    r.push_back({{"data", d},
                 {"recebido", reais(s.recebido)},
                 {"renovacoes", s.renovacoes},
                 {"novos", n == novos.end() ? 0 : n->second}});
  }
  return r;
}

std::string primeiro_dos_doze(const std::string& ultimo_mes) { return mes_mais(ultimo_mes, -(kMesesDoGrafico - 1)); }

// The twelve months up to `ultimo`: revenue, cost, profit, renewals and new clients.
Json meses_do_ano(const Leitura& l, const std::string& ultimo) {
  const std::string primeiro = primeiro_dos_doze(ultimo);
  std::map<std::string, long long> novos;
  for (const auto& c : l.clientes) {
    const std::string mes = c.criado_em.substr(0, 7);
    if (mes >= primeiro && mes <= ultimo) ++novos[mes];
  }
  Json r = Json::array();
  for (long long i = 0; i < kMesesDoGrafico; ++i) {
    const std::string mes = mes_mais(primeiro, i);
    // Whole calendar months, even when the chosen period begins or ends inside one; soma cuts them
    // only at the days read.
    const Somas s = l.soma(mes + "-01", ultimo_dia(mes));
    r.push_back({{"mes", mes},
                 {"receita", reais(s.recebido)},
                 {"custo", reais(s.custo)},
                 {"lucro", reais(s.recebido - s.custo)},
                 {"renovacoes", s.renovacoes},
                 {"novos", novos.count(mes) ? novos[mes] : 0}});
  }
  return r;
}

Json clientes_por_mes(const ClientesPorMes& meses) {
  Json r = Json::array();
  for (const auto& m : meses.meses())
    r.push_back({{"mes", m.mes},
                 {"no_inicio", m.no_inicio},
                 {"ativos", m.ativos},
                 {"perdidos", m.perdidos},
                 {"recuperados", m.recuperados},
                 {"novos", m.novos},
                 {"churn", taxa(m.perdidos, m.no_inicio)}});
  return r;
}

// Returns the answer's text together with the clients' months, so that both can be kept and
// clientes_do_grafico can work from the same months.
IndicadoresGuardados::Calculo calcular(Contexto& ctx, const std::string& inicio, const std::string& fim,
                                       const std::string& hoje) {
  Banco& b = ctx.banco;
  const Json cfg = ler_configuracoes(b);
  // The days the sums cover: the period, the twelve months to its end, this month and the last.
  const std::string mes = hoje.substr(0, 7);
  // Each figure's range must fit in here, as soma silently leaves out days not read. With today
  // 2024-03-15 and March chosen, the days run from 2023-04-01, the start of the twelve months, to
  // 2024-03-31.
  const std::pair<std::string, std::string> dias{
      std::min({inicio, primeiro_dos_doze(fim.substr(0, 7)) + "-01", mes_mais(mes, -1) + "-01"}),
      std::max(fim, ultimo_dia(mes))};
  const Leitura l = ler(b, hoje, &dias, inicio, fim);
  Json r{{"inicio", inicio}, {"fim", fim}, {"dia", hoje}};  // today, as the core counts it
  figuras_de_hoje(r, b, l, cfg, hoje);
  r["por_dia"] = dias_do_periodo(l, inicio, fim);
  r["por_mes"] = meses_do_ano(l, fim.substr(0, 7));
  r["clientes_por_mes"] = clientes_por_mes(*l.meses);
  const Json& meses = r["clientes_por_mes"];
  // Net change within the last month of the series: 120 active now against 115 at its start gives
  // 5.
  r["variacao_ativos"] = meses.empty() ? 0 : meses.back()["ativos"].get<long long>() -
                                                 meses.back()["no_inicio"].get<long long>();
  r["origens"] = por_origem(l);
  Json quem = Json::array();
  for (const auto& q : quem_mais_indicou(b, kQuemMaisIndicou))
    quem.push_back({{"id", q.id}, {"nome", q.nome}, {"indicados", q.indicados}, {"ativos", q.ativos}});
  r["quem_mais_indicou"] = quem;
  return {texto_da_resposta(r), l.meses};
}

}  // namespace

// The ids behind one point of a chart. "criados" is asked of the database for whichever month; the
// other groups come from the clients' months and exist only for the twelve that ler builds.
std::shared_ptr<const std::vector<int64_t>> clientes_do_grafico(Contexto& ctx, const std::string& grupo,
                                                                const std::string& mes) {
  // The exact length matters because `mes` is compared as text below and becomes part of the key.
  if (mes.size() != 7 || !data_valida(mes + "-01")) throw ErroOperacao("Mês inválido: \"" + mes + "\". Use AAAA-MM.");
  IndicadoresGuardados& guardados = ctx.vistas->indicadores;
  if (grupo == "criados")
    return guardados.clientes(ctx.banco, grupo + "|" + mes, [&] { return clientes_criados_no_mes(ctx.banco, mes); });
  GrupoDoMes g;
  if (!grupo_do_mes(grupo, g)) throw ErroOperacao("Grupo de clientes desconhecido: \"" + grupo + "\".");
  const std::string hoje = hoje_de(ctx);
  if (mes > hoje.substr(0, 7) || mes < primeiro_dos_doze(hoje.substr(0, 7)))
    throw ErroOperacao("Os clientes ativos, perdidos e recuperados são só dos últimos doze meses.");
  // Today is part of the key because these groups change with the day; the key of "criados" has no
  // need of it. The inner reading passes no `somas`, as only the months are wanted.
  return guardados.clientes(ctx.banco, grupo + "|" + mes + "|" + hoje, [&] {
    const auto meses = guardados.meses(ctx.banco, hoje, [&] { return IndicadoresGuardados::Meses(ler(ctx.banco, hoje, nullptr).meses); });
    return meses->clientes(mes, g);
  });
}

void registrar_indicadores(Operacoes& ops) {
  // {inicio, fim} (AAAA-MM-DD, at most 366 days; both left out: this month) → every figure
  // and series of the page.
  ops.registrar_em_texto("indicadores", [](Contexto& ctx, const Argumentos& a) -> std::string {
    // Read once and passed along, so one answer cannot mix two days if midnight passes meanwhile.
    const std::string hoje = hoje_de(ctx);
    // Without a period: this month, as the page opens.
    const bool sem_periodo = !a.tem("inicio") && !a.tem("fim");
    // The default applies only when both ends are left out; with just one given, exigir_data is
    // called for the other too.
    const std::string inicio = sem_periodo ? hoje.substr(0, 7) + "-01"
                                           : exigir_data(a, "inicio", "Informe o início do período.", "O início do período");
    const std::string fim =
        sem_periodo ? ultimo_dia(hoje.substr(0, 7)) : exigir_data(a, "fim", "Informe o fim do período.", "O fim do período");
    if (fim < inicio) throw ErroOperacao("O fim do período vem antes do início.");
    if (dias_entre(inicio, fim) >= kDiasDoPeriodo)
      throw ErroOperacao("O período pode ter no máximo " + std::to_string(kDiasDoPeriodo) + " dias.");
    // The same period gives other figures on another day (late clients, forecast), so today goes
    // into the key with both ends.
    return ctx.vistas->indicadores.resposta(ctx.banco, inicio + "|" + fim + "|" + hoje, hoje,
                                            [&] { return calcular(ctx, inicio, fim, hoje); });
  });
}

}  // namespace vencora
