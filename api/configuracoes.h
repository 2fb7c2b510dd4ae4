#pragma once
// The forms in which the settings are stored, for whoever must judge a stored value
// (a backup to restore) by the same rules the settings operation applies.
#include <string>

namespace vencora {

// Empty when `valor` is a form the program stores for `chave` (keys without a rule take
// any text), else a short reason.
std::string configuracao_fora_da_forma(const std::string& chave, const std::string& valor);

}  // namespace vencora
