// The supplier panel's to-do list over a month of mornings: which tasks come, which go
// once done, and what each morning's list says in each supplier's panel.
#include <gtest/gtest.h>

#include <map>

#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

// The tests register suppliers and clients through the operations, move the fixed date, and
// compare the panel's task list, flattened to one string, with what is expected. One test plays
// every morning of March 2025 in order, checking the list before that day's actions run. The other
// stays on the starting date and covers refusals, the copied text and the overdue limit. Tasks are
// marked done through the same operation the page uses, so each check depends on the calls before
// it.
struct TarefasPainel : ::testing::Test, AmbienteOperacoes {
  TarefasPainel() : AmbienteOperacoes(std::string("2025-03-01")) {}
  long long fornecedor(const std::string& nome) { return chamar("criar_fornecedor", {{"nome", nome}, {"custo", 5}})["id"]; }
  long long cliente(const std::string& nome, long long f, const std::string& vencimento, Json extra = Json::object()) {
    Json c{{"nome", nome}, {"valor", 30}, {"custo", 5}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},
           {"vencimento", vencimento}, {"fornecedor_id", f}};
    // Keys in `extra` replace the defaults above, which is how a null `fornecedor_id` takes the
    // place of the number passed as `f`.
    c.update(extra);
    return chamar("cadastrar_cliente", c)["id"];
  }
  // "Norte: criar Ana, encerrar Caio | Sul: …", suppliers and their tasks in the list's order.
  std::string lista() {
    std::string s;
    const Json r = chamar("tarefas_painel");
    for (const Json& f : r["fornecedores"]) {
      // The separator goes in only once something has been written, so an empty list gives an
      // empty string, which the tests use for a morning without tasks.
      s += (s.empty() ? "" : " | ") + f["nome"].get<std::string>() + ":";
      bool primeira = true;
      for (const Json& t : f["tarefas"]) {
        s += (primeira ? " " : ", ") + t["tipo"].get<std::string>() + " " + t["nome"].get<std::string>();
        primeira = false;
      }
    }
    return s;
  }
  void feito(long long id, const std::string& tipo) { chamar("concluir_tarefa", {{"cliente", id}, {"tipo", tipo}}); }
};

}  // namespace

