#pragma once
// Runs one of Debian's command-line tools (pdftotext, zbarimg, convert) on files a test
// wrote and returns its standard output. Under Wine the test program is a Windows one:
// Wine starts the Linux tool, so the same tools check what the Windows build writes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <fstream>
#include <iterator>
#endif

inline std::string rodar_ferramenta(const std::string& programa, const std::vector<std::string>& argumentos) {
  std::string saida;
#ifdef _WIN32
  // Wine's own exports. A Linux program started with CreateProcessW is not waited for
  // (its handle is signalled at once and the pipe ends with the last Windows handle),
  // so the tool is started by Wine's spawn, which waits, and writes its output to a file.
  using ParaUnix = char*(__cdecl*)(const wchar_t*);
  using Iniciar = LONG(__cdecl*)(char* const*, int);
  static const auto para_unix =
      reinterpret_cast<ParaUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  static const auto iniciar =
      reinterpret_cast<Iniciar>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp"));
  if (!para_unix || !iniciar) return saida;  // not under Wine: no Linux tool to run
  auto unix = [&](const std::wstring& caminho) {
    char* u = para_unix(caminho.c_str());
    std::string r = u ? u : "";
    if (u) HeapFree(GetProcessHeap(), 0, u);
    return r;
  };
  wchar_t pasta[MAX_PATH + 1], arquivo[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, pasta) || !GetTempFileNameW(pasta, L"fer", 0, arquivo)) return saida;
  std::vector<std::string> linha = {"/bin/sh", "-c", "saida=$1; shift; exec \"$@\" > \"$saida\" 2>/dev/null", "sh",
                                    unix(arquivo), "/usr/bin/" + programa};
  for (const auto& a : argumentos) {
    const std::wstring w = std::filesystem::path(std::u8string(a.begin(), a.end())).wstring();
    linha.push_back(w.size() > 2 && w[1] == L':' ? unix(w) : a);
  }
  std::vector<char*> argv;
  for (auto& a : linha) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (iniciar(argv.data(), 1) >= 0) {
    std::ifstream f(std::filesystem::path(arquivo), std::ios::binary);
    saida.assign(std::istreambuf_iterator<char>(f), {});
  }
  DeleteFileW(arquivo);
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
