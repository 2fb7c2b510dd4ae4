#pragma once
// The supplier panel's to-do list: what the reseller must do today in a supplier's panel
// for one client's line, from the client as stored and where its line stands there.
#include <string>
#include <vector>

namespace vencora {

// One client's line as the list needs it (texts as stored, empty when NULL).
struct LinhaNoPainel {
  std::string situacao;    // ativo, pausado, cancelado
  std::string vencimento;  // AAAA-MM-DD
  std::string teste_ate;   // empty: not a trial
  std::string linha;       // a_criar, ativa, bloqueada, encerrada
  long long ultimo_pagamento = 0;      // id of the client's last payment, 0 without any
  long long pagamento_no_painel = 0;   // the last one renewed in the panel, 0 without
  std::string criado_em;               // AAAA-MM-DD
  std::string primeiro_nao_renovado;   // date of the first payment not renewed there
  std::string ultimo_pagamento_data;
  std::string situacao_desde;          // date the current situation began
};

struct TarefaDoPainel {
  std::string tipo;   // criar, renovar, bloquear, desbloquear, encerrar
  std::string desde;  // AAAA-MM-DD
};

// The kinds, in the order the list shows them.
extern const std::vector<std::string> tipos_de_tarefa;
bool tipo_de_tarefa_conhecido(const std::string& tipo);

// The line's tasks at `agora` ("AAAA-MM-DD HH:MM"). `bloquear_apos_dias`: a client overdue
// by more than that many days is to be blocked; 0 never blocks.
std::vector<TarefaDoPainel> tarefas_da_linha(const LinhaNoPainel& l, const std::string& agora,
                                             long long bloquear_apos_dias);

// Where the line stands once a task is done (`linha` unchanged for a renewal).
std::string linha_depois(const std::string& tipo, const std::string& linha);

// The setting `bloquear_apos_dias` as stored: a whole number from 0 to 365, else 3.
long long bloquear_apos_dias_de(const std::string& guardado);

}  // namespace vencora
