// Backups and restore: the core runs the dialogs itself, so every path it writes to
// or reads from was chosen by the user in a dialog or is one of its own folders.
#include <mutex>
#include <optional>

#include "api/configuracoes.h"
#include "api/identificador.h"
#include "api/operacoes.h"
#include "api/plataforma.h"
#include "common/json.h"
#include "rules/formatos.h"
#include "storage/backup.h"
#include "storage/repositorios.h"
#include "storage/restauracao.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

constexpr long long kIntervaloDias = 7;

const std::vector<FiltroArquivo>& filtros_backup() {
  static const std::vector<FiltroArquivo> f = {{"Backup Vencora", {"db"}}};
  return f;
}

// Weekly: due when no backup was made yet or the last one is 7 days old. A failed
// copy leaves the date alone (so the next opening tries again), prunes nothing (a
// bad copy must not push out a good one), and is kept for the settings page.
Json backup_automatico(Contexto& ctx) {
  const Json cfg = ler_configuracoes(ctx.banco);
  const std::string ultimo = texto_do_campo(cfg, "backup_ultimo");
  const std::string hoje = ctx.plataforma.hoje();
  if (!ultimo.empty() && somar_dias(ultimo, kIntervaloDias) > hoje) return nullptr;

  const std::string escolhida = texto_do_campo(cfg, "backup_pasta");
  fs::path pasta, destino;
  try {
    pasta = escolhida.empty() ? ctx.pasta_documentos("Backups") : caminho_do_texto(escolhida);
    destino = pasta / ("vencora_auto_" + hoje + ".db");
    if (ctx.conferir_trava) ctx.conferir_trava();
    copiar_banco(ctx.banco, destino);
  } catch (const std::exception& e) {
    ctx.log("ERRO no backup automático" + (destino.empty() ? std::string() : " (" + texto_do_caminho(destino) + ")") +
            ": " + e.what());
    try {
      ctx.banco.transacao([&] {
        gravar_configuracao(ctx.banco, "backup_falha", e.what());
        gravar_configuracao(ctx.banco, "backup_falha_data", hoje);
      });
    } catch (const std::exception&) {
      // The log line above still tells.
    }
    throw;
  }
  ctx.banco.transacao([&] {
    gravar_configuracao(ctx.banco, "backup_ultimo", hoje);
    if (!texto_do_campo(cfg, "backup_falha").empty()) {
      gravar_configuracao(ctx.banco, "backup_falha", "");
      gravar_configuracao(ctx.banco, "backup_falha_data", "");
    }
  });
  limpar_backups(pasta, kBackupsMantidos);
  return texto_do_caminho(destino);
}

// Stages `origem` with the operations' own rules for its values; a file that cannot
// be used is the request's fault (400), said in Portuguese, the engine's words logged.
void pedir(Contexto& ctx, const fs::path& origem) {
  try {
    pedir_restauracao(ctx.banco, origem, ctx.pasta_dados, ExameDeRestauracao{configuracao_fora_da_forma, ctx.log});
  } catch (const ErroBackupRecusado& e) {
    throw ErroOperacao(e.what());
  }
}

}  // namespace

void registrar_backup(Operacoes& ops) {
  ops.registrar("backup_automatico", [](Contexto& ctx, const Argumentos&) -> Json { return backup_automatico(ctx); });

  // Manual backup: the save dialog, then the copy. Null when the user cancels.
  ops.registrar("fazer_backup", [](Contexto& ctx, const Argumentos&) -> Json {
    const auto destino = ctx.plataforma.dialogo_salvar("vencora_backup_" + ctx.plataforma.hoje() + ".db", filtros_backup());
    if (!destino) return nullptr;
    if (ctx.conferir_trava) ctx.conferir_trava();
    copiar_banco(ctx.banco, *destino);
    // A good backup ends the warning of a failed automatic one.
    if (!texto_do_campo(ler_configuracoes(ctx.banco), "backup_falha").empty())
      ctx.banco.transacao([&] {
        gravar_configuracao(ctx.banco, "backup_falha", "");
        gravar_configuracao(ctx.banco, "backup_falha_data", "");
      });
    return Json{{"caminho", texto_do_caminho(*destino)}};
  });

  // The folder of the automatic backups; the next opening backs up into it at once.
  ops.registrar("escolher_pasta_backup", [](Contexto& ctx, const Argumentos&) -> Json {
    const auto pasta = ctx.plataforma.dialogo_pasta();
    if (!pasta) return nullptr;
    ctx.banco.transacao([&] {
      gravar_configuracao(ctx.banco, "backup_pasta", texto_do_caminho(*pasta));
      gravar_configuracao(ctx.banco, "backup_ultimo", "");
    });
    return Json{{"pasta", texto_do_caminho(*pasta)}};
  });

  // The open dialog for a restore: the path stays in the core, the page gets a handle
  // to pass back to restaurar_backup after the user confirms. The file is checked first.
  ops.registrar("escolher_backup", [](Contexto& ctx, const Argumentos&) -> Json {
    const auto origem = ctx.plataforma.dialogo_abrir(filtros_backup());
    Escolhas& e = *ctx.escolhas;
    std::lock_guard t(e.trava_backup);
    e.backup.reset();
    if (!origem) return nullptr;
    // Checked before the user is asked to confirm: a file that cannot be restored is
    // refused here, as a request with bad input.
    if (const std::string problema =
            problema_do_backup(*origem, ctx.pasta_dados, ExameDeRestauracao{configuracao_fora_da_forma, ctx.log});
        !problema.empty())
      throw ErroOperacao(problema, 400);
    e.backup = Escolhas::Backup{identificador_aleatorio(16), *origem};
    return Json{{"escolha", e.backup->id}, {"nome", texto_do_caminho(origem->filename())}};
  });

  // Stages the chosen backup and restarts; the swap happens at the next start.
  ops.registrar("restaurar_backup", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string id = a.texto("escolha");
    fs::path origem;
    {
      Escolhas& e = *ctx.escolhas;
      std::lock_guard t(e.trava_backup);
      if (!e.backup || e.backup->id != id)
        throw ErroOperacao("O backup escolhido não está mais disponível. Clique em “Restaurar backup” de novo.");
      origem = e.backup->caminho;
      e.backup.reset();
    }
    if (ctx.conferir_trava) ctx.conferir_trava();
    pedir(ctx, origem);
    ctx.plataforma.reiniciar();
    return nullptr;
  });

  // The copies of the data taken before each restore, newest first: the user keeps or
  // removes them; the program removes only those past their keeping age.
  ops.registrar("listar_copias_de_restauracao", [](Contexto& ctx, const Argumentos&) -> Json {
    Json r = Json::array();
    for (const auto& c : listar_copias_de_restauracao(ctx.pasta_dados))
      r.push_back({{"nome", c.nome}, {"data", c.data}, {"tamanho", c.tamanho}});
    return r;
  });

  // Restores one of those copies, as restaurar_backup does with a chosen file.
  ops.registrar("restaurar_copia_de_restauracao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const fs::path origem = caminho_da_copia(ctx.pasta_dados, a.texto("nome"));
    if (ctx.conferir_trava) ctx.conferir_trava();
    pedir(ctx, origem);
    ctx.plataforma.reiniciar();
    return nullptr;
  });

  ops.registrar("excluir_copia_de_restauracao", [](Contexto& ctx, const Argumentos& a) -> Json {
    excluir_copia_de_restauracao(ctx.pasta_dados, a.texto("nome"));
    return nullptr;
  });
}

}  // namespace vencora
