/*
 * Keeps the clients' secret access values encrypted with one data key, which is stored only in
 * wrapped form and held open in the session. Unlocking unwraps the key into the session; reads and
 * writes then use it, and refuse with a 403 when they need it and it is missing. Setting a
 * password, renewing the code or removing the password stores the new hashes and wrappings and
 * converts the affected rows in a single transaction. The session's key changes only after that
 * transaction ends, and the clearing of traces follows it too.
 */
#include "api/cofre_acessos.h"

#include "api/acesso.h"
#include "documents/cofre.h"
#include "documents/senha.h"
#include "storage/acessos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

// An empty text under either name counts as no wrapping; that is how `abrir_com` removes them.
constexpr const char* kPorSenha = "acesso_chave_senha";
constexpr const char* kPorCodigo = "acesso_chave_recuperacao";

// A missing row, a value that isn't text and an empty text all come back as "", so callers need
// only test for empty.
std::string valor_de(Banco& b, const char* chave) {
  const Json linha = b.consultar_um("SELECT valor FROM configuracoes WHERE chave = $1", Json::array({chave}));
  return linha.is_null() || !linha["valor"].is_string() ? std::string() : linha["valor"].get<std::string>();
}

// Ties a sealed value to its client and field. The separator keeps pairs apart: without it, client
// 1 with field "2x" and client 12 with field "x" would both give "12x". Sealing and opening pass
// the same string, so a new format here would no longer match what the stored values were sealed
// with.
std::string lugar(long long cliente_id, const std::string& campo) { return std::to_string(cliente_id) + '\x1f' + campo; }

// A field no longer listed keeps the secrecy it may have had.
bool secreto(const std::vector<CampoAcesso>& campos, const std::string& nome) {
  for (const auto& c : campos)
    if (c.nome == nome) return c.secreto;
  return true;
}

// Every row as the seal asks: sealed with `chave` when `selar` and the field is secret,
// else in the clear. Inside the caller's transaction.
void refazer_selos(Banco& b, const std::string& chave, bool selar) {
  const auto campos = campos_configurados(b);
  // Lives until the function returns, so it covers every rewrite in the loop.
  ApagandoAoGravar apagando(b);
  for (const auto& l : todos_os_acessos(b)) {
    const std::string campo = l["campo"].get<std::string>();
    const long long cliente = l["cliente_id"].get<long long>();
    const bool cifrado = l["cifrado"].get<long long>() == 1;
    const bool deve = selar && secreto(campos, campo);
    // Rows already in the wanted state are skipped. This keeps a sealed value from being sealed
    // twice, makes a repeated run harmless, and lets `chave` be empty when `selar` is false and
    // nothing is sealed.
    if (cifrado == deve) continue;
    const std::string valor = l["valor"].get<std::string>();
    trocar_valor_de_acesso(b, l["id"].get<long long>(),
                           deve ? cifrar_valor(chave, valor, lugar(cliente, campo))
                                : decifrar_valor(chave, valor, lugar(cliente, campo)),
                           deve);
  }
}

[[noreturn]] void recusar_sem_chave(Contexto& ctx) {
  // Marks the session as locked before throwing, so a missing key and a locked session end up as
  // the same state.
  ctx.sessao.liberada = false;
  throw ErroOperacao(TEXTO_BLOQUEADO, 403);
}

bool ha_selados(Banco& b) {
  return !b.consultar_um("SELECT 1 AS s FROM acessos_clientes WHERE cifrado = 1 LIMIT 1").is_null();
}

}  // namespace

// The password alone isn't enough. When `abrir_acessos` makes a key for an older password, only
// the first wrapping exists; this stays false and values are still written in the clear until a
// recovery code is set.
bool acessos_selados(Banco& b) {
  return tem_senha(b) && !valor_de(b, kPorSenha).empty() && !valor_de(b, kPorCodigo).empty();
}

std::vector<CampoAcesso> campos_configurados(Banco& b) {
  const std::string guardado = valor_de(b, "campos_acesso");
  return campos_acesso(guardado.empty() ? kCamposAcessoPadrao : guardado);
}

