/*
 * Flushes a file through a descriptor of its own and breaks an instant into local time, using the
 * POSIX calls.
 */
#include "storage/sistema.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vencora {

std::error_code sincronizar(const std::filesystem::path& arquivo) {
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  std::error_code ec;
  // fdatasync may leave out metadata not needed to read the data back.
  if (::fdatasync(fd) != 0) ec = {errno, std::generic_category()};
  ::close(fd);
  return ec;
}

std::tm hora_local(std::time_t instante) {
  std::tm local{};
  localtime_r(&instante, &local);
  return local;
}

}  // namespace vencora
