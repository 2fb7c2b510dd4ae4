// What the settings page asks of the application beyond settings and backups.
#include "api/operacoes.h"
#include "api/plataforma.h"

namespace vencora {

void registrar_configuracoes_pagina(Operacoes& ops) {
  // The diagnostic log in the file manager; the path is the core's own, never the page's.
  ops.registrar("mostrar_arquivo_log", [](Contexto& ctx, const Argumentos&) -> Json {
    ctx.plataforma.mostrar_na_pasta(ctx.pasta_dados / "diagnostico.log");
    return nullptr;
  });
}

}  // namespace vencora
