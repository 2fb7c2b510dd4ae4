/*
 * Flushes and renames files and reads the local time through POSIX calls, reporting a failure as
 * its errno value in the generic category, which compares directly with std::errc.
 */
#include "storage/sistema.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vencora {

std::error_code sincronizar(const std::filesystem::path& arquivo) {
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  std::error_code ec;
  // errno is copied before close, which could overwrite it.
  if (::fdatasync(fd) != 0) ec = {errno, std::generic_category()};
  ::close(fd);
  return ec;
}

std::error_code renomear_no_sistema(const std::filesystem::path& de, const std::filesystem::path& para) {
  if (::rename(de.c_str(), para.c_str()) != 0) return {errno, std::generic_category()};
  return {};
}

bool falha_passageira(const std::error_code& ec) {
  return ec == std::errc::device_or_resource_busy || ec == std::errc::text_file_busy;
}

// errno values already are generic codes, so there is nothing to translate here.
std::error_code codigo_comum(const std::error_code& ec) { return ec; }

bool em_pasta_protegida(const std::filesystem::path&) { return false; }

std::tm hora_local(std::time_t instante) {
  std::tm local{};
  localtime_r(&instante, &local);
  return local;
}

}  // namespace vencora
