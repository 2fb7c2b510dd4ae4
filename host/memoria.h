#pragma once
// Giving memory back: the allocator keeps what a large answer freed, per arena, for
// the life of the process unless told otherwise.

namespace vencora {

// Few arenas for the bridge's many threads (call before any thread starts).
void limitar_arenas();

// Hands the freed memory back to the system once enough of it is held.
void devolver_memoria_livre();

}  // namespace vencora
