#pragma once
// A fresh folder for one test, removed at the end.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

struct PastaTemporaria {
  std::filesystem::path caminho;
  PastaTemporaria() {
    // create_directory makes the folder only when it was not there: a name no one holds.
    std::random_device aleatorio;
    for (;;) {
      char nome[32];
      std::snprintf(nome, sizeof nome, "vencora-teste-%08x%04x", aleatorio(), aleatorio() & 0xffff);
      caminho = std::filesystem::temp_directory_path() / nome;
      if (std::filesystem::create_directory(caminho)) break;
    }
    std::filesystem::permissions(caminho, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  }
  ~PastaTemporaria() {
    std::error_code ec;
    std::filesystem::remove_all(caminho, ec);
  }
  std::filesystem::path operator/(const std::string& nome) const { return caminho / nome; }
};

inline std::string ler_arquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

inline void escrever_arquivo(const std::filesystem::path& p, const std::string& conteudo) {
  std::ofstream(p, std::ios::binary) << conteudo;
}

// Whether a folder made read-only refuses new files to this process: not for root, which
// permissions don't stop, nor on Windows, where a folder's read-only flag stops nothing.
inline bool pasta_so_de_leitura_recusa() {
#ifdef _WIN32
  return false;
#else
  return getuid() != 0;
#endif
}

inline void so_leitura(const std::filesystem::path& pasta, bool sim) {
  using std::filesystem::perms;
  std::filesystem::permissions(pasta, sim ? perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                                perms::others_read | perms::others_exec
                                          : perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                                perms::others_exec);
}
