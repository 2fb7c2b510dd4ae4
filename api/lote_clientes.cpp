// Acting on many clients at once: every client of the list's choices, the renewal of
// many in one dialog, pause, reactivation, a new fee (now or from the next renewal) and a
// move to a plan or supplier; each as one transaction that one "Desfazer" takes back.
#include <cmath>
#include <map>
#include <optional>

#include "api/escolhas_lista.h"
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/mensalidade.h"
#include "rules/renovacao.h"
#include "rules/telas.h"
#include "storage/lote_clientes.h"
#include "storage/renovacao.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {

std::vector<long long> ler_ids(const Argumentos& a) {
  std::vector<long long> ids;
  for (const Json& v : a.lista("ids")) {
    if (!v.is_number_integer()) throw ErroOperacao("A seleção de clientes não é uma lista de números.");
    ids.push_back(v.get<long long>());
  }
  if (ids.empty()) throw ErroOperacao("Nenhum cliente selecionado.");
  return ids;
}

// A client's refusal says which client it was.
template <class F>
auto do_cliente(const Json& cliente, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const ErroOperacao& e) {
    throw ErroOperacao(texto_do_campo(cliente, "nome") + ": " + e.what());
  }
}

// Runs `mudar` on each client in one transaction and keeps, for the undo, the columns of
// those it changed. `mudar` says whether it changed the client; with `simular` nothing
// is written and only the count is told.
template <class Mudar>
Json mudar_clientes(Contexto& ctx, const Argumentos& a, Mudar mudar) {
  const std::vector<long long> ids = ler_ids(a);
  const bool simular = a.tem("simular") && a.logico("simular");
  const std::string hoje = hoje_de(ctx);
  const Json cfg = ler_configuracoes(ctx.banco);
  Lote lote;
  ctx.banco.transacao([&] {
    for (long long id : ids) {
      const Json c = buscar_cliente(ctx.banco, id);
      if (c.is_null()) continue;  // deleted meanwhile: nothing to do to it
      Json antes = estado_do_cliente(ctx.banco, id);
      if (!mudar(cliente_com_situacao(c, cfg, hoje), hoje, simular)) continue;
      Json depois = simular ? antes : estado_do_cliente(ctx.banco, id);
      lote.clientes.push_back({std::move(antes), std::move(depois)});
    }
  });
  const long long alterados = static_cast<long long>(lote.clientes.size());
  if (simular || alterados == 0) return Json{{"alterados", alterados}, {"lote", nullptr}};
  return Json{{"alterados", alterados}, {"lote", ctx.lotes->guardar(std::move(lote))}};
}

}  // namespace

