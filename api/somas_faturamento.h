#pragma once
// The revenue report's sums of a period and the first part of its table, kept until the
// data changes (the file's data version tells, as for the client view). Going back and
// forth between periods, or reopening the page, then costs no pass over the payments.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "rules/faturamento.h"
#include "storage/banco.h"

namespace vencora {

class SomasFaturamento {
 public:
  struct Guardado {
    SomaFaturamento soma;
    Json primeiros;  // the table's first rows, as the report sends them
  };
  // The kept figures of `chave` with `limite` first rows, or those `calcular` gives,
  // kept for the data version read before it ran.
  Guardado obter(Banco& b, const std::string& chave, long long limite, const std::function<Guardado()>& calcular);
  // How many times the figures were worked out (for tests of the work done).
  int calculos() const { return calculos_; }

 private:
  static constexpr size_t kGuardados = 16;
  std::mutex m_;
  std::optional<uint64_t> versao_;
  std::map<std::pair<std::string, long long>, Guardado> guardados_;
  int calculos_ = 0;
};

}  // namespace vencora
