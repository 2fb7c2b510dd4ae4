// Pix copia e cola and its QR code for a client's fee, and the settings' reading of
// the business's key.
#include "api/operacoes.h"
#include "api/regras_comum.h"
#include "documents/qrcode.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/pix.h"
#include "storage/repositorios.h"

namespace vencora {

void registrar_pix(Operacoes& ops) {
  ops.registrar("pix_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const Json c = exigir_cliente(ctx, id);
    const double mensalidade = arredondar(ler_valor(c.value("valor", Json(0))));
    const std::string vencimento = c.value("vencimento", Json("")).is_string() ? c["vencimento"].get<std::string>() : "";
    // An active client overdue past the tolerance pays the updated amount, when fees are on.
    const ValorAtualizado atualizado =
        c.value("situacao", Json("")) == "ativo"
            ? valor_atualizado(mensalidade, vencimento, hoje_de(ctx), encargos_de(ler_configuracoes(ctx.banco)))
            : ValorAtualizado{};
    const double valor = atualizado.aplicado ? atualizado.total : mensalidade;
    std::string codigo;
    try {
      codigo = codigo_pix_da_empresa(ler_empresa(ctx.banco), valor, referencia_pix(id, vencimento));
    } catch (const ErroPix& e) {
      throw ErroOperacao(e.what());
    }
    Json r{{"codigo", codigo}, {"valor", valor}, {"svg", qr_svg(codigo)}};
    if (atualizado.aplicado)
      r["texto"] = "Valor atualizado com multa e juros: " + texto_valor_atualizado(mensalidade, atualizado) + ".";
    return r;
  });

  // What the settings show under the Pix field while it is typed.
  ops.registrar("conferir_pix", [](Contexto&, const Argumentos& a) -> Json {
    const ChavePix chave = ler_chave_pix(a.texto("pix"));
    const bool sem_cidade = texto_pix(a.texto("cidade"), 15).empty();
    return Json{{"ok", chave.erro.empty()},
                {"texto", descrever_chave_pix(chave)},
                {"cidade", sem_cidade ? Json("Sem a cidade, o código Pix não pode ser gerado: preencha o campo Cidade.")
                                      : Json(nullptr)}};
  });
}

}  // namespace vencora
