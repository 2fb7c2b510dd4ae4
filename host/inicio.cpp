#include "host/inicio.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "host/log.h"
#include "host/pastas.h"
#include "storage/arquivos.h"
#include "storage/banco.h"
#include "storage/hora_local.h"
#include "storage/repositorios.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopiasDeSeguranca = 3;
constexpr const char* kPrefixoCopia = "antes_da_restauracao_";

// Copies the database through the engine, so changes still in its write-ahead
// file are part of the copy.
bool copia_consistente(const fs::path& origem, const fs::path& destino) {
  sqlite3* de = nullptr;
  sqlite3* para = nullptr;
  bool ok = false;
  try {
    de = abrir_conexao(origem.string(), SQLITE_OPEN_READWRITE);
    para = abrir_conexao(destino.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    tornar_privado(destino);
    if (sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main")) {
      ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
      ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
  } catch (const std::exception&) {
    ok = false;
  }
  sqlite3_close_v2(para);
  sqlite3_close_v2(de);
  return ok;
}

// "antes_da_restauracao_2026-12-16_11-40-05.db": the name's order is the age order.
fs::path nome_da_copia(const fs::path& pasta) {
  char carimbo[32];
  const std::tm local = hora_local(std::time(nullptr));
  std::strftime(carimbo, sizeof carimbo, "%Y-%m-%d_%H-%M-%S", &local);
  std::error_code ec;
  fs::path copia = pasta / (std::string(kPrefixoCopia) + carimbo + ".db");
  // Two restores within one second must not share a copy.
  for (int n = 2; fs::exists(copia, ec); ++n)
    copia = pasta / (std::string(kPrefixoCopia) + carimbo + "_" + std::to_string(n) + ".db");
  return copia;
}

void podar_copias(const fs::path& pasta) {
  std::error_code ec;
  std::vector<fs::path> copias;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    const std::string nome = it->path().filename().string();
    if (nome.rfind(kPrefixoCopia, 0) == 0 && nome.ends_with(".db")) copias.push_back(it->path());
  }
  if (copias.size() <= kCopiasDeSeguranca) return;
  // "…_05.db" sorts before "…_05_2.db" as '.' < '_'.
  std::sort(copias.begin(), copias.end());
  for (std::size_t i = 0; i + kCopiasDeSeguranca < copias.size(); ++i) fs::remove(copias[i], ec);
}

void remover_banco(const fs::path& banco) {
  std::error_code ec;
  for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(fs::path(banco).concat(sufixo), ec);
}

// The opening the page will do, done now, so a restored file this version cannot
// open never locks the user out of their data.
std::string problema_ao_abrir(const fs::path& banco, const fs::path& pasta) {
  try {
    Banco b(banco, [&pasta](const std::string& linha) {
      if (linha.rfind("ERRO", 0) == 0) escrever_log(pasta, linha);
    });
    b.abrir();
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Puts the data of before the restore back and tells why, in the log and in a
// setting the settings page shows.
void desfazer_troca(const fs::path& pasta, const fs::path& banco, const fs::path& seguranca,
                    const std::string& problema) {
  remover_banco(banco);
  std::error_code ec;
  if (!seguranca.empty()) {
    fs::copy_file(seguranca, banco, fs::copy_options::overwrite_existing, ec);
    tornar_privado(banco);
  }
  const std::string texto = "O backup escolhido não pôde ser restaurado (" + problema + ")." +
                            (seguranca.empty() ? std::string()
                                               : " Os dados de antes da restauração foram mantidos.");
  escrever_log(pasta, "ERRO na restauração: " + texto +
                          (ec ? " A cópia de segurança " + seguranca.string() + " não pôde ser recolocada: " +
                                    descricao_do_erro(ec)
                              : std::string()));
  if (ec) return;
  try {
    Banco b(banco, [](const std::string&) {});
    gravar_configuracao(b, "restauracao_falha", texto);
  } catch (const std::exception& e) {
    escrever_log(pasta, std::string("ERRO ao anotar a restauração desfeita: ") + e.what());
  }
}

}  // namespace

void aplicar_restauracao_pendente(const fs::path& pasta) {
  try {
    criar_pasta_privada(pasta);
  } catch (const std::exception&) {
    return;
  }
  std::error_code ec;
  const auto pendente = pasta / "restaurar.db";
  if (!fs::exists(pendente, ec)) return;
  const auto banco = pasta / "vencora.db";
  fs::path seguranca;
  if (fs::exists(banco, ec)) {
    // Without the safety copy the user's current data would be lost for good:
    // keep the pending restore for the next start instead.
    seguranca = nome_da_copia(pasta);
    if (!copia_consistente(banco, seguranca)) {
      // An unreadable current file is still the user's: keep it byte for byte.
      fs::copy_file(banco, seguranca, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        fs::remove(seguranca, ec);
        escrever_log(pasta, "ERRO na restauração: a cópia de segurança não pôde ser feita; a restauração fica para o próximo início.");
        return;
      }
    }
    tornar_privado(seguranca);
    podar_copias(pasta);
  }
  remover_banco(banco);
  fs::rename(pendente, banco, ec);
  if (ec) {
    desfazer_troca(pasta, banco, seguranca, descricao_do_erro(ec));
    return;
  }
  tornar_privado(banco);
  if (const std::string problema = problema_ao_abrir(banco, pasta); !problema.empty())
    desfazer_troca(pasta, banco, seguranca, problema);
  else
    escrever_log(pasta, "backup restaurado" +
                            (seguranca.empty() ? std::string() : "; dados anteriores em " + seguranca.string()));
}

void gancho_de_inicio(const fs::path& pasta, const std::string& versao) {
  try {
    aplicar_restauracao_pendente(pasta);
    criar_pasta_privada(pasta);
    const auto banco = pasta / "vencora.db";
    escrever_log(pasta, "programa iniciado, versão " + versao + "; banco " + banco.string() + " (" +
                            tamanho_do_arquivo(banco) + "; wal " + tamanho_do_arquivo(pasta / "vencora.db-wal") +
                            ")");
  } catch (...) {
    // The start-up goes on whatever happens here.
  }
}

}  // namespace vencora
