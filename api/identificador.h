#pragma once
// Unguessable hex identifiers for handles and tokens handed to the page.
#include <cstddef>
#include <string>

namespace vencora {

// `bytes` random bytes from the system's secure source (storage/cripto.h), as lower-case hex.
std::string identificador_aleatorio(std::size_t bytes);

}  // namespace vencora
