/*
 * Flushes and renames files, recognises the user's known folders and reads the local time through
 * Win32 calls. A failed file call goes through ultimo_erro, which hands the thread's last error to
 * codigo_comum, so that callers compare against std::errc and falha_passageira meets the same few
 * conditions whichever call failed. The folder test and the time conversion stand apart from that
 * path.
 */
#include "storage/sistema.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>

namespace vencora {

namespace {
// Call it straight after the failing call: a later Win32 call may replace the thread's last error.
std::error_code ultimo_erro() { return codigo_comum({static_cast<int>(::GetLastError()), std::system_category()}); }
}  // namespace

std::error_code sincronizar(const std::filesystem::path& arquivo) {
  // FlushFileBuffers requires a handle with write access, even though nothing is written here.
  const HANDLE h = ::CreateFileW(arquivo.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ultimo_erro();
  std::error_code ec;
  if (!::FlushFileBuffers(h)) ec = ultimo_erro();
  ::CloseHandle(h);
  return ec;
}

std::error_code renomear_no_sistema(const std::filesystem::path& de, const std::filesystem::path& para) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy;
  // WRITE_THROUGH holds the return until the move is on the disk.
  if (!::MoveFileExW(de.c_str(), para.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return ultimo_erro();
  return {};
}

bool falha_passageira(const std::error_code& ec) {
  // A file open without delete sharing answers a replace or a removal with "access
  // denied"; one being scanned, with a sharing violation.
  return ec == std::errc::device_or_resource_busy || ec == std::errc::permission_denied;
}

std::error_code codigo_comum(const std::error_code& ec) {
  // Win32 numbers live in the system category; a code of another category, such as an errno, would
  // be misread by the switch and passes unchanged.
  if (ec.category() != std::system_category()) return ec;
  switch (ec.value()) {
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(std::errc::filename_too_long);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return std::make_error_code(std::errc::io_error);
    default:
      return ec;
  }
}

bool em_pasta_protegida(const std::filesystem::path& caminho) {
  std::error_code ec;
  auto minusculas = [](std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return s;
  };
  // Both sides are made lower case and normalized before a plain text comparison, so the path does
  // not have to exist.
  const std::wstring alvo = minusculas(std::filesystem::absolute(caminho, ec).lexically_normal().wstring());
  for (const KNOWNFOLDERID* id : {&FOLDERID_Documents, &FOLDERID_Pictures, &FOLDERID_Desktop, &FOLDERID_Music,
                                  &FOLDERID_Videos, &FOLDERID_Favorites}) {
    PWSTR pasta = nullptr;
    std::wstring raiz;
    if (SUCCEEDED(SHGetKnownFolderPath(*id, KF_FLAG_DEFAULT, nullptr, &pasta)) && pasta) raiz = pasta;
    // The buffer is released whether or not the lookup succeeded; CoTaskMemFree accepts null.
    CoTaskMemFree(pasta);
    if (raiz.empty()) continue;
    raiz = minusculas(std::filesystem::path(raiz).lexically_normal().wstring());
    if (!raiz.empty() && raiz.back() != L'\\') raiz += L'\\';
    if (alvo.compare(0, raiz.size(), raiz) == 0) return true;
  }
  return false;
}

std::tm hora_local(std::time_t instante) {
  // The system's own time zone: the C library's localtime follows a TZ variable, which
  // a program or a user may have set to anything.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(instante) + 11644473600ULL) * 10000000ULL;
  // FILETIME holds its count of 100-nanosecond units as two 32-bit halves.
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME em_utc{}, local{};
  std::tm t{};
  if (!::FileTimeToSystemTime(&utc, &em_utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &em_utc, &local)) {
    localtime_s(&t, &instante);
    return t;
  }
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  t.tm_year = local.wYear - 1900;
  t.tm_mon = local.wMonth - 1;
  t.tm_mday = local.wDay;
  t.tm_hour = local.wHour;
  t.tm_min = local.wMinute;
  t.tm_sec = local.wSecond;
  t.tm_wday = local.wDayOfWeek;
  // Day of the year, for %j and for anyone who reads it.
  static constexpr int antes_do_mes[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int ano = local.wYear;
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  // Zero-based: 1 March 2024 gives 59 + 1 - 1 + 1 = 60. January and February never take the leap
  // day.
  t.tm_yday = antes_do_mes[t.tm_mon] + t.tm_mday - 1 + (bissexto && t.tm_mon > 1 ? 1 : 0);
  // A negative value leaves daylight saving undetermined, and mktime then works it out.
  t.tm_isdst = -1;
  return t;
}

}  // namespace vencora
