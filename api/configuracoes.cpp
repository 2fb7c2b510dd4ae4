#include <set>

#include "api/operacoes.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
// The password hashes never leave the core, and only its own operations write them.
bool chave_de_senha(const std::string& chave) { return chave == "senha_hash" || chave == "senha_recuperacao_hash"; }

const std::set<std::string>& chaves_conhecidas() {
  static const std::set<std::string> c = {
      "dias_alerta", "renovar_base",  "whatsapp_modo",     "usar_recibo",    "usar_cobranca",
      "agradecer_ao_renovar", "forma_padrao", "msg_antes", "msg_hoje", "msg_vencido",
      "msg_agradecimento", "ordem_clientes", "backup_pasta", "backup_ultimo", "pix_copia_e_cola"};
  return c;
}
}  // namespace

void registrar_configuracoes(Operacoes& ops) {
  ops.registrar("ler_configuracoes", [](Contexto& ctx, const Argumentos&) -> Json {
    Json mapa = ler_configuracoes(ctx.banco);
    for (const char* chave : {"senha_hash", "senha_recuperacao_hash"}) mapa.erase(chave);
    return mapa;
  });

  ops.registrar("gravar_configuracao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string chave = a.texto("chave");
    const std::string valor = a.texto("valor");
    if (chave_de_senha(chave)) throw ErroOperacao("A senha de acesso só pode ser mudada na seção Senha de acesso.");
    // A folder the page typed would be written to and pruned by the automatic backup.
    if (chave == "backup_pasta" || chave == "backup_ultimo")
      throw ErroOperacao("A pasta do backup automático só pode ser mudada pelo botão Escolher pasta.");
    if (!chaves_conhecidas().count(chave)) throw ErroOperacao("Configuração desconhecida: " + chave + ".");
    gravar_configuracao(ctx.banco, chave, valor);
    return nullptr;
  });
}

}  // namespace vencora
