#pragma once
// CPF and CNPJ as people type them: the CPF's 11 digits, the CNPJ's 14 characters (12
// letters or digits since the alphanumeric CNPJ, then 2 check digits). Pure.
#include <string>

namespace vencora {

// The letters (upper-cased) and digits of a document, without its dots, slash and dash.
std::string caracteres_do_documento(const std::string& texto);
// Check digits of an 11-digit CPF / a 14-character CNPJ (letters count as their code − 48).
bool cpf_valido(const std::string& caracteres);
bool cnpj_valido(const std::string& caracteres);

struct DocumentoLido {
  std::string caracteres;  // as caracteres_do_documento gives them
  // Why it cannot be a CPF or CNPJ (length, check digits); empty when it can or is empty.
  std::string problema;
  // A CPF that lost its leading zeros (a spreadsheet read it as a number): the padded
  // reading, masked, when that makes the check digits right.
  std::string com_zeros;
};
DocumentoLido ler_documento(const std::string& texto);

}  // namespace vencora
