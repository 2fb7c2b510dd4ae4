/*
 * Finds the payer in a bank statement line and reduces names to forms that can be compared. The
 * description is folded to one ASCII character per code point, so bank phrases are searched in
 * plain capitals while each position still maps back to the original bytes. Trimming helpers
 * narrow a pair of indexes over the folded text, and the name is then cut from the original,
 * accents included. If the description yields no name, the separate name field goes through the
 * same search.
 */
#include "rules/extrato_pagador.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace vencora {

namespace {

// One upper-case ASCII character per code point ('*' for a masking dot, '?' for any
// other non-ASCII sign), with where each code point starts in the original text.
struct Dobrado {
  std::string texto;
  std::vector<size_t> inicio;  // one more than texto: the end
};

// An accented letter is reduced by canonical decomposition, whose first code point is the bare
// letter: "ã" splits into "a" and a tilde and gives 'A'. It must return exactly one character, or
// the positions kept by Dobrado would shift.
char dobrar(UChar32 c) {
  if (c < 0x80) return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (c == 0x2022 || c == 0x25CF || c == 0x2217) return '*';
  if (u_isUWhiteSpace(c)) return ' ';
  UErrorCode erro = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(erro);
  if (U_FAILURE(erro)) return '?';
  icu::UnicodeString s = nfd->normalize(icu::UnicodeString(c), erro);
  if (U_FAILURE(erro) || s.isEmpty()) return '?';
  const UChar32 base = s.char32At(0);
  if (base < 0x80 && u_isalpha(base)) return static_cast<char>(u_toupper(base));
  return '?';
}

// "João" folds to "JOAO" with starts 0, 1, 2, 4 and 5, because "ã" takes two bytes.
Dobrado dobrado(const std::string& t) {
  Dobrado d;
  const auto* s = reinterpret_cast<const uint8_t*>(t.data());
  const int32_t n = static_cast<int32_t>(t.size());
  for (int32_t i = 0; i < n;) {
    const int32_t inicio = i;
    UChar32 c;
    // Moves i past the code point and sets c negative on malformed UTF-8, which then counts as one
    // '?' instead of stopping the fold.
    U8_NEXT(s, i, n, c);
    d.texto += c < 0 ? '?' : dobrar(c);
    d.inicio.push_back(static_cast<size_t>(inicio));
  }
  // Lets a piece that ends at the end of the folded text be mapped back like any other.
  d.inicio.push_back(t.size());
  return d;
}

bool digito(char c) { return c >= '0' && c <= '9'; }
bool letra(char c) { return c >= 'A' && c <= 'Z'; }

// A piece [a, b) of the folded text, trimmed of spaces, quotes and dashes.
struct Trecho {
  size_t a = 0, b = 0;
  bool vazio() const { return b <= a; }
};

Trecho aparado(const std::string& f, Trecho t) {
  auto sobra = [](char c) { return c == ' ' || c == '"' || c == '\'' || c == '-' || c == ':' || c == '.'; };
  while (t.a < t.b && sobra(f[t.a])) ++t.a;
  while (t.b > t.a && sobra(f[t.b - 1])) --t.b;
  return t;
}

// "dd/mm" at the end, glued to the name or after spaces.
Trecho sem_data_no_fim(const std::string& f, Trecho t) {
  // The length test comes first so that the five look-backs stay inside the piece: "JOAO
  // SILVA18/11" becomes "JOAO SILVA".
  if (t.b - t.a >= 5 && digito(f[t.b - 1]) && digito(f[t.b - 2]) && f[t.b - 3] == '/' && digito(f[t.b - 4]) &&
      digito(f[t.b - 5]))
    t.b -= 5;
  return aparado(f, t);
}

// Leading tokens that are dates, times or numbers ("18/11 14:32 00012345678 ").
Trecho sem_numeros_no_comeco(const std::string& f, Trecho t) {
  for (;;) {
    t = aparado(f, t);
    size_t fim = t.a;
    while (fim < t.b && f[fim] != ' ') ++fim;
    bool numerico = fim > t.a;
    for (size_t i = t.a; i < fim; ++i)
      if (!digito(f[i]) && f[i] != '/' && f[i] != ':' && f[i] != '.' && f[i] != '-') numerico = false;
    // The last token is kept even when numeric, so a piece made only of numbers does not come out
    // empty; the caller tests for letters afterwards.
    if (!numerico || fim >= t.b) return t;
    t.a = fim;
  }
}

// A masked or whole CPF written in the text ("•••.425.936-••", "123.456.789-01").
std::string cpf_de(const std::string& f, Trecho t) {
  std::string r;
  for (size_t i = t.a; i < t.b; ++i) {
    if (digito(f[i])) r += f[i];
    else if (f[i] == '*') r += '?';
    else if (f[i] != '.' && f[i] != '-' && f[i] != ' ') return "";
  }
  // A CPF with every digit masked is refused, because it would agree with any number.
  if (r.size() != 11 || r.find_first_not_of('?') == std::string::npos) return "";
  return r;
}

size_t achar(const std::string& f, const char* marca, size_t desde = 0) { return f.find(marca, desde); }

bool tem_letras(const std::string& f, Trecho t) {
  for (size_t i = t.a; i < t.b; ++i)
    if (letra(f[i])) return true;
  return false;
}

}  // namespace

