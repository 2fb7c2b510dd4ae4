/*
 * Checks when operations demand the access password, and how it is set, entered, recovered,
 * removed and locked again. The tests call operations by name, then read the phase or the stored
 * settings to see the effect. What is in the database outlives a simulated restart, while the
 * unlocked state lives in the session and is lost with it. Time is set by hand:
 * plataforma.fixar_agora moves the waits after wrong tries, and sessao.relogio the lock for lack
 * of use.
 */
#include <gtest/gtest.h>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "documents/senha.h"
#include "ambiente_operacoes.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

struct Acesso : ::testing::Test, AmbienteOperacoes {
  std::string fase() { return chamar("fase_inicial")["fase"]; }
  // Only the session is replaced; the database stays, as when the program is closed and opened. A
  // relogio set by a test is lost as well.
  void reiniciar() { sessao = Sessao{}; }
  // Reads the database directly, because the operation ler_configuracoes leaves the hashes out.
  // "(ausente)" tells a key that was not written from one stored empty.
  std::string config(const char* chave) {
    return ler_configuracoes(banco).value(chave, "(ausente)");
  }
};

}  // namespace

TEST_F(Acesso, FasesDoInicio) {
  gravar_configuracao(banco, "senha_hash", hash_senha("segredo"));
  EXPECT_EQ(fase(), "primeiro");  // the setup comes first even with a password stored
  // Allowed without the password because no business is saved yet. The spaces around the name are
  // trimmed.
  chamar("salvar_empresa", {{"nome", " Loja "}});
  EXPECT_EQ(ler_empresa(banco)["nome"], "Loja");
  EXPECT_EQ(fase(), "senha");
  try {
    chamar("ler_configuracoes");
    FAIL() << "a operação passou antes da senha";
  } catch (const ErroOperacao& e) {
    EXPECT_EQ(e.status(), 403);
    EXPECT_STREQ(e.what(), "Digite a senha de acesso para continuar.");
  }
  // With the business saved, saving it again needs the password too.
  EXPECT_THROW(chamar("salvar_empresa", {{"nome", "Outra"}}), ErroOperacao);

  // The trailing space makes it wrong: a password is not trimmed as the name is. A wrong one is an
  // answer with ok false, not an exception.
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo "}})["ok"], false);
  EXPECT_EQ(fase(), "senha");
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
  EXPECT_EQ(fase(), "liberado");
  EXPECT_NO_THROW(chamar("ler_configuracoes"));
}

// Removing the password leaves an empty senha_hash, so an empty hash must count as no password, or
// the user would face a lock that nothing opens.
TEST_F(Acesso, SenhaVaziaNaoTrava) {
  salvar_empresa(banco, {{"nome", "Loja"}});
  gravar_configuracao(banco, "senha_hash", "");
  EXPECT_EQ(fase(), "liberado");
}

TEST_F(Acesso, DefinirTrocarCodigoERemover) {
  salvar_empresa(banco, {{"nome", "Loja"}});
  EXPECT_EQ(fase(), "liberado");
  // "ção" has 3 letters but 5 bytes in UTF-8, so it would pass if the length were counted in
  // bytes.
  for (const auto& [senha, confirmacao, erro] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"abc", "abc", "A senha precisa ter pelo menos 4 caracteres."},
           {"ção", "ção", "A senha precisa ter pelo menos 4 caracteres."},
           {"abcd", "abce", "As senhas não conferem."},
       }) {
    try {
      chamar("definir_senha", {{"senha", senha}, {"confirmacao", confirmacao}});
      FAIL() << senha;
    } catch (const ErroOperacao& e) {
      EXPECT_EQ(e.what(), erro);
    }
  }
  EXPECT_EQ(chamar("tem_senha")["tem_senha"], false);

  // The space inside the password must be kept. The code comes back in plain text here, while the
  // database holds its hash.
  const std::string codigo = chamar("definir_senha", {{"senha", "ab d"}, {"confirmacao", "ab d"}})["codigo"];
  EXPECT_EQ(conferir_senha("ab d", config("senha_hash")), Conferencia::certa);
  EXPECT_EQ(conferir_codigo(codigo, config("senha_recuperacao_hash")), Conferencia::certa);
  EXPECT_EQ(chamar("tem_senha")["tem_senha"], true);
  EXPECT_EQ(fase(), "liberado");  // setting a password doesn't lock the running application
  EXPECT_FALSE(chamar("ler_configuracoes").contains("senha_hash"));
  EXPECT_FALSE(chamar("ler_configuracoes").contains("senha_recuperacao_hash"));

  // A new code replaces the stored hash, so the code handed out before must stop working.
  const std::string novo = chamar("novo_codigo_recuperacao")["codigo"];
  reiniciar();
  EXPECT_EQ(fase(), "senha");
  try {
    chamar("recuperar_acesso", {{"codigo", codigo}});
    FAIL() << "o código antigo ainda vale";
  } catch (const ErroOperacao& e) {
    EXPECT_STREQ(e.what(), "Código de recuperação incorreto.");
  }
  std::string digitado = novo;
  // The code must be accepted without hyphens and in lower case: K7QZ-M2PA-9XWD typed as
  // k7qzm2pa9xwd.
  digitado.erase(std::remove(digitado.begin(), digitado.end(), '-'), digitado.end());
  for (char& ch : digitado) ch = static_cast<char>(std::tolower(ch));
  chamar("recuperar_acesso", {{"codigo", digitado}});
  // Recovery clears the password and the code together. The restart below shows that the way is
  // open because of the database, not just the session.
  EXPECT_EQ(config("senha_hash"), "");
  EXPECT_EQ(config("senha_recuperacao_hash"), "");
  EXPECT_EQ(fase(), "liberado");
  reiniciar();
  EXPECT_EQ(fase(), "liberado");

  chamar("definir_senha", {{"senha", "1234"}, {"confirmacao", "1234"}});
  chamar("remover_senha");
  EXPECT_EQ(config("senha_hash"), "");
  EXPECT_EQ(config("senha_recuperacao_hash"), "");
}

