/*
 * Turns the stored or typed list of client channels into checked texts, and checks one client's
 * own origin the same way. ler_origens does the reading and reports a refusal in `erro`;
 * origens_de wraps it for the settings and answers with the default list on a refusal.
 */
#include "rules/origens.h"

#include <set>

#include "rules/formatos.h"
#include "rules/lista_clientes.h"

namespace vencora {

namespace {
// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ção" has 5 bytes and counts
// 3.
size_t caracteres(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

const std::vector<std::string>& origens_padrao() {
  static const std::vector<std::string> o = {"Indicação", "Instagram", "Facebook", "WhatsApp", "Google", "Outro"};
  return o;
}

OrigensLidas ler_origens(const std::string& texto) {
  OrigensLidas r;
  // With `false` a broken text gives a discarded value instead of throwing, and that is no array
  // either.
  const Json j = Json::parse(texto, nullptr, false);
  if (!j.is_array()) {
    r.erro = "A lista de origens deve ser uma lista de textos, como [\"Indicação\",\"Instagram\"].";
    return r;
  }
  std::set<std::string> vistas;
  for (const auto& item : j) {
    if (!item.is_string()) {
      r.erro = "A lista de origens deve ser uma lista de textos, como [\"Indicação\",\"Instagram\"].";
      return r;
    }
    const std::string o = aparar(item.get<std::string>());
    // The lower-case form is only the key for repeats; the first spelling typed is the one kept.
    if (o.empty() || !vistas.insert(minusculas(o)).second) continue;
    if (caracteres(o) > kTamanhoOrigem) {
      r.erro = "A origem \"" + o + "\" tem mais de " + std::to_string(kTamanhoOrigem) + " caracteres.";
      return r;
    }
    r.origens.push_back(o);
  }
  if (r.origens.size() > kMaximoOrigens)
    r.erro = "A lista pode ter no máximo " + std::to_string(kMaximoOrigens) + " origens.";
  return r;
}

std::string texto_das_origens(const std::vector<std::string>& origens) { return Json(origens).dump(); }

std::vector<std::string> origens_de(const Json& cfg) {
  if (!cfg.is_object()) return origens_padrao();
  const auto it = cfg.find("origens");
  if (it == cfg.end() || !it->is_string()) return origens_padrao();
  OrigensLidas l = ler_origens(it->get<std::string>());
  // A stored "[]" is read without error, so it stays an empty list.
  return l.erro.empty() ? std::move(l.origens) : origens_padrao();
}

OrigemLida ler_origem(const std::string& texto) {
  OrigemLida r{aparar(texto), ""};
  if (caracteres(r.origem) > kTamanhoOrigem)
    r.erro = "A origem do cliente pode ter no máximo " + std::to_string(kTamanhoOrigem) + " caracteres.";
  return r;
}

}  // namespace vencora
