#pragma once
// The access data kept for each client: which fields (setting `campos_acesso`), and the
// message that hands them over, with a marker per field ({campo:Usuário}).
#include <string>
#include <utility>
#include <vector>

namespace vencora {

struct CampoAcesso {
  std::string nome;
  bool secreto = false;
};

// The fields offered until the user sets their own.
extern const char* const kCamposAcessoPadrao;
// The template of the access-data message until the user writes their own (setting
// `msg_dados_acesso`).
extern const char* const texto_dados_acesso_padrao;

// The stored setting's fields; the default ones when nothing (or nothing valid) is stored.
std::vector<CampoAcesso> campos_acesso(const std::string& guardado);
// Empty when `texto` is a list of fields the program stores: a JSON list of 1 to 20
// {nome, secreto}, names of 1 to 60 characters, none repeated; else the reason.
std::string problema_dos_campos(const std::string& texto);
// The same list written as the program stores it (names trimmed).
std::string campos_acesso_em_texto(const std::vector<CampoAcesso>& campos);

// Fills each {campo:Nome} of `texto` with that field's value (empty when the client has
// none); a marker of a field not listed stays as written, and goes (once, in order) to
// `nao_listados` when given.
std::string preencher_campos(const std::string& texto, const std::vector<CampoAcesso>& campos,
                             const std::vector<std::pair<std::string, std::string>>& valores,
                             std::vector<std::string>* nao_listados = nullptr);

}  // namespace vencora
