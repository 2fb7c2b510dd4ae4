/*
 * Keeps billing periods in memory, with their payments, sums, clients and written reports, and
 * answers month totals and reports from them. A request locks m_, applies the file's changes
 * through atualizar, gets its period from periodo (read with the lock released when not kept),
 * tells the budget the sizes through contar, and calls conter after unlocking. Payments hold
 * places in one shared dictionary of names, dates and types, so the dictionary is replaced only
 * when no period is left. Sums and reports are dropped when a row under them changes and worked
 * out again at the next report.
 */
#include "vistas/somas_faturamento.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rules/centavos.h"
#include "rules/formatos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

double numero(const Linha& l, int i) { return ler_valor(l.valor(i)); }

// A text in [chave, fim): the range the date indexes serve (numbers sort before every
// text and blobs after, so neither is ever in it).
bool no_periodo(const Linha& l, int i, const std::string& chave, const std::string& fim) {
  if (!l.e_texto(i)) return false;
  const std::string_view t = l.texto(i);
  return t >= chave && t < fim;
}

bool contem(const std::vector<int64_t>& ids, int64_t id) { return std::binary_search(ids.begin(), ids.end(), id); }

template <class Linhas>
bool tirar(Linhas& linhas, const std::vector<int64_t>& ids) {
  const auto fim = std::remove_if(linhas.begin(), linhas.end(), [&](const auto& l) { return contem(ids, l.id); });
  const bool mudou = fim != linhas.end();
  linhas.erase(fim, linhas.end());
  return mudou;
}

template <class Linhas, class Antes>
void inserir_em_ordem(Linhas& linhas, typename Linhas::value_type linha, Antes antes) {
  const auto onde = std::lower_bound(linhas.begin(), linhas.end(), linha, antes);
  linhas.insert(onde, std::move(linha));
}

// The table's order read backwards (its newest rows are the ones added): by date, equal
// dates by id; dates are places in `datas`.
struct MaisAntigoAntes {
  const std::vector<std::string>& datas;
  template <class P>
  bool operator()(const P& a, const P& b) const {
    // Each date text has one place, so different places mean different texts and equal places need
    // no text comparison. Places follow first appearance, not time: with place 0 for 2024-05-09
    // and place 1 for 2024-05-02, the payment at place 1 comes first.
    return a.data != b.data ? datas[a.data] < datas[b.data] : a.id < b.id;
  }
};

uint64_t bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Heap bytes of a text beyond the object itself.
size_t fora(const std::string& t) { return t.capacity() > 15 ? t.capacity() + 1 : 0; }

// Bytes of a hash table's nodes and buckets, roughly: a node holds the pair and a link.
template <class Mapa>
size_t bytes_do_mapa(const Mapa& m) {
  return m.bucket_count() * sizeof(void*) + m.size() * (sizeof(typename Mapa::value_type) + 2 * sizeof(void*));
}
// The clients' due-date order, equal dates by id.
struct VenceAntes {
  template <class C>
  bool operator()(const C& a, const C& b) const {
    return a.vencimento != b.vencimento ? a.vencimento < b.vencimento : a.id < b.id;
  }
};

}  // namespace

bool SomasFaturamento::Tipo::operator==(const Tipo& o) const {
  // By their bits: -0 and 0 add differently to a negative sum.
  return bits(valor) == bits(o.valor) && bits(custo) == bits(o.custo) && plano == o.plano &&
         fornecedor == o.fornecedor && forma == o.forma;
}

// Built from the same bits operator== compares, so equal types hash alike. The shifts keep the
// three places apart while each is below 2^20; larger ones merely overlap and collide more, and
// operator== still tells them apart.
size_t SomasFaturamento::HashTipo::operator()(const Tipo& t) const {
  uint64_t h = bits(t.valor) * 0x9E3779B97F4A7C15ULL;
  h ^= bits(t.custo) + 0x7F4A7C15ULL + (h << 6) + (h >> 2);
  h ^= (uint64_t{t.plano} << 40) ^ (uint64_t{t.fornecedor} << 20) ^ t.forma;
  return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ULL);
}

