#pragma once
// The "nome" of each row of an answer, in order: what the list tests compare.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

inline std::vector<std::string> nomes_das_linhas(const nlohmann::json& linhas) {
  std::vector<std::string> r;
  for (const auto& l : linhas) r.push_back(l["nome"]);
  return r;
}
