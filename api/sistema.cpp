// Log, version and clipboard: what the page asks of the application itself.
#include "api/operacoes.h"
#include "api/plataforma.h"
#include "storage/arquivos.h"

namespace vencora {

namespace {
// An existing folder is no error to create_directories, so this can run before each use; missing
// parent folders are made too. A failure comes back in `ec` and leaves as an ErroOperacao with
// 500.
void garantir_pasta_dados(Contexto& ctx) {
  std::error_code ec;
  std::filesystem::create_directories(ctx.pasta_dados, ec);
  if (ec) throw ErroOperacao("Não foi possível criar a pasta de dados: " + descricao_do_erro(ec) + ".", 500);
}
}  // namespace

void registrar_sistema(Operacoes& ops) {
  ops.registrar(
      "registrar_log",
      [](Contexto& ctx, const Argumentos& a) -> Json {
        const std::string texto = a.texto("texto");
        // Made before logging, so a folder that can't be created ends the operation with that
        // error.
        garantir_pasta_dados(ctx);
        ctx.log(texto);
        return nullptr;
      },
      true);

  ops.registrar("arquivo_log", [](Contexto& ctx, const Argumentos&) -> Json {
    garantir_pasta_dados(ctx);
    // Only the folder is ensured here: the path is returned without checking that the file exists.
    return (ctx.pasta_dados / "diagnostico.log").string();
  });

  ops.registrar(
      "versao", [](Contexto& ctx, const Argumentos&) -> Json { return ctx.versao; }, true);

  // Some texts of the page name the system ("… do Windows").
  ops.registrar(
      "sistema_operacional",
      [](Contexto&, const Argumentos&) -> Json {
#ifdef _WIN32
        // Chosen when compiling: a build without _WIN32 answers "linux".
        return "windows";
#else
        return "linux";
#endif
      },
      true);

  ops.registrar("copiar_texto", [](Contexto& ctx, const Argumentos& a) -> Json {
    return Json{{"copiado", ctx.plataforma.copiar_texto(a.texto("texto"))}};
  });
}

}  // namespace vencora
