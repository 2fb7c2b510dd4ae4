#pragma once
// Who paid: the payer's name and masked CPF digits as each bank writes them in a
// received transfer's description, and names reduced to comparable words. Pure.
#include <string>
#include <vector>

namespace vencora {

struct Pagador {
  std::string nome;     // as written (accents kept), empty when none is shown
  std::string cpf;      // 11 characters, '?' where masked; empty when not shown
  bool cortado = false;  // the bank cuts names short, sometimes inside a word
};

// From the description (and a separate name field, as OFX's NAME, when there is one).
// Debits and lines that name no payer give an empty name.
Pagador pagador_da_descricao(const std::string& descricao, const std::string& nome = "");

// Upper case without accents, every other character a space, white space folded:
// "João  da Conceição" → "JOAO DA CONCEICAO".
std::string chave_de_nome(const std::string& nome);
// Its words without the joining particles (DA, DE, DO, DAS, DOS, E).
std::vector<std::string> palavras_do_nome(const std::string& nome);

// A CPF's 11 digits against a masked one: whether every shown digit agrees.
bool cpf_confere(const std::string& mascarado, const std::string& digitos);

}  // namespace vencora
