#pragma once
// Who was active, lost or recovered month by month, worked out in one pass: the clients,
// their state changes and their payments are handed in as the file gives them (payments in
// any order), and only each client's coverage at the months' edges is kept. Pure.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vencora {

// Days past a due date after which an unpaid client counts as lost.
constexpr long long kDiasParaPerder = 30;

// One month of the active-clients chart.
struct MesDeClientes {
  std::string mes;            // AAAA-MM
  long long no_inicio = 0;    // active on the first day
  long long ativos = 0;       // active on the last day (today for the current month)
  long long perdidos = 0;     // active on the first day and not on the last
  long long recuperados = 0;  // existed but was not active on the first day, active on the last
  long long novos = 0;        // did not exist on the first day, active on the last
};

// The groups of a month a client can be counted in (the chart's bars).
enum class GrupoDoMes { ativos, perdidos, recuperados, novos };
// "ativos", "perdidos", "recuperados", "novos" → the group; false for any other text.
bool grupo_do_mes(std::string_view nome, GrupoDoMes& grupo);

// "AAAA-MM-DD…" as the number AAAAMMDD, which orders as the text does; 0 when it does not
// start with a date (such a due date counts as none).
int32_t chave_da_data(std::string_view data);

// A client counts as active on day D when it existed, its state then was "ativo", and the
// due date its payments up to D reached (today: its current due date, whatever moved it)
// is no more than kDiasParaPerder days before D. The payments before the first month count
// only as the newest due date they reached; a client that never paid before it starts at
// its first payment's previous due date, or at its current one when it never paid.
class ClientesPorMes {
 public:
  // The months from `primeiro` (AAAA-MM) to today's month, each from its first day to its
  // last (or to `hoje`).
  ClientesPorMes(const std::string& primeiro, const std::string& hoje);

  // Each client once, before its rows.
  void cliente(int64_t id, std::string_view vencimento);
  // A client's state changes in the order they happened ("ativo", "pausado", "cancelado").
  void situacao(int64_t id, std::string_view data, std::string_view situacao);
  // A payment (`id` orders the payments of one day); those of unknown clients, after today
  // or without a readable day are left out.
  void pagamento(int64_t cliente, int64_t id, std::string_view data, std::string_view vencimento_novo,
                 std::string_view vencimento_anterior);
  // After the last row: works out each client's days; the rows given are dropped.
  void concluir();

  const std::vector<MesDeClientes>& meses() const { return meses_; }
  // The clients counted in `mes` (AAAA-MM) under `grupo`, by id; empty for a month not
  // among these.
  std::vector<int64_t> clientes(const std::string& mes, GrupoDoMes grupo) const;
  // What it holds, about, in bytes.
  size_t bytes() const;

 private:
  size_t indice(int64_t id);  // of the client, or npos

  std::vector<std::string> nomes_meses_;
  std::vector<int32_t> dias_;    // the edges, in order, no two equal
  std::vector<int32_t> limites_;  // each edge less kDiasParaPerder days
  std::vector<std::pair<size_t, size_t>> bordas_;  // each month's first and last edge
  int32_t desde_ = 0, hoje_ = 0;
  size_t k_ = 0;  // edges

  std::vector<int64_t> ids_;
  std::unordered_map<int64_t, size_t> onde_;
  int64_t ultimo_id_ = 0;
  size_t ultimo_indice_ = 0;
  // By client: its current due date, the newest before `desde_`, its first payment since
  // then (day, id, previous due date); by client and edge: the newest due date paid in the
  // days up to that edge (after the one before) and the last state given in them.
  struct Cliente {
    int32_t atual = 0, antes = 0;
    int32_t primeiro_dia = 0, primeiro_anterior = 0;
    int64_t primeiro_id = 0;
    int32_t nasceu = 0;  // the day of its first state, 0 when none
    bool pagou = false;
  };
  std::vector<Cliente> clientes_;
  std::vector<int32_t> pago_;    // ids_.size() × k_
  std::vector<int8_t> estados_;  // ids_.size() × k_: -1 none, else the state's code
  // After concluir: by client, a bit per edge: active on it; existed on it.
  std::vector<uint64_t> ativo_, existia_;
  std::vector<MesDeClientes> meses_;
};

}  // namespace vencora
