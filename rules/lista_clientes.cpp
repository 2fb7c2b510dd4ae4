/*
 * Picks, sorts, counts and sums the clients to show for a status filter, plan, supplier, search
 * and order. Rows become ClienteLista values whose derived keys completar_cliente_da_lista fills;
 * IndiceDaLista lays those out for quick searching and ordering, and DiaDaLista holds each row's
 * state and the totals per filter. montar_lista joins them, taking a shortcut when index and day
 * fit the choices and going through the rows otherwise. Rows are named by their position in the
 * client vector throughout, so an index or a day holds only for the vector it was built from.
 */
#include "rules/lista_clientes.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/ordenacao.h"

namespace vencora {

// Positions matter: the totals per filter in DiaDaLista and the table of filtros_por_estado are
// indexed by them, and SomasDosFiltros::somar is written for nine.
const std::array<const char*, 9> filtros_clientes = {"ativos", "atencao", "vencido", "hoje",     "proximo",
                                                      "em_dia", "pausado", "cancelado", "todos"};
// na_ordem numbers its kept orders by these positions and its switch names them, so a change here
// must be made there too. The first entry also serves for unknown names.
const std::array<const char*, 9> ordens_clientes = {"vencimento_asc", "vencimento_desc", "nome_asc",
                                                     "nome_desc",      "valor_desc",      "valor_asc",
                                                     "plano_asc",      "cadastro_desc",   "cadastro_asc"};

namespace {
// texto_de returns a reference, so its empty answer needs an object that outlives the call.
const std::string kVazio;
const std::string kSemPlano = "~";

template <size_t N>
bool contem(const std::array<const char*, N>& lista, const std::string& chave) {
  return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return chave == c; });
}

const std::string& texto_de(const Json& linha, const char* campo) {
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get_ref<const std::string&>() : kVazio;
}

std::optional<long long> id_de(const Json& linha, const char* campo) {
  const auto it = linha.find(campo);
  if (it == linha.end() || !it->is_number()) return std::nullopt;
  return it->get<long long>();
}

bool so_ascii(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char minuscula_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `procurado` is already lower-cased; plain ASCII fields are compared in place.
bool contem_texto(const std::string& campo, const std::string& procurado) {
  // An empty field never matches. An ASCII field cannot hold an accented search, so comparing it
  // byte by byte misses nothing; any other field is lower-cased and composed by minusculas, as the
  // search text was.
  if (campo.empty()) return false;
  if (so_ascii(campo))
    return std::search(campo.begin(), campo.end(), procurado.begin(), procurado.end(),
                       [](char a, char b) { return minuscula_ascii(a) == b; }) != campo.end();
  return minusculas(campo).find(procurado) != std::string::npos;
}

// A plain due date "AAAA-MM-DD" as the number AAAAMMDD: these order the same as under
// the collation. Anything else is -1 and goes through the collation.
long long numero_da_data(const std::string& t) {
  // Checks digits and dashes, not the calendar: "2025-03-09" gives 20250309, and the loop leaves
  // out the two dash positions.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return -1;
  long long n = 0;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (t[i] < '0' || t[i] > '9') return -1;
    n = n * 10 + (t[i] - '0');
  }
  return n;
}

int por_nome(const ClienteLista& a, const ClienteLista& b) { return a.chave_nome.compare(b.chave_nome); }
int por_plano(const ClienteLista& a, const ClienteLista& b) { return a.chave_plano.compare(b.chave_plano); }
int por_vencimento(const ClienteLista& a, const ClienteLista& b) {
  if (a.data >= 0 && b.data >= 0) return a.data < b.data ? -1 : a.data > b.data ? 1 : 0;
  return comparar_textos(a.vencimento, b.vencimento);
}

template <class T>
int tres(T x, T y) {
  return x < y ? -1 : y < x ? 1 : 0;
}

// The keys of the orders for two positions: the index's ranks when there is one, else
// the rows' own keys (the same answers).
struct Chaves {
  const std::vector<ClienteLista>& c;
  const IndiceDaLista* indice;
  int nome(size_t a, size_t b) const {
    return indice ? tres(indice->posto_nome(a), indice->posto_nome(b)) : por_nome(c[a], c[b]);
  }
  int plano(size_t a, size_t b) const {
    return indice ? tres(indice->posto_plano(a), indice->posto_plano(b)) : por_plano(c[a], c[b]);
  }
  int vencimento(size_t a, size_t b) const {
    return indice ? tres(indice->posto_vencimento(a), indice->posto_vencimento(b)) : por_vencimento(c[a], c[b]);
  }
  double valor(size_t i) const { return indice ? indice->valor(i) : c[i].numero_valor; }
  long long id(size_t i) const { return indice ? indice->id(i) : c[i].numero_id; }
};

// Sorts by `chave`, then the input's order, so that a partial sort gives the same first
// rows as a stable sort of all of them. Only the first `limite` positions end up in order.
template <class F>
void ordenar_por(std::vector<size_t>& posicoes, size_t limite, F chave) {
  const auto menor = [&chave](size_t a, size_t b) {
    const int r = chave(a, b);
    // The position as last key leaves no two rows equal; without it std::sort and
    // std::partial_sort could put ties in any order.
    return r != 0 ? r < 0 : a < b;
  };
  // A smaller `limite` cuts the vector itself, so a caller that needs counts or sums over all the
  // rows must take them before this.
  if (limite < posicoes.size()) {
    std::partial_sort(posicoes.begin(), posicoes.begin() + static_cast<std::ptrdiff_t>(limite), posicoes.end(), menor);
    posicoes.resize(limite);
  } else {
    std::sort(posicoes.begin(), posicoes.end(), menor);
  }
}