namespace {
// The place of `t` in `textos`, given one at its first appearance.
template <class Indice>
uint32_t lugar(std::vector<std::string>& textos, Indice& indice, std::string_view t) {
  if (const auto it = indice.find(t); it != indice.end()) return it->second;
  // The size before the append is the index the text will get. Texts are never removed one by one,
  // so a place stays good for the life of its dictionary.
  const auto n = static_cast<uint32_t>(textos.size());
  indice.emplace(std::string(t), n);
  textos.emplace_back(t);
  return n;
}
}  // namespace

uint32_t SomasFaturamento::Dicionario::nome(std::string_view n) { return lugar(nomes, indice_nomes, n); }

uint32_t SomasFaturamento::Dicionario::data(std::string_view d) { return lugar(datas, indice_datas, d); }

uint32_t SomasFaturamento::Dicionario::tipo(const Tipo& t) {
  const auto [it, novo] = indice_tipos.try_emplace(t, static_cast<uint32_t>(tipos.size()));
  if (novo) tipos.push_back(t);
  return it->second;
}

size_t SomasFaturamento::Dicionario::bytes() const {
  size_t n = (nomes.capacity() + datas.capacity()) * sizeof(std::string) + tipos.capacity() * sizeof(Tipo) +
             bytes_do_mapa(indice_nomes) + bytes_do_mapa(indice_datas) + bytes_do_mapa(indice_tipos);
  for (const auto& t : nomes) n += 2 * fora(t);  // in the vector and in its index
  for (const auto& t : datas) n += 2 * fora(t);
  return n;
}

// Without a budget passed in, it makes its own. orcamento_ is initialised from proprio_, so
// proprio_ must stay declared before it in the class.
SomasFaturamento::SomasFaturamento(EscreverLinha escrever_linha, Orcamento* orcamento)
    : escrever_linha_(std::move(escrever_linha)),
      proprio_(orcamento ? nullptr : std::make_unique<Orcamento>()),
      orcamento_(orcamento ? orcamento : proprio_.get()) {}

SomasFaturamento::~SomasFaturamento() {
  // The budget keeps a raw pointer to this object, so its parts must leave the budget before the
  // object goes; the empty key is the dictionary's part.
  for (const auto& [chave, g] : periodos_) orcamento_->tirar(this, chave);
  orcamento_->tirar(this, "");
}

SomasFaturamento::Pagamento SomasFaturamento::pagamento(const Linha& l, const ColunasPagamento& c, Dicionario& dic) {
  const Tipo t{numero(l, c.valor), numero(l, c.custo), dic.nome(l.texto(c.plano)), dic.nome(l.texto(c.fornecedor)),
               dic.nome(l.texto(c.forma))};
  return Pagamento{l.inteiro(c.id), dic.data(l.texto(c.data)), dic.tipo(t)};
}

// For reading many rows: the raw amounts and texts form one byte key, and a type already met in
// this reading is found with one lookup instead of three names and a type. lidos holds places of
// dic, so the two must be used together from start to end.
SomasFaturamento::Pagamento SomasFaturamento::pagamento(const Linha& l, const ColunasPagamento& c, Dicionario& dic,
                                                       TiposLidos& lidos) {
  const double valor = numero(l, c.valor), custo = numero(l, c.custo);
  std::string& k = lidos.bruto;
  k.clear();
  const uint64_t v = bits(valor), cu = bits(custo);
  k.append(reinterpret_cast<const char*>(&v), sizeof v).append(reinterpret_cast<const char*>(&cu), sizeof cu);
  for (const int i : {c.plano, c.fornecedor, c.forma}) {
    const std::string_view t = l.texto(i);
    const auto n = static_cast<uint32_t>(t.size());
    // The length before each text keeps neighbours apart: ab then c is written 2ab1c, and a then
    // bc is 1a2bc, where bare texts would both give abc.
    k.append(reinterpret_cast<const char*>(&n), sizeof n).append(t);
  }
  uint32_t tipo;
  if (const auto it = lidos.indice.find(std::string_view(k)); it != lidos.indice.end()) {
    tipo = it->second;
  } else {
    tipo = dic.tipo(Tipo{valor, custo, dic.nome(l.texto(c.plano)), dic.nome(l.texto(c.fornecedor)),
                         dic.nome(l.texto(c.forma))});
    lidos.indice.emplace(k, tipo);
  }
  return Pagamento{l.inteiro(c.id), dic.data(l.texto(c.data)), tipo};
}

