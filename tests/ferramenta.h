#pragma once
// Runs one of Debian's command-line tools (pdftotext, zbarimg, convert) on files a test
// wrote and returns its standard output. Under Wine the test program is a Windows one:
// Wine starts a Linux program given by its full path, so the same tools check what
// the Windows build writes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

inline std::string rodar_ferramenta(const std::string& programa, const std::vector<std::string>& argumentos) {
  std::string saida;
#ifdef _WIN32
  // Paths as the Linux tool sees them, through Wine's own kernel32 export.
  using ParaUnix = char*(__cdecl*)(const wchar_t*);
  static const auto para_unix =
      reinterpret_cast<ParaUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!para_unix) return saida;  // not under Wine: no Linux tool to run
  auto unix = [&](const std::wstring& caminho) {
    char* u = para_unix(caminho.c_str());
    std::string r = u ? u : "";
    if (u) HeapFree(GetProcessHeap(), 0, u);
    return std::filesystem::path(std::u8string(r.begin(), r.end())).wstring();
  };
  std::wstring linha = L"\"/usr/bin/" + std::filesystem::path(programa).wstring() + L"\"";
  for (const auto& a : argumentos) {
    std::wstring w = std::filesystem::path(std::u8string(a.begin(), a.end())).wstring();
    if (w.size() > 2 && w[1] == L':') w = unix(w);
    linha += L" \"" + w + L"\"";
  }
  SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE leitura = nullptr, escrita = nullptr;
  if (!CreatePipe(&leitura, &escrita, &herdavel, 0)) return saida;
  SetHandleInformation(leitura, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = escrita;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  using ParaDos = wchar_t*(__cdecl*)(const char*);
  static const auto para_dos =
      reinterpret_cast<ParaDos>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
  wchar_t* dos = para_dos ? para_dos(("/usr/bin/" + programa).c_str()) : nullptr;
  if (!dos) return saida;
  const std::wstring aplicativo = dos;
  HeapFree(GetProcessHeap(), 0, dos);
  const bool ok = CreateProcessW(aplicativo.c_str(), linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(escrita);
  if (ok) {
    char bloco[4096];
    DWORD n = 0;
    while (ReadFile(leitura, bloco, sizeof bloco, &n, nullptr) && n > 0) saida.append(bloco, n);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(leitura);
#else
  std::string comando = programa;
  for (const auto& a : argumentos) {
    comando += " '";
    for (char c : a) comando += c == '\'' ? std::string("'\\''") : std::string(1, c);
    comando += "'";
  }
  comando += " 2>/dev/null";
  FILE* p = popen(comando.c_str(), "r");
  if (!p) return saida;
  char bloco[4096];
  size_t n;
  while ((n = fread(bloco, 1, sizeof bloco, p)) > 0) saida.append(bloco, n);
  pclose(p);
#endif
  return saida;
}
