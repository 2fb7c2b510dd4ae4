#pragma once
// What the client list reads of every kept row, laid out for a pass over thousands of them
// (built once with the rows): the search texts (rules/indice_de_texto.h, the rules' own); the plan and
// supplier side by side, so a choice does not walk the whole rows; and each row's rank by
// name, plan and due date, so the orders compare two numbers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rules/linha_da_lista.h"

namespace vencora {

class IndiceDeTexto;

// `poucas` (sorted) placed among `muitas` (sorted), each by a binary search: a few changed
// rows among many that kept their order, without sorting them all again.
template <class T, class Menor>
std::vector<T> colocar_entre(const std::vector<T>& muitas, const std::vector<T>& poucas, Menor menor) {
  std::vector<T> r;
  r.reserve(muitas.size() + poucas.size());
  auto de = muitas.begin();
  for (const T& x : poucas) {
    const auto ate = std::lower_bound(de, muitas.end(), x, menor);
    r.insert(r.end(), de, ate);
    r.push_back(x);
    de = ate;
  }
  r.insert(r.end(), de, muitas.end());
  return r;
}

class IndiceDaLista {
 public:
  explicit IndiceDaLista(const std::vector<ClienteLista>& clientes);
  // The same, for rows most of which `anterior` was built for: `de_onde[i]` is row i's
  // place in those rows when it is unchanged, else kNova. The names of the unchanged
  // rows keep their order, so only the others are ranked among them.
  static constexpr size_t kNova = static_cast<size_t>(-1);
  IndiceDaLista(const std::vector<ClienteLista>& clientes, const IndiceDaLista& anterior,
                const std::vector<size_t>& de_onde);
  ~IndiceDaLista();

  // The search texts of the rows, for the list's own search.
  const IndiceDeTexto& textos() const { return *textos_; }
  const std::optional<long long>& plano_id(size_t i) const { return planos_[i]; }
  const std::optional<long long>& fornecedor_id(size_t i) const { return fornecedores_[i]; }
  // Equal keys share a rank, so the order between them is left to the caller.
  uint32_t posto_nome(size_t i) const { return postos_nome_[i]; }
  uint32_t posto_plano(size_t i) const { return postos_plano_[i]; }
  uint32_t posto_vencimento(size_t i) const { return postos_vencimento_[i]; }
  // What the footer adds and the orders by value and by id compare, side by side.
  double valor(size_t i) const { return valores_[i]; }
  double lucro(size_t i) const { return lucros_[i]; }  // valor − custo
  const double* valores() const { return valores_.data(); }
  const double* lucros() const { return lucros_.data(); }
  long long id(size_t i) const { return ids_[i]; }
  // Every row in the order `ordem` (equal keys by position, as the list sorts them),
  // sorted on first use and kept with the index: the first rows of a list are then the
  // first of these that pass, with no sort at each call.
  const std::vector<uint32_t>& na_ordem(const std::string& ordem) const;
  size_t tamanho() const { return ids_.size(); }

 private:
  void ler_colunas(const std::vector<ClienteLista>& clientes);

  std::unique_ptr<const IndiceDeTexto> textos_;
  std::vector<std::optional<long long>> planos_, fornecedores_;
  std::vector<uint32_t> postos_nome_, postos_plano_, postos_vencimento_;
  std::vector<double> valores_, lucros_;
  std::vector<long long> ids_;
  mutable std::array<std::once_flag, 9> ordenada_;  // of ordens_clientes
  mutable std::array<std::vector<uint32_t>, 9> ordens_;
};

}  // namespace vencora