TEST_F(Acesso, SemCodigoGuardadoRecuperacaoRecusa) {
  salvar_empresa(banco, {{"nome", "Loja"}});
  const std::string h = hash_senha("x");
  gravar_configuracao(banco, "senha_hash", h);
  // With no code stored, an empty one typed must not count as a match, and the password must stay
  // as it was.
  EXPECT_THROW(chamar("recuperar_acesso", {{"codigo", ""}}), ErroOperacao);
  EXPECT_EQ(config("senha_hash"), h);
}

TEST_F(Acesso, FormaAntigaEntraEETrocadaPelaNova) {
  salvar_empresa(banco, {{"nome", "Loja"}});
  gravar_configuracao(banco, "senha_hash", hash_senha_antigo("segredo"));
  gravar_configuracao(banco, "senha_recuperacao_hash", hash_codigo_antigo("K7QZ-M2PA-9XWD"));
  EXPECT_EQ(chamar("entrar", {{"senha", "errada"}})["ok"], false);
  EXPECT_EQ(config("senha_hash"), hash_senha_antigo("segredo"));  // a wrong one changes nothing
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
  EXPECT_EQ(conferir_senha("segredo", config("senha_hash")), Conferencia::certa);
  // The entry may have rewritten the hash, so the password is tried again in a new session against
  // what is stored now.
  reiniciar();
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
  // The old code still opens the way once.
  reiniciar();
  chamar("recuperar_acesso", {{"codigo", "k7qz m2pa 9xwd"}});
  EXPECT_EQ(config("senha_hash"), "");
}

TEST_F(Acesso, TentativasErradasEsperamCadaVezMaisMesmoDepoisDeReiniciar) {
  salvar_empresa(banco, {{"nome", "Loja"}});
  chamar("definir_senha", {{"senha", "segredo"}, {"confirmacao", "segredo"}});
  int64_t agora = 1'800'000'000;
  plataforma.fixar_agora(agora);
  reiniciar();
  // Gives the refusal's text, or "(passou)" when the call goes through. A refusal here must be a
  // wait (429), not a wrong password.
  const auto espera = [&](const std::string& op, const Json& args) -> std::string {
    try {
      chamar(op, args);
    } catch (const ErroOperacao& e) {
      EXPECT_EQ(e.status(), 429);
      return e.what();
    }
    return "(passou)";
  };
  // The fifth error starts the wait at 1 second and each further one adds a second: errors minus
  // 4.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(chamar("entrar", {{"senha", "chute"}})["ok"], false) << i;
  // Even the right password and the recovery code wait, and a restart changes nothing.
  EXPECT_EQ(espera("entrar", {{"senha", "segredo"}}), "Muitas tentativas erradas. Tente de novo em 1 segundo.");
  reiniciar();
  EXPECT_EQ(espera("recuperar_acesso", {{"codigo", "AAAA-AAAA-AAAA"}}),
            "Muitas tentativas erradas. Tente de novo em 1 segundo.");
  EXPECT_EQ(fase(), "senha");
  // Each wrong try after the wait adds a second, up to 30; a wrong recovery code counts too.
  const struct {
    const char* op;
    Json args;
    const char* texto;
  } degraus[] = {
      {"entrar", {{"senha", "chute"}}, "2 segundos"},
      {"recuperar_acesso", {{"codigo", "AAAA-AAAA-AAAA"}}, "3 segundos"},
      {"entrar", {{"senha", "chute"}}, "4 segundos"},
  };
  // Errors 6, 7 and 8 give 2, 3 and 4 seconds. The calls refused during a wait, made between the
  // steps, must not count as errors, or these numbers would be higher.
  for (const auto& d : degraus) {
    // 30 seconds is the longest wait, so this ends whichever one is running.
    agora += 30;
    plataforma.fixar_agora(agora);
    try {
      const Json r = chamar(d.op, d.args);
      EXPECT_EQ(r["ok"], false) << d.op;
    } catch (const ErroOperacao& e) {
      EXPECT_STREQ(e.what(), "Código de recuperação incorreto.");
    }
    EXPECT_EQ(espera("entrar", {{"senha", "segredo"}}), std::string("Muitas tentativas erradas. Tente de novo em ") + d.texto + ".");
    // The shortest wait in the table is 2 seconds, so one second later every step must still
    // refuse.
    plataforma.fixar_agora(agora + 1);
    EXPECT_NE(espera("entrar", {{"senha", "segredo"}}), "(passou)") << d.texto;
  }
  // Sets the stored counter directly to get past the limit. The next error makes 81, which would
  // mean 77 seconds without the cap of 30.
  gravar_configuracao(banco, "acesso_erros", "80");
  agora += 30;
  plataforma.fixar_agora(agora);
  chamar("entrar", {{"senha", "chute"}});
  plataforma.fixar_agora(agora + 29);
  EXPECT_EQ(espera("entrar", {{"senha", "segredo"}}), "Muitas tentativas erradas. Tente de novo em 1 segundo.");
  // The wait ends exactly at 30 seconds; at 29 there was still 1 left.
  plataforma.fixar_agora(agora + 30);
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
  EXPECT_FALSE(chamar("ler_configuracoes").contains("acesso_erros"));
  // Counting starts over after the right one.
  reiniciar();
  // Four errors are below the five that start a wait, so the right password passes at once. Had
  // the old count been kept, it would be refused.
  for (int i = 0; i < 4; ++i) chamar("entrar", {{"senha", "chute"}});
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
}

