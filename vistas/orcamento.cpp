/*
 * Accounts for the bytes that several owners keep and, past the limit, asks owners to drop their
 * least recently used parts. Owners report through guardar and tirar; conter picks a part under
 * m_, then calls its owner's largar, which comes back through tirar.
 */
#include "vistas/orcamento.h"

#include <algorithm>
#include <vector>

namespace vencora {

void Orcamento::guardar(Dono* dono, const std::string& chave, size_t bytes, uint64_t uso, bool fixo) {
  std::lock_guard t(m_);
  Parte& p = partes_[{dono, chave}];
  // A new part starts at 0 bytes; one retold from 100 to 150 takes 100 off and adds 150.
  total_ = total_ - p.bytes + bytes;
  p = Parte{bytes, uso, fixo};
}

void Orcamento::tirar(Dono* dono, const std::string& chave) {
  std::lock_guard t(m_);
  const auto it = partes_.find({dono, chave});
  if (it == partes_.end()) return;
  total_ -= it->second.bytes;
  partes_.erase(it);
}

size_t Orcamento::total() const {
  std::lock_guard t(m_);
  return total_;
}

void Orcamento::conter(Dono* dono, const std::string& chave) {
  // A part used again after it was chosen stays; each part is chosen at most once a call.
  std::vector<std::pair<Dono*, std::string>> tentadas;
  for (;;) {
    std::pair<Dono*, std::string> escolhida;
    uint64_t uso = 0;
    {
      std::lock_guard t(m_);
      if (total_ <= limite_) return;
      bool achou = false;
      for (const auto& [k, p] : partes_) {
        if (p.fixo || (k.first == dono && k.second == chave) || (achou && p.uso >= uso)) continue;
        if (std::find(tentadas.begin(), tentadas.end(), k) != tentadas.end()) continue;
        escolhida = k;
        uso = p.uso;
        achou = true;
      }
      if (!achou) return;
    }
    tentadas.push_back(escolhida);
    // Called with m_ released, since largar ends in tirar, which locks it.
    escolhida.first->largar(escolhida.second, uso);
  }
}

}  // namespace vencora
