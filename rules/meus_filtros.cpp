/*
 * Keeps the user's named list filters as JSON text and reads them back. Reading passes each
 * filter's choices through the same key list that escolhas_para_guardar applies, and counts the
 * entries it cannot use instead of failing. A name is checked against the filters already held,
 * which the caller passes in.
 */
#include "rules/meus_filtros.h"

#include <algorithm>

#include "rules/formatos.h"
#include "rules/linha_da_lista.h"

namespace vencora {

namespace {
// Counts the bytes that do not continue a UTF-8 character, so "São" is 3 characters although it
// takes 4 bytes.
size_t caracteres(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

// A choice whose key is not listed here is dropped, on reading too, so a new choice must be added
// here to survive.
const std::vector<const char*>& chaves_de_meus_filtros() {
  static const std::vector<const char*> c = {"filtro",         "plano_id",       "fornecedor_id", "origem",
                                             "busca",          "vencimento_de",  "vencimento_ate", "valor_min",
                                             "valor_max",      "sem_telefone",   "telefone_suspeito",
                                             "com_promessa"};
  return c;
}

Json escolhas_para_guardar(const Json& escolhas) {
  Json r = Json::object();
  if (!escolhas.is_object()) return r;
  for (const char* chave : chaves_de_meus_filtros()) {
    const auto it = escolhas.find(chave);
    // Absent, null and false all mean that the choice was not made, so none of them is written.
    if (it == escolhas.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) continue;
    // "" is a choice for the origin only (clients without one).
    if (it->is_string() && it->get_ref<const std::string&>().empty() && std::string(chave) != "origem") continue;
    r[chave] = *it;
  }
  return r;
}

MeusFiltrosLidos ler_meus_filtros(const std::string& texto) {
  MeusFiltrosLidos r;
  // Blank text means no filters yet, which is not the same as unreadable text.
  if (aparar(texto).empty()) return r;
  // With exceptions off, malformed text yields a discarded value, which is no array and so ends up
  // as ilegivel.
  const Json j = Json::parse(texto, nullptr, false);
  if (!j.is_array()) {
    r.ilegivel = true;
    return r;
  }
  for (const Json& item : j) {
    const auto nome = item.is_object() ? item.find("nome") : Json::const_iterator{};
    const auto escolhas = item.is_object() ? item.find("escolhas") : Json::const_iterator{};
    // The object test comes first because the iterators above are only placeholders for other
    // items.
    if (!item.is_object() || nome == item.end() || !nome->is_string() || aparar(nome->get<std::string>()).empty() ||
        escolhas == item.end() || !escolhas->is_object()) {
      ++r.descartados;
      continue;
    }
    r.filtros.push_back({aparar(nome->get<std::string>()), escolhas_para_guardar(*escolhas)});
  }
  return r;
}

std::string texto_dos_meus_filtros(const std::vector<MeuFiltro>& filtros) {
  Json j = Json::array();
  for (const MeuFiltro& f : filtros) j.push_back(Json{{"nome", f.nome}, {"escolhas", f.escolhas}});
  return j.dump();
}

// `exceto` is the exact stored name of a filter to leave out of the comparison, so that one can
// keep its name or change only its case.
std::string erro_do_nome_de_filtro(const std::vector<MeuFiltro>& filtros, const std::string& nome,
                                   const std::string& exceto) {
  const std::string n = aparar(nome);
  if (n.empty()) return "Dê um nome a este filtro.";
  if (caracteres(n) > kTamanhoNomeFiltro)
    return "O nome do filtro pode ter no máximo " + std::to_string(kTamanhoNomeFiltro) + " caracteres.";
  const std::string chave = minusculas(n);
  const bool usado = std::any_of(filtros.begin(), filtros.end(), [&](const MeuFiltro& f) {
    return f.nome != exceto && minusculas(f.nome) == chave;
  });
  if (usado) return "Já existe um filtro chamado \"" + n + "\".";
  return "";
}

}  // namespace vencora
