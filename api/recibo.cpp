// The receipt of a payment: drawn, saved under Documents\Vencora Pro\Recibos and opened,
// or handed to the client's chat as a file.
#include "api/operacoes.h"
#include "api/plataforma.h"
#include "documents/recibo.h"
#include "rules/ciclo.h"
#include "rules/whatsapp.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

Json exigir_pagamento_do_recibo(Contexto& ctx, long long id) {
  Json pagamento = buscar_pagamento(ctx.banco, id);
  if (pagamento.is_null()) throw ErroOperacao("Pagamento não encontrado. Ele pode ter sido excluído.");
  return pagamento;
}

// The receipt's file, written whole; its name comes only from the payment's number and
// the client's name reduced to safe letters (nome_do_arquivo_do_recibo).
std::filesystem::path salvar_recibo(Contexto& ctx, const Json& pagamento) {
  const Recibo recibo = desenhar_recibo(pagamento, ler_empresa(ctx.banco));
  if (!recibo.logo_ignorado.empty()) ctx.log("recibo sem logo: " + recibo.logo_ignorado);
  const std::filesystem::path caminho = ctx.pasta_documentos("Recibos") / nome_do_arquivo_do_recibo(pagamento);
  salvar_binario(caminho, recibo.pdf);
  return caminho;
}

// Opens the client's conversation with nothing typed, as the thank-you opens it; false when
// there is none to open (copy mode, no complete phone) or the opener refused (logged).
bool abrir_conversa(Contexto& ctx, const Json& cliente, const std::string& modo, bool& no_whatsapp_web) {
  const std::string telefone = texto_do_campo(cliente, "telefone");
  if (modo == "copiar" || !telefone_completo(telefone)) return false;
  no_whatsapp_web = modo == "app" && !ctx.plataforma.abre_aplicativo_whatsapp();
  const auto link = link_whatsapp(telefone, "", no_whatsapp_web ? "web" : modo);
  try {
    ctx.plataforma.abrir_link(*link);
    return true;
  } catch (const ErroPlataforma& e) {
    ctx.log("conversa do recibo não aberta: " + std::string(e.what()));
    return false;
  }
}

}  // namespace

void registrar_recibo(Operacoes& ops) {
  ops.registrar("gerar_recibo", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::filesystem::path caminho = salvar_recibo(ctx, exigir_pagamento_do_recibo(ctx, a.inteiro("id")));
    // Opening may fail after the file is written; the error still reaches the user.
    ctx.plataforma.abrir_arquivo_em(caminho.parent_path().parent_path(), caminho);
    return Json{{"caminho", texto_do_caminho(caminho)}};
  });

  // {id} of a payment → {acao: "copiado" | "pasta", caminho, conversa, no_whatsapp_web, aviso}.
  // The receipt goes on the clipboard as a file and the client's chat opens, so that
  // Ctrl+V attaches it; where the clipboard takes no file, its folder opens with it
  // selected, to be dragged into the chat.
  ops.registrar("enviar_recibo", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json pagamento = exigir_pagamento_do_recibo(ctx, a.inteiro("id"));
    const std::filesystem::path caminho = salvar_recibo(ctx, pagamento);
    const std::filesystem::path raiz = caminho.parent_path().parent_path();
    bool copiado = false;
    try {
      copiado = ctx.plataforma.copiar_arquivo_em(raiz, caminho);
    } catch (const ErroPlataforma& e) {
      ctx.log("recibo não copiado: " + std::string(e.what()));
    }
    // A payment whose client was deleted has no chat to open.
    const Json cliente =
        pagamento["cliente_id"].is_number() ? buscar_cliente(ctx.banco, pagamento["cliente_id"].get<long long>()) : Json();
    const std::string nome = texto_do_campo(pagamento, "cliente_nome");
    const std::string modo = configuracao(ler_configuracoes(ctx.banco), "whatsapp_modo", "web");
    bool no_whatsapp_web = false;
    const bool conversa = cliente.is_object() && abrir_conversa(ctx, cliente, modo, no_whatsapp_web);
    if (!copiado) {
      try {
        ctx.plataforma.mostrar_na_pasta(caminho);
      } catch (const ErroPlataforma& e) {
        throw ErroOperacao("O recibo foi salvo em " + texto_do_caminho(caminho) +
                               ", mas a pasta não pôde ser aberta: " + e.what(),
                           500);
      }
    }
    std::string aviso;
    if (copiado)
      aviso = conversa ? "Recibo copiado: cole na conversa de " + nome + " com Ctrl+V para anexá-lo."
                       : "Recibo copiado: abra a conversa de " + nome + " no WhatsApp e cole com Ctrl+V para anexá-lo.";
    else
      aviso = "O recibo não pôde ir para a área de transferência: a pasta foi aberta com o arquivo selecionado. Arraste-o "
              "para a conversa de " +
              nome + " no WhatsApp.";
    if (no_whatsapp_web && conversa) aviso += " A conversa foi aberta no WhatsApp Web, no navegador.";
    return Json{{"acao", copiado ? "copiado" : "pasta"},
                {"caminho", texto_do_caminho(caminho)},
                {"conversa", conversa},
                {"no_whatsapp_web", no_whatsapp_web && conversa},
                {"aviso", aviso}};
  });
}

}  // namespace vencora