TEST_F(Acesso, BloquearAgora) {
  salvar_empresa(banco, {{"nome", "Loja"}});
  EXPECT_EQ(fase(), "liberado");
  // Without a password there is nothing to unlock with.
  EXPECT_EQ(erro("bloquear", Json::object()),
            "Defina uma senha de acesso em Configurações para poder bloquear o Vencora Pro.");
  EXPECT_EQ(fase(), "liberado");

  chamar("definir_senha", {{"senha", "segredo"}, {"confirmacao", "segredo"}});
  // The same session goes back to asking for the password, with no restart.
  chamar("bloquear");
  EXPECT_EQ(fase(), "senha");
  EXPECT_EQ(erro("ler_configuracoes", Json::object()), "Digite a senha de acesso para continuar.");
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
  EXPECT_NO_THROW(chamar("ler_configuracoes"));
}

TEST_F(Acesso, BloqueioPorFaltaDeUso) {
  using namespace std::chrono;
  auto agora = steady_clock::time_point{} + hours(100);
  // The lambda holds agora by reference, so adding to it moves the session's clock without any
  // real waiting.
  sessao.relogio = [&] { return agora; };
  salvar_empresa(banco, {{"nome", "Loja"}});
  chamar("definir_senha", {{"senha", "segredo"}, {"confirmacao", "segredo"}});
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);

  // Off by default: hours without use change nothing.
  agora += hours(5);
  EXPECT_NO_THROW(chamar("ler_configuracoes"));
  EXPECT_EQ(config("bloqueio_minutos"), "(ausente)");

  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "bloqueio_minutos"}, {"valor", "10"}}),
            "Valor inválido para a configuração bloqueio_minutos: use 0, 5, 15, 30 ou 60.");
  chamar("gravar_configuracao", {{"chave", "bloqueio_minutos"}, {"valor", "15"}});
  // Each call counts as use: 14 minutes apart, twice, keeps it open.
  for (int i = 0; i < 2; ++i) {
    // The two steps add up to 28 minutes, more than the 15 allowed, so the second call passes only
    // if the first one restarted the count.
    agora += minutes(14);
    EXPECT_NO_THROW(chamar("ler_configuracoes"));
  }
  // Exactly 15 minutes is already enough to lock.
  agora += minutes(15);
  EXPECT_EQ(erro("ler_configuracoes", Json::object()), "Digite a senha de acesso para continuar.");
  EXPECT_EQ(fase(), "senha");
  // Entering must restart the idle count: the clock has not moved since the lock, so the next call
  // would otherwise be refused again.
  EXPECT_EQ(chamar("entrar", {{"senha", "segredo"}})["ok"], true);
  EXPECT_NO_THROW(chamar("ler_configuracoes"));

  // Without a password the setting locks nothing.
  chamar("remover_senha");
  agora += hours(2);
  EXPECT_NO_THROW(chamar("ler_configuracoes"));
}
