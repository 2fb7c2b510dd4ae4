// The lock: the core checks the password and keeps the session's state, so the
// page never sees a hash and no operation runs before the password is typed.
#include "api/acesso.h"

#include "api/cofre_acessos.h"
#include "api/plataforma.h"
#include "documents/senha.h"
#include "storage/repositorios.h"

#include <algorithm>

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

// Wrong passwords and recovery codes are counted in the database, so a restart does
// not reset them: after 5, each next try waits one second more, up to 30.
constexpr int64_t kErrosLivres = 5;
constexpr int64_t kEsperaMaxima = 30;

int64_t numero_de(Banco& b, const char* chave) {
  const std::string v = valor_de(b, chave);
  try {
    return v.empty() ? 0 : std::stoll(v);
  } catch (const std::exception&) {
    return 0;
  }
}

void conferir_espera(Banco& b, int64_t agora) {
  const int64_t falta = numero_de(b, "acesso_espera_ate") - agora;
  if (falta > 0)
    throw ErroOperacao("Muitas tentativas erradas. Tente de novo em " + std::to_string(falta) +
                           (falta == 1 ? " segundo." : " segundos."),
                       429);
}

void contar_erro(Banco& b, int64_t agora) {
  const int64_t erros = numero_de(b, "acesso_erros") + 1;
  b.transacao([&] {
    gravar_configuracao(b, "acesso_erros", std::to_string(erros));
    if (erros >= kErrosLivres)
      gravar_configuracao(b, "acesso_espera_ate",
                          std::to_string(agora + std::min(erros - kErrosLivres + 1, kEsperaMaxima)));
  });
}

void zerar_erros(Banco& b) {
  if (numero_de(b, "acesso_erros") == 0 && numero_de(b, "acesso_espera_ate") == 0) return;
  b.transacao([&] {
    gravar_configuracao(b, "acesso_erros", "0");
    gravar_configuracao(b, "acesso_espera_ate", "0");
  });
}

Json novo_codigo(Contexto& ctx) {
  const std::string codigo = gerar_codigo_recuperacao();
  const std::string hash = hash_codigo_recuperacao(codigo);
  novo_codigo_dos_acessos(ctx, codigo, [&] { gravar_configuracao(ctx.banco, "senha_recuperacao_hash", hash); });
  return Json{{"codigo", codigo}};
}

}  // namespace

bool tem_senha(Banco& b) { return !valor_de(b, "senha_hash").empty(); }

namespace {

void liberar(Sessao& s) {
  s.liberada = true;
  s.ultimo_uso = s.relogio();
}

// The smallest choice of the setting: a shorter pause never reads it.
constexpr auto MENOR_ESPERA = std::chrono::minutes(5);

bool tempo_esgotado(Contexto& ctx, std::chrono::steady_clock::time_point agora) {
  const auto parado = agora - ctx.sessao.ultimo_uso;
  if (parado < MENOR_ESPERA) return false;
  const std::string minutos = valor_de(ctx.banco, "bloqueio_minutos");
  int n = 0;
  for (char c : minutos) n = c >= '0' && c <= '9' && n < 10000 ? n * 10 + (c - '0') : n;
  return n > 0 && parado >= std::chrono::minutes(n) && tem_senha(ctx.banco);
}

}  // namespace

void exigir_acesso(Contexto& ctx) {
  if (ctx.sessao.liberada) {
    const auto agora = ctx.sessao.relogio();
    if (tempo_esgotado(ctx, agora)) {
      ctx.sessao.liberada = false;
      esquecer_chave(ctx.sessao);
      ctx.log("bloqueado por falta de uso");
      throw ErroOperacao(TEXTO_BLOQUEADO, 403);
    }
    ctx.sessao.ultimo_uso = agora;
    return;
  }
  if (tem_senha(ctx.banco)) throw ErroOperacao(TEXTO_BLOQUEADO, 403);
  liberar(ctx.sessao);
}

