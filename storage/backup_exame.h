#pragma once
// The pieces of the exam a file to restore goes through before it is staged; each
// answers why the file cannot be used, in Portuguese, or nothing.
#include <filesystem>
#include <string>
#include <string_view>

namespace vencora {

// The fields of the file's 100-byte header that the engine and this program rely on:
// the magic text, page size, read and write versions, reserved space, payload
// fractions, schema format, text encoding (UTF-8, the only one written here) and the
// area kept zero for later use. Empty when all are ones this program writes.
std::string problema_do_cabecalho(const std::filesystem::path& arquivo);

// Whether two CREATE texts say the same: the same words, names, literals and signs
// in the same order, whatever the white space, line ends or comments between them
// and the case of unquoted words.
bool mesma_estrutura(std::string_view sql_a, std::string_view sql_b);

// Whether `texto` is well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF).
bool utf8_valido(std::string_view texto);

}  // namespace vencora