void abrir_acessos(Contexto& ctx, const std::string& senha) {
  const std::string embrulho = valor_de(ctx.banco, kPorSenha);
  if (!embrulho.empty()) {
    if (auto chave = desembrulhar_chave(embrulho, senha)) {
      ctx.sessao.chave_acessos = std::move(*chave);
      return;
    }
    // A failed unwrapping is logged and doesn't stop the unlocking. The session goes on without
    // the key, and the first sealed value asked for is refused by `recusar_sem_chave`.
    ctx.log("ERRO: a chave dos dados de acesso não abriu com a senha");
    return;
  }
  // A password from before the seal: the key is made now; the values are sealed once a
  // recovery code wraps it too, so the code never stops opening them.
  std::string chave = nova_chave_de_dados();
  // Stored before it enters the session, so that a failed write can't leave the session using a
  // key that nobody could open later.
  gravar_configuracao(ctx.banco, kPorSenha, embrulhar_chave(chave, senha));
  ctx.sessao.chave_acessos = std::move(chave);
}

void selar_acessos(Contexto& ctx, const std::string& senha, const std::string& codigo,
                   const std::function<void()>& gravar_hashes) {
  // A change keeps the key the values are sealed with; a first password makes one.
  const bool troca = tem_senha(ctx.banco) && !ctx.sessao.chave_acessos.empty();
  // With a password set, sealed values present and no key in the session, a new key would leave
  // those values unreadable, so the change is refused. If nothing is sealed, a new key does no
  // damage.
  if (tem_senha(ctx.banco) && !troca && ha_selados(ctx.banco)) recusar_sem_chave(ctx);
  std::string chave = troca ? ctx.sessao.chave_acessos : nova_chave_de_dados();
  const std::string por_senha = embrulhar_chave(chave, senha);
  const std::string por_codigo = embrulhar_chave(chave, normalizar_codigo(codigo));
  ctx.banco.transacao([&] {
    // The hashes are written only here, after `troca` was worked out from `tem_senha`; written
    // earlier, a first password would look like a change.
    gravar_hashes();
    gravar_configuracao(ctx.banco, kPorSenha, por_senha);
    gravar_configuracao(ctx.banco, kPorCodigo, por_codigo);
    refazer_selos(ctx.banco, chave, true);
  });
  ctx.sessao.chave_acessos = std::move(chave);
  apagar_rastros_de_acesso(ctx.banco);
}

void novo_codigo_dos_acessos(Contexto& ctx, const std::string& codigo, const std::function<void()>& gravar_hash) {
  const std::string chave = ctx.sessao.chave_acessos;
  // Without a key there is nothing to wrap. The code's hash alone is renewed, provided no value is
  // sealed.
  if (chave.empty()) {
    if (ha_selados(ctx.banco)) recusar_sem_chave(ctx);
    gravar_hash();
    return;
  }
  const std::string por_codigo = embrulhar_chave(chave, normalizar_codigo(codigo));
  ctx.banco.transacao([&] {
    gravar_hash();
    gravar_configuracao(ctx.banco, kPorCodigo, por_codigo);
    // Seals the values that were waiting for a code, as happens with a key made by
    // `abrir_acessos`.
    refazer_selos(ctx.banco, chave, true);
  });
  apagar_rastros_de_acesso(ctx.banco);
}

namespace {

void abrir_com(Contexto& ctx, const std::string& chave, const std::function<void()>& remover_hashes) {
  ctx.banco.transacao([&] {
    remover_hashes();
    gravar_configuracao(ctx.banco, kPorSenha, "");
    gravar_configuracao(ctx.banco, kPorCodigo, "");
    refazer_selos(ctx.banco, chave, false);
  });
  // `abrir_selos` passes the session's own key by reference, so `chave` is wiped here as well and
  // must not be used after this line. It has to stay intact until the rows are decrypted.
  esquecer_chave(ctx.sessao);
  apagar_rastros_de_acesso(ctx.banco);
}

}  // namespace

