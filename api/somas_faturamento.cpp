#include "api/somas_faturamento.h"

namespace vencora {

SomasFaturamento::Guardado SomasFaturamento::obter(Banco& b, const std::string& chave, long long limite,
                                                  const std::function<Guardado()>& calcular) {
  // The version is taken before the reading: a change committed meanwhile reads again next time.
  const uint64_t versao = b.versao_dos_dados();
  const auto k = std::make_pair(chave, limite);
  {
    std::lock_guard t(m_);
    conferir_versao(versao);
    if (const auto it = guardados_.find(k); it != guardados_.end()) return it->second;
  }
  // Worked out outside the lock: other periods (and the same one) are not held up behind it.
  Guardado p = calcular();
  std::lock_guard t(m_);
  ++calculos_;
  if (versao_ == versao) {
    if (guardados_.size() >= kGuardados) guardados_.clear();
    guardados_[k] = p;
  }
  return p;
}

std::string SomasFaturamento::resposta(Banco& b, const std::string& chave, const std::function<std::string()>& escrever) {
  const uint64_t versao = b.versao_dos_dados();
  {
    std::lock_guard t(m_);
    conferir_versao(versao);
    if (const auto it = respostas_.find(chave); it != respostas_.end()) return it->second;
  }
  std::string r = escrever();
  std::lock_guard t(m_);
  if (versao_ == versao) {
    if (respostas_.size() >= kGuardados) respostas_.clear();
    respostas_[chave] = r;
  }
  return r;
}

void SomasFaturamento::conferir_versao(uint64_t versao) {
  if (versao_ == versao) return;
  guardados_.clear();
  respostas_.clear();
  versao_ = versao;
}

}  // namespace vencora
