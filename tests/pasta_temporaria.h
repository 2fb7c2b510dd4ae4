#pragma once
// A fresh folder for one test, removed at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct PastaTemporaria {
  std::filesystem::path caminho;
  PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "vencora-teste-XXXXXX").string();
    caminho = mkdtemp(modelo.data());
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
