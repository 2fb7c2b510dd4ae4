#include "rules/indice_de_texto.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>

namespace vencora {

struct IndiceDeTexto::Dados {
  explicit Dados(const std::vector<ClienteLista>& clientes);
  const uint64_t* com_byte(unsigned char b, bool exata = false) const;
  void marcar(std::string_view texto, std::vector<char>& achados, bool exata) const;
  bool contem(size_t i, std::string_view texto, bool exata = false) const;

  std::string texto_;          // each client's texts, NUL after each, in the rows' order
  std::vector<size_t> inicio_;  // where each client's part begins, then the end
  // Where each client's texts as written end: their accentless form, if any, follows.
  std::vector<size_t> exatos_fim_;
  // For a search of one byte (a first letter typed): the clients whose texts hold each byte,
  // one bit a client, 256 rows of them; made on first use. Most clients hold the common
  // letters, so walking the texts costs about one search a client.
  mutable std::once_flag com_byte_feito_;
  mutable std::vector<uint64_t> com_byte_;
  // The same over the texts as written only, for an exact search.
  mutable std::once_flag com_byte_exato_feito_;
  mutable std::vector<uint64_t> com_byte_exato_;
  // For a search of two bytes, the same for each pair of bytes side by side in a text: one bit
  // a client when many hold the pair (a 32nd of them or more), else their positions.
  // Two sets: over both forms, and over the texts as written (an exact search), each made
  // on its first use.
  struct Pares {
    std::once_flag feito;
    std::array<uint16_t, 256> byte{};  // each byte's number among those the texts hold, from 1
    size_t bytes = 0;                  // how many the texts hold, plus one
    std::vector<uint32_t> quantos, desde;  // by the pair's numbers: clients, where they are
    std::vector<uint64_t> bits;
    std::vector<uint32_t> clientes;
  };
  const Pares& pares(bool exata) const;
  void ler_pares(Pares& r, bool exata) const;
  void marcar_pelos_textos(std::string_view texto, std::vector<char>& achados, bool exata) const;
  mutable Pares pares_, pares_exatos_;
};

IndiceDeTexto::Dados::Dados(const std::vector<ClienteLista>& clientes) {
  size_t total = 0;
  for (const auto& c : clientes)
    total += c.nome_min.size() + c.email_min.size() + c.observacao_min.size() + 3 + c.textos_sem_acentos.size();
  texto_.reserve(total);
  inicio_.reserve(clientes.size() + 1);
  exatos_fim_.reserve(clientes.size());
  for (const auto& c : clientes) {
    inicio_.push_back(texto_.size());
    for (const std::string* t : {&c.nome_min, &c.email_min, &c.observacao_min}) {
      texto_ += *t;
      texto_ += '\0';  // a search never holds one, so no match spans two texts
    }
    exatos_fim_.push_back(texto_.size());
    texto_ += c.textos_sem_acentos;
  }
  inicio_.push_back(texto_.size());
}

IndiceDeTexto::IndiceDeTexto(const std::vector<ClienteLista>& clientes) : d_(std::make_unique<Dados>(clientes)) {}
IndiceDeTexto::~IndiceDeTexto() = default;

void IndiceDeTexto::marcar(std::string_view texto, std::vector<char>& achados, bool exata) const {
  d_->marcar(texto, achados, exata);
}
bool IndiceDeTexto::contem(size_t i, std::string_view texto, bool exata) const { return d_->contem(i, texto, exata); }
const uint64_t* IndiceDeTexto::com_byte(unsigned char b, bool exata) const { return d_->com_byte(b, exata); }
size_t IndiceDeTexto::tamanho() const { return d_->inicio_.size() - 1; }

size_t achar_texto(std::string_view texto, std::string_view procurado, size_t desde) {
  constexpr size_t npos = std::string_view::npos;
  const size_t n = procurado.size();
  if (desde > texto.size()) return npos;
  if (n == 0) return desde;
  if (texto.size() - desde < n) return npos;
  const char* base = texto.data();
  const size_t ultimo = texto.size() - n;  // the last place a match can start
  size_t i = desde;
  if (n == 1) {
    const void* c = std::memchr(base + i, procurado[0], texto.size() - i);
    return c ? static_cast<size_t>(static_cast<const char*>(c) - base) : npos;
  }
#if defined(__SSE2__)
  // The places where the first two letters match, 16 at a time; the rest is compared there only.
  const __m128i primeira = _mm_set1_epi8(procurado[0]);
  const __m128i segunda = _mm_set1_epi8(procurado[1]);
  for (; i + 17 <= texto.size() && i <= ultimo; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + 1));
    auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, primeira), _mm_cmpeq_epi8(b, segunda))));
    for (; m != 0; m &= m - 1) {
      const size_t pos = i + static_cast<size_t>(__builtin_ctz(m));
      if (pos > ultimo) return npos;
      if (n == 2 || std::memcmp(base + pos + 2, procurado.data() + 2, n - 2) == 0) return pos;
    }
  }