void ordenar_posicoes(const std::vector<ClienteLista>& c, std::vector<size_t>& posicoes, const std::string& ordem,
                      size_t limite, const IndiceDaLista* indice = nullptr) {
  const Chaves k{c, indice};
  const auto por = [&](auto chave) { ordenar_por(posicoes, limite, chave); };
  if (ordem == "vencimento_desc")
    return por([&](size_t a, size_t b) {
      const int v = k.vencimento(a, b);
      // Only the date is reversed: clients due on the same day still come in name order.
      return v != 0 ? -v : k.nome(a, b);
    });
  if (ordem == "nome_asc") return por([&](size_t a, size_t b) { return k.nome(a, b); });
  if (ordem == "nome_desc") return por([&](size_t a, size_t b) { return k.nome(b, a); });
  if (ordem == "valor_desc")
    return por([&](size_t a, size_t b) {
      const int v = tres(k.valor(b), k.valor(a));
      return v != 0 ? v : k.nome(a, b);
    });
  if (ordem == "valor_asc")
    return por([&](size_t a, size_t b) {
      const int v = tres(k.valor(a), k.valor(b));
      return v != 0 ? v : k.nome(a, b);
    });
  if (ordem == "plano_asc")
    return por([&](size_t a, size_t b) {
      const int p = k.plano(a, b);
      return p != 0 ? p : k.vencimento(a, b);
    });
  if (ordem == "cadastro_desc") return por([&](size_t a, size_t b) { return tres(k.id(b), k.id(a)); });
  if (ordem == "cadastro_asc") return por([&](size_t a, size_t b) { return tres(k.id(a), k.id(b)); });
  por([&](size_t a, size_t b) {
    const int v = k.vencimento(a, b);
    return v != 0 ? v : k.nome(a, b);
  });
}

// Each row's rank under `chave` (three-way, over positions): equal keys, equal rank.
template <class F>
std::vector<uint32_t> postos(size_t n, F chave) {
  std::vector<uint32_t> ordem(n);
  for (size_t i = 0; i < n; ++i) ordem[i] = static_cast<uint32_t>(i);
  // An unstable sort is enough, because equal keys share a rank whatever their order: keys b, a, b
  // get ranks 1, 0, 1.
  std::sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return chave(a, b) < 0; });
  std::vector<uint32_t> r(n);
  uint32_t posto = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && chave(ordem[k - 1], ordem[k]) != 0) ++posto;
    r[ordem[k]] = posto;
  }
  return r;
}

// The names by their first eight bytes, side by side, and the whole keys only where
// those are equal: most comparisons then stay out of the rows.
std::vector<uint32_t> postos_por_nome(const std::vector<ClienteLista>& c) {
  std::vector<uint64_t> inicio(c.size());
  for (size_t i = 0; i < c.size(); ++i) {
    uint64_t x = 0;
    const std::string& k = c[i].chave_nome;
    // The first byte goes highest and short keys are padded with zeros, so comparing the numbers
    // agrees with comparing the keys byte by byte: "ab" becomes 0x6162000000000000. Keys equal in
    // these eight bytes go on to the full comparison, so the padding never decides alone that two
    // names are equal.
    for (size_t j = 0; j < 8; ++j) x = (x << 8) | (j < k.size() ? static_cast<unsigned char>(k[j]) : 0u);
    inicio[i] = x;
  }
  return postos(c.size(), [&](size_t a, size_t b) {
    if (inicio[a] != inicio[b]) return inicio[a] < inicio[b] ? -1 : 1;
    return por_nome(c[a], c[b]);
  });
}

// The same ranks from those of the unchanged rows (`de_onde`, as for IndiceDaLista): they
// stay in their order (a counting sort of their old ranks), each other row is placed among
// them by a binary search, and equal neighbours share a rank.
std::vector<uint32_t> postos_por_nome(const std::vector<ClienteLista>& c, const std::vector<uint32_t>& antes,
                                      const std::vector<size_t>& de_onde) {
  const size_t n = c.size();
  std::vector<uint32_t> quantos(antes.size() + 1, 0);  // rows of each old rank, then where they begin
  std::vector<size_t> novas;
  for (size_t i = 0; i < n; ++i) {
    // `de_onde` gives a row's position in the earlier list, or kNova. A row whose name changed
    // must be kNova, as its old rank would otherwise be kept.
    if (de_onde[i] == IndiceDaLista::kNova)
      novas.push_back(i);
    else
      ++quantos[antes[de_onde[i]] + 1];
  }
  // Counts were stored one place further on, so the running sum turns them into starts: old ranks
  // 0, 1, 1, 2 count as 0, 1, 2, 1, 0 and sum to 0, 1, 3, 4, 4, so rank 1 begins at place 1 and
  // rank 2 at place 3.
  for (size_t r = 1; r < quantos.size(); ++r) quantos[r] += quantos[r - 1];
  std::vector<size_t> velhas(n - novas.size());
  // Placing a row moves its rank's start on by one, so rows of equal rank follow each other in the
  // new list's order.
  for (size_t i = 0; i < n; ++i)
    if (de_onde[i] != IndiceDaLista::kNova) velhas[quantos[antes[de_onde[i]]]++] = i;
  const auto menor = [&](size_t a, size_t b) { return por_nome(c[a], c[b]) < 0; };
  std::sort(novas.begin(), novas.end(), menor);
  const std::vector<size_t> ordem = colocar_entre(velhas, novas, menor);
  std::vector<uint32_t> r(n);
  uint32_t posto = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0) {
      const size_t a = ordem[k - 1], b = ordem[k];
      // Two kept rows are equal when their old ranks were, which avoids reading their names; a
      // pair with a new row needs the full keys.
      const bool iguais = de_onde[a] != IndiceDaLista::kNova && de_onde[b] != IndiceDaLista::kNova
                              ? antes[de_onde[a]] == antes[de_onde[b]]
                              : por_nome(c[a], c[b]) == 0;
      if (!iguais) ++posto;
    }
    r[ordem[k]] = posto;
  }
  return r;
}