// A row of percorrer_vencimentos_*.
SomasFaturamento::Cliente SomasFaturamento::cliente(const Linha& l) {
  using C = ColunasVencimento;
  return Cliente{std::string(l.texto(C::vencimento)), l.inteiro(C::id), std::string(l.texto(C::situacao)),
                 numero(l, C::valor), numero(l, C::custo)};
}

// Needs m_ held. A change without a list of rows, or with more than kRelidas, drops what was kept;
// a shorter list has just those rows read again. A client change drops clients and reports but
// leaves payments and sums, which do not depend on clients.
void SomasFaturamento::atualizar(Banco& b) {
  const Alteracoes a = b.alteracoes_desde(desde_);
  desde_ = a.ate;
  if (const LinhasAlteradas* l = a.de("pagamentos")) {
    if (!*l || (*l)->size() > kRelidas) {
      for (const auto& [chave, g] : periodos_) orcamento_->tirar(this, chave);
      periodos_.clear();
      dic_ = Dicionario();
    } else {
      reler_pagamentos(b, **l);
    }
  }
  if (const LinhasAlteradas* l = a.de("clientes")) {
    if (!*l || (*l)->size() > kRelidas) {
      for (auto& [chave, g] : periodos_)
        if (g.clientes) {
          g.clientes.reset();
          g.respostas.clear();
        }
    } else {
      reler_clientes(b, **l);
    }
  }
}

// The rows of `ids` leave the period; only periods that hold one are walked, from the end,
// where the newest rows (those a renewal and its undoing touch) are.
bool SomasFaturamento::tirar_pagamentos(Guardado& g, const std::vector<int64_t>& ids) {
  bool mudou = false;
  for (const int64_t id : ids) {
    // ids is sorted and holds the same ids as pagamentos, so this search tells whether the period
    // has the row, and the find_if below cannot run off the end.
    const auto k = std::lower_bound(g.ids.begin(), g.ids.end(), id);
    if (k == g.ids.end() || *k != id) continue;
    g.ids.erase(k);
    const auto p = std::find_if(g.pagamentos.rbegin(), g.pagamentos.rend(), [&](const Pagamento& pg) { return pg.id == id; });
    // erase needs a forward iterator, and base() points one past the element a reverse iterator
    // refers to. With the row at index 3, p.base() is index 4 and std::next(p).base() is index 3.
    g.pagamentos.erase(std::next(p).base());
    mudou = true;
  }
  return mudou;
}

// Each changed row leaves the periods that held it and enters those its row now falls in.
void SomasFaturamento::reler_pagamentos(Banco& b, const std::vector<int64_t>& ids) {
  if (periodos_.empty() || ids.empty()) return;
  const auto mudou = [](Guardado& g) {
    g.soma.reset();
    g.respostas.clear();
  };
  for (auto& [chave, g] : periodos_) {
    // The old versions leave before the rows are read, otherwise an edited row would stand twice
    // in its period. Written lines go as well, since their text may be stale.
    if (tirar_pagamentos(g, ids)) mudou(g);
    for (auto& [limite, linhas] : g.primeiros) tirar(linhas, ids);
  }
  // Read whole: a period that keeps its table's rows as text gets this one's too.
  std::optional<ColunasPagamento> c;
  percorrer_pagamentos_dos_ids(b, ids, [&](const Linha& l) {
    if (!c) c = ColunasPagamento::de(l);
    std::optional<std::string> texto;
    for (auto& [chave, g] : periodos_) {
      if (!no_periodo(l, c->data, chave, g.fim)) continue;
      inserir_em_ordem(g.pagamentos, pagamento(l, *c, dic_), MaisAntigoAntes{dic_.datas});
      g.ids.insert(std::lower_bound(g.ids.begin(), g.ids.end(), l.inteiro(c->id)), l.inteiro(c->id));
      mudou(g);
      if (g.primeiros.empty()) continue;
      if (!texto) texto = escrever_linha_(l.objeto());
      // Appended out of order, which is enough because primeiros looks lines up by id and rebuilds
      // the list in the period's order.
      for (auto& [limite, linhas] : g.primeiros) linhas.push_back(LinhaEmTexto{l.inteiro(c->id), *texto});
    }
  });
}