// Two maps keyed by day drive the month: the expected list and the actions. An action shows up in
// the next morning's list, so Ana's payment on the 12th is first seen on the 13th.
TEST_F(TarefasPainel, UmMesDeManhas) {
  const long long norte = fornecedor("Norte"), sul = fornecedor("Sul");
  const long long ana = cliente("Ana", norte, "2025-03-05");
  const long long bruno = cliente("Bruno", sul, "2025-03-20", {{"primeiro_pagamento", true}, {"forma", "pix"}, {"telas", 2}});
  const long long caio = cliente("Caio", norte, "2025-03-04", {{"teste_ate", "2025-03-04 00:00"}});
  // This client has no supplier and goes overdue during the month, yet must not appear in any
  // morning's list.
  cliente("Sem painel", 0, "2025-03-02", {{"fornecedor_id", nullptr}});
  long long dora = 0;

  // Each morning's list (a day not here: as the morning before), then what the reseller does.
  const std::map<int, std::string> esperado = {
      {1, "Norte: criar Ana, criar Caio | Sul: criar Bruno"},
      {2, ""},
      {4, "Norte: encerrar Caio"},  // the trial ended at midnight
      {5, ""},
      {9, "Norte: bloquear Ana"},  // due on the 5th: more than 3 days overdue
      {11, ""},
      {13, "Norte: renovar Ana, desbloquear Ana"},  // paid on the 12th
      {14, "Norte: desbloquear Ana"},
      {15, ""},
      {16, "Sul: encerrar Bruno"},  // cancelled on the 15th
      {17, ""},
      {18, "Sul: criar Dora"},  // left undone to the month's end
  };
  // The lambdas capture by reference because `dora` gets its id only when the action of the 17th
  // runs.
  const std::map<int, std::function<void()>> acoes = {
      {1, [&] { feito(ana, "criar"), feito(bruno, "criar"), feito(caio, "criar"); }},
      {4, [&] { feito(caio, "encerrar"); }},
      {10, [&] { feito(ana, "bloquear"); }},
      {12, [&] {
         // Ana's line was marked blocked on the 10th, so this payment calls for two tasks:
         // renewing and unblocking. Each is completed separately, on the 13th and the 14th.
         chamar("registrar_renovacao", {{"cliente", ana}, {"valor", 30}, {"custo", 5}, {"forma", "pix"},
                                        {"vencimentoNovo", "2025-04-05"}, {"data", "2025-03-12"}});
       }},
      {13, [&] { feito(ana, "renovar"); }},
      {14, [&] { feito(ana, "desbloquear"); }},
      {15, [&] { chamar("cancelar_cliente", {{"id", bruno}}); }},
      {16, [&] { feito(bruno, "encerrar"); }},
      {17, [&] { dora = cliente("Dora", sul, "2025-04-17", {{"primeiro_pagamento", true}, {"forma", "pix"}}); }},
  };
  std::string atual;
  for (int dia = 1; dia <= 31; ++dia) {
    const std::string data = "2025-03-" + std::string(dia < 10 ? "0" : "") + std::to_string(dia);
    plataforma.fixar_hoje(data);
    // A day without an entry keeps the previous text: day 3 still expects the empty list of day 2,
    // and days 19 to 31 still expect Dora.
    if (const auto it = esperado.find(dia); it != esperado.end()) atual = it->second;
    EXPECT_EQ(lista(), atual) << data;
    if (dia == 9) {
      const Json t = chamar("tarefas_painel")["fornecedores"][0]["tarefas"][0];
      // The whole object is compared, so an extra field would fail too. Ana was due on the 5th;
      // the 8th is 3 days overdue and still tolerated, so the task dates from the 9th.
      EXPECT_EQ(t, (Json{{"cliente", ana}, {"nome", "Ana"}, {"tipo", "bloquear"}, {"desde", "2025-03-09"}, {"telas", 1}}));
    }
    if (dia == 13) {
      const Json t = chamar("tarefas_painel")["fornecedores"][0]["tarefas"];
      // The renewal task counts from the payment date, not from the morning it is first listed.
      EXPECT_EQ(t[0]["desde"], "2025-03-12");
      EXPECT_EQ(chamar("tarefas_painel")["fornecedores"][0]["texto"], "Norte\n- Renovar: Ana (1 tela)\n- Desbloquear: Ana (1 tela)\n");
    }
    if (const auto it = acoes.find(dia); it != acoes.end()) it->second();
  }
  // Every task done stays in the client's history, newest first.
  Json feitas = chamar("tarefas_feitas", {{"id", ana}})["tarefas"];
  std::string tipos;
  for (const Json& t : feitas) tipos += t["tipo"].get<std::string>() + "@" + t["data"].get<std::string>() + " ";
  // Each date is the day the task was marked done: blocking appeared on the 9th but was completed
  // on the 10th.
  EXPECT_EQ(tipos, "desbloquear@2025-03-14 renovar@2025-03-13 bloquear@2025-03-10 criar@2025-03-01 ");
  // Index 0 is now Sul, because Norte has no open tasks and suppliers without tasks are left out.
  EXPECT_EQ(chamar("tarefas_painel")["fornecedores"][0]["texto"], "Sul\n- Criar: Dora (1 tela)\n");
  (void)dora;
}

