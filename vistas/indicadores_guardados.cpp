#include "vistas/indicadores_guardados.h"

namespace vencora {

void IndicadoresGuardados::conferir(Banco& b) {
  const Alteracoes a = b.alteracoes_desde(desde_);
  desde_ = a.ate;
  for (const char* tabela : {"clientes", "pagamentos", "situacoes_cliente", "configuracoes"})
    if (a.de(tabela)) {
      respostas_.clear();
      ++geracao_;
      return;
    }
}

std::string IndicadoresGuardados::resposta(Banco& b, const std::string& chave,
                                           const std::function<std::string()>& calcular) {
  uint64_t geracao;
  {
    std::lock_guard t(m_);
    conferir(b);
    if (const auto it = respostas_.find(chave); it != respostas_.end()) return it->second;
    geracao = geracao_;
  }
  ++calculos_;
  std::string texto = calcular();
  std::lock_guard t(m_);
  conferir(b);
  if (geracao == geracao_) {
    if (respostas_.size() >= kGuardadas) respostas_.erase(respostas_.begin());
    respostas_[chave] = texto;
  }
  return texto;
}

}  // namespace vencora
