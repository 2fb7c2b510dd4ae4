// The indicators operation on a real file: the figures of today and of the month, the
// aging with and without fees, origins and referrers, the months of clients read from
// the state history, and the answer kept until the data changes.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"
#include "vistas/vistas.h"

using namespace vencora;

namespace {

// Today is 2025-03-10.
struct Indicadores : ::testing::Test, AmbienteOperacoes {
  // Inserts a client from defaults that extra may override key by key. The default creation date
  // is in December 2024, so a client counts as new in 2025 just when a test says so. The state is
  // left to the table's default, which the figures count as active.
  long long cliente(const std::string& nome, const std::string& vencimento, double valor, Json extra = Json::object()) {
    Json c{{"nome", nome},
           {"vencimento", vencimento},
           {"valor", valor},
           {"ciclo_tipo", "mensal"},
           {"ciclo_qtd", 1},
           {"criado_em", "2024-12-01 10:00:00"},
           {"origem", ""},
           {"indicado_por", nullptr}};
    c.update(extra);
    return *banco
                .executar("INSERT INTO clientes (nome, vencimento, valor, ciclo_tipo, ciclo_qtd, criado_em, origem, "
                          "indicado_por) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                          Json::array({c["nome"], c["vencimento"], c["valor"], c["ciclo_tipo"], c["ciclo_qtd"],
                                       c["criado_em"], c["origem"], c["indicado_por"]}))
                .ultimo_id;
  }
  // A change of state on a given day (the history takes the day the program would).
  void mudar(long long id, const std::string& situacao, const std::string& dia) {
    // The pause date is set for a pause and cleared for any other state, so that a client brought
    // back keeps no old one.
    banco.executar("UPDATE clientes SET situacao = $1, pausado_em = $2 WHERE id = $3",
                   Json::array({situacao, situacao == "pausado" ? Json(dia) : Json(nullptr), id}));
    // Re-dates the newest history row, counting on the update above having just added it. Without
    // that row this would move the date of some earlier change, so the two statements must stay
    // together and in this order.
    banco.executar("UPDATE situacoes_cliente SET data = $1 WHERE id = (SELECT MAX(id) FROM situacoes_cliente)",
                   Json::array({dia}));
  }
  // The id is Json so that it can be null, for a payment whose client no longer exists. The
  // payment date $2 also serves as the previous due date.
  void pagamento(Json id, const std::string& data, double valor, const std::string& ate, double custo = 0) {
    banco.executar(
        "INSERT INTO pagamentos (cliente_id, cliente_nome, data, valor, custo, vencimento_anterior, vencimento_novo) "
        "VALUES ($1, 'x', $2, $3, $4, $2, $5)",
        Json::array({id, data, valor, custo, ate}));
  }
  Json indicadores(const std::string& inicio = "2025-03-01", const std::string& fim = "2025-03-31") {
    return chamar("indicadores", {{"inicio", inicio}, {"fim", fim}});
  }
};

}  // namespace

TEST_F(Indicadores, HojeOMesEOPrevistoHonesto) {
  // Due today and already paid today: the amount received and the fee still due are counted side
  // by side in the forecast.
  const long long hoje = cliente("Hoje", "2025-03-10", 40);
  cliente("Fim do mês", "2025-03-31", 25.5);
  cliente("Abril", "2025-04-01", 1000);         // next month: in neither
  cliente("Vencido", "2025-03-05", 70);         // in the aging, not in the forecast
  mudar(cliente("Pausado", "2025-03-20", 60), "pausado", "2025-03-01");
  pagamento(hoje, "2025-03-10", 50, "2025-03-10");
  pagamento(hoje, "2025-03-02", 19.99, "2025-03-10");
  pagamento(hoje, "2025-03-31", 0.01, "2025-04-10");  // recorded ahead, still this month
  pagamento(hoje, "2025-02-10", 30, "2025-03-10");    // last month, by the same day
  pagamento(hoje, "2025-02-11", 500, "2025-03-10");   // last month, after it
  pagamento(nullptr, "2025-03-10", 10, "2025-04-10"); // a deleted client's payment still counts

  const Json r = indicadores();
  // 50 from this client plus 10 from the deleted one make 60 in two renewals. Nobody was created
  // today.
  EXPECT_EQ(r["hoje"], Json::parse(R"({"recebido":60.0,"renovacoes":2,"novos":0})"));
  // 50 + 19.99 + 0.01 + 10 = 80; the payment dated the 31st counts although that day has not come.
  EXPECT_DOUBLE_EQ(r["mes"]["recebido"], 80.0);
  // The forecast is what came in this month plus the fees of active clients due from today to the
  // month's end. The overdue 70, the paused 60 and April's 1000 are left out, which gives 145.5.
  EXPECT_DOUBLE_EQ(r["mes"]["previsto"], 80 + 40 + 25.5);
  EXPECT_EQ(r["mes"]["a_vencer"], 2);
  // Last month is cut at the same day, the 10th, so the two months compare over equal stretches:
  // 30 counts and the 500 of the 11th does not.
  EXPECT_DOUBLE_EQ(r["mes"]["mes_passado_ate_hoje"], 30.0);
  EXPECT_EQ(r["ativos"], 4);
  EXPECT_DOUBLE_EQ(r["a_vencer"][0]["valor"], 40.0);  // within 7 days
  // The wider window contains the narrower one: 40 + 25.5 + 1000, as 1 April is 22 days away.
  EXPECT_DOUBLE_EQ(r["a_vencer"][1]["valor"], 1065.5);  // within 30 days: April's too
}