// Few plans: each distinct key is ranked once.
std::vector<uint32_t> postos_por_plano(const std::vector<ClienteLista>& c) {
  // The views point into the rows' own keys, so no key is copied; `c` must not change while they
  // are in use.
  std::unordered_map<std::string_view, uint32_t> posto_da_chave;
  for (const auto& cl : c) posto_da_chave.emplace(cl.chave_plano, 0);
  std::vector<std::string_view> chaves;
  chaves.reserve(posto_da_chave.size());
  for (const auto& [k, _] : posto_da_chave) chaves.push_back(k);
  std::sort(chaves.begin(), chaves.end());
  for (size_t i = 0; i < chaves.size(); ++i) posto_da_chave[chaves[i]] = static_cast<uint32_t>(i);
  std::vector<uint32_t> r;
  r.reserve(c.size());
  for (const auto& cl : c) r.push_back(posto_da_chave[cl.chave_plano]);
  return r;
}

// The kept rows come in due-date order already; only odd dates (other orders) need a sort.
std::vector<uint32_t> postos_por_vencimento(const std::vector<ClienteLista>& c) {
  const auto vencimento = [&](size_t a, size_t b) { return por_vencimento(c[a], c[b]); };
  // One neighbour out of order is enough to need the full sort. Otherwise a single pass numbers
  // the dates: the 10th, 10th and 12th of a month get 0, 0, 1.
  for (size_t i = 1; i < c.size(); ++i)
    if (vencimento(i - 1, i) > 0) return postos(c.size(), vencimento);
  std::vector<uint32_t> r(c.size());
  uint32_t posto = 0;
  for (size_t i = 0; i < c.size(); ++i) r[i] = i > 0 && vencimento(i - 1, i) != 0 ? ++posto : posto;
  return r;
}

// Must equal the number of Estado values, since states are cast to and from positions below this
// and used as array indexes.
constexpr size_t kEstados = 6;  // of Estado
}  // namespace

bool filtro_conhecido(const std::string& filtro) { return contem(filtros_clientes, filtro); }
bool ordem_conhecida(const std::string& ordem) { return contem(ordens_clientes, ordem); }
std::string ordem_ou_padrao(const std::string& guardada) {
  return ordem_conhecida(guardada) ? guardada : "vencimento_asc";
}

// The filters not named below carry the name of the one state they show, so an unknown filter
// passes nothing unless it equals a state's name.
bool passa_filtro(const std::string& filtro, const std::string& estado) {
  if (filtro == "todos") return true;
  if (filtro == "ativos") return estado != "pausado" && estado != "cancelado";
  if (filtro == "atencao") return precisa_de_atencao(estado);
  return filtro == estado;
}

std::string minusculas(const std::string& texto) {
  if (so_ascii(texto)) {
    std::string r = texto;
    for (char& c : r)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(texto);
  // The root locale keeps the result independent of the machine's language; Turkish rules, for
  // one, would turn "I" into a dotless letter.
  u.toLower(icu::Locale::getRoot());
  // The same word typed composed or decomposed must still be found.
  UErrorCode erro = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(erro);
  if (U_SUCCESS(erro)) {
    icu::UnicodeString n = nfc->normalize(u, erro);
    if (U_SUCCESS(erro)) u = n;
  }
  std::string r;
  u.toUTF8String(r);
  return r;
}

Busca preparar_busca(const std::string& digitada) {
  Busca b;
  // The rows' texts go through the same minusculas, so both sides can be compared byte by byte
  // from here on.
  b.texto = minusculas(aparar(digitada));
  b.digitos = digitos_do_telefone(b.texto);
  return b;
}

ClienteLista cliente_da_lista(const Json& c) {
  ClienteLista r;
  const auto campo = [&](const char* nome) {
    const auto it = c.find(nome);
    return it == c.end() ? Json() : *it;
  };
  r.id = campo("id");
  r.valor = campo("valor");
  r.custo = campo("custo");
  r.ciclo_qtd = campo("ciclo_qtd");
  r.plano = campo("plano");
  r.fornecedor = campo("fornecedor");
  r.nome = texto_de(c, "nome");
  r.telefone = texto_de(c, "telefone");
  r.vencimento = texto_de(c, "vencimento");
  r.situacao = texto_de(c, "situacao");
  r.ciclo_tipo = texto_de(c, "ciclo_tipo");
  r.ultimo_aviso = texto_de(c, "ultimo_aviso");
  r.numero_id = id_de(c, "id").value_or(0);
  r.plano_id = id_de(c, "plano_id");
  r.fornecedor_id = id_de(c, "fornecedor_id");
  r.email = texto_de(c, "email");
  r.observacao = texto_de(c, "observacao");
  r.promessa = texto_de(c, "promessa_pagamento");
  completar_cliente_da_lista(r);
  return r;
}

// Works out the derived fields from the raw ones, and must run again after a raw one changes.
// `anterior`, when given, is another state of the row whose name and plan keys are copied if those
// texts are equal, which spares building the collation keys; the other fields do not use it.
void completar_cliente_da_lista(ClienteLista& r, const ClienteLista* anterior) {
  r.numero_valor = ler_valor(r.valor);
  r.numero_custo = ler_valor(r.custo);
  if (anterior && anterior->nome == r.nome) {
    r.nome_min = anterior->nome_min;
    r.chave_nome = anterior->chave_nome;
  } else {
    r.nome_min = minusculas(r.nome);
    r.chave_nome = chave_de_colacao(r.nome);
  }
  r.email_min = minusculas(r.email);
  r.observacao_min = minusculas(r.observacao);
  r.digitos = so_digitos(r.telefone);
  r.data = numero_da_data(r.vencimento);
  if (const auto d = ler_data(r.vencimento)) r.dia = numero_do_dia(*d);
  // A client without a plan gets the key of "~", so all such clients share one rank in plano_asc.
  if (anterior && anterior->plano == r.plano)
    r.chave_plano = anterior->chave_plano;
  else
    r.chave_plano = chave_de_colacao(r.plano.is_string() ? r.plano.get_ref<const std::string&>() : kSemPlano);
  r.pausado = r.situacao == "pausado";
  r.cancelado = r.situacao == "cancelado";
}

// Days from today to the due date, negative once it has passed: day 20000 seen from 19997 gives 3.
// With either day unknown the answer is 0, the same as for a client due today.
long long dias_na_lista(const ClienteLista& c, const std::optional<long long>& dia_hoje) {
  return c.dia && dia_hoje ? *c.dia - *dia_hoje : 0;
}

Estado estado_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje) {
  return estado_de(c.pausado, c.cancelado, dias_na_lista(c, dia_hoje), dias_alerta);
}

