/*
 * Fits a file name to the chosen filter by its last dot, comparing extensions in lower case and
 * writing the filter's first one.
 */
#include "host/nome_no_filtro.h"

namespace vencora {

namespace {

std::string minusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return t;
}

// ext must arrive in lower case; only the list's entries are lowered here.
bool tem(const std::vector<std::string>& extensoes, const std::string& ext) {
  for (const auto& e : extensoes)
    if (minusculas(e) == ext) return true;
  return false;
}

}  // namespace

std::string nome_no_filtro(const std::string& nome, const std::vector<FiltroArquivo>& filtros, std::size_t escolhido) {
  if (escolhido >= filtros.size() || filtros[escolhido].extensoes.empty() || nome.empty()) return nome;
  const auto& deste = filtros[escolhido].extensoes;
  const size_t ponto = nome.rfind('.');
  // A leading dot counts as no extension: ".csv" becomes ".csv.xlsx".
  if (ponto == std::string::npos || ponto == 0) return nome + "." + deste[0];
  const std::string ext = minusculas(nome.substr(ponto + 1));
  if (tem(deste, ext)) return nome;
  for (const auto& f : filtros)
    if (tem(f.extensoes, ext)) return nome.substr(0, ponto + 1) + deste[0];
  return nome;
}

}  // namespace vencora