#endif
  for (; i <= ultimo; ++i)
    if (base[i] == procurado[0] && std::memcmp(base + i + 1, procurado.data() + 1, n - 1) == 0) return i;
  return npos;
}


const uint64_t* IndiceDeTexto::Dados::com_byte(unsigned char b, bool exata) const {
  const size_t n = inicio_.size() - 1, palavras = (n + 63) / 64;
  auto& tabela = exata ? com_byte_exato_ : com_byte_;
  std::call_once(exata ? com_byte_exato_feito_ : com_byte_feito_, [&] {
    tabela.assign(256 * palavras, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t p = inicio_[i], fim = exata ? exatos_fim_[i] : inicio_[i + 1]; p < fim; ++p)
        tabela[static_cast<unsigned char>(texto_[p]) * palavras + i / 64] |= uint64_t{1} << (i % 64);
  });
  return tabela.data() + b * palavras;
}

// With `exata`, a client matches in its texts as written only: the bytes and pairs are then
// those of the texts as written.
void IndiceDeTexto::Dados::marcar(std::string_view texto, std::vector<char>& achados, bool exata) const {
  if (texto.empty() || texto.find('\0') != std::string_view::npos) return;
  const size_t n = inicio_.size() - 1, palavras = (n + 63) / 64;
  if (texto.size() == 1) {
    const uint64_t* bits = com_byte(static_cast<unsigned char>(texto[0]), exata);
    for (size_t w = 0; w < palavras; ++w)
      for (uint64_t b = bits[w]; b != 0; b &= b - 1) achados[w * 64 + static_cast<size_t>(__builtin_ctzll(b))] = 1;
    return;
  }
  {
    // Two bytes: the clients holding that pair. More: those holding its rarest pair, each
    // then searched on its own.
    const Pares& pr = pares(exata);
    const auto par_em = [&](size_t j) {  // 0 (no client's) when a byte is in no text
      const size_t a = pr.byte[static_cast<unsigned char>(texto[j])], b = pr.byte[static_cast<unsigned char>(texto[j + 1])];
      return a && b ? a * pr.bytes + b : 0;
    };
    size_t par = par_em(0);
    for (size_t j = 1; j + 1 < texto.size(); ++j)
      if (pr.quantos[par_em(j)] < pr.quantos[par]) par = par_em(j);
    const size_t quantos = pr.quantos[par], desde = pr.desde[par];
    // When even the rarest pair is in most clients, one pass over all texts costs less.
    if (texto.size() > 2 && quantos * 4 > n) return marcar_pelos_textos(texto, achados, exata);
    const auto achou = [&](size_t i) {
      if (texto.size() == 2 || contem(i, texto, exata)) achados[i] = 1;
    };
    if (quantos * 32 >= n) {
      const uint64_t* bits = pr.bits.data() + desde;
      for (size_t w = 0; w < palavras; ++w)
        for (uint64_t b = bits[w]; b != 0; b &= b - 1) achou(w * 64 + static_cast<size_t>(__builtin_ctzll(b)));
    } else {
      for (size_t j = desde; j < desde + quantos; ++j) achou(pr.clientes[j]);
    }
  }
}