void SomasFaturamento::reler_clientes(Banco& b, const std::vector<int64_t>& ids) {
  const bool algum = std::any_of(periodos_.begin(), periodos_.end(), [](const auto& par) { return par.second.clientes; });
  if (!algum || ids.empty()) return;
  for (auto& [chave, g] : periodos_)
    if (g.clientes && tirar(*g.clientes, ids)) g.respostas.clear();
  percorrer_vencimentos_dos_ids(b, ids, [&](const Linha& l) {
    for (auto& [chave, g] : periodos_) {
      if (!g.clientes || !no_periodo(l, ColunasVencimento::vencimento, chave, g.fim)) continue;
      inserir_em_ordem(*g.clientes, cliente(l), VenceAntes());
      g.respostas.clear();
    }
  });
}

size_t SomasFaturamento::bytes(const Guardado& g) {
  size_t n = sizeof(Guardado) + fora(g.fim) + g.pagamentos.capacity() * sizeof(Pagamento) +
             g.ids.capacity() * sizeof(int64_t);
  if (g.clientes) {
    n += g.clientes->capacity() * sizeof(Cliente);
    for (const Cliente& c : *g.clientes) n += fora(c.vencimento) + fora(c.situacao);
  }
  if (g.soma) n += sizeof(SomaFaturamento);  // and its few groups
  for (const auto& [limite, linhas] : g.primeiros) {
    n += linhas.capacity() * sizeof(LinhaEmTexto);
    for (const LinhaEmTexto& l : linhas) n += fora(l.texto);
  }
  for (const auto& [chave, texto] : g.respostas) n += 2 * sizeof(std::string) + fora(chave) + fora(texto);
  return n;
}

void SomasFaturamento::contar() {
  // Every period is told again, not just the one asked for, because atualizar may have changed the
  // size of any of them.
  for (const auto& [chave, g] : periodos_) orcamento_->guardar(this, chave, bytes(g), g.uso);
  // The dictionary serves all the periods, so it is counted as fixed and conter never picks it.
  orcamento_->guardar(this, "", dic_.bytes(), 0, true);
}

void SomasFaturamento::largar(const std::string& chave, uint64_t uso) {
  std::lock_guard t(m_);
  const auto it = periodos_.find(chave);
  if (it == periodos_.end() || it->second.uso != uso) return;
  periodos_.erase(it);
  orcamento_->tirar(this, chave);
  // Names and dates of a dropped period stay while other periods remain, since the places those
  // hold must not shift; with the last one gone, the dictionary restarts empty.
  if (periodos_.empty()) dic_ = Dicionario();
  orcamento_->guardar(this, "", dic_.bytes(), 0, true);
}

size_t SomasFaturamento::periodos_guardados() {
  std::lock_guard t(m_);
  return periodos_.size();
}

size_t SomasFaturamento::bytes_guardados() {
  std::lock_guard t(m_);
  size_t n = dic_.bytes();
  for (const auto& [chave, g] : periodos_) n += bytes(g);
  return n;
}

