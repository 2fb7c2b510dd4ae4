#pragma once
// Giving memory back: the allocator keeps what a large answer freed, per arena, for
// the life of the process unless told otherwise.

namespace vencora {

// Few arenas for the bridge's many threads (call before any thread starts).
void limitar_arenas();

// Called after each answer: once the answers pause, hands the freed memory back to the
// system if enough of it is held.
void devolver_memoria_livre();

}  // namespace vencora
