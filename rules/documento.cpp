#include "rules/documento.h"

#include "rules/formatos.h"

namespace vencora {

namespace {

bool todos_iguais(const std::string& d) { return d.find_first_not_of(d[0]) == std::string::npos; }
bool e_digito(char c) { return c >= '0' && c <= '9'; }

// Two check digits, mod 11, over `n` characters with the weights `peso(tamanho, i)`.
template <class Peso>
bool confere(const std::string& d, size_t n, Peso peso) {
  if (d.size() != n + 2 || !e_digito(d[n]) || !e_digito(d[n + 1]) || todos_iguais(d)) return false;
  for (size_t k = 0; k < 2; ++k) {
    const size_t tamanho = n + k;
    int soma = 0;
    for (size_t i = 0; i < tamanho; ++i) soma += (d[i] - '0') * peso(tamanho, i);
    const int resto = soma % 11;
    if (d[tamanho] - '0' != (resto < 2 ? 0 : 11 - resto)) return false;
  }
  return true;
}

}  // namespace

std::string caracteres_do_documento(const std::string& texto) {
  std::string r;
  for (char c : texto) {
    if (e_digito(c) || (c >= 'A' && c <= 'Z')) r += c;
    else if (c >= 'a' && c <= 'z') r += static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

bool cpf_valido(const std::string& d) {
  if (d.find_first_not_of("0123456789") != std::string::npos) return false;
  return confere(d, 9, [](size_t tamanho, size_t i) { return static_cast<int>(tamanho + 1 - i); });
}

bool cnpj_valido(const std::string& d) {
  // Weights run down from 9 and wrap to 2..9; a letter counts as its code − 48 (A = 17).
  return confere(d, 12, [](size_t tamanho, size_t i) { return static_cast<int>((tamanho - 1 - i) % 8 + 2); });
}

DocumentoLido ler_documento(const std::string& texto) {
  DocumentoLido r;
  // Letters count only in the shape of an alphanumeric CNPJ ("12.ABC.345/01DE-35"); any
  // other text is read by its digits, as a typed "CPF 123.456.789-09" always was.
  const std::string a = caracteres_do_documento(texto), d = so_digitos(texto);
  const bool forma_alfanumerica = a.size() == 14 && a != d && e_digito(a[12]) && e_digito(a[13]);
  r.caracteres = forma_alfanumerica && (cnpj_valido(a) || !(cpf_valido(d) || cnpj_valido(d))) ? a : d;
  const std::string& c = r.caracteres;
  if (c.empty()) return r;
  const bool so_numeros = c.find_first_not_of("0123456789") == std::string::npos;
  if (so_numeros && c.size() == 11) {
    if (!cpf_valido(c)) r.problema = "CPF com dígitos verificadores que não conferem.";
  } else if (c.size() == 14) {
    if (!cnpj_valido(c)) r.problema = "CNPJ com dígitos verificadores que não conferem.";
  } else if (so_numeros && c.size() < 11) {
    r.problema = "CPF com " + std::to_string(c.size()) + (c.size() == 1 ? " dígito" : " dígitos") + " (são 11).";
    const std::string com_zeros = std::string(11 - c.size(), '0') + c;
    if (cpf_valido(com_zeros)) r.com_zeros = mascara_documento(com_zeros);
  } else {
    r.problema = "Não é um CPF (11 dígitos) nem um CNPJ (14 caracteres).";
  }
  return r;
}

}  // namespace vencora