// Fills a dictionary of its own and leaves dic_ and periodos_ alone, which is what lets periodo
// call it without the lock. A large share of the table is read by id and then put in date order; a
// smaller one is read by date and its ids sorted afterwards.
SomasFaturamento::Lido SomasFaturamento::ler(Banco& b, const std::string& chave, const std::string& fim) {
  Lido r;
  const ColunasPagamento c;
  TiposLidos lidos;
  const ParteDoPeriodo parte = parte_do_periodo(b, chave, fim);
  if (parte.parte > kParteParaVarrer) {
    // Read by id, the ids come sorted in the same pass; the dates then put in order.
    // An estimate: room for a few million at most, the vectors grow past it.
    const size_t previstos = std::min(parte.pagamentos + parte.pagamentos / 8, size_t{1} << 22);
    r.pagamentos.reserve(previstos);
    r.ids.reserve(previstos);
    percorrer_pagamentos_do_periodo(b, chave, fim, true, [&](const Linha& l) {
      r.pagamentos.push_back(pagamento(l, c, r.dic, lidos));
      r.ids.push_back(r.pagamentos.back().id);
    });
    r.ids.shrink_to_fit();
    em_ordem_de_data(r.pagamentos, r.dic);
    ++varreduras_;
  } else {
    percorrer_pagamentos_do_periodo(b, chave, fim, false,
                                    [&](const Linha& l) { r.pagamentos.push_back(pagamento(l, c, r.dic, lidos)); });
    r.pagamentos.shrink_to_fit();
    // A year's ids sorted take tens of milliseconds: done here, the kept reports keep answering.
    r.ids.reserve(r.pagamentos.size());
    for (const Pagamento& pg : r.pagamentos) r.ids.push_back(pg.id);
    std::sort(r.ids.begin(), r.ids.end());
  }
  // A four-character key is a year and reads no clients.
  if (chave.size() > 4)  // a month's clients
    percorrer_vencimentos_do_periodo(b, chave, fim, [&](const Linha& l) { r.clientes.push_back(cliente(l)); });
  r.soma = somar(r.pagamentos, r.dic);
  ++calculos_;
  return r;
}

// A counting sort: only the distinct dates are compared as texts, and each payment is then placed
// directly. It is stable, so payments that arrive by id keep id order within a date, as
// MaisAntigoAntes requires. With place 0 for 2024-05-09, place 1 for 2024-05-02 and payments at
// places 0, 1, 0, contagem is 2 and 1, inicio is 1 and 0, and the payments land at 1, 0 and 2.
void SomasFaturamento::em_ordem_de_data(std::vector<Pagamento>& pagamentos, const Dicionario& dic) {
  const size_t n = dic.datas.size();
  std::vector<uint32_t> ordem(n);
  for (uint32_t i = 0; i < n; ++i) ordem[i] = i;
  std::sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return dic.datas[a] < dic.datas[b]; });
  // Where each date's payments begin, by the date's place.
  std::vector<size_t> contagem(n, 0), inicio(n, 0);
  for (const Pagamento& pg : pagamentos) ++contagem[pg.data];
  size_t soma = 0;
  for (const uint32_t d : ordem) {
    inicio[d] = soma;
    soma += contagem[d];
  }
  std::vector<Pagamento> r(pagamentos.size());
  for (const Pagamento& pg : pagamentos) r[inicio[pg.data]++] = pg;
  pagamentos = std::move(r);
}

SomaFaturamento SomasFaturamento::somar(const std::vector<Pagamento>& pagamentos, const Dicionario& dic) {
  // Each name's group is looked up once, not at every row.
  SomaFaturamento soma;
  constexpr size_t kNenhum = SIZE_MAX;
  const auto& nomes = dic.nomes;
  // One table per role, since the same name can be a plan in one payment and a supplier in
  // another.
  std::vector<size_t> planos(nomes.size(), kNenhum), fornecedores(nomes.size(), kNenhum), formas(nomes.size(), kNenhum);
  // Payments are kept oldest first, so they are walked backwards. The order matters: it decides
  // which group is asked for first and can change the rounding of a sum of doubles.
  for (auto it = pagamentos.rbegin(); it != pagamentos.rend(); ++it) {  // the table's order
    const Tipo& t = dic.tipos[it->tipo];
    if (planos[t.plano] == kNenhum) planos[t.plano] = soma.grupo_plano(nomes[t.plano]);
    if (fornecedores[t.fornecedor] == kNenhum) fornecedores[t.fornecedor] = soma.grupo_fornecedor(nomes[t.fornecedor]);
    if (formas[t.forma] == kNenhum) formas[t.forma] = soma.grupo_forma(nomes[t.forma]);
    soma.somar({planos[t.plano], fornecedores[t.fornecedor], formas[t.forma]}, dic.datas[it->data], t.valor, t.custo);
  }
  return soma;
}

