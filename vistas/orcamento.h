#pragma once
// The bytes the kept views hold, under one budget shared by them all. Each view tells what
// it keeps (a part under a key, its bytes, its last use); past the budget the least used
// parts of any view are let go, never the one being asked for. A part a view cannot let go
// (what every screen needs) is counted but never chosen.
//
// Invariants, with m_ held between two calls:
//  1. `partes_` holds each part a view keeps once, with the bytes and use it last told;
//     `total_` is the sum of their bytes.
//  2. No view's lock is taken while m_ is held: a view tells from under its own lock, and
//     parts are let go by `conter`, called with no view's lock held, under the owner's lock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace vencora {

class Orcamento {
 public:
  // A view whose parts are counted here.
  class Dono {
   public:
    // Lets go the part `chave` if it was not used since `uso` (its owner tells the budget).
    virtual void largar(const std::string& chave, uint64_t uso) = 0;

   protected:
    ~Dono() = default;
  };

  static constexpr size_t kPadrao = size_t{192} << 20;
  explicit Orcamento(size_t limite = kPadrao) : limite_(limite) {}

  // A new use, later than every one given before.
  uint64_t agora() { return ++relogio_; }
  // The part `chave` of `dono` now holds `bytes`, last used at `uso`.
  void guardar(Dono* dono, const std::string& chave, size_t bytes, uint64_t uso, bool fixo = false);
  void tirar(Dono* dono, const std::string& chave);
  // Past the budget, lets go the least used parts, but never `chave` of `dono`. With no
  // view's lock held.
  void conter(Dono* dono, const std::string& chave);

  size_t total() const;
  size_t limite() const { return limite_; }

 private:
  struct Parte {
    size_t bytes = 0;
    uint64_t uso = 0;
    bool fixo = false;
  };
  const size_t limite_;
  std::atomic<uint64_t> relogio_ = 0;
  mutable std::mutex m_;
  std::map<std::pair<Dono*, std::string>, Parte> partes_;
  size_t total_ = 0;
};

}  // namespace vencora