// Tries the known bank phrases in the description, then falls back to the name field. The order of
// the branches matters: longer phrases come before the shorter ones they contain, as "RECEBIDO DE
// " before "RECEBIDO", or the "DE" would end up in the name.
Pagador pagador_da_descricao(const std::string& descricao, const std::string& nome) {
  Pagador p;
  const Dobrado d = dobrado(descricao);
  const std::string& f = d.texto;
  const size_t n = f.size();
  // Positions in the folded text are not byte offsets, so the cut has to go through inicio.
  auto texto_de = [&](Trecho t) { return descricao.substr(d.inicio[t.a], d.inicio[t.b] - d.inicio[t.a]); };
  auto depois = [&](size_t pos, size_t tamanho) { return aparado(f, Trecho{pos + tamanho, n}); };

  // Money that left: the other side is the payee ("REM:" and "RECEB…" say it came in).
  if (achar(f, "RECEB") == std::string::npos && achar(f, "REM:") == std::string::npos)
    for (const char* saida : {"DES:", "ENVIAD", "PAGAMENTO", "PAGTO", "SAQUE", "TARIFA", "COMPRA"})
      if (achar(f, saida) != std::string::npos) return p;

  Trecho t{0, 0};
  size_t pos;
  if ((pos = achar(f, "RECEBIDA PELO PIX - ")) != std::string::npos) {
    // "… - NOME - •••.425.936-•• - BANCO …"
    Trecho resto = depois(pos, 20);
    const size_t corte = achar(f, " - ", resto.a);
    // With no further separator corte is npos, and std::min turns it into the end of the text.
    t = Trecho{resto.a, std::min(corte, n)};
    if (corte != std::string::npos) {
      const size_t fim_doc = achar(f, " - ", corte + 3);
      p.cpf = cpf_de(f, Trecho{corte + 3, std::min(fim_doc, n)});
    }
  } else if ((pos = achar(f, "REM:")) != std::string::npos) {
    t = sem_data_no_fim(f, depois(pos, 4));
  } else if ((pos = achar(f, "CP :")) != std::string::npos || (pos = achar(f, "CP:")) != std::string::npos) {
    // The third character tells "CP:" from "CP :" and so how much to skip. Digits glued to the
    // name go next, and the trim takes the dash after them: "CP :12345678-JOAO" leaves "JOAO".
    Trecho resto = depois(pos, f[pos + 2] == ':' ? 3 : 4);
    while (resto.a < resto.b && digito(f[resto.a])) ++resto.a;
    t = aparado(f, resto);
  } else if ((pos = achar(f, "PIX TRANSF ")) != std::string::npos) {
    t = sem_data_no_fim(f, depois(pos, 11));
    p.cortado = true;
  } else if ((pos = achar(f, "RECEBIDO DE ")) != std::string::npos) {
    t = depois(pos, 12);
  } else if ((pos = achar(f, "RECEBIDO")) != std::string::npos) {
    t = sem_numeros_no_comeco(f, depois(pos, 8));
  } else if ((pos = achar(f, "RECEBIDA")) != std::string::npos) {
    t = sem_numeros_no_comeco(f, depois(pos, 8));
  } else if (nome.empty()) {
    // A details column that is only "18/11 14:32 João da Silva".
    const Trecho inteiro = aparado(f, Trecho{0, n});
    const Trecho sem = sem_numeros_no_comeco(f, inteiro);
    // Text with no leading date or number is not taken as a name here, since nothing marks it as
    // one.
    if (sem.a != inteiro.a) t = sem;
  }
  t = sem_numeros_no_comeco(f, t);
  // A piece without letters, such as a leftover document number, is not a name and leads to the
  // fallback below.
  if (!t.vazio() && tem_letras(f, t)) {
    p.nome = texto_de(t);
    return p;
  }
  // The layout's own payer column (or OFX's NAME) when the description had none.
  const std::string outro = chave_de_nome(nome);
  if (!outro.empty() && outro.find("PIX") == std::string::npos && outro.find("TRANSF") == std::string::npos &&
      outro.find("TED") != 0 && outro.find("DOC") != 0) {
    // Recurses one level at most: the inner call gets an empty name, whose key is empty. This way
    // a name field reading "RECEBIDO DE JOAO" also gives "JOAO".
    const Pagador de_nome = pagador_da_descricao(nome);
    p.nome = de_nome.nome.empty() ? nome : de_nome.nome;
    while (!p.nome.empty() && (p.nome.back() == ' ' || p.nome.back() == '"')) p.nome.pop_back();
    // A CPF already found in the description is kept unless the name field shows one too.
    if (!de_nome.cpf.empty()) p.cpf = de_nome.cpf;
  }
  return p;
}

// A separator is written only after a letter or digit, which folds runs and leaves no leading
// space: "D'Ávila -- Cia." becomes "D AVILA CIA".
std::string chave_de_nome(const std::string& nome) {
  const Dobrado d = dobrado(nome);
  std::string r;
  for (char c : d.texto) {
    const bool parte = letra(c) || digito(c);
    if (parte) r += c;
    else if (!r.empty() && r.back() != ' ') r += ' ';
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::vector<std::string> palavras_do_nome(const std::string& nome) {
  std::vector<std::string> r;
  const std::string chave = chave_de_nome(nome);
  size_t i = 0;
  while (i < chave.size()) {
    size_t fim = chave.find(' ', i);
    if (fim == std::string::npos) fim = chave.size();
    std::string p = chave.substr(i, fim - i);
    // Whole words are compared, so "DANIEL" stays. A name made only of particles gives an empty
    // list.
    if (p != "DA" && p != "DE" && p != "DO" && p != "DAS" && p != "DOS" && p != "E") r.push_back(std::move(p));
    i = fim + 1;
  }
  return r;
}

bool cpf_confere(const std::string& mascarado, const std::string& digitos) {
  if (mascarado.size() != 11 || digitos.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (mascarado[i] != '?' && mascarado[i] != digitos[i]) return false;
  return true;
}

}  // namespace vencora
