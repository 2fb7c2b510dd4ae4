// The instance lock of a data folder: refused when it cannot be held, and noticed when
// its file is removed or replaced while the program runs.
#include "host/instancia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pasta_temporaria.h"

using namespace vencora;
namespace fs = std::filesystem;

TEST(TravaDeInstancia, UmaSoPorPastaEPastaNoLugarDoArquivoImpedeOInicio) {
  PastaTemporaria p;
  auto primeira = TravaDeInstancia::tomar(p.caminho);
  ASSERT_TRUE(primeira);
  EXPECT_TRUE(primeira->ainda_e_a_da_pasta());
  EXPECT_NO_THROW(primeira->conferir());
  EXPECT_EQ(TravaDeInstancia::tomar(p.caminho), nullptr);  // held

  PastaTemporaria outra;
  fs::create_directory(outra / "vencora.lock");
  try {
    TravaDeInstancia::tomar(outra.caminho);
    FAIL() << "iniciou sem trava";
  } catch (const ErroDeTrava& e) {
    const std::string texto = e.what();
    EXPECT_EQ(texto.rfind("Não foi possível travar a pasta de dados (", 0), 0u) << texto;
    EXPECT_TRUE(texto.ends_with(
        ". Sem a trava, outra cópia do programa poderia usar os mesmos dados; o Vencora Pro não foi aberto."))
        << texto;
  }
}

TEST(TravaDeInstancia, ArquivoApagadoOuTrocadoEPercebido) {
#ifdef _WIN32
  GTEST_SKIP() << "no Windows o arquivo de trava aberto não pode ser apagado";
#else
  PastaTemporaria p;
  auto trava = TravaDeInstancia::tomar(p.caminho);
  ASSERT_TRUE(trava);
  fs::remove(p / "vencora.lock");
  EXPECT_FALSE(trava->ainda_e_a_da_pasta());
  // A new file under the same name is not the one locked, though a second start can lock it.
  auto segunda = TravaDeInstancia::tomar(p.caminho);
  ASSERT_TRUE(segunda);
  EXPECT_TRUE(segunda->ainda_e_a_da_pasta());
  EXPECT_FALSE(trava->ainda_e_a_da_pasta());
  try {
    trava->conferir();
    FAIL();
  } catch (const ErroDeTrava& e) {
    EXPECT_STREQ(e.what(), kTravaPerdida);
  }
  // Replaced by a folder.
  fs::remove(p / "vencora.lock");
  fs::create_directory(p / "vencora.lock");
  EXPECT_FALSE(segunda->ainda_e_a_da_pasta());
#endif
}

// The installer asks the start holding the folder to close through the same channel a
// second start uses to bring it forward; a start that only serves the page answers it too.
TEST(TravaDeInstancia, PedidoDeFecharChegaAQuemTemAPasta) {
  PastaTemporaria p;
  auto trava = TravaDeInstancia::tomar(p.caminho);
  ASSERT_TRUE(trava);
  std::atomic<int> fechar{0};
  ASSERT_TRUE(trava->atender_chamados({}, [&] { ++fechar; }));
  // Without a way to show itself, a "show" request is not answered.
  EXPECT_FALSE(chamar_instancia_aberta(p.caminho));
  EXPECT_EQ(fechar.load(), 0);
  EXPECT_TRUE(pedir_para_fechar(p.caminho));
  for (int i = 0; i < 5000 && fechar.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(fechar.load(), 1);
  // No start holding another folder: nothing answers.
  PastaTemporaria outra;
  EXPECT_FALSE(pedir_para_fechar(outra.caminho));
}