TEST_F(Indicadores, MrrDeCadaCicloSoDosAtivos) {
  cliente("Mensal", "2025-04-01", 30);
  cliente("Trimestral", "2025-04-01", 90, {{"ciclo_qtd", 3}});
  cliente("Semanal", "2025-04-01", 10, {{"ciclo_tipo", "dias"}, {"ciclo_qtd", 7}});
  mudar(cliente("Pausado", "2025-04-01", 500), "pausado", "2025-03-01");
  mudar(cliente("Cancelado", "2025-04-01", 500), "cancelado", "2025-03-01");
  // Each fee is brought to a month: 30, then 90 / 3 = 30, then 10 × 30 / 7 = 42.857, with a month
  // taken as 30 days. The sum, 102.857, is rounded to cents at the end.
  EXPECT_DOUBLE_EQ(indicadores()["mrr"], 102.86);
  EXPECT_EQ(indicadores()["ativos"], 3);
}

TEST_F(Indicadores, AtrasoPorFaixaComESemEncargos) {
  const std::pair<std::string, double> vencidos[] = {
      {"2025-03-09", 100}, {"2025-03-03", 100},  // 1 and 7 days: "1-7"
      {"2025-03-02", 100},                       // 8: "8-15"
      {"2025-02-08", 100},                       // 30: "16-30"
      {"2025-01-08", 100},                       // 61: "60+"
  };
  for (const auto& [v, valor] : vencidos) cliente("c" + v, v, valor);
  mudar(cliente("Pausado", "2024-01-01", 100), "pausado", "2024-02-01");  // not owed
  // Asks afresh on each call, so the same lambda serves before and after the settings change, and
  // the second use also shows that the kept answer was dropped.
  auto faixas = [&] {
    std::vector<std::tuple<std::string, long long, double, double>> r;
    const Json resposta = indicadores();
    for (const auto& f : resposta["atraso"]) r.emplace_back(f["faixa"], f["clientes"], f["valor"], f["encargos"]);
    return r;
  };
  using F = std::vector<std::tuple<std::string, long long, double, double>>;
  // With no charges set the owed value is the plain fee. A range with nobody in it is still
  // listed, with zeros, so the chart keeps its five bars.
  EXPECT_EQ(faixas(), (F{{"1-7", 2, 200.0, 0.0}, {"8-15", 1, 100.0, 0.0}, {"16-30", 1, 100.0, 0.0},
                         {"31-60", 0, 0.0, 0.0}, {"60+", 1, 100.0, 0.0}}));
  // 2% fine and 1% a month of interest after 7 days of tolerance: 1 and 7 days wait.
  for (const auto& [chave, valor] :
       {std::pair{"multa_percentual", "2"}, {"juros_mensal_percentual", "1"}, {"tolerancia_dias", "7"}})
    chamar("gravar_configuracao", {{"chave", chave}, {"valor", valor}});
  // The value now includes the charges. Seven days late is still within the tolerance, but from
  // the eighth the interest runs over all 8 days since the due date, not just the one beyond the
  // tolerance.
  EXPECT_EQ(faixas(), (F{{"1-7", 2, 200.0, 0.0},
                         {"8-15", 1, 102.27, 2.27},   // 2.00 + 100 × 1% × 8/30 = 0.27
                         {"16-30", 1, 103.0, 3.0},    // 2.00 + 1.00
                         {"31-60", 0, 0.0, 0.0},
                         {"60+", 1, 104.03, 4.03}}));  // 2.00 + 2.03
  EXPECT_TRUE(indicadores()["encargos_ligados"]);
}

