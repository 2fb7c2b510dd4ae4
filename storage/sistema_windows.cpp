/*
 * Flushes a file through a handle of its own and breaks an instant into local time, using the
 * Windows calls.
 */
#include "storage/sistema.h"

#include <windows.h>

namespace vencora {

std::error_code sincronizar(const std::filesystem::path& arquivo) {
  // FlushFileBuffers needs write access, so reading rights would not do.
  const HANDLE h = ::CreateFileW(arquivo.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {static_cast<int>(::GetLastError()), std::system_category()};
  std::error_code ec;
  if (!::FlushFileBuffers(h)) ec = {static_cast<int>(::GetLastError()), std::system_category()};
  ::CloseHandle(h);
  return ec;
}

std::tm hora_local(std::time_t instante) {
  std::tm local{};
  // Microsoft's localtime_s takes the result first, the reverse of localtime_r.
  localtime_s(&local, &instante);
  return local;
}

}  // namespace vencora
