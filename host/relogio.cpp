/*
 * Formats the machine's local date as AAAA-MM-DD: ten characters and a terminator, within sixteen
 * bytes.
 */
#include <ctime>

#include "host/plataforma.h"
#include "host/sistema.h"

namespace vencora {

std::string hoje_do_relogio() {
  const std::tm local = hora_local(std::time(nullptr));
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y-%m-%d", &local);
  return texto;
}

}  // namespace vencora
