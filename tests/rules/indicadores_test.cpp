// Who counted as active, lost and recovered month by month, the monthly equivalent of a
// fee and the aging buckets.
#include <gtest/gtest.h>

#include "rules/indicadores.h"

using namespace vencora;

TEST(Indicadores, EquivalenteMensalDeCadaCiclo) {
  struct Caso {
    double valor;
    std::string tipo;
    long long qtd;
    double mensal;  // in centavos
  };
  const Caso casos[] = {
      {30, "mensal", 1, 3000}, {90, "mensal", 3, 3000}, {10, "dias", 7, 1000.0 * 30 / 7},
      {100, "dias", 30, 10000}, {59.9, "mensal", 12, 5990.0 / 12},
      {35, "mensal", 0, 3500},  // a cycle that does not read counts as 1
  };
  for (const auto& c : casos) {
    const Fracao f = mensal_equivalente(centavos(c.valor), c.tipo, c.qtd);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.num) / static_cast<double>(f.den), c.mensal) << c.valor << " " << c.tipo;
  }
  EXPECT_EQ(centavos(0.1 + 0.2), 30);
}

TEST(Indicadores, FaixasDeAtraso) {
  const std::pair<long long, const char*> casos[] = {{1, "1-7"},    {7, "1-7"},    {8, "8-15"},  {15, "8-15"},
                                                     {16, "16-30"}, {30, "16-30"}, {31, "31-60"}, {60, "31-60"},
                                                     {61, "60+"},   {400, "60+"}};
  for (const auto& [dias, faixa] : casos) EXPECT_EQ(faixas_atraso[faixa_do_atraso(dias)], faixa) << dias;
}