TEST_F(Indicadores, OrigensEQuemMaisIndicou) {
  const long long ana = cliente("Ana", "2025-04-01", 30, {{"origem", "Instagram"}});
  // Bia was referred by Ana and in turn refers Duda, so she appears both as referred and as
  // referrer.
  const long long bia = cliente("Bia", "2025-04-01", 30, {{"origem", "Indicação"}, {"indicado_por", ana}});
  cliente("Caio", "2025-04-01", 30, {{"origem", "Indicação"}, {"indicado_por", ana}});
  const long long duda = cliente("Duda", "2025-04-01", 30, {{"origem", "Instagram"}, {"indicado_por", bia}});
  mudar(cliente("Eva", "2025-04-01", 30, {{"origem", "Google"}}), "cancelado", "2025-02-01");
  cliente("Fábio", "2025-04-01", 30);
  pagamento(ana, "2025-03-02", 30, "2025-04-02");
  pagamento(duda, "2025-03-03", 45.5, "2025-04-03");
  pagamento(bia, "2025-03-04", 20, "2025-04-04");
  // One day before the period starts; its 999 would stand out at once in the revenue of the
  // origins.
  pagamento(bia, "2025-02-28", 999, "2025-03-28");  // before the period
  // A payment without a client has no origin to read, so its 5 joins the empty origin, where Fábio
  // is the one active client.
  pagamento(nullptr, "2025-03-05", 5, "2025-04-05");
  const Json r = indicadores();
  EXPECT_EQ(r["origens"], Json::parse(R"([
      {"origem":"Instagram","clientes":2,"receita":75.5},
      {"origem":"Indicação","clientes":2,"receita":20.0},
      {"origem":"","clientes":1,"receita":5.0}])"));  // Google: nobody active, no revenue
  // The ids are known only at run time, so they are spliced into the expected text. Ana referred
  // Bia and Caio, Bia referred Duda.
  EXPECT_EQ(r["quem_mais_indicou"], Json::parse(R"([{"id":)" + std::to_string(ana) +
                                                R"(,"nome":"Ana","indicados":2,"ativos":2},{"id":)" +
                                                std::to_string(bia) + R"(,"nome":"Bia","indicados":1,"ativos":1}])"));
}

TEST_F(Indicadores, SeriesDoPeriodoEDosDozeMeses) {
  const long long ana = cliente("Ana", "2025-04-01", 30, {{"criado_em", "2025-03-02 09:00:00"}});
  cliente("Bia", "2025-04-01", 30, {{"criado_em", "2025-03-02 18:00:00"}});
  const long long caio = cliente("Caio", "2025-01-20", 30, {{"criado_em", "2024-05-02 18:00:00"}});
  pagamento(ana, "2025-03-02", 30, "2025-04-01", 10);
  pagamento(caio, "2024-12-20", 30, "2025-01-20", 12);
  pagamento(caio, "2024-03-20", 999, "2024-04-20");  // thirteen months back: not in the chart
  mudar(caio, "cancelado", "2025-02-03");
  const Json r = indicadores("2025-03-01", "2025-03-03");
  // One entry for each day of the period, both ends included; days without movement come as zeros,
  // not as gaps.
  EXPECT_EQ(r["por_dia"], Json::parse(R"([
      {"data":"2025-03-01","recebido":0.0,"renovacoes":0,"novos":0},
      {"data":"2025-03-02","recebido":30.0,"renovacoes":1,"novos":2},
      {"data":"2025-03-03","recebido":0.0,"renovacoes":0,"novos":0}])"));
  const Json& meses = r["por_mes"];
  // The monthly chart ignores the three days asked for: it runs over the twelve months that end
  // with the current one, from April 2024 (index 0) to March 2025 (index 11).
  ASSERT_EQ(meses.size(), 12u);
  EXPECT_EQ(meses[0]["mes"], "2024-04");
  // Profit is revenue less the cost stored with the payment: 30 - 12 = 18. Caio was created in
  // May, so December has nobody new.
  EXPECT_EQ(meses[8], Json::parse(R"({"mes":"2024-12","receita":30.0,"custo":12.0,"lucro":18.0,"renovacoes":1,"novos":0})"));
  EXPECT_EQ(meses[11], Json::parse(R"({"mes":"2025-03","receita":30.0,"custo":10.0,"lucro":20.0,"renovacoes":1,"novos":2})"));
  EXPECT_EQ(meses[1]["novos"], 1);  // Caio, May 2024
  // Caio, active since May and paid to 20 January, is cancelled in February.
  const Json& clientes = r["clientes_por_mes"];
  ASSERT_EQ(clientes.size(), 12u);
  // The loss falls in February, when the cancellation is dated, and not in January, when his paid
  // time ran out. One client at the start and one lost gives a churn of 100.
  EXPECT_EQ(clientes[10], Json::parse(R"({"mes":"2025-02","no_inicio":1,"ativos":0,"perdidos":1,"recuperados":0,"novos":0,"churn":100.0})"));
  // The month starts with nobody, and churn is then 0 instead of a division by zero.
  EXPECT_EQ(clientes[11], Json::parse(R"({"mes":"2025-03","no_inicio":0,"ativos":2,"perdidos":0,"recuperados":0,"novos":2,"churn":0.0})"));
  // From none at the start of March to two now.
  EXPECT_EQ(r["variacao_ativos"], 2);
}

