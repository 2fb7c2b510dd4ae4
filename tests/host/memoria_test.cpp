#include "host/memoria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
namespace {

long residente_kb() {
  std::ifstream status("/proc/self/status");
  std::string linha;
  while (std::getline(status, linha))
    if (linha.rfind("VmRSS:", 0) == 0) return std::stol(linha.substr(6));
  return -1;
}

}  // namespace
#endif

TEST(Memoria, DevolveOQueUmaRespostaGrandeLiberouQuandoAsRespostasParam) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps memory its own way";
#elif defined(_WIN32)
  GTEST_SKIP() << "what it tests is glibc's malloc_trim; on Windows devolver_memoria_livre does nothing";
#else
  // Many small blocks, as a large answer's rows are; the last one stays, so the
  // allocator cannot give the space back by itself by shrinking the heap's end.
  std::vector<std::unique_ptr<char[]>> blocos;
  for (int i = 0; i < 200000; ++i) {
    blocos.emplace_back(new char[512]);
    std::fill_n(blocos.back().get(), 512, 'x');
  }
  const std::unique_ptr<char[]> fica = std::move(blocos.back());
  blocos.clear();
  const long depois_de_liberar = residente_kb();
  ASSERT_GT(depois_de_liberar, 0);

  vencora::devolver_memoria_livre();
  // Given back on a thread of its own once answers pause: wait for it, never for a fixed time.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  long agora = residente_kb();
  while (agora > depois_de_liberar - 50 * 1024 && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    agora = residente_kb();
  }
  EXPECT_LE(agora, depois_de_liberar - 50 * 1024) << "antes " << depois_de_liberar << " kB, agora " << agora << " kB";
  EXPECT_EQ(fica[0], 'x');
#endif
}