// Needs m_ held, as it adds to dic_. If the reading's name 0 is already name 7 here, a type with
// plano 0 becomes one with plano 7 before it is looked up, and payments then take the new type and
// date places. Their order holds, since it follows the date texts, not the places.
SomasFaturamento::Guardado SomasFaturamento::guardar(Lido lido, const std::string& chave) {
  // The reading's own places become places of the kept dictionary.
  std::vector<uint32_t> nomes(lido.dic.nomes.size()), datas(lido.dic.datas.size()), tipos(lido.dic.tipos.size());
  for (size_t i = 0; i < nomes.size(); ++i) nomes[i] = dic_.nome(lido.dic.nomes[i]);
  for (size_t i = 0; i < datas.size(); ++i) datas[i] = dic_.data(lido.dic.datas[i]);
  for (size_t i = 0; i < tipos.size(); ++i) {
    Tipo t = lido.dic.tipos[i];
    t.plano = nomes[t.plano];
    t.fornecedor = nomes[t.fornecedor];
    t.forma = nomes[t.forma];
    tipos[i] = dic_.tipo(t);
  }
  Guardado g;
  g.fim = fim_da_chave(chave);
  g.pagamentos = std::move(lido.pagamentos);
  for (Pagamento& pg : g.pagamentos) {
    pg.data = datas[pg.data];
    pg.tipo = tipos[pg.tipo];
  }
  g.ids = std::move(lido.ids);
  g.soma = std::move(lido.soma);
  // For a year clientes stays unset, which reler_clientes takes as nothing to update; an empty
  // list means a month without clients.
  if (chave.size() > 4) g.clientes = std::move(lido.clientes);
  return g;
}

// t comes in locked and goes out locked, but is released during the reading, so references into
// periodos_ taken before the call may no longer hold. The returned one is good only while the lock
// is kept.
SomasFaturamento::Guardado& SomasFaturamento::periodo(Banco& b, const std::string& chave,
                                                       std::unique_lock<std::mutex>& t) {
  auto it = periodos_.find(chave);
  if (it == periodos_.end()) {
    // Taken before the unlocking, because atualizar below, or another caller meanwhile, moves
    // desde_ past changes this reading may have missed.
    const uint64_t visto = desde_;
    t.unlock();
    Lido lido = ler(b, chave, fim_da_chave(chave));
    if (ao_ler_sem_trava) ao_ler_sem_trava();
    t.lock();
    atualizar(b);
    it = periodos_.find(chave);
    if (it == periodos_.end()) {  // else another call read it meanwhile
      // The reading began after step `visto`: a row our writes changed since may or may
      // not be in it, so those rows are read again (only they; all of it when many).
      const Alteracoes a = b.alteracoes_desde(visto);
      const auto muitas = [](const LinhasAlteradas* l) { return l && (!*l || (*l)->size() > kRelidas); };
      // With too many changed rows, or no list of them, the period is read again, this time with
      // the lock held.
      if (muitas(a.de("pagamentos")) || muitas(a.de("clientes"))) lido = ler(b, chave, fim_da_chave(chave));
      it = periodos_.emplace(chave, guardar(std::move(lido), chave)).first;
      // Comes after the period is in the map, since reler_pagamentos works on kept periods.
      // Reading a row again does not double it in the others: it leaves each period before it
      // enters again.
      if (const LinhasAlteradas* l = a.de("pagamentos"); l && *l && (*l)->size() <= kRelidas)
        reler_pagamentos(b, **l);
      if (const LinhasAlteradas* l = a.de("clientes"); l && *l && (*l)->size() <= kRelidas) reler_clientes(b, **l);
      ++leituras_;
    }
  }
  it->second.uso = orcamento_->agora();
  return it->second;
}

SomasFaturamento::TotaisDoMes SomasFaturamento::totais_do_mes(Banco& b, const std::string& chave) {
  TotaisDoMes r;
  {
    std::unique_lock t(m_);
    atualizar(b);
    const Guardado& g = periodo(b, chave, t);
    for (const Pagamento& pg : g.pagamentos) {
      const Tipo& tipo = dic_.tipos[pg.tipo];
      acumular(r.recebido, tipo.valor);
      acumular(r.custo, tipo.custo);
    }
    r.qtd = static_cast<long long>(g.pagamentos.size());
    contar();
  }
  orcamento_->conter(this, chave);
  return r;
}