TEST_F(Indicadores, GuardadoAteOsDadosMudarem) {
  const long long ana = cliente("Ana", "2025-03-10", 40);
  const Json primeira = indicadores();
  // The second identical request must answer the same without another calculation, which the
  // counter shows by staying at 1.
  EXPECT_EQ(indicadores(), primeira);
  EXPECT_EQ(ctx.vistas->indicadores.calculos(), 1);
  indicadores("2025-02-01", "2025-02-28");
  EXPECT_EQ(ctx.vistas->indicadores.calculos(), 2);
  // Going back to the first period costs nothing, so asking for another period did not push the
  // earlier answer out.
  EXPECT_EQ(indicadores(), primeira);
  EXPECT_EQ(ctx.vistas->indicadores.calculos(), 2);
  // One write for each kind of data the figures rest on: payments, a client's origin, a client's
  // state and the settings. The SQL goes straight to the database, so no operation is there to
  // announce the change.
  for (const std::string& sql :
       {std::string("INSERT INTO pagamentos (cliente_id, cliente_nome, data, valor, vencimento_anterior, "
                    "vencimento_novo) VALUES (1, 'Ana', '2025-03-10', 40, '2025-03-10', '2025-04-10')"),
        std::string("UPDATE clientes SET origem = 'Google'"), std::string("UPDATE clientes SET situacao = 'pausado'"),
        std::string("INSERT INTO configuracoes (chave, valor) VALUES ('multa_percentual', '2')")}) {
    // The count is taken again in each pass because the writes pile up; exactly one new
    // calculation must follow each of them.
    const int antes = ctx.vistas->indicadores.calculos();
    banco.executar(sql);
    const Json depois = indicadores();
    EXPECT_EQ(ctx.vistas->indicadores.calculos(), antes + 1) << sql;
    EXPECT_NE(depois, primeira) << sql;
  }
  (void)ana;
}

TEST_F(Indicadores, PeriodoRuimERecusado) {
  // An empty bound gets another message than a malformed one. From 2024-01-01 to 2025-01-01 is 367
  // days with both ends counted, as 2024 is a leap year, so it is one day too long.
  const std::tuple<std::string, std::string, std::string> casos[] = {
      {"", "2025-03-31", "Informe o início do período."},
      {"2025-03-01", "31/03/2025", "O fim do período não é uma data válida: \"31/03/2025\". Use o formato AAAA-MM-DD."},
      {"2025-03-31", "2025-03-01", "O fim do período vem antes do início."},
      {"2024-01-01", "2025-01-01", "O período pode ter no máximo 366 dias."},
  };
  for (const auto& [inicio, fim, erro_esperado] : casos)
    EXPECT_EQ(erro("indicadores", {{"inicio", inicio}, {"fim", fim}}), erro_esperado) << inicio << " " << fim;
  // This one has 365 days and passes; erro then returns its text for a call that was not refused.
  EXPECT_EQ(erro("indicadores", {{"inicio", "2024-03-01"}, {"fim", "2025-02-28"}}), "(sem erro)");
  // One bound alone is an error, whereas leaving out both, as below, means the current month.
  EXPECT_EQ(erro("indicadores", {{"inicio", "2025-03-01"}}), "Falta o argumento \"fim\".");
  const Json mes = chamar("indicadores");  // no period: this month
  EXPECT_EQ(mes["inicio"], "2025-03-01");
  EXPECT_EQ(mes["fim"], "2025-03-31");
  EXPECT_EQ(mes["dia"], "2025-03-10");
}

