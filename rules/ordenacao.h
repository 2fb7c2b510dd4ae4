#pragma once
// Texts shown to the user are ordered the pt-BR way, ignoring case and accents.
#include <nlohmann/json.hpp>
#include <string>

namespace vencora {

// <0, 0 or >0, like strcmp, at primary strength: "ana" = "Ana" < "Ávila" < "João" = "joao".
int comparar_textos(const std::string& a, const std::string& b);

// Bytes that order as comparar_textos orders the texts (equal texts, equal keys):
// computed once per row, they make large sorts cheap.
std::string chave_de_colacao(const std::string& texto);

// Stable sort of JSON rows by a text column (missing or null counts as empty).
void ordenar_por_texto(nlohmann::json& linhas, const std::string& coluna);

}  // namespace vencora
