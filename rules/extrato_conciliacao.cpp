/*
 * Matches the credits of a bank statement to the clients who probably paid them. An index built
 * once over the clients finds them by fee, name word, remembered payer and middle CPF digits; its
 * tables all refer to a client by its position in the list sorted by id. Each statement line is
 * first checked for being a debit, already posted or in the future; the rest go through the index,
 * which gathers candidates, weighs the evidence of each and puts the best first. The number of
 * candidates that agree on both amount and payer then decides the line's state.
 */
#include "rules/extrato_conciliacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>

#include "rules/extrato_pagador.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

// An unreadable date becomes day 0, an ordinary number to the sorts and comparisons that use it.
long long dia_de(const std::string& data) {
  const auto d = ler_data(data);
  return d ? numero_do_dia(*d) : 0;
}

enum class Valor { nenhum, exato, multa, ciclos };
enum class Nome { nenhum, parcial, forte };

// What speaks for or against one client as the payer of one credit; `i` is the client's position
// in the index.
struct Evidencia {
  size_t i = 0;
  Valor valor = Valor::nenhum;
  long long ciclos = 1;
  Nome nome = Nome::nenhum;
  bool lembrado = false;
  bool cpf = false, cpf_contra = false;
  long long distancia = 0;  // days between the due date and the credit
  // Agreement takes both an amount that fits and a sign of who paid. A partial name is not enough,
  // and a CPF that differs overrules everything else.
  bool confere() const { return valor != Valor::nenhum && !cpf_contra && (nome == Nome::forte || lembrado || cpf); }
  // Only ranks candidates; confere decides agreement. An exact amount with a strong name makes 4 +
  // 4 = 8, and a differing CPF brings that down to 2. A remembered payer with no matching amount
  // (5) still beats an exact amount alone (4).
  int pontos() const {
    int p = 0;
    if (valor == Valor::exato || valor == Valor::multa) p += 4;
    if (valor == Valor::ciclos) p += 3;
    if (nome == Nome::forte) p += 4;
    if (nome == Nome::parcial) p += 1;
    if (lembrado) p += 5;
    if (cpf) p += 4;
    if (cpf_contra) p -= 6;
    return p;
  }
};

std::string motivo_de(const Evidencia& e) {
  std::string valor;
  if (e.valor == Valor::exato) valor = "valor";
  else if (e.valor == Valor::multa) valor = "valor com multa e juros";
  else if (e.valor == Valor::ciclos) valor = std::to_string(e.ciclos) + " mensalidades";
  std::string quem;
  // Only the strongest sign is named: remembered payer, then strong name, CPF and partial name.
  if (e.lembrado) quem = "pagador lembrado";
  else if (e.nome == Nome::forte) quem = "nome";
  else if (e.cpf) quem = "CPF";
  else if (e.nome == Nome::parcial) quem = "nome parecido";
  if (e.cpf_contra) quem = quem.empty() ? "CPF diferente" : quem + ", CPF diferente";
  if (valor.empty()) {
    if (quem == "pagador lembrado") return "pagador lembrado, valor diferente";
    return quem == "nome" || quem == "CPF" ? "só o " + quem : quem;
  }
  if (quem.empty()) return e.valor == Valor::exato ? "só o valor" : valor;
  // A remembered payer with the exact amount is reason enough by itself; a strong name gives
  // "valor e nome", and three cycles with that name give "3 mensalidades · nome".
  if (e.valor == Valor::exato) return quem == "pagador lembrado" ? quem : "valor e " + quem;
  return valor + " · " + quem;
}

}  // namespace

struct IndiceConciliacao::Interno {
  // Active clients with a fee, by fee in cents, each list by due day.
  std::unordered_map<long long, std::vector<std::pair<long long, size_t>>> por_valor;
  std::vector<long long> valores;  // the distinct fees, ascending
  // Each word's id is its index in palavras and com_palavra, so the three must grow together.
  std::unordered_map<std::string, int> vocabulario;
  std::vector<std::string> palavras;                 // by word id
  std::map<std::string, int> palavras_em_ordem;      // for the prefix of a cut name
  std::vector<std::vector<size_t>> com_palavra;      // by word id: the clients
  // By client, its word ids: palavras_dos_nomes[inicio_do_nome[i] .. inicio_do_nome[i + 1]).
  std::vector<int> palavras_dos_nomes;
  std::vector<uint32_t> inicio_do_nome;
  std::vector<long long> dia;                        // by client: its due day
  // Payer key to clients: one payer may have paid for several. The next map is the same relation
  // read from the client's side.
  std::unordered_map<std::string, std::vector<size_t>> lembrados;
  std::unordered_map<size_t, std::vector<std::string>> lembrados_do_cliente;
  std::unordered_map<std::string, std::vector<size_t>> por_cpf_do_meio;  // digits 4 to 9
  // The earliest due day among active clients, which bounds the longest delay the search for late
  // payments has to consider.
  long long menor_dia = 0;

