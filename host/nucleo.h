#pragma once
// What the program does the same way on every system, around its window: the command
// line, the data folder's instance lock, and the database, operations and bridge.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "host/instancia.h"
#include "host/linha_de_comando.h"
#include "host/recursos.h"
#include "host/servidor.h"
#include "storage/banco.h"

namespace vencora {

// The options of this start. Nullopt when the start ends here (--ajuda, --versao or a
// wrong command line, printed), with the exit code in `saida`.
std::optional<Opcoes> opcoes_do_programa(const std::vector<std::string>& argumentos, int& saida);

// The data folder made and locked for this start, then its pending restore applied and
// the start logged. Null when the start ends here (the folder is open in another start,
// which was asked to show itself, or cannot be locked), with the exit code in `saida`;
// `aviso` shows the reason to a user who started the window.
std::unique_ptr<TravaDeInstancia> tomar_pasta_de_dados(const std::filesystem::path& pasta, Modo modo,
                                                       const std::string& versao,
                                                       const std::function<void(const std::string&)>& aviso,
                                                       int& saida);

// The database, the operations and the bridge of one data folder, serving from
// construction (throws when the bridge cannot start). Writes are refused once `trava`
// no longer holds the folder.
class Nucleo {
 public:
  Nucleo(const std::filesystem::path& pasta_dados, const std::filesystem::path& documentos,
         const std::string& versao, Plataforma& plataforma, PlataformaTeste* teste,
         const std::unique_ptr<TravaDeInstancia>& trava, const std::vector<Recurso>& recursos, int porta);
  Nucleo(const Nucleo&) = delete;
  Nucleo& operator=(const Nucleo&) = delete;

  Registrador log;
  Banco banco;

 private:
  Sessao sessao_;
  Contexto ctx_;
  Operacoes operacoes_;

 public:
  Servidor servidor;
};

// A start up to its window, the same on every system: the data folder taken, the
// platform (the scripted one with --plataforma teste, else the system's, from
// `do_sistema`), the core serving. Destroyed in reverse: the core, the platform, the lock.
// Never moved: the core holds the lock's place.
struct Programa {
  Programa() = default;
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

  std::filesystem::path pasta_dados;
  std::unique_ptr<TravaDeInstancia> trava;
  std::unique_ptr<Plataforma> plataforma;
  std::unique_ptr<Nucleo> nucleo;
};
// --fechar: asks the start holding `pasta` to close and waits (about half a minute) for
// it to end; 0 when none holds it any more, 1 (said on the error output) otherwise.
int fechar_instancia(const std::filesystem::path& pasta);

// Null when the start ends here (reported), with the exit code in `saida`; `aviso`
// shows a reason to a user who started the window.
std::unique_ptr<Programa> iniciar_programa(const Opcoes& op, const std::vector<Recurso>& recursos,
                                         const std::function<void(const std::string&)>& aviso,
                                         const std::function<std::unique_ptr<Plataforma>()>& do_sistema, int& saida);

}  // namespace vencora
