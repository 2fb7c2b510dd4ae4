/*
 * Checks the panel summary and the choice of clients to remind against one fixed day, so no result
 * depends on the real clock. Client rows are built in memory by a helper and handed straight to
 * the rule functions, with no database in between. The same rows feed two paths: resumir_clientes
 * sorts them into overdue and upcoming lists with sums, and resumo_painel adds the greeting, month
 * and month totals; selecionar_cobrancas splits them into clients to remind and clients already
 * reminded today, then derives a send queue. The case tables sit on the edges of the alert window
 * and of the month.
 */
#include "rules/painel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/cobrancas.h"
#include "nomes_das_linhas.h"
#include "rules/formatos.h"

using namespace vencora;

namespace {

// The dates in the tables below are worked out from this day: with a window of 5 the last listed
// day is 2025-03-15, and the month ends on 2025-03-31. Changing it shifts both edges and breaks
// the expected values.
const std::string HOJE = "2025-03-10";

// An active monthly client at R$ 35 (cost 10) with a complete phone; `extra` overrides any column.
Json cliente(long long id, const std::string& nome, const std::string& vencimento, Json extra = Json::object()) {
  // Each inner pair starts with a string, so nlohmann builds an object here and not an array of
  // arrays.
  Json c{{"id", id},
         {"nome", nome},
         {"vencimento", vencimento},
         {"situacao", "ativo"},
         {"valor", 35.0},
         {"custo", 10.0},
         {"ciclo_tipo", "mensal"},
         {"ciclo_qtd", 1},
         {"telefone", "(44) 99999-0000"},
         {"ultimo_aviso", nullptr},
         {"plano", nullptr}};
  // Existing keys are overwritten and new ones added. A nullptr in `extra` stores a JSON null and
  // keeps the key, which is how a client without a cycle count is made. The default is an empty
  // object because update() throws on an argument that is not an object.
  c.update(extra);
  return c;
}

}  // namespace

// The greeting changes at hours 12 and 18, and the table holds the hour on each side of both
// changes. Hours after midnight already count as morning.
TEST(Painel, SaudacaoPelaHora) {
  struct Caso {
    long long hora;
    const char* texto;
  };
  // 11:59 is still hour 11, 17:59 hour 17, 00:30 hour 0.
  const Caso casos[] = {{0, "Bom dia"},    {6, "Bom dia"},    {11, "Bom dia"},  {12, "Boa tarde"},
                        {17, "Boa tarde"}, {18, "Boa noite"}, {23, "Boa noite"}};
  for (const auto& c : casos) EXPECT_EQ(saudacao(c.hora), c.texto) << c.hora;
}

TEST(Painel, MesEmMinusculasDentroDaFrase) {
  EXPECT_EQ(mes_em_minusculas("2025-03-01"), "março");
  EXPECT_EQ(mes_em_minusculas("2025-01-31"), "janeiro");
  EXPECT_EQ(mes_em_minusculas("2024-12-31"), "dezembro");
  // Text that is not a date gives an empty name and does not throw.
  EXPECT_EQ(mes_em_minusculas("lixo"), "");
}

TEST(Painel, ReceitaRecorrenteEmTrintaDias) {
  // Amounts are brought to 30 days: a cycle in months divides by its count (90 / 3 = 30), a cycle
  // in days scales by 30 over its count (10 * 30 / 7 = 42.857).
  const Json clientes = Json::array({
      cliente(1, "Mensal", "2025-04-01", {{"valor", 30.0}, {"custo", 12.0}}),
      cliente(2, "Trimestral", "2025-04-01", {{"valor", 90.0}, {"custo", 30.0}, {"ciclo_qtd", 3}}),
      cliente(3, "Semanal", "2025-04-01", {{"valor", 10.0}, {"custo", 3.0}, {"ciclo_tipo", "dias"}, {"ciclo_qtd", 7}}),
      // A missing count is one month.
      cliente(4, "Sem ciclo", "2025-04-01", {{"valor", 5.0}, {"custo", 0.0}, {"ciclo_qtd", nullptr}}),
  });
  // All four fall due on 2025-04-01, outside the window and the month, and still count: recurring
  // income depends on the cycle, not on how near the due date is.
  const ResumoClientes r = resumir_clientes(clientes, 5, HOJE);
  // 30 + 30 + 300/7 + 5 and 18 + 20 + 210/7 + 5, each sum rounded once to centavos.
  EXPECT_DOUBLE_EQ(r.recorrente, 107.86);
  // The subtraction may leave a binary remainder, which the formatting to two places hides. The
  // expected text has a no-break space after R$.
  EXPECT_EQ(formatar_moeda(r.recorrente - 5), "R$\u00a0102,86");
  EXPECT_DOUBLE_EQ(r.lucro_recorrente, 73);
  EXPECT_EQ(r.ativos, 4);
}