  // An inactive client has a start but no words, so its range is empty.
  std::span<const int> nome(size_t i) const {
    return {palavras_dos_nomes.data() + inicio_do_nome[i], palavras_dos_nomes.data() + inicio_do_nome[i + 1]};
  }
};

IndiceConciliacao::IndiceConciliacao(std::vector<ClienteConciliacao> clientes,
                                     const std::vector<std::pair<long long, std::string>>& lembrados)
    : clientes_(std::move(clientes)), interno_(new Interno) {
  // The sort must come before any table is filled, since they all store positions in clientes_.
  Interno& x = *interno_;
  // By id, so a client is found by halving.
  std::sort(clientes_.begin(), clientes_.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  const size_t n = clientes_.size();
  x.dia.resize(n);
  x.inicio_do_nome.reserve(n + 1);
  bool primeiro = true;
  for (size_t i = 0; i < n; ++i) {
    const auto& c = clientes_[i];
    // Recorded before inactive clients are skipped, so that inicio_do_nome and dia keep one entry
    // per client.
    x.inicio_do_nome.push_back(static_cast<uint32_t>(x.palavras_dos_nomes.size()));
    x.dia[i] = dia_de(c.vencimento);
    if (!c.ativo) continue;
    if (primeiro || x.dia[i] < x.menor_dia) x.menor_dia = x.dia[i];
    primeiro = false;
    if (c.centavos > 0) x.por_valor[c.centavos].push_back({x.dia[i], i});
    for (const auto& p : palavras_do_nome(c.nome)) {
      auto [it, novo] = x.vocabulario.emplace(p, static_cast<int>(x.palavras.size()));
      if (novo) {
        x.palavras.push_back(p);
        x.palavras_em_ordem.emplace(p, it->second);
        x.com_palavra.emplace_back();
      }
      x.palavras_dos_nomes.push_back(it->second);
      // Clients are visited in ascending position, so a word repeated within one name can only
      // find its duplicate at the back of the list.
      if (x.com_palavra[it->second].empty() || x.com_palavra[it->second].back() != i)
        x.com_palavra[it->second].push_back(i);
    }
    if (c.cpf.size() == 11) x.por_cpf_do_meio[c.cpf.substr(3, 6)].push_back(i);
  }
  for (auto& [valor, lista] : x.por_valor) {
    // Ordered by due day, then position; the binary searches in evidencias depend on it.
    std::sort(lista.begin(), lista.end());
    x.valores.push_back(valor);
  }
  // The closing entry gives the last client's range its end.
  x.inicio_do_nome.push_back(static_cast<uint32_t>(x.palavras_dos_nomes.size()));
  std::sort(x.valores.begin(), x.valores.end());
  for (const auto& [id, chave] : lembrados) {
    const auto it = std::lower_bound(clientes_.begin(), clientes_.end(), id,
                                     [](const ClienteConciliacao& c, long long v) { return c.id < v; });
    // A remembered payer whose client is not in the list, or whose key is empty, is dropped.
    if (it == clientes_.end() || it->id != id || chave.empty()) continue;
    const auto i = static_cast<size_t>(it - clientes_.begin());
    x.lembrados[chave].push_back(i);
    x.lembrados_do_cliente[i].push_back(chave);
  }
}

IndiceConciliacao::~IndiceConciliacao() { delete interno_; }
IndiceConciliacao::IndiceConciliacao(IndiceConciliacao&& o) noexcept
    : clientes_(std::move(o.clientes_)), interno_(o.interno_) {
  // Emptied so that the destructor of the moved-from object does not delete the tables now owned
  // here.
  o.interno_ = nullptr;
}

// The bank's id decides only when both lines have one and neither id is repeated in its file.
// Otherwise description and ordem decide, so two identical payments on the same day (ordem 1 and
// 2) remain two lines.
bool mesma_linha(const Lancamento& l, const LinhaLancada& a) {
  if (l.data != a.data || l.centavos != a.centavos) return false;
  if (!l.fitid.empty() && !a.fitid.empty() && !l.fitid_repetido && !a.fitid_repetido) return l.fitid == a.fitid;
  return l.descricao == a.descricao && l.ordem == a.ordem;
}

namespace {

// Rounded, not cut: 0.29 × 100 is 28.999999999999996 as a double and must give 29.
long long centavos_de(double v) { return std::llround(v * 100); }

// Holds a reference to the statement line, which must outlive it. The entries of ids run parallel
// to palavras.
struct Credito {
  const Lancamento& l;
  long long dia;
  std::vector<std::string> palavras;
  std::string chave;
  std::vector<int> ids;  // of each word in the clients' vocabulary, -1 when no client has it
};

// The payer's words against a client's: first and last names, all the payer's words,
// a cut last word as a prefix.
Nome comparar_nomes(const Credito& c, const IndiceConciliacao::Interno& x, size_t i) {
  const auto cliente = x.nome(i);
  const auto& p = c.palavras;
  if (p.empty() || cliente.empty()) return Nome::nenhum;
  auto no_cliente = [&](int id) { return id >= 0 && std::find(cliente.begin(), cliente.end(), id) != cliente.end(); };
  size_t presentes = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    bool esta = no_cliente(c.ids[k]);
    // A cut last word counts when it begins a client word other than the first: "ana sil" fits
    // "ana silva". A payer's only word is never read as a prefix.
    if (!esta && c.l.nome_cortado && k + 1 == p.size() && k > 0)
      for (size_t j = 1; j < cliente.size() && !esta; ++j) esta = x.palavras[cliente[j]].rfind(p[k], 0) == 0;
    if (esta) ++presentes;
  }
  // A payer word unknown to the vocabulary is -1 and so never equals a client's word id.
  const bool primeiro = c.ids[0] == cliente[0];
  const bool ultimo_no_pagador =
      cliente.size() == 1 || std::find(c.ids.begin(), c.ids.end(), cliente.back()) != c.ids.end();
  // The first names must be equal. If all the payer's words are found, two are enough: "ana lima"
  // is strong for "ana souza lima", while "ana" alone is only partial. If one is missing, the
  // client's last word must be among the payer's: "ana costa lima" is strong for "ana lima".
  if (primeiro && (presentes == p.size() ? p.size() >= 2 || cliente.size() == 1 : ultimo_no_pagador)) return Nome::forte;
  if (presentes > 0) return Nome::parcial;
  return Nome::nenhum;
}

// The amount evidence of one client for a credit of `a` cents on `data`.
void avaliar_valor(Evidencia& e, const ClienteConciliacao& c, long long a, const std::string& data,
                   const RegrasConciliacao& r) {
  const long long taxa = c.centavos;
  if (taxa <= 0) return;
  if (taxa == a) {
    e.valor = Valor::exato;
    return;
  }
  // Several cycles paid at once: 15000 against a fee of 5000 is 3 cycles, if kCiclosDeUmaVez
  // allows that many.
  if (a % taxa == 0 && a / taxa >= 2 && a / taxa <= kCiclosDeUmaVez) {
    e.valor = Valor::ciclos;
    e.ciclos = a / taxa;
    return;
  }
  // Charges run up to the credit's date, not today. A fee of 5000 paid 30 days late with a 2% fine
  // and 1% monthly interest gives 5000 + 100 + 50 = 5150, provided the tolerance is shorter than
  // that.
  if (r.encargos.ligados() && taxa < a) {
    const auto t = valor_atualizado(static_cast<double>(taxa) / 100, c.vencimento, data, r.encargos);
    if (t.aplicado && centavos_de(t.total) == a) e.valor = Valor::multa;
  }
}

// The clients with some evidence for one credit, gathered from the indexes: every one the
// name, a remembered payer or the CPF points at, and of those the amount alone points at
// (often thousands with a common fee) only the nearest in date, which is all a review shows.
std::vector<Evidencia> evidencias(const Credito& c, const IndiceConciliacao& indice, const RegrasConciliacao& r) {
  const auto& x = indice.interno();
  const auto& clientes = indice.clientes();
  // Clients due later than this, the credit's day plus the alert window, are not considered.
  const long long limite = c.dia + r.alerta;
  const long long a = c.l.centavos;
  auto aberto = [&](size_t i) { return clientes[i].ativo && x.dia[i] <= limite; };
  std::vector<Evidencia> lista;
  std::unordered_map<size_t, size_t> posicao;
  // Adds a client once, however many indexes point at it. The reference it returns lasts only
  // until the next call, as the list may move when it grows.
  auto marcar = [&](size_t i) -> Evidencia& {
    auto [it, novo] = posicao.try_emplace(i, lista.size());
    if (novo) {
      lista.emplace_back();
      lista.back().i = i;
    }
    return lista[it->second];
  };

  // By name: the clients sharing two of the payer's words (or its only one), looked for in
  // the lists of its two rarest words, so a missing word is no hindrance.
  if (!c.palavras.empty()) {
    const auto& ids = c.ids;
    std::vector<std::vector<size_t>> prefixo;
    std::vector<const std::vector<size_t>*> listas;
    for (size_t k = 0; k < c.palavras.size(); ++k) {
      const auto& w = c.palavras[k];
      if (ids[k] >= 0) {
        listas.push_back(&x.com_palavra[static_cast<size_t>(ids[k])]);
      } else if (c.l.nome_cortado && k + 1 == c.palavras.size() && k > 0) {
        std::vector<size_t> l;
        for (auto p = x.palavras_em_ordem.lower_bound(w); p != x.palavras_em_ordem.end() && p->first.rfind(w, 0) == 0; ++p)
          l.insert(l.end(), x.com_palavra[p->second].begin(), x.com_palavra[p->second].end());
        prefixo.push_back(std::move(l));
      }
    }
    // Pointers are taken only once prefixo has stopped growing, since growth could move the lists
    // they point at.
    for (const auto& l : prefixo) listas.push_back(&l);
    std::sort(listas.begin(), listas.end(), [](const auto* p, const auto* q) { return p->size() < q->size(); });
    // A loose count that only gathers: a cut word adds one without checking that this client has
    // it. comparar_nomes makes the exact comparison later.
    auto compartilhadas = [&](size_t i) {
      size_t n = 0;
      for (int id : ids)
        if (id >= 0 && std::find(x.nome(i).begin(), x.nome(i).end(), id) != x.nome(i).end()) ++n;
      return n + (prefixo.empty() ? 0 : 1);
    };
    const size_t minimo = c.palavras.size() == 1 ? 1 : 2;
    for (size_t k = 0; k < listas.size() && k < 2; ++k)
      for (size_t i : *listas[k])
        if (aberto(i) && compartilhadas(i) >= minimo) marcar(i);
  }
  // Payers without a readable name have an empty key, which must not match anything.
  if (const auto it = x.lembrados.find(c.chave); !c.chave.empty() && it != x.lembrados.end())
    for (size_t i : it->second)
      if (aberto(i)) marcar(i);
  const std::string& cpf = c.l.cpf;
  if (cpf.size() == 11 && cpf.substr(3, 6).find('?') == std::string::npos)
    if (const auto it = x.por_cpf_do_meio.find(cpf.substr(3, 6)); it != x.por_cpf_do_meio.end())
      for (size_t i : it->second)
        if (aberto(i)) marcar(i);
  // Done before the search by amount, which skips clients already listed and sets the amount
  // evidence only for those it adds.
  for (auto& e : lista) avaliar_valor(e, clientes[e.i], a, c.l.data, r);

  // By amount alone: of each run of clients (by due day) the nearest to the credit's date.
  auto mais_perto = [&](const std::vector<std::pair<long long, size_t>>& l, size_t de, size_t ate, Valor v,
                        long long ciclos) {
    // Starts at the first client due on or after the credit's day and widens to both sides. With
    // the credit on day 100 and due days 97, 99 and 102, the order is 99, 102, 97; equal distances
    // take the earlier due day.
    size_t dir = static_cast<size_t>(
        std::lower_bound(l.begin() + static_cast<long>(de), l.begin() + static_cast<long>(ate),
                         std::make_pair(c.dia, size_t{0})) -
        l.begin());
    size_t esq = dir;
    // One more than the candidates shown, because conciliar may take the first out as the
    // suggestion. Clients already listed do not use up a place.
    for (size_t n = 0; n < kCandidatosMostrados + 1 && (esq > de || dir < ate);) {
      const bool vai_esq = esq > de && (dir >= ate || c.dia - l[esq - 1].first <= l[dir].first - c.dia);
      const size_t i = vai_esq ? l[--esq].second : l[dir++].second;
      if (!clientes[i].ativo || posicao.count(i)) continue;
      auto& e = marcar(i);
      e.valor = v;
      e.ciclos = ciclos;
      ++n;
    }
  };
  auto abertos = [&](long long valor, Valor v, long long ciclos) {
    const auto it = x.por_valor.find(valor);
    if (it == x.por_valor.end()) return;
    const auto& l = it->second;
    // SIZE_MAX as the position keeps in every client due on the last allowed day.
    const size_t fim = static_cast<size_t>(
        std::upper_bound(l.begin(), l.end(), std::make_pair(limite, SIZE_MAX)) - l.begin());
    mais_perto(l, 0, fim, v, ciclos);
  };
  abertos(a, Valor::exato, 1);
  // A credit of 9000 looks for fees of 4500 paid twice, 3000 paid three times and so on, skipping
  // counts that do not divide it evenly.
  for (long long k = 2; k <= kCiclosDeUmaVez; ++k)
    if (a % k == 0) abertos(a / k, Valor::ciclos, k);
  if (r.encargos.ligados()) {
    // The total with fine and interest grows with the days late: for each smaller fee,
    // the due days giving exactly this amount are found by halving.
    const long long max_atraso = std::max<long long>(0, c.dia - x.menor_dia);
    const double fator = 1 + r.encargos.multa_percentual / 100 +
                         r.encargos.juros_mensal_percentual / 100 * static_cast<double>(max_atraso) / 30;
    // The smallest fee that could have grown to this amount at the longest delay. For 5150 with a
    // 2% fine, 1% a month and 30 days, that is about 5150 ÷ 1.03 = 5000; the one taken off leaves
    // room for the rounding of fine and interest.
    const long long menor = static_cast<long long>(std::floor(static_cast<double>(a) / fator)) - 1;
    for (auto v = std::lower_bound(x.valores.begin(), x.valores.end(), menor); v != x.valores.end() && *v < a; ++v) {
      const auto& l = x.por_valor.at(*v);
      // Charges start only past the tolerance: with 3 days of it and a credit on day 100, the last
      // due day that counts is 96.
      const long long ultimo_dia = c.dia - r.encargos.tolerancia_dias - 1;
      const auto fim = std::upper_bound(l.begin(), l.end(), std::make_pair(ultimo_dia, SIZE_MAX));
      // Uses the same calculation as avaliar_valor, so both round alike and agree to the centavo.
      auto total = [&](long long dia) {
        const auto t = valor_atualizado(static_cast<double>(*v) / 100, texto_da_data(data_do_numero(dia)), c.l.data,
                                        r.encargos);
        return t.aplicado ? centavos_de(t.total) : *v;
      };
      // Earlier due days are later payments: the total goes down along the list.
      const auto p1 = std::partition_point(l.begin(), fim, [&](const auto& p) { return total(p.first) > a; });
      // From p1 to p2 the total is exactly the credit. This can span several due days: a fee of
      // 1000 at 1% a month earns 1 centavo of interest after 2, 3 or 4 days alike.
      const auto p2 = std::partition_point(p1, fim, [&](const auto& p) { return total(p.first) >= a; });
      mais_perto(l, static_cast<size_t>(p1 - l.begin()), static_cast<size_t>(p2 - l.begin()), Valor::multa, 1);
    }
  }

  // Runs over the whole list, so a client found by amount alone can still gain a partial name or
  // lose points to a differing CPF.
  for (auto& e : lista) {
    const auto i = e.i;
    e.nome = comparar_nomes(c, x, i);
    if (const auto l = x.lembrados_do_cliente.find(i); l != x.lembrados_do_cliente.end())
      e.lembrado = !c.chave.empty() && std::find(l->second.begin(), l->second.end(), c.chave) != l->second.end();
    // Unless both sides have a full-length CPF, neither flag is set: a missing CPF counts neither
    // for nor against.
    if (cpf.size() == 11 && clientes[i].cpf.size() == 11) {
      e.cpf = cpf_confere(cpf, clientes[i].cpf);
      e.cpf_contra = !e.cpf;
    }
    e.distancia = std::llabs(c.dia - x.dia[i]);
  }
  // Named by a word they share but neither paying the amount nor remembered: not a candidate.
  lista.erase(std::remove_if(lista.begin(), lista.end(),
                             [](const Evidencia& e) {
                               return e.valor == Valor::nenhum && !e.lembrado && !e.cpf && e.nome != Nome::forte;
                             }),
              lista.end());
  // Those that agree first (all of them: they decide the state), then the best few.
  auto melhor = [&](const Evidencia& p, const Evidencia& q) {
    // The id as the last criterion makes the order the same on every run, even between equal
    // candidates.
    if (p.confere() != q.confere()) return p.confere();
    if (p.pontos() != q.pontos()) return p.pontos() > q.pontos();
    if (p.distancia != q.distancia) return p.distancia < q.distancia;
    return clientes[p.i].id < clientes[q.i].id;
  };
  const auto conferem = std::partition(lista.begin(), lista.end(), [](const Evidencia& e) { return e.confere(); });
  const size_t mostrar = std::min(lista.size(), static_cast<size_t>(conferem - lista.begin()) + kCandidatosMostrados + 1);
  // Because melhor puts those that agree first, cutting the list here never drops one of them, and
  // conciliar can count them from what is left.
  std::partial_sort(lista.begin(), lista.begin() + static_cast<long>(mostrar), lista.end(), melhor);
  lista.resize(mostrar);
  return lista;
}

Sugestao sugestao_de(const Evidencia& e, const IndiceConciliacao& indice) {
  const auto& c = indice.clientes()[e.i];
  return Sugestao{c.id, c.nome, motivo_de(e), e.ciclos, e.confere()};
}

Credito credito_de(const Lancamento& l, const IndiceConciliacao::Interno& x) {
  Credito c{l, dia_de(l.data), palavras_do_nome(l.pagador), chave_de_nome(l.pagador), {}};
  for (const auto& w : c.palavras) {
    const auto it = x.vocabulario.find(w);
    // An unknown word still gets an entry, which keeps ids aligned with palavras.
    c.ids.push_back(it == x.vocabulario.end() ? -1 : it->second);
  }
  return c;
}

}  // namespace