// The first match in a client's part is the earliest: when it lies in the accentless form
// (after the texts as written), the texts as written hold none.
void IndiceDeTexto::Dados::marcar_pelos_textos(std::string_view texto, std::vector<char>& achados, bool exata) const {
  const std::string_view todos(texto_);
  size_t i = 0;  // the client of the last match: the next ones are further on, mostly a few clients on
  for (size_t pos = achar_texto(todos, texto); pos != std::string_view::npos;) {
    for (int passos = 0; inicio_[i + 1] <= pos && passos < 8; ++passos) ++i;
    if (inicio_[i + 1] <= pos)
      i = static_cast<size_t>(std::upper_bound(inicio_.begin() + static_cast<std::ptrdiff_t>(i), inicio_.end(), pos) -
                              inicio_.begin()) - 1;
    if (!exata || pos < exatos_fim_[i]) achados[i] = 1;
    pos = achar_texto(todos, texto, inicio_[i + 1]);  // on to the next client
  }
}

const IndiceDeTexto::Dados::Pares& IndiceDeTexto::Dados::pares(bool exata) const {
  Pares& r = exata ? pares_exatos_ : pares_;
  std::call_once(r.feito, [&] { ler_pares(r, exata); });
  return r;
}

void IndiceDeTexto::Dados::ler_pares(Pares& r, bool exata) const {
  const size_t n = inicio_.size() - 1, palavras = (n + 63) / 64;
  // Pairs are numbered by the bytes the texts hold (some dozens): the tables stay small.
  const auto* t = reinterpret_cast<const unsigned char*>(texto_.data());
  r.byte.fill(0);
  for (size_t p = 0; p < texto_.size(); ++p) r.byte[t[p]] = 1;
  r.byte[0] = 0;  // a NUL ends each text; no search holds one
  r.bytes = 1;
  for (auto& b : r.byte)
    if (b) b = static_cast<uint16_t>(r.bytes++);
  const size_t kPares = r.bytes * r.bytes;
  r.quantos.assign(kPares, 0);
  r.desde.assign(kPares, 0);
  // Each client's pairs once, counted as they are noted, so the texts are read once.
  std::vector<uint32_t> ultimo(kPares, 0);  // the last client seen with each pair, plus one
  std::vector<uint16_t> pares;
  std::vector<size_t> fim(n);  // where each client's pairs end in `pares`
  pares.reserve(texto_.size());
  for (size_t i = 0; i < n; ++i) {
    for (size_t p = inicio_[i], fim = exata ? exatos_fim_[i] : inicio_[i + 1]; p + 1 < fim; ++p) {
      const unsigned a = r.byte[t[p]], b = r.byte[t[p + 1]];
      if (a == 0 || b == 0) continue;
      const auto par = static_cast<uint16_t>(a * r.bytes + b);
      if (ultimo[par] == i + 1) continue;
      ultimo[par] = static_cast<uint32_t>(i + 1);
      ++r.quantos[par];
      pares.push_back(par);
    }
    fim[i] = pares.size();
  }
  size_t bits = 0, lista = 0;
  for (size_t par = 0; par < kPares; ++par) {
    if (r.quantos[par] * 32 >= n) {
      r.desde[par] = static_cast<uint32_t>(bits);
      bits += r.quantos[par] ? palavras : 0;
    } else {
      r.desde[par] = static_cast<uint32_t>(lista);
      lista += r.quantos[par];
    }
  }
  r.bits.assign(bits, 0);
  r.clientes.resize(lista);
  std::vector<uint32_t> onde(r.desde);  // the next place of each listed pair
  size_t k = 0;
  for (size_t i = 0; i < n; ++i)
    for (; k < fim[i]; ++k) {
      const uint16_t par = pares[k];
      if (r.quantos[par] * 32 >= n)
        r.bits[r.desde[par] + i / 64] |= uint64_t{1} << (i % 64);
      else
        r.clientes[onde[par]++] = static_cast<uint32_t>(i);
    }
}

bool IndiceDeTexto::Dados::contem(size_t i, std::string_view texto, bool exata) const {
  if (texto.empty() || texto.find('\0') != std::string_view::npos) return false;
  const size_t fim = exata ? exatos_fim_[i] : inicio_[i + 1];
  return achar_texto(std::string_view(texto_).substr(inicio_[i], fim - inicio_[i]), texto) != std::string_view::npos;
}

}  // namespace vencora