// Where each client lands, for today 2025-03-10 and an alert window.
TEST(Painel, ListasESomasPorVencimento) {
  struct Caso {
    std::string vencimento;
    long long alerta;
    bool vencido, proximo, a_receber;
  };
  // Overdue means before today; upcoming runs from today to today plus the window, both included;
  // still to receive runs from today to the end of the month whatever the window. An unpaid
  // 2025-03-01 is therefore overdue only, although it belongs to this month.
  const Caso casos[] = {
      {"2025-03-10", 5, false, true, true},    // today: second list and still to fall due this month
      {"2025-03-09", 5, true, false, false},   // yesterday
      {"2025-03-01", 5, true, false, false},   // earlier this month, unpaid
      {"2025-02-28", 5, true, false, false},   // last month
      {"2025-03-15", 5, false, true, true},    // the last day of the window
      {"2025-03-16", 5, false, false, true},   // past the window, this month
      {"2025-03-31", 5, false, false, true},   // last day of the month
      {"2025-04-01", 30, false, true, false},  // next month, inside a wide window
      {"2025-03-11", 0, false, false, true},   // window 0: tomorrow is not listed
      {"2025-03-10", 0, false, true, true},    // window 0: today still is
  };
  for (const auto& c : casos) {
    // With a single client each list has 0 or 1 rows and each sum is 0 or 35, the helper's default
    // amount.
    const ResumoClientes r = resumir_clientes(Json::array({cliente(1, "Ana", c.vencimento)}), c.alerta, HOJE);
    // The window is part of the label because 2025-03-10 appears twice, with 5 and with 0.
    const std::string caso = c.vencimento + " / " + std::to_string(c.alerta);
    EXPECT_EQ(r.vencidos.size(), c.vencido ? 1u : 0u) << caso;
    EXPECT_EQ(r.proximos.size(), c.proximo ? 1u : 0u) << caso;
    EXPECT_EQ(r.valor_vencido, c.vencido ? 35.0 : 0.0) << caso;
    EXPECT_EQ(r.a_receber_mes, c.a_receber ? 35.0 : 0.0) << caso;
  }
}

TEST(Painel, PausadosECanceladosFicamForaDasListasEDasSomas) {
  const Json clientes = Json::array({
      cliente(1, "Ativa vencida", "2025-03-01"),
      cliente(2, "Pausada vencida", "2025-03-01", {{"situacao", "pausado"}}),
      cliente(3, "Cancelada hoje", "2025-03-10", {{"situacao", "cancelado"}}),
      cliente(4, "Pausada amanhã", "2025-03-11", {{"situacao", "pausado"}}),
      cliente(5, "Ativa amanhã", "2025-03-11", {{"valor", 20.0}}),
  });
  const ResumoClientes r = resumir_clientes(clientes, 5, HOJE);
  // Of the five rows two are active and two paused; the cancelled one enters neither count.
  EXPECT_EQ(r.ativos, 2);
  EXPECT_EQ(r.pausados, 2);
  EXPECT_EQ(nomes_das_linhas(r.vencidos), std::vector<std::string>{"Ativa vencida"});
  EXPECT_EQ(nomes_das_linhas(r.proximos), std::vector<std::string>{"Ativa amanhã"});
  EXPECT_EQ(r.valor_vencido, 35);
  EXPECT_EQ(r.a_receber_mes, 20);
  // Only the two active clients add up: 35 + 20 = 55, and after a cost of 10 each, 25 + 10 = 35.
  EXPECT_EQ(r.recorrente, 55);
  EXPECT_EQ(r.lucro_recorrente, 35);
}

