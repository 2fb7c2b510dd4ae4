// The receipt of a payment: drawn, saved under Documents\Vencora Pro\Recibos and opened.
#include "api/operacoes.h"
#include "api/plataforma.h"
#include "documents/recibo.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"

namespace vencora {

void registrar_recibo(Operacoes& ops) {
  ops.registrar("gerar_recibo", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json pagamento = buscar_pagamento(ctx.banco, a.inteiro("id"));
    if (pagamento.is_null()) throw ErroOperacao("Pagamento não encontrado. Ele pode ter sido excluído.");
    const Recibo recibo = desenhar_recibo(pagamento, ler_empresa(ctx.banco));
    if (!recibo.logo_ignorado.empty()) ctx.log("recibo sem logo: " + recibo.logo_ignorado);

    const std::filesystem::path pasta = ctx.pasta_documentos("Recibos");
    const std::filesystem::path caminho = pasta / nome_do_arquivo_do_recibo(pagamento);
    salvar_binario(caminho, recibo.pdf);
    // Opening may fail after the file is written; the error still reaches the user.
    ctx.plataforma.abrir_arquivo_em(pasta.parent_path(), caminho);
    return Json{{"caminho", texto_do_caminho(caminho)}};
  });
}

}  // namespace vencora
