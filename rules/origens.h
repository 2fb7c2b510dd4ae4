#pragma once
// Where clients come from: the list of channels kept in the settings (`origens`, a
// JSON list of texts) and the check of a client's own origin. Pure.
#include "common/json.h"
#include <optional>
#include <string>
#include <vector>

namespace vencora {

// The channels offered when the settings hold none.
const std::vector<std::string>& origens_padrao();

// The stored list, or the default one when absent or unreadable.
std::vector<std::string> origens_de(const Json& configuracoes);

// The list as typed (a JSON list of texts): trimmed, blank ones dropped, repeated ones
// (case ignored) kept once; a refusal text when it is not a list of texts, too long,
// or has too many entries.
struct OrigensLidas {
  std::vector<std::string> origens;
  std::string erro;  // empty when read
};
OrigensLidas ler_origens(const std::string& texto);
std::string texto_das_origens(const std::vector<std::string>& origens);

constexpr size_t kMaximoOrigens = 30;
constexpr size_t kTamanhoOrigem = 40;  // characters

// A client's origin as typed, trimmed; an error text when longer than kTamanhoOrigem.
struct OrigemLida {
  std::string origem;
  std::string erro;
};
OrigemLida ler_origem(const std::string& texto);

// The name a client with no origin is grouped under.
inline const char* const kSemOrigem = "Não informada";

}  // namespace vencora
