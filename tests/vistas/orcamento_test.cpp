// The budget the kept views share: past it the least used part of any view goes first,
// never the one being asked for nor a fixed one, and a part used again meanwhile stays.
#include "vistas/orcamento.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vencora;

namespace {

// A view that keeps named parts and tells the budget about each.
struct Partes : Orcamento::Dono {
  explicit Partes(Orcamento& o) : orcamento(o) {}
  void guardar(const std::string& chave, size_t bytes, bool fixo = false) {
    usos[chave] = orcamento.agora();
    orcamento.guardar(this, chave, bytes, usos[chave], fixo);
  }
  void largar(const std::string& chave, uint64_t uso) override {
    if (!usos.count(chave) || usos[chave] != uso) return;
    usos.erase(chave);
    orcamento.tirar(this, chave);
    largadas.push_back(chave);
  }
  Orcamento& orcamento;
  std::map<std::string, uint64_t> usos;
  std::vector<std::string> largadas;
};

}  // namespace

TEST(Orcamento, OMenosUsadoDeQualquerVistaSaiPrimeiro) {
  Orcamento o(100);
  Partes a(o), b(o);
  a.guardar("a1", 30);
  b.guardar("b1", 30);
  a.guardar("a2", 30);
  a.guardar("a1", 30);  // used again: b1 is now the least used
  b.guardar("fixa", 20, true);
  EXPECT_EQ(o.total(), 110u);
  a.guardar("a3", 30);
  o.conter(&a, "a3");
  EXPECT_EQ(b.largadas, std::vector<std::string>({"b1"}));
  EXPECT_EQ(a.largadas, std::vector<std::string>({"a2"}));
  EXPECT_EQ(o.total(), 80u);
  EXPECT_TRUE(a.usos.count("a1") && a.usos.count("a3") && b.usos.count("fixa"));
}

TEST(Orcamento, OPedidoEOFixoFicamMesmoAlemDoLimite) {
  Orcamento o(50);
  Partes a(o);
  a.guardar("fixa", 40, true);
  a.guardar("velha", 10);
  a.guardar("grande", 200);
  o.conter(&a, "grande");
  EXPECT_EQ(a.largadas, std::vector<std::string>({"velha"}));
  EXPECT_EQ(o.total(), 240u);  // nothing else may go
  o.conter(&a, "grande");
  EXPECT_EQ(a.largadas.size(), 1u);
}

// A part chosen but used again before its view lets it go stays; the next least used goes.
TEST(Orcamento, ParteUsadaDepoisDeEscolhidaFica) {
  Orcamento o(60);
  struct Voltando : Partes {
    using Partes::Partes;
    void largar(const std::string& chave, uint64_t uso) override {
      if (chave == "a1" && !voltou) {
        voltou = true;
        guardar("a1", 30);  // another call used it meanwhile
      }
      Partes::largar(chave, uso);
    }
    bool voltou = false;
  } a(o);
  a.guardar("a1", 30);
  a.guardar("a2", 30);
  a.guardar("a3", 30);
  o.conter(&a, "a3");
  EXPECT_EQ(a.largadas, std::vector<std::string>({"a2"}));
  EXPECT_LE(o.total(), 60u);
}
