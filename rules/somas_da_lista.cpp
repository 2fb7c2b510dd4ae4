/*
 * Adds up the client list's figures for each status filter in one pass over the rows. dia_da_lista
 * turns each row into a state, and the fixed table of filters by state then says which totals the
 * row joins. do_byte repeats the sums for the rows an index marks for one byte, reusing the states
 * saved by that pass.
 */
#include "rules/somas_da_lista.h"

#include "rules/indice_de_texto.h"
#include "rules/lista_clientes.h"

namespace vencora {

// Filters are indexed by position, so a change in their number without one in kFiltros stops the
// build.
static_assert(kFiltros == filtros_clientes.size());

const FiltrosPorEstado& filtros_por_estado() {
  // A local static is filled on the first call, and later calls return the same table.
  static const FiltrosPorEstado tabela = [] {
    FiltrosPorEstado t{};
    for (size_t s = 0; s < kEstados; ++s)
      for (size_t f = 0; f < filtros_clientes.size(); ++f)
        t[s][f] = passa_filtro(filtros_clientes[f], nome_do_estado(static_cast<Estado>(s)));
    return t;
  }();
  return tabela;
}

void SomasDosFiltros::somar(const std::array<bool, kFiltros>& passa, double valor_da_linha, double lucro_da_linha) {
  for (size_t f = 0; f < passa.size(); ++f) {
    if (!passa[f]) continue;
    quantos[f] += 1;
    valor[f] += valor_da_linha;
    lucro[f] += lucro_da_linha;
  }
}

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

const DiaDaLista::DoByte& DiaDaLista::do_byte(unsigned char b, const IndiceDaLista& indice, bool exata) const {
  // Exact and ordinary searches keep separate slots, since the same byte can select different rows
  // in each.
  return (exata ? bytes_exatos_ : bytes_)[b].obter([&] {
    const FiltrosPorEstado& passa = filtros_por_estado();
    const uint64_t* bits = indice.textos().com_byte(b, exata);
    const double *valores = indice.valores(), *lucros = indice.lucros();
    DoByte r;
    // The byte's rows in the rows' order, as a list of that filter and byte passes over them.
    for (size_t w = 0; w * 64 < estados.size(); ++w)
      for (uint64_t x = bits[w]; x != 0; x &= x - 1) {
        // Bit b of word w is row w * 64 + b, so bit 2 of word 2 is row 130. x is not 0 here, which
        // ctzll requires.
        const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(x));
        r.somar(passa[estados[i]], valores[i], lucros[i]);
      }
    return r;
  });
}

}  // namespace vencora