// Gives exactly one result per statement line, in the statement's order, whichever branch the line
// takes.
std::vector<ResultadoLancamento> conciliar(const Extrato& extrato, const IndiceConciliacao& indice,
                                           const std::vector<LinhaLancada>& lancadas, const RegrasConciliacao& regras) {
  // Grouping by date loses no match, since mesma_linha requires equal dates.
  std::unordered_map<std::string, std::vector<const LinhaLancada*>> por_data;
  for (const auto& a : lancadas) por_data[a.data].push_back(&a);
  std::vector<ResultadoLancamento> r;
  r.reserve(extrato.lancamentos.size());
  for (const auto& l : extrato.lancamentos) {
    ResultadoLancamento res;
    if (l.centavos <= 0) {
      res.estado = "debito";
      r.push_back(std::move(res));
      continue;
    }
    bool lancado = false;
    if (const auto it = por_data.find(l.data); it != por_data.end())
      for (const auto* a : it->second) lancado = lancado || mesma_linha(l, *a);
    if (lancado) {
      res.estado = "ja_lancado";
      r.push_back(std::move(res));
      continue;
    }
    // Dates compare as text; an empty `hoje` turns this check off.
    if (!regras.hoje.empty() && l.data > regras.hoje) {
      res.estado = "sem_cliente";
      res.futuro = true;
      r.push_back(std::move(res));
      continue;
    }
    const auto evid = evidencias(credito_de(l, indice.interno()), indice, regras);
    size_t conferem = 0;
    for (const auto& e : evid) conferem += e.confere() ? 1 : 0;
    if (evid.empty()) {
      res.estado = "sem_cliente";
    } else {
      // Only a single agreeing candidate is certain. With none, or with two or more, the user has
      // to check.
      res.estado = conferem == 1 ? "certo" : "conferir";
      // A suggestion only where one candidate stands out; a tie is left to the user.
      const bool destaca = evid.size() == 1 || conferem == 1 ||
                           (conferem == 0 && evid[0].pontos() > evid[1].pontos());
      // Without a suggestion the list starts at the first candidate. Two clients that both agree
      // are therefore both offered as candidates, even when one has more points.
      size_t inicio = 0;
      if (destaca) {
        res.sugestao = sugestao_de(evid[0], indice);
        inicio = 1;
      }
      for (size_t k = inicio; k < evid.size() && res.candidatos.size() < kCandidatosMostrados; ++k)
        res.candidatos.push_back(sugestao_de(evid[k], indice));
    }
    r.push_back(std::move(res));
  }
  return r;
}

// Follows the same rule as the cycles in avaliar_valor: 15000 for a fee of 5000 is 3 within the
// limit, while 12000 is no multiple and counts as 1, as does a fee of zero.
long long ciclos_pagos(long long centavos, long long taxa) {
  if (taxa > 0 && centavos % taxa == 0 && centavos / taxa >= 2 && centavos / taxa <= kCiclosDeUmaVez)
    return centavos / taxa;
  return 1;
}

}  // namespace vencora
