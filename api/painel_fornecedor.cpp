// The supplier panel's to-do list: what to do today in each supplier's panel, grouped by
// supplier, each task checked off into the client's history.
#include <algorithm>

#include "api/cofre_acessos.h"
#include "api/lista_em_partes.h"
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/tarefas_painel.h"
#include "storage/painel_fornecedor.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

LinhaNoPainel linha_de(const ClienteNoPainel& c) {
  return {c.situacao, c.vencimento, c.teste_ate, c.linha, c.ultimo_pagamento, c.pagamento_no_painel,
          c.criado_em, c.primeiro_nao_renovado, c.ultimo_pagamento_data, c.situacao_desde};
}

long long bloquear_apos(Banco& b) { return bloquear_apos_dias_de(configuracao(ler_configuracoes(b), "bloquear_apos_dias")); }

const char* rotulo_da_tarefa(const std::string& tipo) {
  if (tipo == "criar") return "Criar";
  if (tipo == "renovar") return "Renovar";
  if (tipo == "bloquear") return "Bloquear";
  if (tipo == "desbloquear") return "Desbloquear";
  return "Encerrar";
}

// What the reseller pastes into the panel's support chat: a line a task, in the list's order.
std::string texto_das_tarefas(const std::string& fornecedor, const Json& tarefas) {
  std::string s = fornecedor + "\n";
  for (const Json& t : tarefas) {
    const long long telas = t["telas"].get<long long>();
    const std::string usuario = t.value("usuario", "");
    s += std::string("- ") + rotulo_da_tarefa(t["tipo"].get<std::string>()) + ": " + t["nome"].get<std::string>() +
         (usuario.empty() ? "" : ", usuário " + usuario) +
         (telas > 1 ? " (" + std::to_string(telas) + " telas)" : std::string(" (1 tela)")) + "\n";
  }
  return s;
}

// The line's user, which the panel knows it by: only while access data is kept and the
// field "Usuário" is not a secret one (the text is pasted into a chat).
std::string usuario_da_linha(Contexto& ctx, bool com_usuario, long long cliente) {
  if (!com_usuario) return "";
  for (const auto& [campo, valor] : valores_de_acesso(ctx, cliente))
    if (campo == "Usuário") return valor;
  return "";
}

bool usuario_no_texto(Contexto& ctx) {
  if (configuracao(ler_configuracoes(ctx.banco), "dados_acesso_ativo") != "1") return false;
  for (const CampoAcesso& c : campos_configurados(ctx.banco))
    if (c.nome == "Usuário") return !c.secreto;
  return false;
}

}  // namespace

void registrar_painel_fornecedor(Operacoes& ops) {
  // → {fornecedores: [{fornecedor, nome, tarefas: [{cliente, nome, tipo, desde, telas}], texto}],
  //    bloquear_apos_dias}, `usuario` on a task when the line's user is known: only suppliers with something to do, by name.
  ops.registrar("tarefas_painel", [](Contexto& ctx, const Argumentos&) -> Json {
    const std::string agora = agora_de(ctx);
    const long long apos = bloquear_apos(ctx.banco);
    const bool com_usuario = usuario_no_texto(ctx);
    Json fornecedores = Json::array();
    for (const ClienteNoPainel& c : clientes_no_painel(ctx.banco)) {
      const auto tarefas = tarefas_da_linha(linha_de(c), agora, apos);
      if (tarefas.empty()) continue;
      if (fornecedores.empty() || fornecedores.back()["fornecedor"] != c.fornecedor_id)
        fornecedores.push_back({{"fornecedor", c.fornecedor_id}, {"nome", c.fornecedor}, {"tarefas", Json::array()}});
      const std::string usuario = usuario_da_linha(ctx, com_usuario, c.id);
      for (const TarefaDoPainel& t : tarefas) {
        Json tarefa{{"cliente", c.id}, {"nome", c.nome}, {"tipo", t.tipo}, {"desde", t.desde}, {"telas", c.telas}};
        if (!usuario.empty()) tarefa["usuario"] = usuario;
        fornecedores.back()["tarefas"].push_back(std::move(tarefa));
      }
    }
    // By kind, as the reseller goes through a panel; by name within each.
    const auto ordem = [](const Json& t) {
      return std::find(tipos_de_tarefa.begin(), tipos_de_tarefa.end(), t["tipo"].get<std::string>()) - tipos_de_tarefa.begin();
    };
    for (Json& f : fornecedores) {
      std::stable_sort(f["tarefas"].begin(), f["tarefas"].end(),
                       [&](const Json& a, const Json& b) { return ordem(a) < ordem(b); });
      f["texto"] = texto_das_tarefas(f["nome"].get<std::string>(), f["tarefas"]);
    }
    return Json{{"fornecedores", fornecedores}, {"bloquear_apos_dias", apos}};
  });

  // {cliente, tipo}: the task is done in the supplier's panel. Refused when it is no longer
  // on the list (done meanwhile, or the client changed).
  ops.registrar("concluir_tarefa", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("cliente");
    const std::string tipo = a.texto("tipo");
    if (!tipo_de_tarefa_conhecido(tipo))
      throw ErroOperacao("Tarefa desconhecida: \"" + tipo + "\". Use criar, renovar, bloquear, desbloquear ou encerrar.");
    exigir_cliente(ctx, id);
    const std::string agora = agora_de(ctx);
    ctx.banco.transacao([&] {
      const ClienteNoPainel c = cliente_no_painel(ctx.banco, id);
      bool pendente = false;
      if (c.id != 0)
        for (const TarefaDoPainel& t : tarefas_da_linha(linha_de(c), agora, bloquear_apos(ctx.banco)))
          pendente = pendente || t.tipo == tipo;
      if (!pendente) throw ErroOperacao("Esta tarefa não está mais na lista do painel.");
      concluir_tarefa_no_painel(ctx.banco, id, tipo, linha_depois(tipo, c.linha), agora.substr(0, 10));
    });
    return nullptr;
  });

  // {id, limite?} → the client's tasks done in its supplier's panel, newest first.
  ops.registrar("tarefas_feitas", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    exigir_cliente(ctx, id);
    const auto limite = static_cast<long long>(limite_da_lista(a, kParteDaLista));
    return Json{{"tarefas", tarefas_feitas_do_cliente(ctx.banco, id, limite)}};
  });
}

}  // namespace vencora
