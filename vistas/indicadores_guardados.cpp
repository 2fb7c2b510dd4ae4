/*
 * Keeps computed answers, client months and client id sets in memory until the data they came from
 * changes. The three lookups follow one path: under m_ they first catch up with the file's changes
 * and look for a kept value; on a miss they release the lock, compute, lock again and store the
 * result only if geracao_ has not moved. Each stored value is also told to the shared budget,
 * which can call back through largar to drop it.
 */
#include "vistas/indicadores_guardados.h"

namespace vencora {

namespace {
size_t bytes(const std::string& chave, const std::string& texto) {
  return 64 + 2 * sizeof(std::string) + chave.capacity() + texto.capacity();  // the map's node too
}
size_t bytes(const std::vector<int64_t>& ids) { return 128 + ids.capacity() * sizeof(int64_t); }
}  // namespace

IndicadoresGuardados::~IndicadoresGuardados() {
  std::lock_guard t(m_);
  esquecer();
}

// The budget is told first, since its keys are read from the maps about to be cleared. It does not
// touch geracao_, so a caller that forgets because of a change must bump it as well.
void IndicadoresGuardados::esquecer() {
  for (const auto& [chave, r] : respostas_) orcamento_.tirar(this, chave);
  respostas_.clear();
  if (meses_) orcamento_.tirar(this, kMeses);
  meses_.reset();
  dia_dos_meses_.clear();
  for (const auto& [chave, c] : conjuntos_) orcamento_.tirar(this, kConjunto + chave);
  conjuntos_.clear();
}

void IndicadoresGuardados::conferir(Banco& b) {
  const Alteracoes a = b.alteracoes_desde(desde_);
  // Moves forward even when none of the four tables changed, so the next call asks only about
  // later steps.
  desde_ = a.ate;
  for (const char* tabela : {"clientes", "pagamentos", "situacoes_cliente", "configuracoes"})
    if (a.de(tabela)) {
      esquecer();
      ++geracao_;
      return;
    }
}

void IndicadoresGuardados::guardar_meses(Meses m, const std::string& dia) {
  meses_ = std::move(m);
  dia_dos_meses_ = dia;
  uso_dos_meses_ = orcamento_.agora();
  orcamento_.guardar(this, kMeses, meses_->bytes(), uso_dos_meses_);
}

std::string IndicadoresGuardados::resposta(Banco& b, const std::string& chave, const std::string& dia,
                                           const std::function<Calculo()>& calcular) {
  uint64_t geracao;
  {
    std::lock_guard t(m_);
    conferir(b);
    if (const auto it = respostas_.find(chave); it != respostas_.end()) {
      it->second.uso = orcamento_.agora();
      // The budget must hold the same use as the entry: largar refuses a part whose use differs,
      // so an entry refreshed only here could not be let go.
      orcamento_.guardar(this, chave, bytes(chave, it->second.texto), it->second.uso);
      return it->second.texto;
    }
    geracao = geracao_;
  }
  ++calculos_;
  Calculo c = calcular();
  {
    std::lock_guard t(m_);
    conferir(b);
    if (geracao != geracao_) return std::move(c.texto);
    Resposta& r = respostas_[chave];
    // Two callers may miss the same key and both compute; the later one replaces the earlier, and
    // the budget replaces the part's bytes instead of adding them.
    r = Resposta{c.texto, orcamento_.agora()};
    orcamento_.guardar(this, chave, bytes(chave, r.texto), r.uso);
    if (c.meses) guardar_meses(std::move(c.meses), dia);
  }
  // Runs after the lock is released because conter may call largar on this same object, which
  // locks m_.
  orcamento_.conter(this, chave);
  return std::move(c.texto);
}

IndicadoresGuardados::Meses IndicadoresGuardados::meses(Banco& b, const std::string& dia,
                                                        const std::function<Meses()>& calcular) {
  uint64_t geracao;
  {
    std::lock_guard t(m_);
    conferir(b);
    if (meses_ && dia_dos_meses_ == dia) {
      uso_dos_meses_ = orcamento_.agora();
      orcamento_.guardar(this, kMeses, meses_->bytes(), uso_dos_meses_);
      return meses_;
    }
    geracao = geracao_;
  }
  Meses m = calcular();
  {
    std::lock_guard t(m_);
    conferir(b);
    if (geracao != geracao_ || !m) return m;
    guardar_meses(m, dia);
  }
  orcamento_.conter(this, kMeses);
  return m;
}

IndicadoresGuardados::Ids IndicadoresGuardados::clientes(Banco& b, const std::string& chave,
                                                         const std::function<std::vector<int64_t>()>& calcular) {
  const std::string parte = kConjunto + chave;
  uint64_t geracao;
  {
    std::lock_guard t(m_);
    conferir(b);
    if (const auto it = conjuntos_.find(chave); it != conjuntos_.end()) {
      it->second.uso = orcamento_.agora();
      orcamento_.guardar(this, parte, bytes(*it->second.ids), it->second.uso);
      return it->second.ids;
    }
    geracao = geracao_;
  }
  auto ids = std::make_shared<const std::vector<int64_t>>(calcular());
  {
    std::lock_guard t(m_);
    conferir(b);
    if (geracao != geracao_) return ids;
    Conjunto& c = conjuntos_[chave];
    c = Conjunto{ids, orcamento_.agora()};
    orcamento_.guardar(this, parte, bytes(*ids), c.uso);
  }
  orcamento_.conter(this, parte);
  return ids;
}

void IndicadoresGuardados::largar(const std::string& chave, uint64_t uso) {
  std::lock_guard t(m_);
  if (chave == kMeses) {
    if (!meses_ || uso_dos_meses_ != uso) return;
    meses_.reset();
    dia_dos_meses_.clear();
  } else if (chave.rfind(kConjunto, 0) == 0) {
    // Strips the ten characters of kConjunto: #conjunto|abc looks up abc.
    const auto it = conjuntos_.find(chave.substr(std::string(kConjunto).size()));
    if (it == conjuntos_.end() || it->second.uso != uso) return;
    conjuntos_.erase(it);
  } else {
    const auto it = respostas_.find(chave);
    if (it == respostas_.end() || it->second.uso != uso) return;
    respostas_.erase(it);
  }
  orcamento_.tirar(this, chave);
}

size_t IndicadoresGuardados::guardadas() {
  std::lock_guard t(m_);
  return respostas_.size();
}

}  // namespace vencora
