#pragma once
// The JSON type every layer passes rows and arguments in, and the two readings of a
// row's field that nearly every file needs.
#include <nlohmann/json.hpp>

#include <string>

namespace vencora {

using Json = nlohmann::json;

// The field's value, or null when the row is not an object or lacks it.
inline Json valor_do_campo(const Json& linha, const char* campo) {
  if (!linha.is_object()) return nullptr;
  const auto it = linha.find(campo);
  return it == linha.end() ? Json(nullptr) : *it;
}

// The field's text, or "" when it is missing or not a text.
inline std::string texto_do_campo(const Json& linha, const char* campo) {
  if (!linha.is_object()) return "";
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace vencora
