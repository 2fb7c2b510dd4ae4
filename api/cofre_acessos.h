#pragma once
// The seal over the clients' secret access values while an access password is set: the
// data key, wrapped by the password and by the recovery code (settings
// `acesso_chave_senha`, `acesso_chave_recuperacao`), opened into the session by the
// password typed. Every change of the password goes through here, in the same
// transaction as its hashes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/operacoes.h"
#include "rules/acesso.h"

namespace vencora {

// Both wrappings stored: secret values are then kept sealed.
bool acessos_selados(Banco& b);

// The fields of the setting `campos_acesso`.
std::vector<CampoAcesso> campos_configurados(Banco& b);

// After the right password: the key into the session (one made and wrapped by the
// password when a password set before sealing existed had none).
void abrir_acessos(Contexto& ctx, const std::string& senha);

// A new password (the first, or a change while unlocked) with its new recovery code:
// `gravar_hashes` and the key's wrappings land together, and every secret value is sealed.
void selar_acessos(Contexto& ctx, const std::string& senha, const std::string& codigo,
                   const std::function<void()>& gravar_hashes);

// A new recovery code while unlocked: its hash and the key wrapped by it, together.
void novo_codigo_dos_acessos(Contexto& ctx, const std::string& codigo, const std::function<void()>& gravar_hash);

// The password goes (removed while unlocked, or by the recovery code, which opens the
// key): every value back in the clear, the wrappings gone, with `remover_hashes`.
void abrir_selos(Contexto& ctx, const std::function<void()>& remover_hashes);
void abrir_selos_pelo_codigo(Contexto& ctx, const std::string& codigo, const std::function<void()>& remover_hashes);

// Secret values sealed again as the fields say (after the fields changed).
void acertar_selos(Contexto& ctx);

// The lock: the key leaves the memory.
void esquecer_chave(Sessao& s);

// A client's values by field, opened (throws the lock's refusal while the key is missing).
std::vector<std::pair<std::string, std::string>> valores_de_acesso(Contexto& ctx, long long cliente_id);
// Every client's values, opened, by client id.
std::map<long long, std::vector<std::pair<std::string, std::string>>> todos_os_valores_de_acesso(Contexto& ctx);
// Writes a client's values (field → text); sealed when they must be.
void gravar_valores_de_acesso(Contexto& ctx, long long cliente_id,
                              const std::vector<std::pair<std::string, std::string>>& valores);

}  // namespace vencora