void registrar_lote_clientes(Operacoes& ops) {
  // The ids of every client the list's choices show, in its order: "select all of the
  // filter" without bringing the rows.
  ops.registrar("ids_da_lista", [](Contexto& ctx, const Argumentos& a) -> Json {
    return Json{{"ids", ids_da_lista(ctx, a)}};
  });

  // What the renewal of many proposes for each: its amount and both due dates.
  ops.registrar("propostas_renovacao_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::vector<long long> ids = ler_ids(a);
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    Json itens = Json::array();
    for (long long id : ids) {
      Json c = buscar_cliente(ctx.banco, id);
      if (c.is_null()) continue;
      c = cliente_com_situacao(std::move(c), cfg, hoje);
      const PropostaRenovacao p = proposta_renovacao(c, hoje);
      itens.push_back(Json{
          {"id", id},
          {"nome", c["nome"]},
          {"vencimento", c["vencimento"]},
          {"propostas", {{"vencimento", p.pelo_vencimento}, {"hoje", p.por_hoje}}},
          {"dias_atraso", p.dias_atraso},
          {"valor", valor_proposto(c)},
          // without fine and interest (the waiting fee, when one is marked)
          {"mensalidade", valor_do_campo(c, "nova_mensalidade").is_number() ? valor_do_campo(c, "nova_mensalidade")
                                                                             : Json(ler_valor(c.value("valor", Json(0))))},
          {"custo", ler_valor(c.value("custo", Json(0)))},
      });
    }
    return Json{
        {"hoje", hoje},
        {"base", configuracao(cfg, "renovar_base") == "hoje" ? "hoje" : "vencimento"},
        {"forma", forma_padrao(cfg)},
        {"itens", std::move(itens)},
    };
  });

  // Takes data, forma, observacao (the same for all) and itens [{cliente, valor,
  // vencimentoNovo, custo?}]; every renewal or none. Gives {lote, renovados}.
  ops.registrar("renovar_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string data = exigir_data(a, "data", "Informe a data do pagamento.", "A data do pagamento");
    const std::string forma = a.texto("forma");
    if (forma.empty()) throw ErroOperacao("Escolha a forma de pagamento.");
    if (rotulo_forma(forma) == forma) throw ErroOperacao("Forma de pagamento desconhecida: \"" + forma + "\".");
    const std::string observacao = aparar(a.texto_opcional("observacao").value_or(""));
    const Json& itens = a.lista("itens");
    if (itens.empty()) throw ErroOperacao("Nenhum cliente selecionado.");
    Lote lote;
    ctx.banco.transacao([&] {
      for (const Json& item : itens) {
        if (!item.is_object()) throw ErroOperacao("Cada renovação é um objeto.");
        const Argumentos i(item);
        EntradaRenovacao e;
        e.cliente = exigir_cliente(ctx, i.inteiro("cliente"));
        exigir_que_nao_seja_teste(e.cliente);
        do_cliente(e.cliente, [&] {
          e.valor = i.dinheiro("valor", "O valor recebido");
          e.custo = i.tem("custo") ? i.dinheiro("custo", "O custo do fornecedor")
                                   : ler_valor(valor_do_campo(e.cliente, "custo"));
          e.vencimento_novo = exigir_data(i, "vencimentoNovo", "Informe o novo vencimento.", "O novo vencimento");
        });
        e.data = data;
        e.forma = forma;
        e.observacao = observacao;
        lote.pagamentos.push_back(registrar_renovacao(ctx.banco, e));
      }
    });
    const long long renovados = static_cast<long long>(lote.pagamentos.size());
    return Json{{"lote", ctx.lotes->guardar(std::move(lote))}, {"renovados", renovados}};
  });

  // Each takes ids and `simular` (count only); gives {alterados, lote}.
  ops.registrar("pausar_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    return mudar_clientes(ctx, a, [&](const Json& c, const std::string& hoje, bool simular) {
      if (texto_do_campo(c, "situacao") != "ativo") return false;
      if (!simular) pausar_cliente(ctx.banco, c["id"].get<long long>(), hoje);
      return true;
    });
  });

  // Each paused or cancelled client comes back on the due date its own reactivation proposes.
  ops.registrar("reativar_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    return mudar_clientes(ctx, a, [&](const Json& c, const std::string& hoje, bool simular) {
      if (texto_do_campo(c, "situacao") == "ativo") return false;
      if (simular) return true;
      const std::string vencimento = proposta_reativacao(c, hoje);
      const auto dia = ler_data(vencimento);
      reativar_cliente(ctx.banco, c["id"].get<long long>(), vencimento, dia ? dia->dia : 1);
      return true;
    });
  });

  // modo "valor" (quantia: the new fee) or "percentual" (quantia: +10, −5 …).
  ops.registrar("alterar_mensalidade_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    const auto modo = modo_mensalidade(a.texto("modo"));
    if (!modo) throw ErroOperacao("Escolha um novo valor ou um percentual.");
    double quantia = 0;
    if (*modo == ModoMensalidade::valor) {
      quantia = a.dinheiro("quantia", "O novo valor");
    } else {
      quantia = a.numero("quantia");
      if (!std::isfinite(quantia) || quantia < -100 || quantia > 1000)
        throw ErroOperacao("O percentual deve estar entre -100% e 1000%.");
    }
    // a_partir "agora" (the default) or "proxima_renovacao": the new fee waits for each
    // client's next renewal, replacing one already waiting.
    const std::string a_partir = a.texto_opcional("a_partir").value_or("agora");
    if (a_partir != "agora" && a_partir != "proxima_renovacao")
      throw ErroOperacao("Escolha se a mensalidade muda agora ou a partir da próxima renovação.");
    const bool na_renovacao = a_partir == "proxima_renovacao";
    return mudar_clientes(ctx, a, [&](const Json& c, const std::string&, bool simular) {
      const double atual = ler_valor(valor_do_campo(c, "valor"));
      const double novo = nova_mensalidade(atual, *modo, quantia);
      const long long id = c["id"].get<long long>();
      if (na_renovacao) {
        const Json pendente = novo == atual ? Json(nullptr) : Json(novo);
        if (valor_do_campo(c, "nova_mensalidade") == pendente) return false;
        if (!simular) marcar_nova_mensalidade(ctx.banco, id, pendente);
        return true;
      }
      if (novo == atual) return false;
      if (!simular) alterar_mensalidade(ctx.banco, id, novo);
      return true;
    });
  });

  // Drops the fee one client has waiting for its next renewal. {id} → null.
  ops.registrar("cancelar_nova_mensalidade", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    exigir_cliente(ctx, id);
    marcar_nova_mensalidade(ctx.banco, id, nullptr);
    return nullptr;
  });

  // {ids, plano_id | fornecedor_id (a number, or null for none), aplicar_valores?, simular?}
  // → {alterados, lote}. With aplicar_valores, a plan also gives its fee and cycle (and its
  // supplier with its cost), a supplier its cost, times each client's screens on a plan
  // priced per screen, as the client form proposes them.
  ops.registrar("mover_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    // Null is a choice too: no plan, no supplier.
    const bool para_plano = a.json().contains("plano_id"), para_fornecedor = a.json().contains("fornecedor_id");
    if (para_plano == para_fornecedor) throw ErroOperacao("Escolha um plano ou um fornecedor.");
    const std::optional<long long> destino = a.inteiro_opcional(para_plano ? "plano_id" : "fornecedor_id");
    const bool aplicar = destino && a.tem("aplicar_valores") && a.logico("aplicar_valores");
    Json plano, fornecedor;
    if (destino && para_plano) {
      plano = ctx.banco.consultar_um("SELECT * FROM planos WHERE id = $1", Json::array({*destino}));
      if (plano.is_null()) throw ErroOperacao("Plano não encontrado. Ele pode ter sido excluído.");
      if (aplicar && !plano["fornecedor_id"].is_null())
        fornecedor =
            ctx.banco.consultar_um("SELECT * FROM fornecedores WHERE id = $1", Json::array({plano["fornecedor_id"]}));
    } else if (destino) {
      fornecedor = ctx.banco.consultar_um("SELECT * FROM fornecedores WHERE id = $1", Json::array({*destino}));
      if (fornecedor.is_null()) throw ErroOperacao("Fornecedor não encontrado. Ele pode ter sido excluído.");
    }
    // Whether each plan is priced per screen, for a supplier's cost.
    std::map<long long, bool> por_tela;
    if (para_fornecedor && aplicar)
      for (const Json& p : ctx.banco.consultar("SELECT id, por_tela FROM planos"))
        por_tela[p["id"].get<long long>()] = p.value("por_tela", 0) != 0;
    return mudar_clientes(ctx, a, [&](const Json& c, const std::string&, bool simular) {
      const long long telas = c.value("telas", 1LL);
      Json novo = Json::object();
      if (para_plano) {
        novo["plano_id"] = destino ? Json(*destino) : Json(nullptr);
        if (aplicar) {
          const bool pt = plano.value("por_tela", 0) != 0;
          novo["valor"] = valor_pelas_telas(ler_valor(plano["valor"]), telas, pt);
          novo["ciclo_tipo"] = plano["ciclo_tipo"];
          novo["ciclo_qtd"] = plano["ciclo_qtd"];
          if (fornecedor.is_object()) {
            novo["fornecedor_id"] = fornecedor["id"];
            novo["custo"] = valor_pelas_telas(ler_valor(fornecedor["custo"]), telas, pt);
          }
        }
      } else {
        novo["fornecedor_id"] = destino ? Json(*destino) : Json(nullptr);
        if (aplicar) {
          const Json plano_id = valor_do_campo(c, "plano_id");
          const bool pt = plano_id.is_number_integer() && por_tela[plano_id.get<long long>()];
          novo["custo"] = valor_pelas_telas(ler_valor(fornecedor["custo"]), telas, pt);
        }
      }
      bool muda = false;
      for (auto it = novo.begin(); it != novo.end() && !muda; ++it) {
        const Json atual = valor_do_campo(c, it.key().c_str());
        muda = it.value().is_number() && atual.is_number() ? it.value().get<double>() != atual.get<double>()
                                                           : it.value() != atual;
      }
      if (!muda) return false;
      if (!simular) gravar_colunas_do_cliente(ctx.banco, c["id"].get<long long>(), novo);
      return true;
    });
  });

  // Takes back a change of many, once: its payments are deleted (each as a single undo
  // would) and each client it changed gets its columns back, unless changed since.
  // Gives {pagamentos, clientes, recibos_cancelados}.
  ops.registrar("desfazer_lote", [](Contexto& ctx, const Argumentos& a) -> Json {
    std::optional<Lote> lote = ctx.lotes->tirar(a.inteiro("lote"));
    if (!lote) throw ErroOperacao("Essa alteração já foi desfeita ou é antiga demais para desfazer.");
    std::vector<Json> pagamentos;
    long long restaurados = 0;
    try {
      ctx.banco.transacao([&] {
        for (auto it = lote->pagamentos.rbegin(); it != lote->pagamentos.rend(); ++it) {
          pagamentos.push_back(buscar_pagamento(ctx.banco, *it));
          desfazer_renovacao(ctx.banco, *it);
        }
        for (auto it = lote->clientes.rbegin(); it != lote->clientes.rend(); ++it)
          restaurados += restaurar_estado_do_cliente(ctx.banco, it->antes, it->depois) ? 1 : 0;
      });
    } catch (...) {
      ctx.lotes->devolver(std::move(*lote));
      throw;
    }
    Json recibos = Json::array();
    for (const Json& p : pagamentos)
      if (const auto novo = marcar_recibo_cancelado(ctx, p)) recibos.push_back(*novo);
    long long desfeitos = 0;
    for (const Json& p : pagamentos) desfeitos += p.is_null() ? 0 : 1;
    return Json{{"pagamentos", desfeitos}, {"clientes", restaurados}, {"recibos_cancelados", std::move(recibos)}};
  });
}

}  // namespace vencora
