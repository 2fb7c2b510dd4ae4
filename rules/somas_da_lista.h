#pragma once
// The client list's figures for one day: each kept row's state, the count of each state (the
// filter chips) and, for each status filter, how many rows it keeps and their sums. Worked
// out once for the kept rows, a day and an alert window, so a list with a status filter
// alone takes them with no pass over the rows.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/guardado.h"
#include "rules/indice_da_lista.h"
#include "rules/linha_da_lista.h"

namespace vencora {

constexpr size_t kEstados = 6;  // of Estado
constexpr size_t kFiltros = 9;  // of filtros_clientes
// Which filters of filtros_clientes each Estado passes: fixed, so worked out once.
using FiltrosPorEstado = std::array<std::array<bool, kFiltros>, kEstados>;
const FiltrosPorEstado& filtros_por_estado();

// How many rows each filter of filtros_clientes keeps, and their sums, added in the rows'
// order (as a list of that filter adds them), not rounded.
struct SomasDosFiltros {
  std::array<size_t, kFiltros> quantos{};
  std::array<double, kFiltros> valor{}, lucro{};
  // Adds one row to every filter its state passes (`passa`, by filter).
  void somar(const std::array<bool, kFiltros>& passa, double valor_da_linha, double lucro_da_linha);
};

// The kept rows' states for one day and alert window, with what a list without plan,
// supplier or search counts and adds up for each status filter, worked out once for them.
struct DiaDaLista : SomasDosFiltros {
  std::vector<uint8_t> estados;                  // the Estado of each row
  std::array<long long, kEstados> por_estado{};  // rows in each Estado

  // The same for only the rows whose texts hold one byte (a first letter typed), worked out
  // for that byte on first use; `indice` is that of the same rows.
  using DoByte = SomasDosFiltros;
  // With `exata`, of the rows whose texts as written hold it (an exact search).
  const DoByte& do_byte(unsigned char b, const IndiceDaLista& indice, bool exata = false) const;

 private:
  std::array<Guardado<DoByte>, 256> bytes_, bytes_exatos_;
};
DiaDaLista dia_da_lista(const std::vector<ClienteLista>& clientes, long long dias_alerta,
                        const std::optional<long long>& dia_hoje);

}  // namespace vencora
