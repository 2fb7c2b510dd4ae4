#pragma once
// The search texts of every kept client row in one buffer, with what makes a short search
// quick over thousands of them: for one byte, one bit a client whose texts hold it; for two
// bytes, the same for each pair side by side in a text. A search then reads those instead
// of every text.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "rules/linha_da_lista.h"

namespace vencora {

class IndiceDeTexto {
 public:
  // The lower-cased name, e-mail and notes of each row, in the rows' order, and beside
  // them, for a row with accents, their accentless form: a search without accents finds
  // both, one with accents never matches the accentless form.
  explicit IndiceDeTexto(const std::vector<ClienteLista>& clientes);
  ~IndiceDeTexto();
  IndiceDeTexto(const IndiceDeTexto&) = delete;
  IndiceDeTexto& operator=(const IndiceDeTexto&) = delete;

  // Sets achados[i] for each client i whose texts contain `texto` (lower-cased, without NUL);
  // with `exata`, only as written (not their accentless form).
  void marcar(std::string_view texto, std::vector<char>& achados, bool exata = false) const;
  // Whether the texts of client i contain `texto` (the same conditions).
  bool contem(size_t i, std::string_view texto, bool exata = false) const;
  // The clients whose texts hold byte `b`, one bit each (bit i%64 of word i/64); made on first use.
  // With `exata`, in their texts as written only.
  const uint64_t* com_byte(unsigned char b, bool exata = false) const;
  size_t tamanho() const;

 private:
  struct Dados;
  std::unique_ptr<Dados> d_;
};

// Where `procurado` first occurs in `texto` at or after `desde` (npos when nowhere), as
// std::string_view::find answers, but 16 places at a time: a search over every client's
// texts meets the first letter of common words at almost every name.
size_t achar_texto(std::string_view texto, std::string_view procurado, size_t desde = 0);

}  // namespace vencora
