/*
 * Parses and checks the list of access fields, and replaces field markers in a message with
 * values. Stored JSON goes through ler, which returns either the list or the reason it was
 * refused; campos_acesso and problema_dos_campos each take one half of that answer, so what is
 * accepted and what is reported cannot drift apart. preencher_campos then matches the accepted
 * names against the markers.
 */
#include "rules/acesso.h"

#include <algorithm>
#include <set>

#include "common/json.h"

namespace vencora {

// campos_acesso returns ler's result for this without looking at the reason, so a default that
// broke a rule would give an empty list.
const char* const kCamposAcessoPadrao =
    R"([{"nome":"Usuário","secreto":false},{"nome":"Senha","secreto":true},{"nome":"Aplicativo","secreto":false},)"
    R"({"nome":"Dispositivo / MAC","secreto":false},{"nome":"Servidor","secreto":false}])";

const char* const texto_dados_acesso_padrao =
    "Olá, {primeiro_nome}! Seguem seus dados de acesso:\n\nUsuário: {campo:Usuário}\nSenha: {campo:Senha}\n"
    "Servidor: {campo:Servidor}\nAplicativo: {campo:Aplicativo}\n\nQualquer dúvida, estou à disposição.\n{empresa}";

namespace {

// The messages in ler spell out 20 and 60; change them together with these limits.
constexpr size_t kMaximoCampos = 20;
constexpr size_t kMaximoNome = 60;

std::string aparado(const std::string& s) {
  const auto i = s.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return "";
  return s.substr(i, s.find_last_not_of(" \t\r\n") - i + 1);
}

// Skips UTF-8 continuation bytes (10xxxxxx): "Usuário" has 8 bytes but counts as 7.
size_t caracteres(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The list, or the reason it is not one.
std::pair<std::vector<CampoAcesso>, std::string> ler(const std::string& texto) {
  // Without exceptions, malformed text gives a value that is not an array and is refused below.
  const Json j = Json::parse(texto, nullptr, false);
  if (!j.is_array() || j.empty()) return {{}, "a lista de campos deve ter pelo menos um campo."};
  if (j.size() > kMaximoCampos) return {{}, "são no máximo 20 campos."};
  std::vector<CampoAcesso> r;
  std::set<std::string> vistos;
  for (const auto& c : j) {
    if (!c.is_object() || !c.contains("nome") || !c["nome"].is_string())
      return {{}, "cada campo precisa de um nome."};
    const std::string nome = aparado(c["nome"].get<std::string>());
    if (nome.empty()) return {{}, "cada campo precisa de um nome."};
    if (caracteres(nome) > kMaximoNome) return {{}, "o nome de um campo tem no máximo 60 caracteres."};
    // preencher_campos ends a marker at the first '}', so a name holding one could not be matched.
    if (nome.find('}') != std::string::npos || nome.find('{') != std::string::npos)
      return {{}, "o nome de um campo não pode ter chaves { }."};
    if (!vistos.insert(nome).second) return {{}, "o campo " + nome + " aparece duas vezes."};
    const bool secreto = c.contains("secreto") && c["secreto"].is_boolean() && c["secreto"].get<bool>();
    r.push_back({nome, secreto});
  }
  return {r, ""};
}

}  // namespace

std::vector<CampoAcesso> campos_acesso(const std::string& guardado) {
  auto [campos, problema] = ler(guardado);
  if (problema.empty()) return campos;
  return ler(kCamposAcessoPadrao).first;
}

std::string problema_dos_campos(const std::string& texto) { return ler(texto).second; }

std::string campos_acesso_em_texto(const std::vector<CampoAcesso>& campos) {
  Json j = Json::array();
  for (const auto& c : campos) j.push_back({{"nome", c.nome}, {"secreto", c.secreto}});
  return j.dump();
}

std::string preencher_campos(const std::string& texto, const std::vector<CampoAcesso>& campos,
                             const std::vector<std::pair<std::string, std::string>>& valores,
                             std::vector<std::string>* nao_listados) {
  static const std::string abre = "{campo:";
  std::string r;
  size_t i = 0;
  while (true) {
    const size_t a = texto.find(abre, i);
    // No marker and an unclosed marker both give npos here, and the rest is copied as it is.
    const size_t f = a == std::string::npos ? a : texto.find('}', a + abre.size());
    if (f == std::string::npos) {
      r.append(texto, i, std::string::npos);
      return r;
    }
    r.append(texto, i, a - i);
    const std::string nome = texto.substr(a + abre.size(), f - a - abre.size());
    bool listado = false;
    for (const auto& c : campos) listado = listado || c.nome == nome;
    if (!listado) {
      const std::string marcador = texto.substr(a, f + 1 - a);
      if (nao_listados && std::find(nao_listados->begin(), nao_listados->end(), marcador) == nao_listados->end())
        nao_listados->push_back(marcador);
      r += marcador;
    } else {
      for (const auto& [n, v] : valores)
        if (n == nome) r += v;
    }
    // Resumes after the marker in the source text, so a value that itself contains "{campo:" is
    // not expanded.
    i = f + 1;
  }
}

}  // namespace vencora