TEST(Indicadores, PerdidosERecuperadosAtravesDePausasCancelamentosERenovacoes) {
  struct Pago {
    std::string data, novo, anterior;
  };
  struct Cliente {
    std::string nome, vencimento;
    std::vector<std::pair<std::string, std::string>> situacoes;
    std::vector<Pago> pagamentos;
  };
  // The months are January to March 2025; today is 10 March.
  const std::vector<Cliente> clientes = {
      {"A", "2025-04-01", {{"2024-12-01", "ativo"}},  // pays every month
       {{"2025-01-01", "2025-02-01", "2025-01-01"}, {"2025-02-01", "2025-03-01", "2025-02-01"},
        {"2025-03-01", "2025-04-01", "2025-03-01"}}},
      {"B", "2025-03-01", {{"2024-12-01", "ativo"}, {"2025-02-10", "pausado"}},  // paused in February
       {{"2025-01-01", "2025-02-01", "2025-01-01"}, {"2025-02-01", "2025-03-01", "2025-02-01"}}},
      {"C", "2025-01-20", {{"2024-12-01", "ativo"}, {"2025-01-20", "cancelado"}},  // cancelled in January
       {{"2024-12-20", "2025-01-20", "2024-12-20"}}},
      // Stopped paying at 5 January: lost once 30 days past it, in February.
      {"D", "2025-01-05", {{"2024-11-01", "ativo"}}, {{"2024-12-05", "2025-01-05", "2024-12-05"}}},
      {"E", "2025-03-05", {{"2024-12-01", "ativo"}, {"2025-01-15", "pausado"}, {"2025-02-05", "ativo"}},
       {{"2025-01-01", "2025-02-01", "2025-01-01"}, {"2025-02-05", "2025-03-05", "2025-02-01"}}},  // paused, back
      {"F", "2025-03-15", {{"2025-02-15", "ativo"}}, {}},  // new in February, first due date in March
      // Lapsed since October, pays again in March (the due date it had then left behind).
      {"G", "2025-04-08", {{"2024-06-01", "ativo"}},
       {{"2024-09-01", "2024-10-01", "2024-09-01"}, {"2025-03-08", "2025-04-08", "2024-10-01"}}},
      // Paid up to 1 February: lost once 30 days past it, in March.
      {"H", "2025-02-01", {{"2024-12-01", "ativo"}}, {{"2024-12-20", "2025-02-01", "2024-12-20"}}},
  };
  // The payments come in the file's order, any order: here backwards.
  ClientesPorMes m("2025-01", "2025-03-10");
  for (size_t i = 0; i < clientes.size(); ++i) m.cliente(static_cast<int64_t>(i + 1), clientes[i].vencimento);
  for (size_t i = 0; i < clientes.size(); ++i)
    for (const auto& [data, situacao] : clientes[i].situacoes) m.situacao(static_cast<int64_t>(i + 1), data, situacao);
  int64_t id = 100;
  for (size_t i = clientes.size(); i-- > 0;)
    for (auto p = clientes[i].pagamentos.rbegin(); p != clientes[i].pagamentos.rend(); ++p)
      m.pagamento(static_cast<int64_t>(i + 1), --id, p->data, p->novo, p->anterior);
  m.pagamento(99, 1, "2025-02-01", "2025-03-01", "2025-02-01");  // a client not in the file
  m.concluir();

  struct Esperado {
    std::string mes;
    long long no_inicio;
    std::string ativos, perdidos, recuperados, novos;  // the clients, by name
    double churn;
  };
  const Esperado esperados[] = {
      {"2025-01", 6, "ABDH", "CE", "", "", 33.3},  // C cancelled, E paused
      {"2025-02", 4, "AEFH", "BD", "E", "F", 50.0},  // B paused, D lapsed; E back; F new
      {"2025-03", 4, "AEFG", "H", "G", "", 25.0},   // H lapsed, G back; the month ends today
  };
  const auto nomes = [&](const std::vector<int64_t>& ids) {
    std::string r;
    for (int64_t i : ids) r += clientes[static_cast<size_t>(i - 1)].nome;
    return r;
  };
  const auto& meses = m.meses();
  ASSERT_EQ(meses.size(), std::size(esperados));
  for (size_t i = 0; i < meses.size(); ++i) {
    const auto& r = meses[i];
    const auto& e = esperados[i];
    EXPECT_EQ(r.mes, e.mes);
    EXPECT_EQ(r.no_inicio, e.no_inicio) << e.mes;
    EXPECT_DOUBLE_EQ(taxa(r.perdidos, r.no_inicio), e.churn) << e.mes;
    // Each bar's clients are those its count counted.
    const std::pair<GrupoDoMes, std::pair<long long, std::string>> grupos[] = {
        {GrupoDoMes::ativos, {r.ativos, e.ativos}},
        {GrupoDoMes::perdidos, {r.perdidos, e.perdidos}},
        {GrupoDoMes::recuperados, {r.recuperados, e.recuperados}},
        {GrupoDoMes::novos, {r.novos, e.novos}}};
    for (const auto& [grupo, esperado] : grupos) {
      const auto ids = m.clientes(e.mes, grupo);
      EXPECT_EQ(nomes(ids), esperado.second) << e.mes << " " << static_cast<int>(grupo);
      EXPECT_EQ(static_cast<long long>(ids.size()), esperado.first) << e.mes << " " << static_cast<int>(grupo);
    }
  }
  EXPECT_TRUE(m.clientes("2024-12", GrupoDoMes::ativos).empty());  // not among the months
  // Across a year's end, and with nobody active.
  ClientesPorMes virada("2024-11", "2025-01-31");
  virada.concluir();
  ASSERT_EQ(virada.meses().size(), 3u);
  EXPECT_EQ(virada.meses()[1].mes, "2024-12");
  EXPECT_EQ(taxa(0, 0), 0);
}

TEST(Indicadores, ChaveDaDataOrdenaComoOTexto) {
  const std::pair<std::string, int32_t> casos[] = {
      {"2025-03-07", 20250307}, {"2025-03-07 10:00:00", 20250307}, {"", 0}, {"07/03/2025", 0}, {"2025-3-7", 0}};
  for (const auto& [texto, chave] : casos) EXPECT_EQ(chave_da_data(texto), chave) << texto;
  GrupoDoMes g;
  EXPECT_TRUE(grupo_do_mes("recuperados", g));
  EXPECT_EQ(g, GrupoDoMes::recuperados);
  EXPECT_FALSE(grupo_do_mes("criados", g));
}
