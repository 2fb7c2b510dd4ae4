/*
 * Compares a client's stored situation with where its line stands in the supplier's panel and
 * lists the actions that bring the two together. tarefas_da_linha settles closing and creating
 * first, each with an early return, so renewing, blocking and unblocking concern a line that
 * exists. linha_depois gives the state that follows a finished task.
 */
#include "rules/tarefas_painel.h"

#include <algorithm>

#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/testes.h"

namespace vencora {

const std::vector<std::string> tipos_de_tarefa = {"criar", "renovar", "desbloquear", "bloquear", "encerrar"};

bool tipo_de_tarefa_conhecido(const std::string& tipo) {
  return std::find(tipos_de_tarefa.begin(), tipos_de_tarefa.end(), tipo) != tipos_de_tarefa.end();
}

std::vector<TarefaDoPainel> tarefas_da_linha(const LinhaNoPainel& l, const std::string& agora,
                                             long long bloquear_apos_dias) {
  const std::string hoje = agora.substr(0, 10);
  const bool teste = e_teste(l.teste_ate);
  const bool acabou = teste && estado_do_teste(l.teste_ate, agora) == EstadoTeste::acabou;
  const bool existe = l.linha == "ativa" || l.linha == "bloqueada";
  std::vector<TarefaDoPainel> r;
  // A line that must end: nothing else is asked of it.
  if (l.situacao == "cancelado" || acabou) {
    // An ended trial dates from its last day, unless the client was also cancelled: then the
    // cancellation's date counts.
    if (existe) r.push_back({"encerrar", acabou && l.situacao != "cancelado" ? l.teste_ate.substr(0, 10) : l.situacao_desde});
    return r;
  }
  if (!existe) {
    // A closed line of an active client is created again, dated from when the client became active
    // if that is known.
    if (l.situacao == "ativo")
      r.push_back({"criar", l.linha == "encerrada" && !l.situacao_desde.empty() ? l.situacao_desde : l.criado_em});
    return r;
  }
  // Payment ids are compared, so several unrenewed payments still give one task, dated from the
  // first of them.
  if (l.ultimo_pagamento > l.pagamento_no_painel) r.push_back({"renovar", l.primeiro_nao_renovado});
  // Placed after the renewal, so a trial or a paused client can still owe one but is not blocked
  // or unblocked.
  if (teste || l.situacao != "ativo") return r;
  const long long atraso = dias_entre(l.vencimento, hoje);
  if (l.linha == "bloqueada" && atraso <= 0)
    r.push_back({"desbloquear", l.ultimo_pagamento_data.empty() ? hoje : l.ultimo_pagamento_data});
  // With a limit of 3, 3 days late gives nothing; 4 days late gives a task dated 4 days after the
  // due date.
  if (l.linha == "ativa" && bloquear_apos_dias > 0 && atraso > bloquear_apos_dias)
    r.push_back({"bloquear", somar_dias(l.vencimento, bloquear_apos_dias + 1)});
  return r;
}

std::string linha_depois(const std::string& tipo, const std::string& linha) {
  if (tipo == "criar" || tipo == "desbloquear") return "ativa";
  if (tipo == "bloquear") return "bloqueada";
  if (tipo == "encerrar") return "encerrada";
  return linha;
}

long long bloquear_apos_dias_de(const std::string& guardado) {
  // Three digits at most keeps stoll from overflowing; a text such as "400" gets past this and
  // falls to 3 below.
  if (guardado.empty() || guardado.size() > 3 || !std::all_of(guardado.begin(), guardado.end(), [](char c) { return c >= '0' && c <= '9'; })) return 3;
  const long long n = std::stoll(guardado);
  return n <= 365 ? n : 3;
}

}  // namespace vencora
