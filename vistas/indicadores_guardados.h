#pragma once
// The indicators page's answers kept as the text sent, by period and day, until a
// client, a payment, a state change or a setting changes: opening the page again, or
// going back to a period seen, then costs no query.
//
// Invariants, with m_ held between two calls:
//  1. Every kept answer was worked out from the file as it was at step `desde_` or later,
//     with no change to clients, payments, state history or settings since: any such change
//     (row by row or "everything") drops them all and bumps `geracao_`.
//  2. An answer worked out while `geracao_` moved is sent but not kept.
//  3. Each kept answer is a part of `orcamento_` under its key (by period and day: a new day
//     is a new key), with its bytes and last use: the budget lets the least used go.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "storage/banco.h"
#include "vistas/orcamento.h"

namespace vencora {

class IndicadoresGuardados : public Orcamento::Dono {
 public:
  explicit IndicadoresGuardados(Orcamento& orcamento) : orcamento_(orcamento) {}
  ~IndicadoresGuardados();
  IndicadoresGuardados(const IndicadoresGuardados&) = delete;
  IndicadoresGuardados& operator=(const IndicadoresGuardados&) = delete;

  // The answer for `chave`, written by `calcular` when not kept (without the lock, so a
  // kept one answers meanwhile). A change that lands while it is worked out is seen by
  // the next call, which works it out again.
  std::string resposta(Banco& b, const std::string& chave, const std::function<std::string()>& calcular);

  int calculos() const { return calculos_.load(); }  // for tests of the work done

  size_t guardadas();  // answers kept now
  void largar(const std::string& chave, uint64_t uso) override;

 private:
  void conferir(Banco& b);  // with m_ held: forgets everything a change may touch
  void esquecer();          // with m_ held

  struct Resposta {
    std::string texto;
    uint64_t uso = 0;
  };
  Orcamento& orcamento_;
  std::mutex m_;
  uint64_t desde_ = 0;
  uint64_t geracao_ = 0;  // bumped at each forgetting: an answer worked out before it is not kept
  std::map<std::string, Resposta> respostas_;
  std::atomic<int> calculos_ = 0;
};

}  // namespace vencora
