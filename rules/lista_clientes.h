#pragma once
// The client list: the status filters and their counts, the plan, supplier and text
// choices, and the nine orders. Pure: rows in, the rows to show and the figures out.
// The row it works on is rules/linha_da_lista.h; what is kept with the rows to answer
// without a pass over all of them, rules/indice_da_lista.h and rules/somas_da_lista.h.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/filtros_da_lista.h"
#include "rules/indice_da_lista.h"
#include "rules/linha_da_lista.h"
#include "rules/somas_da_lista.h"

namespace vencora {

// Status filter ids, in the order of the chip row.
extern const std::array<const char*, 9> filtros_clientes;
// Order keys, in the order of the order selector.
extern const std::array<const char*, 9> ordens_clientes;

bool filtro_conhecido(const std::string& filtro);
bool ordem_conhecida(const std::string& ordem);
// The stored `ordem_clientes` when it is one of the nine keys, else "vencimento_asc".
std::string ordem_ou_padrao(const std::string& guardada);

// Whether a client in `estado` passes a status filter.
bool passa_filtro(const std::string& filtro, const std::string& estado);

// The search as typed, trimmed and lower-cased, and its digits. `sem_acentos`: the
// search holds no accent, so (unless `exata`) it finds the accented texts too.
struct Busca {
  std::string texto;
  std::string digitos;
  bool sem_acentos = true;
  bool exata = false;
  bool tambem_sem_acentos() const { return sem_acentos && !exata; }
};
Busca preparar_busca(const std::string& digitada, bool exata = false);
// Name, e-mail or notes contain the text (case ignored; accents too, unless the search
// has some or is exact), or the phone's digits contain at least 3 digits of the search.
bool passa_busca(const Json& cliente, const Busca& busca);

struct EscolhasLista {
  std::string filtro = "ativos";
  std::optional<long long> plano_id;
  std::optional<long long> fornecedor_id;
  std::optional<std::string> origem;      // "" = clients without one
  std::optional<long long> indicado_por;  // the clients referred by this one
  std::shared_ptr<const std::vector<int64_t>> so_estes;  // only these clients (ids in order), when given
  std::string busca;
  bool busca_exata = false;  // accents as typed: "joao" does not find "João"
  std::string ordem = "vencimento_asc";
  FiltrosDaLista mais;  // due-date and fee ranges, phone, promise
};

// The list over the kept rows. `mostrados` holds only the first `limite` positions in
// the chosen order (the rest are counted, summed, never sorted).
struct ListaMontada {
  std::vector<size_t> mostrados;
  size_t quantidade = 0;       // rows passing every choice
  Json contagens;  // filter id → clients passing it, before the other choices
  double soma_valor = 0;       // of every row passing
  double soma_lucro = 0;
};
// `indice`: that of `clientes`, when kept with them (else the rows are read as they are);
// `dia`: what dia_da_lista gives for them, `hoje` and `dias_alerta`, when kept. With both,
// the rows shown come from the index's kept order and a list without plan, supplier or
// search takes its counts and sums from `dia`: no pass over every row.
ListaMontada montar_lista(const std::vector<ClienteLista>& clientes, const EscolhasLista& escolhas,
                          long long dias_alerta, const std::string& hoje, size_t limite,
                          const IndiceDaLista* indice = nullptr, const DiaDaLista* dia = nullptr);

struct ResultadoLista {
  std::vector<Situacao> situacoes;  // of every client, in the input's order
  std::vector<size_t> mostrados;    // positions in the input, in the chosen order
  Json contagens;       // filter id → clients passing it, before the other choices
  double soma_valor = 0;          // of the rows shown
  double soma_lucro = 0;          // valor − custo of the rows shown
};

// `clientes`: the rows of listar_clientes in their due-date order; their status is
// taken for `hoje` and the alert window. Clients the order finds equal keep that order.
ResultadoLista montar_lista(const Json& clientes, const EscolhasLista& escolhas, long long dias_alerta,
                            const std::string& hoje);

// Stable sort of positions into `clientes` by an order key (an unknown one sorts as vencimento_asc).
void ordenar_clientes(const Json& clientes, std::vector<size_t>& posicoes, const std::string& ordem);

}  // namespace vencora
