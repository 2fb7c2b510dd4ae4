#pragma once
// The engine's and the file system's common failures in the user's words. The
// original text stays in the diagnostic log; what the user sees is Portuguese.
#include <optional>
#include <string>
#include <system_error>

namespace vencora {

// The failure a text of SQLite or of the system speaks of ("database or disk is
// full", "Permission denied"), as a lower-case phrase without a final period;
// nothing when the text is none of the common failures.
std::optional<std::string> descricao_da_falha(const std::string& texto_do_motor);

// The same for a system error code; nothing for an uncommon one.
std::optional<std::string> descricao_do_codigo(const std::error_code& ec);

// `prefixo` + the description + "." for a common failure (prefixo ends in ": ");
// any other text comes back as it came.
std::string falha_para_usuario(const std::string& prefixo, const std::string& texto_do_motor);

// A whole failure text with the engine's words in it: "Não foi possível …: " + an
// engine text keeps its Portuguese start; a bare engine text gets "Não foi possível
// concluir a operação: ". Texts without a common failure come back unchanged.
std::string traduzir_falha(const std::string& texto);

}  // namespace vencora
