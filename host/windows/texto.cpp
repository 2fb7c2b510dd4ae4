/*
 * Converts text between UTF-8 and UTF-16 through the Win32 conversion calls, and turns a system
 * error code into a UTF-8 message that goes through the same conversion.
 */
#include "host/windows/texto.h"

#include <windows.h>

namespace vencora {

std::wstring utf16(std::string_view texto) {
  if (texto.empty()) return {};
  // With a null buffer the call only measures. The length is passed explicitly, so no terminator
  // is counted, and the second call fills exactly n units.
  const int n = MultiByteToWideChar(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
  std::wstring r(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), r.data(), n);
  return r;
}

std::string utf8(std::wstring_view texto) {
  if (texto.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0, nullptr, nullptr);
  std::string r(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), r.data(), n, nullptr, nullptr);
  return r;
}

std::string texto_do_erro_windows(unsigned long codigo) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring texto = n && buffer ? std::wstring(buffer, n) : L"";
  // FormatMessageW allocated this buffer itself, so it goes back through LocalFree, once the text
  // has been copied out.
  if (buffer) LocalFree(buffer);
  while (!texto.empty() && (texto.back() == L'\n' || texto.back() == L'\r' || texto.back() == L'.')) texto.pop_back();
  if (texto.empty()) return "erro " + std::to_string(codigo);
  return utf8(texto) + " (" + std::to_string(codigo) + ")";
}

}  // namespace vencora
