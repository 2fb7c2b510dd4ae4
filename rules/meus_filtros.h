#pragma once
// The client list's choices saved under a name ("Meus filtros"), kept in the settings as
// a JSON list of {nome, escolhas}. Pure: reading never fails, whatever the text holds.
#include <string>
#include <vector>

#include "common/json.h"

namespace vencora {

struct MeuFiltro {
  std::string nome;
  Json escolhas;  // an object of the list's own arguments (filtro, plano_id, valor_min, …)
};

// The list's arguments a saved view keeps; any other key is left out.
const std::vector<const char*>& chaves_de_meus_filtros();

// The stored text as views; an entry without a name or whose choices are no object is
// dropped and counted, a text that is no JSON list gives none (`ilegivel`).
struct MeusFiltrosLidos {
  std::vector<MeuFiltro> filtros;
  bool ilegivel = false;
  size_t descartados = 0;
};
MeusFiltrosLidos ler_meus_filtros(const std::string& texto);
std::string texto_dos_meus_filtros(const std::vector<MeuFiltro>& filtros);

// Only the kept keys, and of them only those that choose something (null, "" and false
// choose nothing).
Json escolhas_para_guardar(const Json& escolhas);

// A name as typed, trimmed; a refusal text when empty, too long or taken by another
// view (case ignored; `exceto`: the view being renamed).
std::string erro_do_nome_de_filtro(const std::vector<MeuFiltro>& filtros, const std::string& nome,
                                   const std::string& exceto = "");

constexpr size_t kMaximoMeusFiltros = 30;
constexpr size_t kTamanhoNomeFiltro = 40;  // characters

}  // namespace vencora
