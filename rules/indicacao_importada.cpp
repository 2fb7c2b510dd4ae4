/*
 * Resolves the referrer text of each imported row to one client. A first pass indexes the
 * registered clients and the rows that come in under name, phone and document keys; a second looks
 * up each row's text and keeps the match only when a single candidate is left. Both kinds of
 * candidate share one signed number space, so the sign of a match tells which field of the result
 * to fill.
 */
#include "rules/indicacao_importada.h"

#include <set>
#include <unordered_map>

#include "rules/documento.h"
#include "rules/formatos.h"
#include "rules/ordenacao.h"
#include "rules/telefone.h"

namespace vencora {

namespace {

// A missing, null or non-string field reads as "", so incomplete stored rows can still be indexed.
std::string campo(const nlohmann::json& c, const char* nome) {
  const auto it = c.find(nome);
  return it != c.end() && it->is_string() ? it->get<std::string>() : "";
}

// Who answers to each key: a name (collation key), phone digits, document characters.
struct Indice {
  std::unordered_map<std::string, std::vector<long long>> por_chave;
  void anotar(const std::string& chave, long long quem) {
    if (!chave.empty()) por_chave[chave].push_back(quem);
  }
  void anotar(const std::string& nome, const std::string& telefone, const std::string& documento, long long quem) {
    anotar("n:" + chave_de_colacao(aparar(nome)), quem);
    // Too few digits name nobody: a phone without its area code would match many.
    if (const std::string t = digitos_do_telefone(telefone); t.size() >= 10) anotar("t:" + t, quem);
    if (const std::string d = ler_documento(documento).caracteres; d.size() == 11 || d.size() == 14)
      anotar("d:" + d, quem);
  }
  // The text is tried as all three kinds, since an 11-digit one can be both a phone and a CPF. The
  // set counts a client reached by two keys once.
  void procurar(const std::string& texto, std::set<long long>& achados) const {
    const auto juntar = [&](const std::string& chave) {
      if (const auto it = por_chave.find(chave); it != por_chave.end()) achados.insert(it->second.begin(), it->second.end());
    };
    juntar("n:" + chave_de_colacao(texto));
    if (const std::string t = digitos_do_telefone(texto); t.size() >= 10) juntar("t:" + t);
    if (const std::string d = ler_documento(texto).caracteres; d.size() == 11 || d.size() == 14) juntar("d:" + d);
  }
};

}  // namespace

std::vector<Indicacao> resolver_indicacoes(const std::vector<LinhaParaIndicacao>& linhas,
                                           const nlohmann::json& cadastrados,
                                           std::vector<std::vector<std::string>*> avisos) {
  std::vector<Indicacao> r(linhas.size());
  bool alguma = false;
  for (const auto& l : linhas) alguma = alguma || !l.indicado_por.empty();
  if (!alguma) return r;
  // Registered clients by their id; the sheet's rows by −(index + 1).
  Indice indice;
  for (const auto& c : cadastrados)
    if (c.is_object() && c.contains("id") && c["id"].is_number_integer())
      indice.anotar(campo(c, "nome"), campo(c, "telefone"), campo(c, "cpf_cnpj"), c["id"].get<long long>());
  // Indexing finishes before any search, so a row can name one further down the sheet.
  for (size_t i = 0; i < linhas.size(); ++i)
    if (linhas[i].entra) indice.anotar(linhas[i].nome, linhas[i].telefone, linhas[i].cpf_cnpj, -static_cast<long long>(i) - 1);
  for (size_t i = 0; i < linhas.size(); ++i) {
    const std::string& texto = linhas[i].indicado_por;
    if (texto.empty()) continue;
    std::set<long long> achados;
    indice.procurar(texto, achados);
    // Must come before the count: a row "Ana" referred by "Ana" then resolves to the one other Ana
    // instead of looking ambiguous.
    achados.erase(-static_cast<long long>(i) - 1);
    const auto avisar = [&](const std::string& t) {
      if (i < avisos.size() && avisos[i]) avisos[i]->push_back(t);
    };
    if (achados.empty()) {
      avisar("Indicado por não encontrado: " + texto + " (fica em branco)");
    } else if (achados.size() > 1) {
      avisar("Indicado por com mais de um cliente: " + texto + " (fica em branco)");
    } else if (const long long quem = *achados.begin(); quem > 0) {
      r[i].cliente = quem;
    } else {
      // Undoes the index encoding: row 4 was stored as -5, and 5 - 1 gives 4 again.
      r[i].linha = static_cast<size_t>(-quem - 1);
    }
  }
  return r;
}

}  // namespace vencora
