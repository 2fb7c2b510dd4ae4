#include "api/somas_faturamento.h"

namespace vencora {

template <class Mapa, class F>
typename Mapa::mapped_type SomasFaturamento::guardado(Banco& b, Mapa& mapa, const typename Mapa::key_type& k,
                                                      F&& calcular) {
  // The version is taken before the reading: a change committed meanwhile reads again next time.
  const uint64_t versao = b.versao_dos_dados();
  {
    std::lock_guard t(m_);
    conferir_versao(versao);
    if (const auto it = mapa.find(k); it != mapa.end()) return it->second;
  }
  // Worked out outside the lock: other periods (and the same one) are not held up behind it.
  typename Mapa::mapped_type v = calcular();
  std::lock_guard t(m_);
  if (versao_ == versao) {
    if (mapa.size() >= kGuardados) mapa.clear();
    mapa[k] = v;
  }
  return v;
}

SomasFaturamento::Guardado SomasFaturamento::obter(Banco& b, const std::string& chave, long long limite,
                                                  const std::function<Guardado()>& calcular) {
  return guardado(b, guardados_, std::make_pair(chave, limite), [&] {
    Guardado g = calcular();
    ++calculos_;
    return g;
  });
}

std::string SomasFaturamento::resposta(Banco& b, const std::string& chave, const std::function<std::string()>& escrever) {
  return guardado(b, respostas_, chave, escrever);
}

void SomasFaturamento::conferir_versao(uint64_t versao) {
  if (versao_ == versao) return;
  guardados_.clear();
  respostas_.clear();
  versao_ = versao;
}

}  // namespace vencora
