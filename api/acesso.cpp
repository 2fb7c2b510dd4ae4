// The lock: the core checks the password and keeps the session's state, so the
// page never sees a hash and no operation runs before the password is typed.
#include "api/acesso.h"

#include "documents/senha.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

std::string valor_de(Banco& b, const char* chave) {
  const Json linha = b.consultar_um("SELECT valor FROM configuracoes WHERE chave = $1", Json::array({chave}));
  return linha.is_null() || !linha["valor"].is_string() ? std::string() : linha["valor"].get<std::string>();
}

// Both keys in one transaction: never a password without its recovery code.
void gravar_hashes(Banco& b, const std::string& senha, const std::string& codigo) {
  b.transacao([&] {
    gravar_configuracao(b, "senha_hash", senha);
    gravar_configuracao(b, "senha_recuperacao_hash", codigo);
  });
}

Json novo_codigo(Banco& b) {
  const std::string codigo = gerar_codigo_recuperacao();
  gravar_configuracao(b, "senha_recuperacao_hash", hash_codigo_recuperacao(codigo));
  return Json{{"codigo", codigo}};
}

}  // namespace

bool tem_senha(Banco& b) { return !valor_de(b, "senha_hash").empty(); }

void exigir_acesso(Contexto& ctx) {
  if (ctx.sessao.liberada) return;
  if (tem_senha(ctx.banco)) throw ErroOperacao("Digite a senha de acesso para continuar.", 403);
  ctx.sessao.liberada = true;
}

void registrar_acesso(Operacoes& ops) {
  ops.registrar(
      "fase_inicial",
      [](Contexto& ctx, const Argumentos&) -> Json {
        if (ler_empresa(ctx.banco).is_null()) return Json{{"fase", "primeiro"}};
        if (!ctx.sessao.liberada && tem_senha(ctx.banco)) return Json{{"fase", "senha"}};
        ctx.sessao.liberada = true;
        return Json{{"fase", "liberado"}};
      },
      true);

  ops.registrar(
      "entrar",
      [](Contexto& ctx, const Argumentos& a) -> Json {
        const std::string senha = a.texto("senha");
        const std::string guardado = valor_de(ctx.banco, "senha_hash");
        const bool ok = guardado.empty() || hash_senha(senha) == guardado;
        if (ok) ctx.sessao.liberada = true;
        return Json{{"ok", ok}};
      },
      true);

  ops.registrar(
      "recuperar_acesso",
      [](Contexto& ctx, const Argumentos& a) -> Json {
        const std::string codigo = a.texto("codigo");
        const std::string guardado = valor_de(ctx.banco, "senha_recuperacao_hash");
        if (guardado.empty() || hash_codigo_recuperacao(codigo) != guardado)
          throw ErroOperacao("Código de recuperação incorreto.");
        gravar_hashes(ctx.banco, "", "");
        ctx.sessao.liberada = true;
        return nullptr;
      },
      true);

  ops.registrar("tem_senha", [](Contexto& ctx, const Argumentos&) -> Json {
    return Json{{"tem_senha", tem_senha(ctx.banco)}};
  });

  ops.registrar("definir_senha", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string senha = a.texto("senha");
    const std::string confirmacao = a.texto("confirmacao");
    // Length in characters, not bytes: "ção" is three.
    size_t caracteres = 0;
    for (unsigned char c : senha) caracteres += (c & 0xC0) != 0x80;
    if (caracteres < 4) throw ErroOperacao("A senha precisa ter pelo menos 4 caracteres.");
    if (senha != confirmacao) throw ErroOperacao("As senhas não conferem.");
    const std::string codigo = gerar_codigo_recuperacao();
    gravar_hashes(ctx.banco, hash_senha(senha), hash_codigo_recuperacao(codigo));
    return Json{{"codigo", codigo}};
  });

  ops.registrar("novo_codigo_recuperacao", [](Contexto& ctx, const Argumentos&) -> Json {
    if (!tem_senha(ctx.banco)) throw ErroOperacao("Não há senha de acesso definida.");
    return novo_codigo(ctx.banco);
  });

  ops.registrar("remover_senha", [](Contexto& ctx, const Argumentos&) -> Json {
    gravar_hashes(ctx.banco, "", "");
    return nullptr;
  });
}

}  // namespace vencora