TEST(Painel, ListasMantemAOrdemDasLinhas) {
  // The rows come by due date; equal dates keep the order in which they came.
  const Json clientes = Json::array({
      cliente(7, "Zé", "2025-03-01"),
      cliente(3, "Ana", "2025-03-01"),
      cliente(5, "Bia", "2025-03-08"),
      cliente(9, "Caio", "2025-03-10"),
      cliente(1, "Davi", "2025-03-12"),
  });
  const ResumoClientes r = resumir_clientes(clientes, 5, HOJE);
  // Zé (id 7) stays before Ana (id 3), so neither name nor id reorders the list. The reminder
  // selection differs here: it sorts equal dates by name.
  EXPECT_EQ(nomes_das_linhas(r.vencidos), (std::vector<std::string>{"Zé", "Ana", "Bia"}));
  EXPECT_EQ(nomes_das_linhas(r.proximos), (std::vector<std::string>{"Caio", "Davi"}));
  // The rows go out whole, with what the screens show beside them.
  EXPECT_EQ(r.vencidos[0]["telefone"], "(44) 99999-0000");
}

TEST(Painel, ResumoComOsTotaisDoMes) {
  // The month totals arrive already summed, and only the profit is derived from them: 120.5 -
  // 40.25 = 80.25. The paused client is due inside the 7-day window, so the empty lists below come
  // from her status and not from her date.
  const Json r = resumo_painel(Json::array({cliente(1, "Ana", "2025-03-12", {{"situacao", "pausado"}})}),
                               Json{{"recebido", 120.5}, {"custo", 40.25}, {"qtd", 3}}, 7, HOJE, 14);
  EXPECT_EQ(r["saudacao"], "Boa tarde");
  EXPECT_EQ(r["mes"], "março");
  EXPECT_EQ(r["dias_alerta"], 7);
  EXPECT_EQ(r["recebido"], 120.5);
  EXPECT_EQ(r["custo"], 40.25);
  EXPECT_EQ(r["lucro"], 80.25);
  EXPECT_EQ(r["qtd"], 3);
  EXPECT_EQ(r["ativos"], 0);
  EXPECT_EQ(r["pausados"], 1);
  EXPECT_TRUE(r["vencidos"].empty());
  EXPECT_TRUE(r["proximos"].empty());
}

TEST(Cobrancas, RotulosDosAvisos) {
  EXPECT_EQ(rotulo_aviso("antes"), "Lembrete");
  EXPECT_EQ(rotulo_aviso("hoje"), "Vence hoje");
  EXPECT_EQ(rotulo_aviso("vencido"), "Cobrança de atraso");
  // A thank-you is a message type but not a reminder, so it has no label.
  EXPECT_EQ(rotulo_aviso("agradecimento"), "");
}

// Which clients are candidates, for today 2025-03-10.
TEST(Cobrancas, CandidatosPelaSituacaoEPelaJanela) {
  struct Caso {
    std::string vencimento, situacao;
    long long alerta;
    bool listado;
    std::string rotulo;
  };
  // A candidate must be active and due no later than today plus the window. There is no lower
  // limit: 2025-02-01 is 37 days late and still listed, and a window of 0 keeps today and
  // everything overdue.
  const Caso casos[] = {
      {"2025-02-01", "ativo", 5, true, "Cobrança de atraso"},
      {"2025-03-10", "ativo", 5, true, "Vence hoje"},
      {"2025-03-15", "ativo", 5, true, "Lembrete"},
      {"2025-03-16", "ativo", 5, false, ""},
      {"2025-03-11", "ativo", 0, false, ""},
      {"2025-03-10", "ativo", 0, true, "Vence hoje"},
      {"2025-03-09", "ativo", 0, true, "Cobrança de atraso"},
      {"2025-02-01", "pausado", 5, false, ""},
      {"2025-03-10", "cancelado", 5, false, ""},
  };
  for (const auto& c : casos) {
    const SelecaoCobrancas s = selecionar_cobrancas(
        Json::array({cliente(1, "Ana", c.vencimento, {{"situacao", c.situacao}})}), c.alerta, HOJE, "web");
    const std::string caso = c.vencimento + " " + c.situacao + " / " + std::to_string(c.alerta);
    // ASSERT and not EXPECT, since the next line reads element 0 and must not run on an empty
    // list.
    ASSERT_EQ(s.a_avisar.size(), c.listado ? 1u : 0u) << caso;
    if (c.listado) EXPECT_EQ(s.a_avisar[0]["rotulo_aviso"], c.rotulo) << caso;
  }
}