const std::vector<SomasFaturamento::Cliente>& SomasFaturamento::clientes(Banco& b, const std::string& chave,
                                                                         Guardado& g) {
  if (!g.clientes) {
    std::vector<Cliente> cs;
    percorrer_vencimentos_do_periodo(b, chave, g.fim, [&](const Linha& l) { cs.push_back(cliente(l)); });
    g.clientes = std::move(cs);
  }
  return *g.clientes;
}

// The first `limite` rows of the kept order, each written once: a row already written is
// reused, the others read (all at once the first time).
std::string SomasFaturamento::primeiros(Banco& b, const std::string& chave, Guardado& g, long long limite) {
  const auto escrever_linha = [&](const Json& l) { return LinhaEmTexto{l.value("id", int64_t{0}), escrever_linha_(l)}; };
  std::vector<LinhaEmTexto>& antes = g.primeiros[limite];
  if (antes.empty())
    percorrer_ultimos_pagamentos(b, chave, g.fim, limite, [&](const Linha& l) { antes.push_back(escrever_linha(l.objeto())); });
  // A negative limite turns into a huge size_t here, so n becomes the whole period.
  const size_t n = std::min(g.pagamentos.size(), static_cast<size_t>(limite));
  std::vector<LinhaEmTexto> linhas;
  linhas.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const int64_t id = g.pagamentos[g.pagamentos.size() - 1 - i].id;
    const auto ja = std::find_if(antes.begin(), antes.end(), [&](const LinhaEmTexto& l) { return l.id == id; });
    if (ja != antes.end()) {
      // The line can be moved out because an id stands once in the period and is not looked for
      // again; antes is replaced below, which also drops lines past the limit.
      linhas.push_back(std::move(*ja));
      continue;
    }
    // Deleted meanwhile: the next call, with its change, puts the kept order right.
    const Json l = buscar_pagamento(b, id);
    if (!l.is_null()) linhas.push_back(escrever_linha(l));
  }
  antes = std::move(linhas);
  std::string texto = "[";
  for (const LinhaEmTexto& l : antes) {
    if (texto.size() > 1) texto += ',';
    texto += l.texto;
  }
  return texto + "]";
}

std::string SomasFaturamento::relatorio(Banco& b, const Periodo& p, long long limite, const std::string& hoje,
                                        const Escrever& escrever) {
  const std::string chave = chave_periodo(p);
  std::string texto;
  {
    std::unique_lock t(m_);
    texto = relatorio(b, p, chave, limite, hoje, escrever, t);
    contar();
  }
  orcamento_->conter(this, chave);
  return texto;
}

std::string SomasFaturamento::relatorio(Banco& b, const Periodo& p, const std::string& chave, long long limite,
                                        const std::string& hoje, const Escrever& escrever,
                                        std::unique_lock<std::mutex>& t) {
  atualizar(b);
  Guardado& g = periodo(b, chave, t);
  const std::string chave_resposta = std::to_string(limite) + " " + hoje;
  if (const auto it = g.respostas.find(chave_resposta); it != g.respostas.end()) return it->second;

  if (!g.soma) {  // a row of the period changed since it was read
    g.soma = somar(g.pagamentos, dic_);
    ++calculos_;
  }
  std::optional<Pendencias> pendencias;
  // mes 0 is a whole year, which gets no pending amounts: escrever then receives an empty
  // optional.
  if (p.mes != 0) {
    Pendencias r;
    double custo_previsto = 0;
    for (const Cliente& c : clientes(b, chave, g))
      somar_pendencia(r, custo_previsto, c.situacao, c.vencimento, chave, hoje, c.valor, c.custo);
    fechar_pendencias(r, custo_previsto, g.soma->totais().receita);
    pendencias = r;
  }
  // escrever runs with m_ held, so it must not call back into this object's locking methods.
  std::string texto = escrever(*g.soma, primeiros(b, chave, g, limite), pendencias);
  // With eight reports kept, the next one clears them all and stands alone, which bounds what a
  // period asked for on many days can hold.
  if (g.respostas.size() >= 8) g.respostas.clear();  // other days and part sizes
  g.respostas[chave_resposta] = texto;
  return texto;
}

}  // namespace vencora
