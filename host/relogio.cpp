#include <ctime>

#include "host/plataforma.h"

namespace vencora {

std::string hoje_do_relogio() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y-%m-%d", &local);
  return texto;
}

}  // namespace vencora
