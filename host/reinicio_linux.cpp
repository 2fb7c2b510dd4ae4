/*
 * Runs the same executable again in this process, first flushing stdio buffers that execv would
 * discard.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/encerramento.h"

namespace vencora {

void reiniciar_processo(char** argv) {
  std::fflush(nullptr);
  execv("/proc/self/exe", argv);
  std::perror("erro ao reiniciar o Vencora Pro");
  std::_Exit(1);
}

}  // namespace vencora
