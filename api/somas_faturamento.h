#pragma once
// The revenue report's sums of a period and the first part of its table, kept until the
// data changes (the file's data version tells, as for the client view). Going back and
// forth between periods, or reopening the page, then costs no pass over the payments.
#include <atomic>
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
  // A whole answer under `chave` (what it depends on besides the data), or the one
  // `escrever` gives, kept on the same terms: asked again, it is sent as it was written.
  std::string resposta(Banco& b, const std::string& chave, const std::function<std::string()>& escrever);
  // How many times the figures were worked out (for tests of the work done).
  int calculos() const { return calculos_.load(); }

 private:
  static constexpr size_t kGuardados = 16;
  void conferir_versao(uint64_t versao);  // with m_ held: a new version drops what was kept
  // The value kept in `mapa` under `k`, or the one `calcular` gives, kept for the data
  // version read before it ran (worked out outside the lock).
  template <class Mapa, class F>
  typename Mapa::mapped_type guardado(Banco& b, Mapa& mapa, const typename Mapa::key_type& k, F&& calcular);

  std::mutex m_;
  std::optional<uint64_t> versao_;
  std::map<std::pair<std::string, long long>, Guardado> guardados_;
  std::map<std::string, std::string> respostas_;
  std::atomic<int> calculos_ = 0;
};

}  // namespace vencora
