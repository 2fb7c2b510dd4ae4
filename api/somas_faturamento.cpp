#include "api/somas_faturamento.h"

namespace vencora {

SomasFaturamento::Guardado SomasFaturamento::obter(Banco& b, const std::string& chave, long long limite,
                                                  const std::function<Guardado()>& calcular) {
  // The version is taken before the reading: a change committed meanwhile reads again next time.
  const uint64_t versao = b.versao_dos_dados();
  const auto k = std::make_pair(chave, limite);
  {
    std::lock_guard t(m_);
    if (versao_ != versao) {
      guardados_.clear();
      versao_ = versao;
    }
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

}  // namespace vencora
