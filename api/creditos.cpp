// A supplier's credits: recording a purchase, removing a mistaken one, and the balance
// with its average cost and how long it lasts.
#include "api/regras_comum.h"
#include "common/json.h"
#include "rules/creditos.h"
#include "rules/formatos.h"
#include "storage/creditos.h"

namespace vencora {

namespace {

// Upper limit for a single purchase; the refusal text in registrar_compra_creditos spells the same
// number out, so the two change together.
constexpr long long kCreditosMaximo = 1000000;

// The supplier's row; refused when it is gone or does not sell credits.
Json exigir_fornecedor_de_creditos(Banco& b, long long id) {
  // The name is read too because the refusal below quotes it.
  const Json f = b.consultar_um("SELECT id, nome, por_creditos FROM fornecedores WHERE id = $1", Json::array({id}));
  if (f.is_null()) throw ErroOperacao("Fornecedor não encontrado. Ele pode ter sido excluído.");
  // A missing por_creditos reads as 0 and is refused like a supplier that has it switched off.
  if (f.value("por_creditos", 0) == 0)
    throw ErroOperacao("O fornecedor " + texto_do_campo(f, "nome") + " não cobra por créditos.");
  return f;
}

// Cuts the stored rows down to date, quantity and value, in the order given, for resumir_creditos.
// A row without quantidade counts as 0, but valor must be present in each row, since it is read by
// direct key access.
std::vector<MovimentoCredito> para_resumo(const Json& movimentos) {
  std::vector<MovimentoCredito> r;
  for (const Json& m : movimentos)
    r.push_back({texto_do_campo(m, "data"), m.value("quantidade", 0LL), ler_valor(m["valor"])});
  return r;
}

}  // namespace

// The movements are read once, summarised, and only then moved into the answer, so the balance and
// the rows beside it come from the same read.
Json resumo_de_creditos(Banco& b, long long fornecedor_id, const std::string& hoje) {
  Json movimentos = movimentos_creditos(b, fornecedor_id);
  const ResumoCreditos r = resumir_creditos(para_resumo(movimentos), hoje);
  return Json{{"saldo", r.saldo},
              {"custo_medio", r.custo_medio},
              {"dias_restantes", r.dias_restantes ? Json(*r.dias_restantes) : Json(nullptr)},
              {"movimentos", std::move(movimentos)}};
}

// Works from the movements as they stand at the moment of the call, so calling it before or after
// recording a use can give a different average cost.
double custo_dos_creditos_usados(Banco& b, long long fornecedor_id, long long usados, const std::string& hoje) {
  return custo_dos_creditos(resumir_creditos(para_resumo(movimentos_creditos(b, fornecedor_id)), hoje), usados);
}

void registrar_creditos(Operacoes& ops) {
  // {fornecedor, data, quantidade, valor} → {id}
  ops.registrar("registrar_compra_creditos", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long fornecedor = a.inteiro("fornecedor");
    const std::string data = exigir_data(a, "data", "Informe a data da compra.", "A data da compra");
    const long long quantidade = a.inteiro("quantidade");
    // 1 and 1000000 pass, 0 and 1000001 are refused, all before the database is touched.
    if (quantidade < 1 || quantidade > kCreditosMaximo)
      throw ErroOperacao("A quantidade de créditos precisa ser de 1 a 1.000.000.");
    const double valor = a.dinheiro("valor", "O valor pago");
    // The supplier check and the insert share one transaction, so the supplier cannot be deleted
    // or stop selling credits between the two.
    return ctx.banco.transacao([&] {
      exigir_fornecedor_de_creditos(ctx.banco, fornecedor);
      return Json{{"id", registrar_compra_creditos(ctx.banco, fornecedor, data, quantidade, valor)}};
    });
  });

  ops.registrar("excluir_compra_creditos", [](Contexto& ctx, const Argumentos& a) -> Json {
    // The number of rows deleted tells whether the purchase was there: 0 becomes an error instead
    // of a silent success.
    if (excluir_compra_creditos(ctx.banco, a.inteiro("id")) == 0)
      throw ErroOperacao("Compra de créditos não encontrada. O uso de uma renovação sai ao desfazer a renovação.");
    return nullptr;
  });

  // {fornecedor} → {saldo, custo_medio, dias_restantes (null without use in the last 30 days),
  // movimentos, hoje (the purchase form's date)}
  ops.registrar("creditos_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long fornecedor = a.inteiro("fornecedor");
    exigir_fornecedor_de_creditos(ctx.banco, fornecedor);
    // Taken once, so the summary and the date handed to the form agree even if midnight passes in
    // between.
    const std::string hoje = hoje_de(ctx);
    Json r = resumo_de_creditos(ctx.banco, fornecedor, hoje);
    r["hoje"] = hoje;
    return r;
  });
}

}  // namespace vencora