void registrar_acesso(Operacoes& ops) {
  ops.registrar(
      "fase_inicial",
      [](Contexto& ctx, const Argumentos&) -> Json {
        if (ler_empresa(ctx.banco).is_null()) return Json{{"fase", "primeiro"}};
        if (!ctx.sessao.liberada && tem_senha(ctx.banco)) return Json{{"fase", "senha"}};
        liberar(ctx.sessao);
        return Json{{"fase", "liberado"}};
      },
      true);

  ops.registrar(
      "entrar",
      [](Contexto& ctx, const Argumentos& a) -> Json {
        const std::string senha = a.texto("senha");
        const std::string guardado = valor_de(ctx.banco, "senha_hash");
        if (guardado.empty()) {
          liberar(ctx.sessao);
          return Json{{"ok", true}};
        }
        conferir_espera(ctx.banco, ctx.plataforma.agora_em_segundos());
        const Conferencia c = conferir_senha(senha, guardado);
        if (c == Conferencia::errada) {
          contar_erro(ctx.banco, ctx.plataforma.agora_em_segundos());
          return Json{{"ok", false}};
        }
        // A hash of the earlier form gives way to the current one at the first good entry.
        if (c == Conferencia::certa_forma_antiga) gravar_configuracao(ctx.banco, "senha_hash", hash_senha(senha));
        zerar_erros(ctx.banco);
        abrir_acessos(ctx, senha);
        liberar(ctx.sessao);
        return Json{{"ok", true}};
      },
      true);

  ops.registrar(
      "recuperar_acesso",
      [](Contexto& ctx, const Argumentos& a) -> Json {
        const std::string codigo = a.texto("codigo");
        const std::string guardado = valor_de(ctx.banco, "senha_recuperacao_hash");
        if (guardado.empty()) throw ErroOperacao("Código de recuperação incorreto.");
        conferir_espera(ctx.banco, ctx.plataforma.agora_em_segundos());
        if (conferir_codigo(codigo, guardado) == Conferencia::errada) {
          contar_erro(ctx.banco, ctx.plataforma.agora_em_segundos());
          throw ErroOperacao("Código de recuperação incorreto.");
        }
        abrir_selos_pelo_codigo(ctx, codigo, [&] { gravar_hashes(ctx.banco, "", ""); });
        zerar_erros(ctx.banco);
        liberar(ctx.sessao);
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
    const std::string hash = hash_senha(senha), hash_codigo = hash_codigo_recuperacao(codigo);
    selar_acessos(ctx, senha, codigo, [&] { gravar_hashes(ctx.banco, hash, hash_codigo); });
    return Json{{"codigo", codigo}};
  });

  ops.registrar("novo_codigo_recuperacao", [](Contexto& ctx, const Argumentos&) -> Json {
    if (!tem_senha(ctx.banco)) throw ErroOperacao("Não há senha de acesso definida.");
    return novo_codigo(ctx);
  });

  // The page works without calling the core for a while (typing a long text): it says
  // it is in use, and the check every call goes through keeps the session open.
  ops.registrar("sinal_de_uso", [](Contexto&, const Argumentos&) -> Json { return nullptr; });

  // Locks at once, as a start-up with the password does.
  ops.registrar("bloquear", [](Contexto& ctx, const Argumentos&) -> Json {
    if (!tem_senha(ctx.banco))
      throw ErroOperacao("Defina uma senha de acesso em Configurações para poder bloquear o Vencora Pro.");
    ctx.sessao.liberada = false;
    esquecer_chave(ctx.sessao);
    ctx.log("bloqueado pelo usuário");
    return nullptr;
  });

  ops.registrar("remover_senha", [](Contexto& ctx, const Argumentos&) -> Json {
    abrir_selos(ctx, [&] { gravar_hashes(ctx.banco, "", ""); });
    return nullptr;
  });
}

}  // namespace vencora
