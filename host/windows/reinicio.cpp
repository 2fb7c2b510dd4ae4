#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/encerramento.h"

namespace vencora {

// The same program with the same command line, as it was typed (GetCommandLineW keeps
// the quoting); the one-instance lock was released before this.
void reiniciar_processo(char**) {
  std::fflush(nullptr);
  wchar_t programa[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, programa, static_cast<DWORD>(std::size(programa)));
  std::wstring linha = GetCommandLineW();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (n == 0 || !CreateProcessW(programa, linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "erro ao reiniciar o Vencora Pro (%lu)\n", GetLastError());
    std::_Exit(1);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::_Exit(0);
}

}  // namespace vencora
