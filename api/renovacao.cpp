// The renewal dialog's proposal, recording a renewal and undoing it.
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/renovacao.h"
#include "rules/whatsapp.h"
#include "storage/repositorios.h"

namespace vencora {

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
        {"valor", ler_valor(c.value("valor", Json(0)))},
        {"custo", ler_valor(c.value("custo", Json(0)))},
        {"forma", forma_padrao(cfg)},
        {"agradecer", opcao_ligada(cfg, "agradecer_ao_renovar")},
        {"modo", modo},
        {"pode_avisar", c["pode_avisar"]},
        {"usar_recibo", opcao_ligada(cfg, "usar_recibo")},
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
      return registrar_renovacao(ctx.banco, e);
    });
  });

  ops.registrar("desfazer_renovacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    desfazer_renovacao(ctx.banco, a.inteiro("id"));
    return nullptr;
  });
}

}  // namespace vencora