TEST_F(Indicadores, CadaBarraLevaAosClientesQueContou) {
  const long long ana = cliente("Ana", "2025-04-01", 30);
  cliente("Bia", "2025-03-15", 30, {{"criado_em", "2025-02-10 09:00:00"}});
  const long long caio = cliente("Caio", "2025-01-20", 30);
  const long long duda = cliente("Duda", "2025-04-05", 30);
  // Ana's payments join end to end, each starting where the last one's paid time ends, so she has
  // no break from December on.
  for (const auto& [data, ate] : {std::pair{"2024-12-28", "2025-02-01"}, {"2025-02-01", "2025-03-01"}, {"2025-03-01", "2025-04-01"}})
    pagamento(ana, data, 30, ate);
  pagamento(caio, "2024-12-20", 30, "2025-01-20");
  // Paid to 5 February but paused on 15 January: the state decides, so Duda must count as lost in
  // January.
  pagamento(duda, "2024-12-15", 30, "2025-02-05");
  pagamento(duda, "2025-03-05", 30, "2025-04-05");
  mudar(caio, "cancelado", "2025-02-03");
  mudar(duda, "pausado", "2025-01-15");
  mudar(duda, "ativo", "2025-03-05");
  const Json r = indicadores();
  // Lists the names behind one bar, sorted and joined by spaces, and checks on the way that the
  // count agrees with the rows, as no limit is sent.
  const auto nomes = [&](const std::string& grupo, const std::string& mes) {
    const Json l = chamar("lista_clientes", {{"filtro", "todos"}, {"grupo", grupo}, {"mes", mes}, {"ordem", "nome_asc"}});
    std::string s;
    for (const auto& c : l["linhas"]) s += (s.empty() ? "" : " ") + c["nome"].get<std::string>();
    EXPECT_EQ(l["quantidade"], l["linhas"].size());
    return s;
  };
  // Every bar of the twelve months: the list holds as many clients as the chart counted.
  for (const auto& m : r["clientes_por_mes"])
    for (const char* grupo : {"ativos", "perdidos", "recuperados", "novos"})
      EXPECT_EQ(chamar("lista_clientes", {{"filtro", "todos"}, {"grupo", grupo}, {"mes", m["mes"]}})["quantidade"], m[grupo])
          << m["mes"] << " " << grupo;
  // The new clients of this chart go by creation date, so their group is "criados" and not the
  // "novos" of the chart above.
  for (const auto& m : r["por_mes"])
    EXPECT_EQ(chamar("lista_clientes", {{"filtro", "todos"}, {"grupo", "criados"}, {"mes", m["mes"]}})["quantidade"], m["novos"])
        << m["mes"];
  // Duda's pause and return make her lost in January and recovered in March. Nobody is lost in
  // March yet, which the change below then turns round.
  const std::tuple<std::string, std::string, std::string> casos[] = {
      {"perdidos", "2025-01", "Duda"},       {"perdidos", "2025-02", "Caio"},
      {"novos", "2025-02", "Bia"},           {"recuperados", "2025-03", "Duda"},
      {"ativos", "2025-03", "Ana Bia Duda"}, {"criados", "2024-12", "Ana Caio Duda"},
      {"criados", "2025-02", "Bia"},         {"perdidos", "2025-03", ""},
  };
  for (const auto& [grupo, mes, esperado] : casos) EXPECT_EQ(nomes(grupo, mes), esperado) << grupo << " " << mes;
  // The set follows the data: Ana cancelled in March is lost in March.
  mudar(ana, "cancelado", "2025-03-08");
  EXPECT_EQ(nomes("perdidos", "2025-03"), "Ana");
  // With the other choices: the status filter still applies.
  EXPECT_EQ(chamar("lista_clientes", {{"filtro", "ativos"}, {"grupo", "perdidos"}, {"mes", "2025-02"}})["quantidade"], 0);

  // The twelve months run from 2024-04 to 2025-03, so the last two cases sit one month outside at
  // either end.
  const std::tuple<Json, std::string> erros[] = {
      {{{"grupo", "perdidos"}}, "Informe o mês do grupo de clientes."},
      {{{"grupo", "sumidos"}, {"mes", "2025-02"}}, "Grupo de clientes desconhecido: \"sumidos\"."},
      {{{"grupo", "perdidos"}, {"mes", "02/2025"}}, "Mês inválido: \"02/2025\". Use AAAA-MM."},
      {{{"grupo", "perdidos"}, {"mes", "2024-03"}}, "Os clientes ativos, perdidos e recuperados são só dos últimos doze meses."},
      {{{"grupo", "perdidos"}, {"mes", "2025-04"}}, "Os clientes ativos, perdidos e recuperados são só dos últimos doze meses."},
  };
  for (const auto& [args, esperado] : erros) EXPECT_EQ(erro("lista_clientes", args), esperado) << args.dump();
}