TEST(Cobrancas, SeparaOsAvisadosHojeESomaCadaGrupo) {
  // Only a last reminder dated today moves a client to the second group; Bia, reminded yesterday,
  // is due for another.
  const Json clientes = Json::array({
      cliente(1, "Ana", "2025-03-01", {{"ultimo_aviso", "2025-03-10"}, {"valor", 50.0}}),
      cliente(2, "Bia", "2025-03-05", {{"ultimo_aviso", "2025-03-09"}}),
      cliente(3, "Caio", "2025-03-10", {{"telefone", "9999-0000"}, {"valor", 20.0}}),
      cliente(4, "Davi", "2025-03-12", {{"telefone", ""}, {"valor", 15.5}}),
      cliente(5, "Eva", "2025-03-13", {{"ultimo_aviso", "2025-03-10"}, {"telefone", ""}, {"valor", 12.25}}),
      cliente(6, "Fábio", "2025-03-14"),
  });
  // An unknown mode behaves like web and app: it needs a complete phone.
  for (const std::string modo : {"web", "app", "outro"}) {
    const SelecaoCobrancas s = selecionar_cobrancas(clientes, 5, HOJE, modo);
    EXPECT_EQ(nomes_das_linhas(s.a_avisar), (std::vector<std::string>{"Bia", "Caio", "Davi", "Fábio"})) << modo;
    EXPECT_EQ(nomes_das_linhas(s.avisados_hoje), (std::vector<std::string>{"Ana", "Eva"})) << modo;
    // Clients who cannot be reached by phone still count in the amount, 105.5 here; they are left
    // out of the queue alone.
    EXPECT_DOUBLE_EQ(s.valor_a_avisar, 35 + 20 + 15.5 + 35) << modo;
    EXPECT_DOUBLE_EQ(s.valor_avisados, 50 + 12.25) << modo;
    // An incomplete phone and no phone at all; the queue leaves both out.
    EXPECT_EQ(s.sem_telefone, 2) << modo;
    EXPECT_EQ(s.fila, Json::array({2, 6})) << modo;
  }
  // Copying needs no phone: everyone not yet reminded is in the queue.
  const SelecaoCobrancas copia = selecionar_cobrancas(clientes, 5, HOJE, "copiar");
  // Eva has no phone either, but she was reminded today and is not counted in any mode.
  EXPECT_EQ(copia.sem_telefone, 0);
  EXPECT_EQ(copia.fila, Json::array({2, 3, 4, 6}));
}

TEST(Cobrancas, MesmoVencimentoPeloNome) {
  const Json clientes = Json::array({
      cliente(1, "Zé", "2025-03-08"),
      cliente(2, "Bruno", "2025-03-08"),
      cliente(3, "Ávila", "2025-03-08"),
      cliente(4, "ana", "2025-03-08"),
      cliente(5, "Carla", "2025-03-01"),
      cliente(6, "Aline", "2025-03-12"),
  });
  const SelecaoCobrancas s = selecionar_cobrancas(clientes, 5, HOJE, "web");
  // Due date comes first, then the name without regard to case or accents: ana, Ávila, Bruno, Zé.
  // A plain byte comparison would put Bruno first and Ávila last. Carla arrives fifth and leaves
  // first, so the function does not rely on its input being in date order.
  EXPECT_EQ(nomes_das_linhas(s.a_avisar), (std::vector<std::string>{"Carla", "ana", "Ávila", "Bruno", "Zé", "Aline"}));
  // The queue holds ids in the order of the list above it.
  EXPECT_EQ(s.fila, Json::array({5, 4, 3, 2, 1, 6}));
}

TEST(Cobrancas, NadaParaAvisar) {
  // Due 31 days ahead, far past the window of 5, so the client is in neither group and adds to no
  // sum.
  const SelecaoCobrancas s = selecionar_cobrancas(Json::array({cliente(1, "Ana", "2025-04-10")}), 5, HOJE, "web");
  EXPECT_TRUE(s.a_avisar.empty());
  EXPECT_TRUE(s.avisados_hoje.empty());
  EXPECT_TRUE(s.fila.empty());
  EXPECT_EQ(s.valor_a_avisar, 0);
  EXPECT_EQ(s.sem_telefone, 0);
}
