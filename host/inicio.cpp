#include "host/inicio.h"

#include "host/log.h"
#include "storage/arquivos.h"
#include "storage/restauracao.h"

namespace vencora {

namespace fs = std::filesystem;

std::string gancho_de_inicio(const fs::path& pasta, const std::string& versao) {
  try {
    aplicar_restauracao_pendente(pasta, [&pasta](const std::string& linha) { escrever_log(pasta, linha); });
  } catch (const ErroArquivo& e) {
    return e.what();
  } catch (...) {
    // The start-up goes on whatever else happens here.
  }
  try {
    criar_pasta_privada(pasta);
    const auto banco = pasta / "vencora.db";
    escrever_log(pasta, "programa iniciado, versão " + versao + "; banco " + banco.string() + " (" +
                            tamanho_do_arquivo(banco) + "; wal " + tamanho_do_arquivo(pasta / "vencora.db-wal") +
                            ")");
  } catch (...) {
    // The start-up goes on whatever happens here.
  }
  return "";
}

}  // namespace vencora