void abrir_selos(Contexto& ctx, const std::function<void()>& remover_hashes) {
  if (ctx.sessao.chave_acessos.empty() && ha_selados(ctx.banco)) recusar_sem_chave(ctx);
  abrir_com(ctx, ctx.sessao.chave_acessos, remover_hashes);
}

void abrir_selos_pelo_codigo(Contexto& ctx, const std::string& codigo, const std::function<void()>& remover_hashes) {
  std::string chave;
  const std::string embrulho = valor_de(ctx.banco, kPorCodigo);
  // With no wrapping stored, `chave` stays empty, and the test further down lets that through only
  // while no value is sealed.
  if (!embrulho.empty()) {
    auto aberta = desembrulhar_chave(embrulho, normalizar_codigo(codigo));
    if (!aberta) throw ErroOperacao("Código de recuperação incorreto.");
    chave = std::move(*aberta);
  }
  if (chave.empty() && ha_selados(ctx.banco))
    throw ErroOperacao("Os dados de acesso cifrados não puderam ser abertos com este código.");
  abrir_com(ctx, chave, remover_hashes);
}

void acertar_selos(Contexto& ctx) {
  // Without a complete seal the values are in the clear already. Otherwise a field that became
  // secret is encrypted and one that stopped being secret is decrypted.
  if (!acessos_selados(ctx.banco)) return;
  if (ctx.sessao.chave_acessos.empty()) recusar_sem_chave(ctx);
  ctx.banco.transacao([&] { refazer_selos(ctx.banco, ctx.sessao.chave_acessos, true); });
  apagar_rastros_de_acesso(ctx.banco);
}

void esquecer_chave(Sessao& s) { apagar_chave(s.chave_acessos); }

namespace {

std::string aberto(Contexto& ctx, const Json& linha, long long cliente_id) {
  const std::string campo = linha["campo"].get<std::string>();
  std::string valor = linha["valor"].get<std::string>();
  // Clear values are returned before the key is looked at, so a client with no sealed value can be
  // read without it.
  if (linha["cifrado"].get<long long>() != 1) return valor;
  if (ctx.sessao.chave_acessos.empty()) recusar_sem_chave(ctx);
  try {
    return decifrar_valor(ctx.sessao.chave_acessos, valor, lugar(cliente_id, campo));
  } catch (const std::runtime_error& e) {
    throw ErroOperacao(e.what(), 500);
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> valores_de_acesso(Contexto& ctx, long long cliente_id) {
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& l : acessos_do_cliente(ctx.banco, cliente_id))
    r.emplace_back(l["campo"].get<std::string>(), aberto(ctx, l, cliente_id));
  return r;
}

std::map<long long, std::vector<std::pair<std::string, std::string>>> todos_os_valores_de_acesso(Contexto& ctx) {
  std::map<long long, std::vector<std::pair<std::string, std::string>>> r;
  // A client without stored values has no entry in the map. One sealed row without the key stops
  // the whole reading.
  for (const auto& l : todos_os_acessos(ctx.banco)) {
    const long long cliente = l["cliente_id"].get<long long>();
    r[cliente].emplace_back(l["campo"].get<std::string>(), aberto(ctx, l, cliente));
  }
  return r;
}

void gravar_valores_de_acesso(Contexto& ctx, long long cliente_id,
                              const std::vector<std::pair<std::string, std::string>>& valores) {
  const auto campos = campos_configurados(ctx.banco);
  const bool selar = acessos_selados(ctx.banco);
  // Checked before the transaction, so a refusal writes nothing, not even the fields that aren't
  // secret.
  if (selar && ctx.sessao.chave_acessos.empty()) recusar_sem_chave(ctx);
  ctx.banco.transacao([&] {
    for (const auto& [campo, valor] : valores) {
      // An empty text is stored as it is, unsealed, even for a secret field.
      const bool deve = selar && secreto(campos, campo) && !valor.empty();
      gravar_acesso_do_cliente(ctx.banco, cliente_id, campo,
                               deve ? cifrar_valor(ctx.sessao.chave_acessos, valor, lugar(cliente_id, campo)) : valor,
                               deve);
    }
  });
}

}  // namespace vencora
