/*
 * Turns the rows noted during a write into numbered steps, and answers what changed since a given
 * step. anotar gathers ids without the mutex, publicar moves them into the shared queue under it,
 * and desde merges the later steps. Whenever detail is missing the answer widens to a whole table
 * or to everything, never narrows.
 */
#include "storage/alteracoes.h"

#include <algorithm>

namespace vencora {

const LinhasAlteradas* Alteracoes::de(std::string_view tabela) const {
  // An empty optional stands for a whole table; being static, its address stays valid after the
  // return.
  static const LinhasAlteradas inteira_;
  if (tudo) return &inteira_;
  const auto it = tabelas.find(tabela);
  return it == tabelas.end() ? nullptr : &it->second;
}

bool Alteracoes::inteira(std::string_view tabela) const {
  const LinhasAlteradas* l = de(tabela);
  return l && !l->has_value();
}

void RegistroDeAlteracoes::anotar(std::string_view tabela, int64_t id) {
  auto it = anotadas_.find(tabela);
  if (it == anotadas_.end()) it = anotadas_.emplace(std::string(tabela), std::vector<int64_t>()).first;
  LinhasAlteradas& linhas = it->second;
  // Once a table has passed the limit it stays "whole" until the write is published.
  if (!linhas) return;
  // The same row written again in a row is listed once.
  if (linhas->empty() || linhas->back() != id) linhas->push_back(id);
  if (linhas->size() > kPorTabela) linhas.reset();
}

namespace {

void ordenar(LinhasAlteradas& l) {
  if (!l) return;
  std::sort(l->begin(), l->end());
  l->erase(std::unique(l->begin(), l->end()), l->end());
}

}  // namespace

void RegistroDeAlteracoes::publicar(uint64_t versao, bool de_fora) {
  Passo p;
  for (auto& [tabela, linhas] : anotadas_) {
    ordenar(linhas);
    if (linhas) p.ids += linhas->size();
  }
  p.tabelas = std::move(anotadas_);
  anotadas_.clear();
  std::lock_guard t(m_);
  // The outside change gets its own step before ours, so a reader at an earlier step is told to
  // read everything.
  if (de_fora) acrescentar(Passo{0, true, {}, 0});
  if (!p.tabelas.empty()) acrescentar(std::move(p));
  versao_explicada_ = std::max(versao_explicada_.value_or(0), versao);
}

void RegistroDeAlteracoes::acrescentar(Passo p) {
  p.numero = ++numero_;
  ids_guardados_ += p.ids;
  passos_.push_back(std::move(p));
  // The newest step is kept even when it alone exceeds the limit on ids.
  while (passos_.size() > 1 && (passos_.size() > kPassos || ids_guardados_ > kGuardadas)) {
    esquecido_ = passos_.front().numero;
    ids_guardados_ -= passos_.front().ids;
    passos_.pop_front();
  }
}

Alteracoes RegistroDeAlteracoes::desde(uint64_t desde, uint64_t versao) {
  std::lock_guard t(m_);
  // Versions only grow: one older than the last explained was read before our last step.
  if (!versao_explicada_ || versao > *versao_explicada_) {
    acrescentar(Passo{0, true, {}, 0});
    versao_explicada_ = versao;
  }
  Alteracoes r;
  r.ate = numero_;
  // With steps up to 9 forgotten, a reader at 7 has missed some and must read everything; one at 9
  // has lost nothing.
  if (desde < esquecido_) {
    r.tudo = true;
    return r;
  }
  for (const Passo& p : passos_) {
    if (p.numero <= desde) continue;
    if (p.tudo) {
      r.tudo = true;
      r.tabelas.clear();
      return r;
    }
    for (const auto& [tabela, linhas] : p.tabelas) {
      auto [it, novo] = r.tabelas.try_emplace(tabela, linhas);
      // The first step seen was copied whole, and a table already marked whole cannot become more
      // precise.
      if (novo || !it->second) continue;
      if (!linhas)
        it->second.reset();
      else
        it->second->insert(it->second->end(), linhas->begin(), linhas->end());
    }
  }
  for (auto& [tabela, linhas] : r.tabelas) ordenar(linhas);
  return r;
}

}  // namespace vencora
