// The note of the partial backups being written: kept in the data folder, so a copy
// killed mid-way into any folder is known at the next start and at the next backup
// into that folder, however recent it is.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "storage/arquivos.h"
#include "storage/restauracao.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNota = "backups_parciais.txt";

std::mutex trava_nota;
// The partials this process is writing right now, by their absolute path.
std::multiset<std::string> em_curso;

bool termina_com(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

std::string absoluto(const fs::path& p) {
  std::error_code ec;
  const fs::path a = fs::absolute(p, ec);
  return texto_do_caminho((ec ? p : a).lexically_normal());
}

std::vector<std::string> ler_nota(const fs::path& pasta_dados) {
  std::vector<std::string> linhas;
  std::FILE* f = abrir_arquivo_c(pasta_dados / kNota, "rb");
  if (!f) return linhas;
  std::string texto;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) texto.append(buf, n);
  std::fclose(f);
  for (std::size_t i = 0; i < texto.size();) {
    std::size_t fim = texto.find('\n', i);
    if (fim == std::string::npos) fim = texto.size();
    // Only names the program gives its partials.
    if (const std::string l = texto.substr(i, fim - i); termina_com(l, ".parcial")) linhas.push_back(l);
    i = fim + 1;
  }
  return linhas;
}

void gravar_nota(const fs::path& pasta_dados, const std::vector<std::string>& linhas) {
  std::error_code ec;
  if (linhas.empty()) {
    fs::remove(pasta_dados / kNota, ec);
    return;
  }
  std::string texto;
  for (const auto& l : linhas) texto += l + "\n";
  salvar_binario(pasta_dados / kNota, texto);
}

}  // namespace

ParcialDeBackup::ParcialDeBackup(const fs::path& pasta_dados, const fs::path& parcial)
    : pasta_dados_(pasta_dados), parcial_(absoluto(parcial)) {
  std::lock_guard t(trava_nota);
  em_curso.insert(parcial_);
  // A name with a line break cannot be noted: then only the age rule removes it.
  if (parcial_.find('\n') != std::string::npos) return;
  try {
    auto linhas = ler_nota(pasta_dados_);
    linhas.push_back(parcial_);
    gravar_nota(pasta_dados_, linhas);
    anotado_ = true;
  } catch (const std::exception&) {
    // Without the note the copy still goes on; the age rule is left.
  }
}

ParcialDeBackup::~ParcialDeBackup() {
  std::lock_guard t(trava_nota);
  em_curso.erase(em_curso.find(parcial_));
  if (!anotado_) return;
  try {
    auto linhas = ler_nota(pasta_dados_);
    if (const auto it = std::find(linhas.begin(), linhas.end(), parcial_); it != linhas.end()) linhas.erase(it);
    gravar_nota(pasta_dados_, linhas);
  } catch (const std::exception&) {
    // Left in the note: the next start removes a file that is no longer there.
  }
}

void remover_parciais_anotados(const fs::path& pasta_dados, const fs::path& so_da_pasta) {
  std::lock_guard t(trava_nota);
  const auto linhas = ler_nota(pasta_dados);
  if (linhas.empty()) return;
  const std::string pasta = so_da_pasta.empty() ? std::string() : absoluto(so_da_pasta);
  std::vector<std::string> ficam;
  for (const auto& l : linhas) {
    const fs::path p = caminho_do_texto(l);
    std::error_code ec;
    const bool desta = pasta.empty() || texto_do_caminho(p.parent_path()) == pasta;
    // One being written now stays; so does one in a folder that is not there now (a
    // pen drive taken out): it goes when the folder is back.
    if (em_curso.count(l) || !desta || !fs::is_directory(p.parent_path(), ec)) {
      ficam.push_back(l);
      continue;
    }
    fs::remove(p, ec);
    fs::remove(fs::path(p).concat("-journal"), ec);
  }
  try {
    gravar_nota(pasta_dados, ficam);
  } catch (const std::exception&) {
    // The note is read again next time; what it names is already gone.
  }
}

}  // namespace vencora