Situacao situacao_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje) {
  return situacao_com_dias(c.situacao, dias_na_lista(c, dia_hoje), dias_alerta);
}

bool passa_busca(const Json& c, const Busca& b) {
  if (b.texto.empty()) return true;
  if (contem_texto(texto_de(c, "nome"), b.texto) || contem_texto(texto_de(c, "email"), b.texto) ||
      contem_texto(texto_de(c, "observacao"), b.texto))
    return true;
  // With fewer than 3 digits the phone is left out, since one or two digits would match far too
  // many numbers.
  return b.digitos.size() >= 3 && digitos_do_telefone(texto_de(c, "telefone")).find(b.digitos) != std::string::npos;
}

std::optional<long long> numero_do_dia_de(const std::string& data) {
  const auto d = ler_data(data);
  return d ? std::optional<long long>(numero_do_dia(*d)) : std::nullopt;
}

std::vector<ClienteLista> clientes_da_lista(const Json& clientes) {
  std::vector<ClienteLista> r;
  if (!clientes.is_array()) return r;
  r.reserve(clientes.size());
  for (const auto& c : clientes) r.push_back(cliente_da_lista(c));
  return r;
}

void ordenar_clientes(const Json& clientes, std::vector<size_t>& posicoes, const std::string& ordem) {
  // The limit is the number of positions given, so nothing is cut. Each call builds the keys of
  // the whole list, even to sort a few positions.
  ordenar_posicoes(clientes_da_lista(clientes), posicoes, ordem, posicoes.size());
}

// Ranks, texts and numbers are stored by position in `clientes`, so an insertion, removal or edit
// there calls for a new index.
IndiceDaLista::IndiceDaLista(const std::vector<ClienteLista>& clientes) {
  ler_textos(clientes);
  postos_nome_ = postos_por_nome(clientes);
  postos_plano_ = postos_por_plano(clientes);
  postos_vencimento_ = postos_por_vencimento(clientes);
}

// Only the name ranks are carried over from `anterior`; the texts and the plan and due-date ranks
// are worked out again in full.
IndiceDaLista::IndiceDaLista(const std::vector<ClienteLista>& clientes, const IndiceDaLista& anterior,
                             const std::vector<size_t>& de_onde) {
  ler_textos(clientes);
  postos_nome_ = postos_por_nome(clientes, anterior.postos_nome_, de_onde);
  postos_plano_ = postos_por_plano(clientes);
  postos_vencimento_ = postos_por_vencimento(clientes);
}

void IndiceDaLista::ler_textos(const std::vector<ClienteLista>& clientes) {
  size_t total = 0;
  // The 3 is for the NUL after each text: "ana", no e-mail and "vip" take 3 + 0 + 3 + 3 = 9 bytes.
  for (const auto& c : clientes) total += c.nome_min.size() + c.email_min.size() + c.observacao_min.size() + 3;
  texto_.reserve(total);
  inicio_.reserve(clientes.size() + 1);
  for (const auto& c : clientes) {
    inicio_.push_back(texto_.size());
    for (const std::string* t : {&c.nome_min, &c.email_min, &c.observacao_min}) {
      texto_ += *t;
      texto_ += '\0';  // a search never holds one, so no match spans two texts
    }
  }
  // One more start than clients, so that client i's text runs from inicio_[i] to inicio_[i + 1]
  // for the last one as well.
  inicio_.push_back(texto_.size());
  planos_.reserve(clientes.size());
  fornecedores_.reserve(clientes.size());
  valores_.reserve(clientes.size());
  lucros_.reserve(clientes.size());
  ids_.reserve(clientes.size());
  for (const auto& c : clientes) {
    planos_.push_back(c.plano_id);
    fornecedores_.push_back(c.fornecedor_id);
    valores_.push_back(c.numero_valor);
    lucros_.push_back(c.numero_valor - c.numero_custo);
    ids_.push_back(c.numero_id);
  }
}

namespace {
// A double as a number whose order is the double's (−0 and +0 alike; no NaN reaches here).
uint64_t ordem_do_double(double x) {
  if (x == 0) x = 0;
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  // The bits of a negative double grow as its value falls, so they are all flipped; the others get
  // the top bit set, to stand above the negatives. 1.0 becomes 0xBFF0000000000000 and -1.0 becomes
  // 0x400FFFFFFFFFFFFF.
  return u >> 63 ? ~u : u | (uint64_t{1} << 63);
}
}  // namespace

const std::vector<uint32_t>& IndiceDaLista::na_ordem(const std::string& ordem) const {
  size_t k = 0;  // an unknown order sorts as vencimento_asc, the first
  for (size_t o = 0; o < ordens_clientes.size(); ++o)
    if (ordem == ordens_clientes[o]) k = o;
  // Each order is sorted on its first use and kept; call_once lets several threads ask at the same
  // time. The reference returned points into the index and must not outlive it.
  std::call_once(ordenada_[k], [&] {
    // Each order's keys (as ordenar_posicoes compares them) packed into two numbers, then
    // the position: one sort of plain numbers instead of a comparison that looks keys up.
    struct Chave {
      uint64_t a;
      uint32_t b, i;
    };
    constexpr uint64_t kSinal = uint64_t{1} << 63;
    const auto chave = [&](uint32_t i) -> Chave {  // k as in ordens_clientes
      const uint32_t nome = postos_nome_[i], venc = postos_vencimento_[i];
      switch (k) {
        // Inverting the bits turns an ascending rank into a descending one, while the name in `b`
        // stays ascending.
        case 1: return {~venc, nome, i};
        case 2: return {nome, 0, i};
        case 3: return {~nome, 0, i};
        case 4: return {~ordem_do_double(valores_[i]), nome, i};
        case 5: return {ordem_do_double(valores_[i]), nome, i};
        case 6: return {postos_plano_[i], venc, i};
        // Flipping the sign bit lets signed ids be compared as unsigned numbers, with a negative
        // id still below 0; inverting the result then puts the highest id first.
        case 7: return {~(static_cast<uint64_t>(ids_[i]) ^ kSinal), 0, i};
        case 8: return {static_cast<uint64_t>(ids_[i]) ^ kSinal, 0, i};
        default: return {venc, nome, i};
      }
    };
    std::vector<Chave> chaves(tamanho());
    for (size_t i = 0; i < chaves.size(); ++i) chaves[i] = chave(static_cast<uint32_t>(i));
    std::sort(chaves.begin(), chaves.end(), [](const Chave& x, const Chave& y) {
      // The position comes last, as in ordenar_por, so both ways leave ties in the same order.
      return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.i < y.i;
    });
    ordens_[k].reserve(chaves.size());
    for (const Chave& c : chaves) ordens_[k].push_back(c.i);
  });
  return ordens_[k];
}

