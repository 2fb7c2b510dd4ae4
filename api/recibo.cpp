// The receipt of a payment: drawn, saved under Documents\Vencora Pro\Recibos and opened.
#include <cerrno>
#include <fstream>
#include <system_error>

#include "api/operacoes.h"
#include "documents/recibo.h"
#include "host/plataforma.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

// The whole file replaced by `dados`; the failure as "message (number)".
void gravar_arquivo(const std::filesystem::path& caminho, const std::string& dados) {
  auto falha = [] {
    const std::error_code ec(errno ? errno : EIO, std::generic_category());
    return std::runtime_error(ec.message() + " (" + std::to_string(ec.value()) + ")");
  };
  errno = 0;
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  if (!f) throw falha();
  f.write(dados.data(), static_cast<std::streamsize>(dados.size()));
  f.close();
  if (!f) throw falha();
}

}  // namespace

void registrar_recibo(Operacoes& ops) {
  ops.registrar("gerar_recibo", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json pagamento = buscar_pagamento(ctx.banco, a.inteiro("id"));
    if (pagamento.is_null()) throw ErroOperacao("Pagamento não encontrado. Ele pode ter sido excluído.");
    const Recibo recibo = desenhar_recibo(pagamento, ler_empresa(ctx.banco));
    if (!recibo.logo_ignorado.empty()) ctx.log("recibo sem logo: " + recibo.logo_ignorado);

    const std::filesystem::path pasta = ctx.pasta_documentos("Recibos");
    const std::filesystem::path caminho = pasta / nome_do_arquivo_do_recibo(pagamento);
    gravar_arquivo(caminho, recibo.pdf);
    // Opening may fail after the file is written; the error still reaches the user.
    ctx.plataforma.abrir_arquivo_em(pasta.parent_path(), caminho);
    return Json{{"caminho", caminho.string()}};
  });
}

}  // namespace vencora
