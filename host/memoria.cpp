#include "host/memoria.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vencora {

void limitar_arenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

void devolver_memoria_livre() {
#if defined(__GLIBC__)
  // Trimming walks the heap: only worth it when a large answer left much behind.
  constexpr size_t kLimite = 16u << 20;
  if (mallinfo2().fordblks > kLimite) malloc_trim(0);
#endif
}

}  // namespace vencora