namespace {
using FiltrosPorEstado = std::array<std::array<bool, filtros_clientes.size()>, kEstados>;
// Which filters each state passes: fixed, so worked out once.
const FiltrosPorEstado& filtros_por_estado() {
  static const FiltrosPorEstado tabela = [] {
    FiltrosPorEstado t{};
    for (size_t s = 0; s < kEstados; ++s)
      for (size_t f = 0; f < filtros_clientes.size(); ++f)
        t[s][f] = passa_filtro(filtros_clientes[f], nome_do_estado(static_cast<Estado>(s)));
    return t;
  }();
  return tabela;
}
}  // namespace

// `passa` is the line of filtros_por_estado for the row's state, so one row counts under several
// filters at once. The sums stay unrounded here; montar_lista rounds only the totals, so no error
// builds up per row.
void SomasDosFiltros::somar(const std::array<bool, 9>& passa, double valor_da_linha, double lucro_da_linha) {
  for (size_t f = 0; f < passa.size(); ++f) {
    if (!passa[f]) continue;
    quantos[f] += 1;
    valor[f] += valor_da_linha;
    lucro[f] += lucro_da_linha;
  }
}

// One pass gives each row's state and the totals per filter. They hold for this list, day and
// `dias_alerta` only: a change in one of these needs a new result.
DiaDaLista dia_da_lista(const std::vector<ClienteLista>& clientes, long long dias_alerta,
                        const std::optional<long long>& dia_hoje) {
  const FiltrosPorEstado& passa = filtros_por_estado();
  DiaDaLista d;
  d.estados.reserve(clientes.size());
  for (const ClienteLista& c : clientes) {
    const auto s = static_cast<size_t>(estado_na_lista(c, dias_alerta, dia_hoje));
    d.estados.push_back(static_cast<uint8_t>(s));
    d.por_estado[s] += 1;
    d.somar(passa[s], c.numero_valor, c.numero_valor - c.numero_custo);
  }
  return d;
}

const DiaDaLista::DoByte& DiaDaLista::do_byte(unsigned char b, const IndiceDaLista& indice) const {
  // Totals per filter over the clients whose texts hold byte `b`. `indice` must come from the same
  // list as `estados`, as both are read by the same position.
  return bytes_[b].obter([&] {
    const FiltrosPorEstado& passa = filtros_por_estado();
    const uint64_t* bits = indice.com_byte(b);
    const double *valores = indice.valores(), *lucros = indice.lucros();
    DoByte r;
    // The byte's rows in the rows' order, as a list of that filter and byte passes over them.
    for (size_t w = 0; w * 64 < estados.size(); ++w)
      for (uint64_t x = bits[w]; x != 0; x &= x - 1) {
        // Each turn takes the lowest bit set, which x &= x - 1 then clears: bit 5 of word 2 is
        // client 2 * 64 + 5 = 133.
        const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(x));
        r.somar(passa[estados[i]], valores[i], lucros[i]);
      }
    return r;
  });
}

