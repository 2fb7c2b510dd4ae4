/*
 * Rebuilds, from clients, state changes and payments, who was active at the start and end of each
 * month. The constructor fixes the edges, the first and last day of each month; every client must
 * then be registered before its own rows, which are filed in client-by-edge tables. concluir
 * sweeps the edges in date order, carrying each client's due date and state forward, packs the
 * answers into one bit per edge and counts the months. Later questions about a month's clients are
 * answered from those bits.
 */
#include "rules/meses_de_clientes.h"

#include <algorithm>

#include "rules/formatos.h"

namespace vencora {

namespace {
// Stands both for an id not found and for an empty lookup cache.
constexpr size_t kNenhum = static_cast<size_t>(-1);
constexpr size_t kMaisBordas = 64;  // a bit per edge in one word
// A name's position is the code stored in estados_. concluir takes code 0 as active, so "ativo"
// has to stay first.
const char* const kSituacoes[] = {"ativo", "pausado", "cancelado"};

// Reads n digits from position de, giving -1 at the first character that is not a digit. It does
// not check the length; the caller must have done so.
int32_t numero(std::string_view t, size_t de, size_t n) {
  int32_t r = 0;
  for (size_t i = de; i < de + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    r = r * 10 + (t[i] - '0');
  }
  return r;
}
int32_t chave(const std::string& data) { return chave_da_data(data); }

// Whether a client active or not on a month's first and last edges, and existing or not on
// the first, is counted in `g`.
bool no_grupo(GrupoDoMes g, bool antes, bool depois, bool existia) {
  // The groups overlap: a client active only on the last edge counts in ativos and also in
  // recuperados or novos. For each month, ativos equals no_inicio less perdidos plus recuperados
  // plus novos.
  switch (g) {
    case GrupoDoMes::ativos: return depois;
    case GrupoDoMes::perdidos: return antes && !depois;
    case GrupoDoMes::recuperados: return !antes && depois && existia;
    case GrupoDoMes::novos: return !antes && depois && !existia;
  }
  return false;
}
}  // namespace

// `grupo` is left untouched when the name is unknown.
bool grupo_do_mes(std::string_view nome, GrupoDoMes& grupo) {
  static const std::pair<const char*, GrupoDoMes> nomes[] = {{"ativos", GrupoDoMes::ativos},
                                                             {"perdidos", GrupoDoMes::perdidos},
                                                             {"recuperados", GrupoDoMes::recuperados},
                                                             {"novos", GrupoDoMes::novos}};
  for (const auto& [n, g] : nomes)
    if (nome == n) return grupo = g, true;
  return false;
}

int32_t chave_da_data(std::string_view t) {
  // What follows the tenth character is ignored, so a date with a time works: "2024-03-05 10:00"
  // gives 20240305.
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return 0;
  const int32_t a = numero(t, 0, 4), m = numero(t, 5, 2), d = numero(t, 8, 2);
  return a < 0 || m < 0 || d < 0 ? 0 : a * 10000 + m * 100 + d;
}

ClientesPorMes::ClientesPorMes(const std::string& primeiro, const std::string& hoje) {
  const auto inicio = ler_data(primeiro + "-01");
  const auto fim = ler_data(hoje);
  hoje_ = chave(hoje);
  if (!inicio || !fim || !hoje_) return;
  std::vector<std::pair<std::string, std::string>> meses;
  // Year times 12 plus month makes months comparable across years. The text minimum cuts the
  // current month at today, as ISO dates order as text: for 2024-03-15, March runs from 2024-03-01
  // to 2024-03-15.
  for (long long a = inicio->ano, m = inicio->mes; a * 12 + m <= fim->ano * 12 + fim->mes; m == 12 ? (++a, m = 1) : ++m)
    meses.emplace_back(texto_da_data({a, m, 1}), std::min(texto_da_data({a, m, dias_no_mes(a, m)}), hoje));
  // Two edges a month: the earliest months go first when they would not fit.
  if (meses.size() * 2 > kMaisBordas) meses.erase(meses.begin(), meses.end() - kMaisBordas / 2);
  for (const auto& [a, b] : meses) {
    dias_.push_back(chave(a));
    dias_.push_back(chave(b));
  }
  // On the first day of a month, the current month starts and ends on the same date. Both ends
  // then share one edge, which keeps lower_bound and the bit positions unambiguous.
  std::sort(dias_.begin(), dias_.end());
  dias_.erase(std::unique(dias_.begin(), dias_.end()), dias_.end());
  k_ = dias_.size();
  std::vector<std::string> textos(k_);
  for (const auto& [a, b] : meses) {
    const auto pos = [&](const std::string& d) {
      return static_cast<size_t>(std::lower_bound(dias_.begin(), dias_.end(), chave(d)) - dias_.begin());
    };
    textos[pos(a)] = a;
    textos[pos(b)] = b;
    bordas_.emplace_back(pos(a), pos(b));
    meses_.push_back({a.substr(0, 7)});
  }
  // The dates are kept as text up to here because days are subtracted from text, not from the
  // numeric key. Edge 2024-03-31 gives the limit 20240301.
  for (const auto& t : textos) limites_.push_back(chave(somar_dias(t, -kDiasParaPerder)));
  desde_ = dias_.empty() ? 0 : dias_.front();
}

size_t ClientesPorMes::indice(int64_t id) {
  // Repeated rows of one client skip the hash lookup. An id that was not found is looked up again
  // each time.
  if (id == ultimo_id_ && ultimo_indice_ != kNenhum && !ids_.empty()) return ultimo_indice_;
  const auto it = onde_.find(id);
  ultimo_id_ = id;
  ultimo_indice_ = it == onde_.end() ? kNenhum : it->second;
  return ultimo_indice_;
}

void ClientesPorMes::cliente(int64_t id, std::string_view vencimento) {
  // A repeated id is ignored: the first due date given stays.
  if (onde_.count(id)) return;
  onde_.emplace(id, ids_.size());
  ids_.push_back(id);
  Cliente c;
  c.atual = chave_da_data(vencimento);
  clientes_.push_back(c);
  // Each client adds one row of k_ cells to both tables, so cell c * k_ + b belongs to client c
  // and edge b.
  pago_.resize(pago_.size() + k_, 0);
  estados_.resize(estados_.size() + k_, -1);
  // The cache starts as id 0 at index 0. Without this reset, that pair would pass for a real
  // lookup as soon as a client exists.
  ultimo_indice_ = kNenhum;
}

void ClientesPorMes::situacao(int64_t id, std::string_view data, std::string_view situacao) {
  const size_t c = indice(id);
  const int32_t dia = chave_da_data(data);
  if (c == kNenhum || !dia) return;
  Cliente& cl = clientes_[c];
  // The earliest day wins whatever the state, even when that day lies after the last edge.
  if (!cl.nasceu || dia < cl.nasceu) cl.nasceu = dia;
  // Takes the first edge on or after the day: with edges 20240201 and 20240229, the day 20240210
  // goes to the second. Days before the first edge go to edge 0, so an older state is carried into
  // the first month.
  const size_t b = static_cast<size_t>(std::lower_bound(dias_.begin(), dias_.end(), dia) - dias_.begin());
  if (b >= k_) return;
  int8_t codigo = -2;  // a state of no kind counts as not active
  for (int8_t i = 0; i < 3; ++i)
    if (situacao == kSituacoes[i]) codigo = i;
  // The last call for a cell wins, which is why state changes must arrive in the order they
  // happened.
  estados_[c * k_ + b] = codigo;
}

void ClientesPorMes::pagamento(int64_t cliente, int64_t id, std::string_view data, std::string_view vencimento_novo,
                               std::string_view vencimento_anterior) {
  const int32_t dia = chave_da_data(data);
  if (!dia || dia > hoje_) return;
  const size_t c = indice(cliente);
  if (c == kNenhum) return;
  Cliente& cl = clientes_[c];
  const int32_t novo = chave_da_data(vencimento_novo);
  if (dia < desde_) {
    cl.antes = std::max(cl.antes, novo);
    return;
  }
  // Keeps the earliest payment since the first edge, the lower id deciding within a day. Its
  // previous due date shows where the client stood before paying.
  if (!cl.pagou || dia < cl.primeiro_dia || (dia == cl.primeiro_dia && id < cl.primeiro_id)) {
    cl.pagou = true;
    cl.primeiro_dia = dia;
    cl.primeiro_id = id;
    cl.primeiro_anterior = chave_da_data(vencimento_anterior);
  }
  const size_t b = static_cast<size_t>(std::lower_bound(dias_.begin(), dias_.end(), dia) - dias_.begin());
  int32_t& p = pago_[c * k_ + b];
  // Several payments may share an edge and come in any order, so the newest due date is kept.
  p = std::max(p, novo);
}

// Call it once, after the last row: the tables it reads are emptied on the way.
void ClientesPorMes::concluir() {
  const size_t n = ids_.size();
  ativo_.assign(n, 0);
  existia_.assign(n, 0);
  for (size_t c = 0; c < n; ++c) {
    const Cliente& cl = clientes_[c];
    // The starting due date: the newest one reached before the first edge, else the one preceding
    // the first payment, else the current one.
    int32_t coberto = cl.antes ? cl.antes : cl.pagou ? cl.primeiro_anterior : cl.atual;
    int8_t estado = -1;
    for (size_t b = 0; b < k_; ++b) {
      coberto = std::max(coberto, pago_[c * k_ + b]);
      // Only today's edge also sees the current due date, which may have moved without a payment.
      // Taking the maximum means it can extend the coverage but not shorten it.
      if (dias_[b] == hoje_) coberto = std::max(coberto, cl.atual);
      if (estados_[c * k_ + b] != -1) estado = estados_[c * k_ + b];
      // A due date of 0 means none and is not active. On edge 2024-03-31 a due date of 2024-03-01
      // still counts as active, and 2024-02-29 does not.
      if (estado == 0 && coberto && coberto >= limites_[b]) ativo_[c] |= uint64_t{1} << b;
      if (cl.nasceu && cl.nasceu <= dias_[b]) existia_[c] |= uint64_t{1} << b;
    }
  }
  // Swapping with an empty vector releases the memory, which clear() would keep reserved.
  std::vector<int32_t>().swap(pago_);
  std::vector<int8_t>().swap(estados_);
  std::vector<Cliente>().swap(clientes_);
  onde_.clear();
  for (size_t m = 0; m < meses_.size(); ++m) {
    MesDeClientes& r = meses_[m];
    // When a month's two edges are one, both masks are equal, so the month has nobody lost,
    // recovered or new.
    const uint64_t a = uint64_t{1} << bordas_[m].first, z = uint64_t{1} << bordas_[m].second;
    for (size_t c = 0; c < n; ++c) {
      const bool antes = ativo_[c] & a, depois = ativo_[c] & z, existia = existia_[c] & a;
      r.no_inicio += antes;
      r.ativos += no_grupo(GrupoDoMes::ativos, antes, depois, existia);
      r.perdidos += no_grupo(GrupoDoMes::perdidos, antes, depois, existia);
      r.recuperados += no_grupo(GrupoDoMes::recuperados, antes, depois, existia);
      r.novos += no_grupo(GrupoDoMes::novos, antes, depois, existia);
    }
  }
}

std::vector<int64_t> ClientesPorMes::clientes(const std::string& mes, GrupoDoMes grupo) const {
  std::vector<int64_t> r;
  const auto it = std::find_if(meses_.begin(), meses_.end(), [&](const MesDeClientes& m) { return m.mes == mes; });
  // The bit vectors are sized in concluir, so before it this size test gives an empty answer for
  // any registered clients.
  if (it == meses_.end() || ativo_.size() != ids_.size()) return r;
  const auto [primeira, ultima] = bordas_[static_cast<size_t>(it - meses_.begin())];
  const uint64_t a = uint64_t{1} << primeira, z = uint64_t{1} << ultima;
  for (size_t c = 0; c < ids_.size(); ++c)
    if (no_grupo(grupo, ativo_[c] & a, ativo_[c] & z, existia_[c] & a)) r.push_back(ids_[c]);
  std::sort(r.begin(), r.end());
  return r;
}

size_t ClientesPorMes::bytes() const {
  return sizeof(*this) + ids_.capacity() * sizeof(int64_t) + (ativo_.capacity() + existia_.capacity()) * sizeof(uint64_t) +
         pago_.capacity() * sizeof(int32_t) + estados_.capacity() + clientes_.capacity() * sizeof(Cliente) +
         onde_.size() * 32 + meses_.capacity() * sizeof(MesDeClientes) + (dias_.capacity() + limites_.capacity()) * 4;
}

}  // namespace vencora
