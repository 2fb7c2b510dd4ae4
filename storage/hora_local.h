#pragma once
// The local time of an instant: localtime_r where it exists, its Windows form there.
#include <ctime>

namespace vencora {

inline std::tm hora_local(std::time_t instante) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &instante);
#else
  localtime_r(&instante, &local);
#endif
  return local;
}

}  // namespace vencora
