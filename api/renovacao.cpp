// The renewal dialog's proposal, recording a renewal and undoing it.
#include <filesystem>
#include <optional>

#include "api/recibo_cancelado.h"
#include "api/regras_comum.h"
#include "documents/recibo.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/renovacao.h"
#include "rules/whatsapp.h"
#include "storage/arquivos.h"
#include "storage/creditos.h"
#include "storage/renovacao.h"
#include "storage/repositorios.h"

namespace vencora {

// A receipt saved for a payment that was undone would pass for a valid one: its file
// gets " (cancelado)" before the extension. Its name is looked for where it was saved.
std::optional<std::string> marcar_recibo_cancelado(Contexto& ctx, const Json& pagamento) {
  namespace fs = std::filesystem;
  if (!pagamento.is_object() || !ctx.pasta_documentos) return std::nullopt;
  const fs::path pasta = ctx.pasta_documentos("Recibos");
  const fs::path recibo = pasta / nome_do_arquivo_do_recibo(pagamento);
  std::error_code ec;
  if (!fs::is_regular_file(recibo, ec)) return std::nullopt;
  const fs::path novo =
      pasta / caminho_do_texto(texto_do_caminho(recibo.stem()) + " (cancelado)" + texto_do_caminho(recibo.extension()));
  ec = renomear(recibo, novo);
  if (ec) {
    ctx.log("ERRO ao marcar o recibo como cancelado: " + texto_do_caminho(recibo) + ": " + ec.message());
    return std::nullopt;
  }
  return texto_do_caminho(novo.filename());
}

namespace {

// What the renewal would use of its supplier's credits, with the balance before it and
// the cost at the credits' average (offered, never imposed); null when the supplier does
// not sell credits. Short of credits, the renewal still goes.
Json creditos_da_proposta(Banco& b, const Json& cliente, const std::string& hoje) {
  const auto uso = creditos_da_renovacao(b, cliente);
  if (!uso) return nullptr;
  const Json resumo = resumo_de_creditos(b, uso->fornecedor_id, hoje);
  return Json{{"fornecedor", uso->fornecedor_id},
              {"usados", uso->quantidade},
              {"saldo", resumo["saldo"]},
              {"custo", custo_dos_creditos_usados(b, uso->fornecedor_id, uso->quantidade, hoje)}};
}

}  // namespace

void registrar_regras_renovacao(Operacoes& ops) {
  ops.registrar("proposta_renovacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const Json c = cliente_com_situacao(exigir_cliente(ctx, a.inteiro("id")), cfg, hoje);
    const PropostaRenovacao p = proposta_renovacao(c, hoje);
    const std::string modo = configuracao(cfg, "whatsapp_modo", "web");
    return Json{
        {"cliente", c},
        {"hoje", hoje},
        {"base", configuracao(cfg, "renovar_base") == "hoje" ? "hoje" : "vencimento"},
        {"propostas", {{"vencimento", p.pelo_vencimento}, {"hoje", p.por_hoje}}},
        {"dias_atraso", p.dias_atraso},
        // Overdue with fees on, the updated amount is proposed (the dialog lets it be changed).
        {"valor", valor_proposto(c)},
        {"custo", ler_valor(c.value("custo", Json(0)))},
        {"forma", forma_padrao(cfg)},
        {"agradecer", opcao_ligada(cfg, "agradecer_ao_renovar")},
        {"modo", modo},
        {"pode_avisar", c["pode_avisar"]},
        {"usar_recibo", opcao_ligada(cfg, "usar_recibo")},
        {"creditos", creditos_da_proposta(ctx.banco, c, hoje)},
    };
  });

  ops.registrar("registrar_renovacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    EntradaRenovacao e;
    const long long id = a.inteiro("cliente");
    e.valor = a.dinheiro("valor", "O valor recebido");
    e.custo = a.dinheiro("custo", "O custo do fornecedor");
    e.forma = a.texto("forma");
    e.observacao = aparar(a.texto_opcional("observacao").value_or(""));
    e.vencimento_novo = exigir_data(a, "vencimentoNovo", "Informe o novo vencimento.", "O novo vencimento");
    e.data = exigir_data(a, "data", "Informe a data do pagamento.", "A data do pagamento");
    if (e.forma.empty()) throw ErroOperacao("Escolha a forma de pagamento.");
    if (rotulo_forma(e.forma) == e.forma) throw ErroOperacao("Forma de pagamento desconhecida: \"" + e.forma + "\".");
    // The client is read inside the same transaction as the writes, so what the
    // payment copies is what the client was at that moment.
    return ctx.banco.transacao([&] {
      e.cliente = exigir_cliente(ctx, id);
      exigir_que_nao_seja_teste(e.cliente);
      return registrar_renovacao(ctx.banco, e);
    });
  });

  // null, or {recibo_cancelado: the receipt's new file name} when one had been saved.
  ops.registrar("desfazer_renovacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const Json pagamento = buscar_pagamento(ctx.banco, id);
    desfazer_renovacao(ctx.banco, id);
    const auto cancelado = marcar_recibo_cancelado(ctx, pagamento);
    return cancelado ? Json{{"recibo_cancelado", *cancelado}} : Json(nullptr);
  });
}

}  // namespace vencora
