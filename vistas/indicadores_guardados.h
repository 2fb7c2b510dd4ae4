#pragma once
// The indicators page's answers kept as the text sent, by period and day, until a
// client, a payment, a state change or a setting changes: opening the page again, or
// going back to a period seen, then costs no query. Beside them, the clients' months
// the answer counted and the client sets a bar leads to, forgotten with the answers.
//
// Invariants, with m_ held between two calls:
//  1. Everything kept was worked out from the file as it was at step `desde_` or later,
//     with no change to clients, payments, state history or settings since: any such change
//     (row by row or "everything") drops it all and bumps `geracao_`.
//  2. What was worked out while `geracao_` moved is handed out but not kept.
//  3. Each kept answer, the kept months and each kept set is a part of `orcamento_` under
//     its key (an answer by period and day: a new day is a new key; the months under
//     kMeses; a set under kConjunto + its key), with its bytes and last use: the budget
//     lets the least used go.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rules/meses_de_clientes.h"
#include "storage/banco.h"
#include "vistas/orcamento.h"

namespace vencora {

class IndicadoresGuardados : public Orcamento::Dono {
 public:
  using Meses = std::shared_ptr<const ClientesPorMes>;
  using Ids = std::shared_ptr<const std::vector<int64_t>>;
  struct Calculo {
    std::string texto;
    Meses meses;  // the clients' months up to the day the answer was worked out for
  };

  explicit IndicadoresGuardados(Orcamento& orcamento) : orcamento_(orcamento) {}
  ~IndicadoresGuardados();
  IndicadoresGuardados(const IndicadoresGuardados&) = delete;
  IndicadoresGuardados& operator=(const IndicadoresGuardados&) = delete;

  // The answer for `chave`, written by `calcular` when not kept (without the lock, so a
  // kept one answers meanwhile). A change that lands while it is worked out is seen by
  // the next call, which works it out again. `dia`: the day its months end.
  std::string resposta(Banco& b, const std::string& chave, const std::string& dia,
                       const std::function<Calculo()>& calcular);
  // The clients' months up to `dia`: those of the last answer for that day, or worked out.
  Meses meses(Banco& b, const std::string& dia, const std::function<Meses()>& calcular);
  // A set of clients by its key, worked out by `calcular` when not kept.
  Ids clientes(Banco& b, const std::string& chave, const std::function<std::vector<int64_t>()>& calcular);

  int calculos() const { return calculos_.load(); }  // for tests of the work done

  size_t guardadas();  // answers kept now
  void largar(const std::string& chave, uint64_t uso) override;

 private:
  void conferir(Banco& b);  // with m_ held: forgets everything a change may touch
  void esquecer();          // with m_ held
  void guardar_meses(Meses m, const std::string& dia);  // with m_ held

  static constexpr const char* kMeses = "#meses";
  static constexpr const char* kConjunto = "#conjunto|";

  struct Resposta {
    std::string texto;
    uint64_t uso = 0;
  };
  struct Conjunto {
    Ids ids;
    uint64_t uso = 0;
  };
  Orcamento& orcamento_;
  std::mutex m_;
  uint64_t desde_ = 0;
  uint64_t geracao_ = 0;  // bumped at each forgetting: what was worked out before it is not kept
  std::map<std::string, Resposta> respostas_;
  Meses meses_;
  std::string dia_dos_meses_;
  uint64_t uso_dos_meses_ = 0;
  std::map<std::string, Conjunto> conjuntos_;
  std::atomic<int> calculos_ = 0;
};

}  // namespace vencora