TEST_F(TarefasPainel, RecusasEBloquearAposDias) {
  const long long f = fornecedor("Norte");
  // From February 20 to the starting date of March 1 is 9 days, the figure the limits below are
  // tried against.
  const long long ana = cliente("Ana", f, "2025-02-20", {{"telas", 3}});
  // Ana is already overdue enough to block, but her line hasn't been marked as created, so
  // blocking isn't on the list yet. It appears once the creation task is done.
  EXPECT_EQ(erro("concluir_tarefa", {{"cliente", ana}, {"tipo", "bloquear"}}), "Esta tarefa não está mais na lista do painel.");
  EXPECT_EQ(erro("concluir_tarefa", {{"cliente", ana}, {"tipo", "apagar"}}),
            "Tarefa desconhecida: \"apagar\". Use criar, renovar, bloquear, desbloquear ou encerrar.");
  EXPECT_EQ(erro("concluir_tarefa", {{"cliente", ana + 10}, {"tipo", "criar"}}),
            "Cliente não encontrado. Ele pode ter sido excluído.");
  feito(ana, "criar");
  EXPECT_EQ(erro("concluir_tarefa", {{"cliente", ana}, {"tipo", "criar"}}), "Esta tarefa não está mais na lista do painel.");
  EXPECT_EQ(lista(), "Norte: bloquear Ana");
  EXPECT_EQ(chamar("tarefas_painel")["fornecedores"][0]["texto"], "Norte\n- Bloquear: Ana (3 telas)\n");
  // The line's user goes into the text only while access data is kept, and never a secret field.
  chamar("gravar_acesso", {{"id", ana}, {"valores", {{"Usuário", "ana.norte"}, {"Senha", "segredo-da-linha"}}}});
  // Saving the access values changes nothing in the text until `dados_acesso_ativo` is switched
  // on.
  EXPECT_EQ(chamar("tarefas_painel")["fornecedores"][0]["texto"], "Norte\n- Bloquear: Ana (3 telas)\n");
  chamar("gravar_configuracao", {{"chave", "dados_acesso_ativo"}, {"valor", "1"}});
  const Json com_usuario = chamar("tarefas_painel")["fornecedores"][0];
  EXPECT_EQ(com_usuario["texto"], "Norte\n- Bloquear: Ana, usuário ana.norte (3 telas)\n");
  EXPECT_EQ(com_usuario["tarefas"][0]["usuario"], "ana.norte");
  // The search covers the supplier's whole JSON, so the secret value may not turn up in a task
  // field either.
  EXPECT_EQ(com_usuario.dump().find("segredo-da-linha"), std::string::npos);
  // Once the user field itself is marked secret, the text drops it, even with access data still
  // switched on.
  chamar("gravar_campos_acesso", {{"campos", Json::array({{{"nome", "Usuário"}, {"secreto", true}}})}});
  EXPECT_EQ(chamar("tarefas_painel")["fornecedores"][0]["texto"], "Norte\n- Bloquear: Ana (3 telas)\n");
  chamar("gravar_configuracao", {{"chave", "bloquear_apos_dias"}, {"valor", "0"}});
  EXPECT_EQ(lista(), "") << "0: nunca bloquear";
  chamar("gravar_configuracao", {{"chave", "bloquear_apos_dias"}, {"valor", "10"}});
  EXPECT_EQ(chamar("tarefas_painel")["bloquear_apos_dias"], 10);
  EXPECT_EQ(lista(), "") << "9 days overdue";
  // The limit must be exceeded: 9 days overdue is more than 8, so the task returns, while with 10
  // it stayed away.
  chamar("gravar_configuracao", {{"chave", "bloquear_apos_dias"}, {"valor", "8"}});
  EXPECT_EQ(lista(), "Norte: bloquear Ana");
  for (const char* ruim : {"-1", "366", "2.5", "três", ""})
    EXPECT_EQ(erro("gravar_configuracao", {{"chave", "bloquear_apos_dias"}, {"valor", ruim}}),
              "Os dias para bloquear devem ser um número inteiro de 0 a 365 (0 = nunca bloquear).")
        << ruim;
}
