#include "rules/indice_da_lista.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "rules/indice_de_texto.h"
#include "rules/lista_clientes.h"

namespace vencora {

namespace {
// Each row's rank under `chave` (three-way, over positions): equal keys, equal rank.
template <class F>
std::vector<uint32_t> postos(size_t n, F chave) {
  std::vector<uint32_t> ordem(n);
  for (size_t i = 0; i < n; ++i) ordem[i] = static_cast<uint32_t>(i);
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
    if (de_onde[i] == IndiceDaLista::kNova)
      novas.push_back(i);
    else
      ++quantos[antes[de_onde[i]] + 1];
  }
  for (size_t r = 1; r < quantos.size(); ++r) quantos[r] += quantos[r - 1];
  std::vector<size_t> velhas(n - novas.size());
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
  for (size_t i = 1; i < c.size(); ++i)
    if (vencimento(i - 1, i) > 0) return postos(c.size(), vencimento);
  std::vector<uint32_t> r(c.size());
  uint32_t posto = 0;
  for (size_t i = 0; i < c.size(); ++i) r[i] = i > 0 && vencimento(i - 1, i) != 0 ? ++posto : posto;
  return r;
}


// A double as a number whose order is the double's (−0 and +0 alike; no NaN reaches here).
uint64_t ordem_do_double(double x) {
  if (x == 0) x = 0;
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u >> 63 ? ~u : u | (uint64_t{1} << 63);
}
}  // namespace

IndiceDaLista::IndiceDaLista(const std::vector<ClienteLista>& clientes)
    : textos_(std::make_unique<const IndiceDeTexto>(clientes)) {
  ler_colunas(clientes);
  postos_nome_ = postos_por_nome(clientes);
  postos_plano_ = postos_por_plano(clientes);
  postos_vencimento_ = postos_por_vencimento(clientes);
}

IndiceDaLista::IndiceDaLista(const std::vector<ClienteLista>& clientes, const IndiceDaLista& anterior,
                             const std::vector<size_t>& de_onde)
    : textos_(std::make_unique<const IndiceDeTexto>(clientes)) {
  ler_colunas(clientes);
  postos_nome_ = postos_por_nome(clientes, anterior.postos_nome_, de_onde);
  postos_plano_ = postos_por_plano(clientes);
  postos_vencimento_ = postos_por_vencimento(clientes);
}

IndiceDaLista::~IndiceDaLista() = default;

void IndiceDaLista::ler_colunas(const std::vector<ClienteLista>& clientes) {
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

const std::vector<uint32_t>& IndiceDaLista::na_ordem(const std::string& ordem) const {
  size_t k = 0;  // an unknown order sorts as vencimento_asc, the first
  for (size_t o = 0; o < ordens_clientes.size(); ++o)
    if (ordem == ordens_clientes[o]) k = o;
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
        case 1: return {~venc, nome, i};
        case 2: return {nome, 0, i};
        case 3: return {~nome, 0, i};
        case 4: return {~ordem_do_double(valores_[i]), nome, i};
        case 5: return {ordem_do_double(valores_[i]), nome, i};
        case 6: return {postos_plano_[i], venc, i};
        case 7: return {~(static_cast<uint64_t>(ids_[i]) ^ kSinal), 0, i};
        case 8: return {static_cast<uint64_t>(ids_[i]) ^ kSinal, 0, i};
        default: return {venc, nome, i};
      }
    };
    std::vector<Chave> chaves(tamanho());
    for (size_t i = 0; i < chaves.size(); ++i) chaves[i] = chave(static_cast<uint32_t>(i));
    std::sort(chaves.begin(), chaves.end(), [](const Chave& x, const Chave& y) {
      return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.i < y.i;
    });
    ordens_[k].reserve(chaves.size());
    for (const Chave& c : chaves) ordens_[k].push_back(c.i);
  });
  return ordens_[k];
}

}  // namespace vencora
