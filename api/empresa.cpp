/*
 * Reads and saves the business's own data. A save builds the full set of fields from the
 * arguments, trims the name, checks and normalises the phone, and stores the result only if every
 * check passed.
 */
#include "api/acesso.h"
#include "api/operacoes.h"
#include "rules/formatos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
std::string aparado(const std::string& s) {
  const auto ini = s.find_first_not_of(" \t\r\n\f\v");
  // A text of blanks alone ends here; substr would throw on npos.
  if (ini == std::string::npos) return "";
  const auto fim = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(ini, fim - ini + 1);
}
}  // namespace

void registrar_empresa(Operacoes& ops) {
  ops.registrar("ler_empresa", [](Contexto& ctx, const Argumentos&) -> Json { return ler_empresa(ctx.banco); });

  // Reachable before the password only while there is no business yet: the
  // first-run setup comes before the lock screen.
  ops.registrar(
      "salvar_empresa",
      [](Contexto& ctx, const Argumentos& a) -> Json {
        // With the session locked, access is demanded as soon as a business row exists.
        if (!ctx.sessao.liberada && !ler_empresa(ctx.banco).is_null()) exigir_acesso(ctx);
        Json e = Json::object();
        // An omitted field goes to salvar_empresa as empty text, not as "leave unchanged".
        for (const char* campo : {"nome", "cpf_cnpj", "telefone", "email", "cidade", "estado", "pix", "logo", "rodape"})
          e[campo] = a.texto_opcional(campo).value_or("");
        e["nome"] = aparado(e["nome"].get<std::string>());
        if (const std::string erro = erro_do_telefone(e["telefone"].get<std::string>()); !erro.empty())
          throw ErroOperacao(erro);
        e["telefone"] = telefone_para_guardar(e["telefone"].get<std::string>());
        // Tested after trimming, so a name of spaces is refused too.
        if (e["nome"].get<std::string>().empty()) throw ErroOperacao("Informe o nome do negócio.");
        salvar_empresa(ctx.banco, e);
        return nullptr;
      },
      true);
}

}  // namespace vencora