size_t achar_texto(std::string_view texto, std::string_view procurado, size_t desde) {
  constexpr size_t npos = std::string_view::npos;
  const size_t n = procurado.size();
  // These tests come first so that the subtractions cannot wrap below zero. An empty search is
  // found at `desde` itself.
  if (desde > texto.size()) return npos;
  if (n == 0) return desde;
  if (texto.size() - desde < n) return npos;
  const char* base = texto.data();
  const size_t ultimo = texto.size() - n;  // the last place a match can start
  size_t i = desde;
  // Handled apart because the block search below reads a second letter.
  if (n == 1) {
    const void* c = std::memchr(base + i, procurado[0], texto.size() - i);
    return c ? static_cast<size_t>(static_cast<const char*>(c) - base) : npos;
  }
#if defined(__SSE2__)
  // The places where the first two letters match, 16 at a time; the rest is compared there only.
  const __m128i primeira = _mm_set1_epi8(procurado[0]);
  const __m128i segunda = _mm_set1_epi8(procurado[1]);
  // Two loads of 16 bytes, one byte apart, read 17 bytes from `i`, hence the limit. With 20 bytes
  // of text and a search of 3, the block at 0 is done here and places 16 and 17 are left for the
  // loop at the end.
  for (; i + 17 <= texto.size() && i <= ultimo; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + 1));
    auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, primeira), _mm_cmpeq_epi8(b, segunda))));
    for (; m != 0; m &= m - 1) {
      // Bits are taken lowest first, so the first full match is the leftmost. Once a place is too
      // late for the whole search to fit, the later ones are too.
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

const uint64_t* IndiceDaLista::com_byte(unsigned char b) const {
  const size_t n = inicio_.size() - 1, palavras = (n + 63) / 64;
  std::call_once(com_byte_feito_, [&] {
    // One row of bits per byte value, with one bit per client, built on the first request. 1000
    // clients take 16 words, so the 256 rows are 4096 words, or 32 KB.
    com_byte_.assign(256 * palavras, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t p = inicio_[i]; p < inicio_[i + 1]; ++p)
        com_byte_[static_cast<unsigned char>(texto_[p]) * palavras + i / 64] |= uint64_t{1} << (i % 64);
  });
  return com_byte_.data() + b * palavras;
}

void IndiceDaLista::marcar(std::string_view texto, std::vector<char>& achados) const {
  // This method only sets marks, so `achados` must come in zeroed, with one entry per client. A
  // search holding a NUL marks nothing, since in texto_ a NUL closes each text.
  if (texto.empty() || texto.find('\0') != std::string_view::npos) return;
  const size_t n = inicio_.size() - 1, palavras = (n + 63) / 64;
  if (texto.size() == 1) {
    const uint64_t* bits = com_byte(static_cast<unsigned char>(texto[0]));
    for (size_t w = 0; w < palavras; ++w)
      for (uint64_t b = bits[w]; b != 0; b &= b - 1) achados[w * 64 + static_cast<size_t>(__builtin_ctzll(b))] = 1;
    return;
  }
  {
    // Two bytes: the clients holding that pair. More: those holding its rarest pair, each
    // then searched on its own.
    std::call_once(com_par_feito_, [this] { ler_pares(); });
    const auto par_em = [&](size_t j) {  // 0 (no client's) when a byte is in no text
      const size_t a = byte_[static_cast<unsigned char>(texto[j])], b = byte_[static_cast<unsigned char>(texto[j + 1])];
      // Byte numbers start at 1, so pair 0 belongs to no client. A search with a byte found in no
      // text ends up at pair 0 and marks nothing.
      return a && b ? a * bytes_ + b : 0;
    };
    size_t par = par_em(0);
    // A client holding the whole search holds each of its pairs, so the pair with the fewest
    // clients leaves the fewest texts to read: for "ana", either "an" or "na".
    for (size_t j = 1; j + 1 < texto.size(); ++j)
      if (quantos_par_[par_em(j)] < quantos_par_[par]) par = par_em(j);
    const size_t quantos = quantos_par_[par], desde = desde_par_[par];
    // When even the rarest pair is in most clients, one pass over all texts costs less.
    if (texto.size() > 2 && quantos * 4 > n) return marcar_pelos_textos(texto, achados);
    // For two bytes the pair itself is the answer. A longer search has to be confirmed, since its
    // pairs may lie apart in the text.
    const auto achou = [&](size_t i) {
      if (texto.size() == 2 || contem(i, texto)) achados[i] = 1;
    };
    // This test must stay the one ler_pares uses: it tells whether desde_par_ points into
    // bits_par_ or into clientes_par_.
    if (quantos * 32 >= n) {
      const uint64_t* bits = bits_par_.data() + desde;
      for (size_t w = 0; w < palavras; ++w)
        for (uint64_t b = bits[w]; b != 0; b &= b - 1) achou(w * 64 + static_cast<size_t>(__builtin_ctzll(b)));
    } else {
      for (size_t j = desde; j < desde + quantos; ++j) achou(clientes_par_[j]);
    }
  }
}

void IndiceDaLista::marcar_pelos_textos(std::string_view texto, std::vector<char>& achados) const {
  const std::string_view todos(texto_);
  size_t i = 0;  // the client of the last match: the next ones are further on, mostly a few clients on
  for (size_t pos = achar_texto(todos, texto); pos != std::string_view::npos;) {
    // Starts are tried one at a time for up to 8 clients; a longer gap is closed by the binary
    // search, which finds the last start not past `pos`.
    for (int passos = 0; inicio_[i + 1] <= pos && passos < 8; ++passos) ++i;
    if (inicio_[i + 1] <= pos)
      i = static_cast<size_t>(std::upper_bound(inicio_.begin() + static_cast<std::ptrdiff_t>(i), inicio_.end(), pos) -
                              inicio_.begin()) - 1;
    achados[i] = 1;
    // The client is already marked, so the rest of its text is skipped.
    pos = achar_texto(todos, texto, inicio_[i + 1]);  // on to the next client
  }
}

void IndiceDaLista::ler_pares() const {
  const size_t n = inicio_.size() - 1, palavras = (n + 63) / 64;
  // Pairs are numbered by the bytes the texts hold (some dozens): the tables stay small.
  const auto* t = reinterpret_cast<const unsigned char*>(texto_.data());
  byte_.fill(0);
  for (size_t p = 0; p < texto_.size(); ++p) byte_[t[p]] = 1;
  byte_[0] = 0;  // a NUL ends each text; no search holds one
  bytes_ = 1;
  // Numbers run from 1, leaving 0 for bytes no text holds. bytes_ ends as their count plus one, so
  // 40 different bytes give a table of 41 * 41 = 1681 pairs.
  for (auto& b : byte_)
    if (b) b = static_cast<uint16_t>(bytes_++);
  const size_t kPares = bytes_ * bytes_;
  quantos_par_.assign(kPares, 0);
  desde_par_.assign(kPares, 0);
  // Each client's pairs once, counted as they are noted, so the texts are read once.
  std::vector<uint32_t> ultimo(kPares, 0);  // the last client seen with each pair, plus one
  std::vector<uint16_t> pares;
  std::vector<size_t> fim(n);  // where each client's pairs end in `pares`
  pares.reserve(texto_.size());
  for (size_t i = 0; i < n; ++i) {
    for (size_t p = inicio_[i]; p + 1 < inicio_[i + 1]; ++p) {
      const unsigned a = byte_[t[p]], b = byte_[t[p + 1]];
      if (a == 0 || b == 0) continue;
      // NUL has no number, so there are at most 255 and the largest pair is 255 * 256 + 255 =
      // 65535, which just fits in 16 bits.
      const auto par = static_cast<uint16_t>(a * bytes_ + b);
      // A pair counts once per client, however often the texts repeat it.
      if (ultimo[par] == i + 1) continue;
      ultimo[par] = static_cast<uint32_t>(i + 1);
      ++quantos_par_[par];
      pares.push_back(par);
    }
    fim[i] = pares.size();
  }
  size_t bits = 0, lista = 0;
  for (size_t par = 0; par < kPares; ++par) {
    // From one client in 32 on, a pair gets a set of bits; below that, a list. At that point both
    // take the same room: with 3200 clients, 100 entries of 4 bytes and 50 words of 8 bytes are
    // 400 bytes each.
    if (quantos_par_[par] * 32 >= n) {
      desde_par_[par] = static_cast<uint32_t>(bits);
      bits += quantos_par_[par] ? palavras : 0;
    } else {
      desde_par_[par] = static_cast<uint32_t>(lista);
      lista += quantos_par_[par];
    }
  }
  bits_par_.assign(bits, 0);
  clientes_par_.resize(lista);
  std::vector<uint32_t> onde(desde_par_);  // the next place of each listed pair
  size_t k = 0;
  // `pares` is read back in the order it was written, with `fim` telling where each client ends,
  // so every list comes out in ascending client order. `onde` moves on as the lists fill, while
  // desde_par_ keeps their starts.
  for (size_t i = 0; i < n; ++i)
    for (; k < fim[i]; ++k) {
      const uint16_t par = pares[k];
      if (quantos_par_[par] * 32 >= n)
        bits_par_[desde_par_[par] + i / 64] |= uint64_t{1} << (i % 64);
      else
        clientes_par_[onde[par]++] = static_cast<uint32_t>(i);
    }
}

bool IndiceDaLista::contem(size_t i, std::string_view texto) const {
  if (texto.empty() || texto.find('\0') != std::string_view::npos) return false;
  return achar_texto(std::string_view(texto_).substr(inicio_[i], inicio_[i + 1] - inicio_[i]), texto) !=
         std::string_view::npos;
}

namespace {
// The first `limite` rows `passa` keeps, walking a kept order: the same rows, in the same
// order, as a partial sort of those rows gives.
template <class F>
std::vector<size_t> primeiras_na_ordem(const std::vector<uint32_t>& ordem, size_t limite, F passa) {
  std::vector<size_t> r;
  r.reserve(std::min(limite, ordem.size()));
  for (const uint32_t i : ordem) {
    // Stops as soon as `limite` rows are found, so when many rows pass, a short page reads only
    // the start of the order.
    if (r.size() >= limite) break;
    if (passa(i)) r.push_back(i);
  }
  return r;
}
}  // namespace

ListaMontada montar_lista(const std::vector<ClienteLista>& clientes, const EscolhasLista& e, long long dias_alerta,
                          const std::string& hoje, size_t limite, const IndiceDaLista* indice, const DiaDaLista* dia) {
  ListaMontada r;
  r.contagens = Json::object();
  const size_t n = clientes.size();

  const FiltrosPorEstado& passa = filtros_por_estado();
  std::array<bool, kEstados> escolhido{};
  // Asked directly and not taken from the table, as e.filtro may be a name the table has no column
  // for.
  for (size_t s = 0; s < kEstados; ++s) escolhido[s] = passa_filtro(e.filtro, nome_do_estado(static_cast<Estado>(s)));
  const auto escrever_contagens = [&](const std::array<long long, kEstados>& por_estado) {
    for (size_t f = 0; f < filtros_clientes.size(); ++f) {
      long long q = 0;
      for (size_t s = 0; s < kEstados; ++s) q += passa[s][f] ? por_estado[s] : 0;
      r.contagens[filtros_clientes[f]] = q;
    }
  };

  // Only the sizes are checked. The caller must pass a day and an index of this very list, and a
  // day built for the same `hoje` and `dias_alerta`, as the states then come from the day and not
  // from those two.
  const bool pelo_dia = dia && indice && dia->estados.size() == n && indice->tamanho() == n;
  const Busca busca = preparar_busca(e.busca);
  const auto filtro = std::find_if(filtros_clientes.begin(), filtros_clientes.end(),
                                   [&](const char* x) { return e.filtro == x; });
  // Equals the array's size for an unknown filter; so_a_situacao is then false, which keeps `k`
  // from being used as an index.
  const auto k = static_cast<size_t>(filtro - filtros_clientes.begin());
  const bool so_a_situacao = pelo_dia && !e.plano_id && !e.fornecedor_id && filtro != filtros_clientes.end();
  if (so_a_situacao && busca.texto.empty()) {
    // A status filter alone: its count and sums are the day's, its rows the first of the kept order.
    const uint8_t* estados = dia->estados.data();
    r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite,
                                     [&](uint32_t i) { return escolhido[estados[i]]; });
    r.quantidade = dia->quantos[k];
    r.soma_valor = arredondar(dia->valor[k]);
    r.soma_lucro = arredondar(dia->lucro[k]);
    escrever_contagens(dia->por_estado);
    return r;
  }
  // One byte cannot hold the 3 digits a phone search needs, so the texts alone decide here.
  if (so_a_situacao && busca.texto.size() == 1 && busca.texto[0] != '\0') {
    // A status filter and one byte (a first letter typed): the count and sums kept for that
    // byte and day; the rows, the first in the kept order that hold it.
    const auto b = static_cast<unsigned char>(busca.texto[0]);
    const DiaDaLista::DoByte& somas = dia->do_byte(b, *indice);
    const uint64_t* bits = indice->com_byte(b);
    const uint8_t* estados = dia->estados.data();
    r.quantidade = somas.quantos[k];
    r.soma_valor = arredondar(somas.valor[k]);
    r.soma_lucro = arredondar(somas.lucro[k]);
    escrever_contagens(dia->por_estado);
    // When at least one row in 32 passes, walking the kept order soon fills `limite`; when fewer
    // do, collecting and sorting them is less work. Both ways give the same rows in the same
    // order.
    if (r.quantidade * 32 >= n) {
      r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite, [&](uint32_t i) {
        return escolhido[estados[i]] && (bits[i / 64] >> (i % 64) & 1) != 0;
      });
    } else {
      r.mostrados.reserve(r.quantidade);
      for (size_t w = 0; w * 64 < n; ++w)
        for (uint64_t x = bits[w]; x != 0; x &= x - 1) {
          const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(x));
          if (escolhido[estados[i]]) r.mostrados.push_back(i);
        }
      ordenar_posicoes(clientes, r.mostrados, e.ordem, limite, indice);
    }
    return r;
  }
  if (so_a_situacao && dia->quantos[k] * 4 >= n) {
    // A status filter and a search, over many rows: the texts in one pass (as below), then one
    // pass over the side by side arrays picks the rows and adds them up, in the rows' order.
    std::vector<char> passou(n, 0);
    // Marks clients of any state; the loop below applies the filter and adds the phone matches.
    indice->marcar(busca.texto, passou);
    const bool por_digitos = busca.digitos.size() >= 3;
    const uint8_t* estados = dia->estados.data();
    const double *valores = indice->valores(), *lucros = indice->lucros();
    double valor = 0, lucro = 0;
    size_t quantos = 0;
    for (size_t i = 0; i < n; ++i) {
      const bool p = escolhido[estados[i]] &&
                     (passou[i] != 0 ||
                      (por_digitos && clientes[i].digitos.find(busca.digitos) != std::string::npos));
      // From here on the mark means that the row passes both filter and search, which the
      // selection of rows below relies on.
      passou[i] = p;
      if (p) {
        valor += valores[i];
        lucro += lucros[i];
        ++quantos;
      }
    }
    r.quantidade = quantos;
    r.soma_valor = arredondar(valor);
    r.soma_lucro = arredondar(lucro);
    escrever_contagens(dia->por_estado);
    if (quantos * 32 >= n) {
      r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite, [&](uint32_t i) { return passou[i] != 0; });
    } else {
      r.mostrados.reserve(quantos);
      for (size_t i = 0; i < n; ++i)
        if (passou[i]) r.mostrados.push_back(i);
      ordenar_posicoes(clientes, r.mostrados, e.ordem, limite, indice);
    }
    return r;
  }

  const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
  std::array<long long, kEstados> por_estado{};
  std::vector<size_t> candidatos;  // passing every choice but the search
  candidatos.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    size_t s;
    if (pelo_dia) {
      s = dia->estados[i];
    } else {
      s = static_cast<size_t>(estado_na_lista(clientes[i], dias_alerta, dia_hoje));
      // Counted before the choices below skip the row, because the counts cover the whole list.
      por_estado[s] += 1;
    }
    if (!escolhido[s]) continue;
    if (e.plano_id && (indice ? indice->plano_id(i) : clientes[i].plano_id) != e.plano_id) continue;
    if (e.fornecedor_id && (indice ? indice->fornecedor_id(i) : clientes[i].fornecedor_id) != e.fornecedor_id)
      continue;
    candidatos.push_back(i);
  }
  if (pelo_dia) por_estado = dia->por_estado;

  if (busca.texto.empty()) {
    r.mostrados = std::move(candidatos);
  } else {
    // Few candidates are searched one by one; many, in one pass over every client's texts.
    std::vector<char> achados;
    const bool de_uma_vez = indice && candidatos.size() * 4 >= n;
    if (de_uma_vez) {
      achados.assign(n, 0);
      indice->marcar(busca.texto, achados);
    }
    const bool com_nul = busca.texto.find('\0') != std::string::npos;  // as the index: never found
    const auto contem = [&](size_t i) {
      if (indice) return indice->contem(i, busca.texto);
      const ClienteLista& c = clientes[i];
      const auto tem = [&](const std::string& t) { return t.find(busca.texto) != std::string::npos; };
      return !com_nul && (tem(c.nome_min) || tem(c.email_min) || tem(c.observacao_min));
    };
    for (const size_t i : candidatos) {
      const bool achou = de_uma_vez ? achados[i] != 0 : contem(i);
      // The phone's digits count when the search has at least 3.
      if (achou || (busca.digitos.size() >= 3 && clientes[i].digitos.find(busca.digitos) != std::string::npos))
        r.mostrados.push_back(i);
    }
  }
  // Sums and quantity are taken over all the rows that pass, before the ordering step cuts
  // `mostrados` to `limite`.
  double valor = 0, lucro = 0;
  if (indice) {
    for (const size_t i : r.mostrados) {
      valor += indice->valor(i);
      lucro += indice->lucro(i);
    }
  } else {
    for (const size_t i : r.mostrados) {
      valor += clientes[i].numero_valor;
      lucro += clientes[i].numero_valor - clientes[i].numero_custo;
    }
  }
  escrever_contagens(por_estado);
  r.quantidade = r.mostrados.size();
  r.soma_valor = arredondar(valor);
  r.soma_lucro = arredondar(lucro);
  // pelo_dia also ensures that `indice` is there and has as many rows as the list.
  if (pelo_dia && r.quantidade * 32 >= n) {
    // Many rows pass: the first of them in the kept order cost less than sorting them.
    std::vector<char> passou(n, 0);
    for (const size_t i : r.mostrados) passou[i] = 1;
    r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite, [&](uint32_t i) { return passou[i] != 0; });
  } else {
    ordenar_posicoes(clientes, r.mostrados, e.ordem, limite, indice);
  }
  return r;
}

ResultadoLista montar_lista(const Json& clientes, const EscolhasLista& e, long long dias_alerta,
                            const std::string& hoje) {
  const std::vector<ClienteLista> lista = clientes_da_lista(clientes);
  // With no index or day, and a limit equal to the list's size, each row is examined and none is
  // cut.
  ListaMontada m = montar_lista(lista, e, dias_alerta, hoje, lista.size());
  ResultadoLista r;
  r.contagens = std::move(m.contagens);
  r.mostrados = std::move(m.mostrados);
  r.soma_valor = m.soma_valor;
  r.soma_lucro = m.soma_lucro;
  const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
  // One situation per client, in the input's order and not the shown one; `mostrados` holds
  // positions into it.
  for (const auto& c : lista) r.situacoes.push_back(situacao_na_lista(c, dias_alerta, dia_hoje));
  return r;
}

}  // namespace vencora
