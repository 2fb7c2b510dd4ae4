#include "vistas/indicadores_guardados.h"

namespace vencora {

namespace {
size_t bytes(const std::string& chave, const std::string& texto) {
  return 64 + 2 * sizeof(std::string) + chave.capacity() + texto.capacity();  // the map's node too
}
}  // namespace

IndicadoresGuardados::~IndicadoresGuardados() {
  std::lock_guard t(m_);
  esquecer();
}

void IndicadoresGuardados::esquecer() {
  for (const auto& [chave, r] : respostas_) orcamento_.tirar(this, chave);
  respostas_.clear();
}

void IndicadoresGuardados::conferir(Banco& b) {
  const Alteracoes a = b.alteracoes_desde(desde_);
  desde_ = a.ate;
  for (const char* tabela : {"clientes", "pagamentos", "situacoes_cliente", "configuracoes"})
    if (a.de(tabela)) {
      esquecer();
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
    if (const auto it = respostas_.find(chave); it != respostas_.end()) {
      it->second.uso = orcamento_.agora();
      orcamento_.guardar(this, chave, bytes(chave, it->second.texto), it->second.uso);
      return it->second.texto;
    }
    geracao = geracao_;
  }
  ++calculos_;
  std::string texto = calcular();
  {
    std::lock_guard t(m_);
    conferir(b);
    if (geracao != geracao_) return texto;
    Resposta& r = respostas_[chave];
    r = Resposta{texto, orcamento_.agora()};
    orcamento_.guardar(this, chave, bytes(chave, r.texto), r.uso);
  }
  orcamento_.conter(this, chave);
  return texto;
}

void IndicadoresGuardados::largar(const std::string& chave, uint64_t uso) {
  std::lock_guard t(m_);
  const auto it = respostas_.find(chave);
  if (it == respostas_.end() || it->second.uso != uso) return;
  respostas_.erase(it);
  orcamento_.tirar(this, chave);
}

size_t IndicadoresGuardados::guardadas() {
  std::lock_guard t(m_);
  return respostas_.size();
}

}  // namespace vencora
