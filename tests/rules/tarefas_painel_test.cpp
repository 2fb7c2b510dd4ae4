// One line's tasks in its supplier's panel, by the client's state and where the line stands.
#include <gtest/gtest.h>

#include "rules/tarefas_painel.h"

using namespace vencora;

namespace {
// Joins the tasks as type@date in the order they come, with an empty string for none, so one
// comparison checks types, dates and order.
std::string tipos(const std::vector<TarefaDoPainel>& t) {
  std::string s;
  for (const auto& x : t) s += (s.empty() ? "" : ",") + x.tipo + "@" + x.desde;
  return s;
}
}  // namespace

// Today 2025-03-10 at 09:00; blocking after 3 days overdue.
TEST(TarefasPainel, CadaSituacaoDaLinha) {
  struct Caso {
    const char* nome;
    LinhaNoPainel l;
    const char* tarefas;
  };
  const auto linha = [](std::string situacao, std::string vencimento, std::string linha, long long ultimo = 0,
                        long long no_painel = 0, std::string teste = "") {
    // The four fixed dates differ, so the date in a result shows which field it came from:
    // renewing gives 03-08, unblocking 03-09, creating 03-01, or 03-05 once the line was ended.
    // The trial's end is the helper's last argument but the struct's third field.
    return LinhaNoPainel{situacao, vencimento, teste, linha, ultimo, no_painel, "2025-03-01", "2025-03-08",
                         "2025-03-09", "2025-03-05"};
  };
  // A renewal is due when the client's last one is ahead of the panel's, as 8 is of 7, but a
  // cancelled client gets only the ending. Blocking needs more than 3 days: 03-07 is 3 days back,
  // 03-06 is 4. Unblocking is not its mirror: a blocked line one day overdue stays blocked. A
  // running trial is not blocked even 9 days past its due date, and one that ends at 09:00 is over
  // at 09:00.
  for (const Caso& c : {
           Caso{"novo", linha("ativo", "2025-04-01", "a_criar"), "criar@2025-03-01"},
           Caso{"novo pausado: nada ainda", linha("pausado", "2025-04-01", "a_criar"), ""},
           Caso{"em dia", linha("ativo", "2025-04-01", "ativa", 7, 7), ""},
           Caso{"renovado depois da última renovação no painel", linha("ativo", "2025-04-01", "ativa", 8, 7),
                "renovar@2025-03-08"},
           Caso{"3 dias vencido ainda não bloqueia", linha("ativo", "2025-03-07", "ativa", 7, 7), ""},
           Caso{"4 dias vencido bloqueia", linha("ativo", "2025-03-06", "ativa", 7, 7), "bloquear@2025-03-10"},
           Caso{"já bloqueado e ainda vencido", linha("ativo", "2025-03-01", "bloqueada", 7, 7), ""},
           Caso{"bloqueado que pagou", linha("ativo", "2025-04-01", "bloqueada", 8, 7),
                "renovar@2025-03-08,desbloquear@2025-03-09"},
           Caso{"bloqueado que pagou só uma parte", linha("ativo", "2025-03-09", "bloqueada", 8, 7), "renovar@2025-03-08"},
           Caso{"cancelado com linha", linha("cancelado", "2025-03-01", "bloqueada", 8, 7), "encerrar@2025-03-05"},
           Caso{"cancelado sem linha", linha("cancelado", "2025-03-01", "a_criar"), ""},
           Caso{"cancelado já encerrado", linha("cancelado", "2025-03-01", "encerrada"), ""},
           Caso{"reativado depois de encerrado", linha("ativo", "2025-04-01", "encerrada", 8, 7), "criar@2025-03-05"},
           Caso{"pausado vencido não bloqueia", linha("pausado", "2025-02-01", "ativa", 7, 7), ""},
           Caso{"teste a criar", linha("ativo", "2025-03-10", "a_criar", 0, 0, "2025-03-10 12:00"), "criar@2025-03-01"},
           Caso{"teste em curso", linha("ativo", "2025-03-01", "ativa", 0, 0, "2025-03-10 12:00"), ""},
           Caso{"teste acabado", linha("ativo", "2025-03-01", "ativa", 0, 0, "2025-03-10 09:00"), "encerrar@2025-03-10"},
           Caso{"teste acabado que nunca foi criado", linha("ativo", "2025-03-01", "a_criar", 0, 0, "2025-03-09 09:00"), ""},
       })
    EXPECT_EQ(tipos(tarefas_da_linha(c.l, "2025-03-10 09:00", 3)), c.tarefas) << c.nome;
}

TEST(TarefasPainel, BloquearAposDias) {
  // From 03-01 to 03-10 there are 9 days, so a limit of 8 blocks and a limit of 9 does not yet.
  // Both renewal numbers are 7, which keeps a renewal out of the results.
  LinhaNoPainel l{"ativo", "2025-03-01", "", "ativa", 7, 7, "2025-01-01", "", "2025-02-01", ""};
  EXPECT_EQ(tipos(tarefas_da_linha(l, "2025-03-10 09:00", 0)), "") << "0: nunca bloqueia";
  EXPECT_EQ(tipos(tarefas_da_linha(l, "2025-03-10 09:00", 8)), "bloquear@2025-03-10");
  EXPECT_EQ(tipos(tarefas_da_linha(l, "2025-03-10 09:00", 9)), "");
  struct Caso {
    const char *guardado;
    long long dias;
  };
  // Whole numbers from 0 to 365 are kept. The other texts give 3 and not 0, since 0 would turn
  // blocking off.
  for (const Caso& c : {Caso{"", 3}, Caso{"0", 0}, Caso{"10", 10}, Caso{"365", 365}, Caso{"366", 3}, Caso{"-1", 3},
                        Caso{"2.5", 3}, Caso{"abc", 3}})
    EXPECT_EQ(bloquear_apos_dias_de(c.guardado), c.dias) << c.guardado;
}

TEST(TarefasPainel, LinhaDepoisDeCadaTarefa) {
  EXPECT_EQ(linha_depois("criar", "a_criar"), "ativa");
  EXPECT_EQ(linha_depois("criar", "encerrada"), "ativa");
  // Renewing leaves a blocked line blocked. Lifting the block is a task of its own, so a client
  // who paid in full gets both.
  EXPECT_EQ(linha_depois("renovar", "bloqueada"), "bloqueada");
  EXPECT_EQ(linha_depois("bloquear", "ativa"), "bloqueada");
  EXPECT_EQ(linha_depois("desbloquear", "bloqueada"), "ativa");
  EXPECT_EQ(linha_depois("encerrar", "bloqueada"), "encerrada");
  EXPECT_TRUE(tipo_de_tarefa_conhecido("desbloquear"));
  EXPECT_FALSE(tipo_de_tarefa_conhecido("apagar"));
}
