#include "storage/backup.h"

#include <sqlite3.h>

#include "storage/backup_exame.h"
#include "storage/migracao.h"
#include "storage/restauracao.h"
#include "storage/sistema.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

namespace vencora {

namespace fs = std::filesystem;

namespace {

bool mesmo_arquivo(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const auto ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const auto cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

bool termina_com(std::string_view s, std::string_view fim) {
  return s.size() >= fim.size() && s.substr(s.size() - fim.size()) == fim;
}

// A file URI for sqlite3_open_v2, so the check can ask for immutable=1: the file is
// only read, with no lock and no -wal or -shm file made beside it.
std::string uri_de(const fs::path& arquivo) {
  static const char* hex = "0123456789ABCDEF";
  std::error_code ec;
  const auto absoluto = fs::absolute(arquivo, ec);
  const auto u8 = (ec ? arquivo : absoluto).generic_u8string();
  std::string caminho(u8.begin(), u8.end());
  if (caminho.empty() || caminho[0] != '/') caminho = "/" + caminho;  // C:/… on Windows
  std::string uri = "file:";
  for (unsigned char c : caminho) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == ':') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

const char* nome_do_tipo(const std::string& tipo) {
  if (tipo == "table") return "tabela";
  if (tipo == "index") return "índice";
  if (tipo == "view") return "visão";
  if (tipo == "trigger") return "gatilho";
  return "objeto";
}

// "gatilho apagar_tudo" for a line of esquema_de ("trigger apagar_tudo pagamentos: …").
std::string objeto_do_esquema(const std::string& linha) {
  const auto espaco = linha.find(' ');
  const auto fim = linha.find(' ', espaco + 1);
  return std::string(nome_do_tipo(linha.substr(0, espaco))) + " " + linha.substr(espaco + 1, fim - espaco - 1);
}

// "type name table" of a line of esquema_de, and its SQL.
std::pair<std::string, std::string> partes_da_linha(const std::string& linha) {
  const auto p = linha.find(": ");
  return p == std::string::npos ? std::pair{linha, std::string()} : std::pair{linha.substr(0, p), linha.substr(p + 2)};
}

// The first difference between a file's schema and the migration's, or empty. The
// CREATE texts are compared by what they say, not by their bytes: a file written by
// another tool (the engine's shell drops the CR of CR LF) holds the same structure.
std::string diferenca_de_esquema(const std::vector<std::string>& tem, const std::vector<std::string>& esperado) {
  auto nomes = [](const std::vector<std::string>& linhas) {
    std::vector<std::string> r;
    for (const auto& l : linhas) r.push_back(objeto_do_esquema(l));
    return r;
  };
  const auto nomes_tem = nomes(tem), nomes_esperados = nomes(esperado);
  // A missing table first: its indexes are missing with it.
  for (const bool tabelas : {true, false})
    for (const auto& n : nomes_esperados)
      if ((n.rfind("tabela ", 0) == 0) == tabelas && std::find(nomes_tem.begin(), nomes_tem.end(), n) == nomes_tem.end())
        return n + " ausente";
  for (const auto& n : nomes_tem)
    if (std::find(nomes_esperados.begin(), nomes_esperados.end(), n) == nomes_esperados.end())
      return n + " que não é do Vencora Pro";
  for (const auto& l : tem) {
    const auto [objeto, sql] = partes_da_linha(l);
    const bool igual = std::any_of(esperado.begin(), esperado.end(), [&](const std::string& e) {
      const auto [objeto_esperado, sql_esperado] = partes_da_linha(e);
      return objeto == objeto_esperado && mesma_estrutura(sql, sql_esperado);
    });
    if (!igual) return objeto_do_esquema(l) + " alterado(a)";
  }
  return "";
}

sqlite3* abrir_para_exame(const fs::path& arquivo) {
  sqlite3* db = abrir_conexao(uri_de(arquivo), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  // The check reads every page once: mapped, they are not copied into the engine's cache.
  sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
  return db;
}

std::string um_texto(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string r;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw ErroBanco(sqlite3_errmsg(db));
  if (sqlite3_step(st) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(st, 0);
    r = t ? reinterpret_cast<const char*>(t) : "";
  } else {
    const std::string erro = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    throw ErroBanco(erro);
  }
  sqlite3_finalize(st);
  return r;
}

// Empty when a backup just written is whole, else why not.
std::string problema_da_copia(const fs::path& arquivo) {
  sqlite3* db = nullptr;
  std::string problema;
  try {
    db = abrir_para_exame(arquivo);
    const std::string integro = um_texto(db, "PRAGMA quick_check(1)");
    if (integro != "ok") problema = "o arquivo está danificado (" + integro + ").";
  } catch (const std::exception& e) {
    problema = e.what();
  }
  sqlite3_close_v2(db);
  return problema;
}

// The engine's words for a failed integrity check, as the user reads them.
std::string falha_de_integridade(const std::string& texto) {
  for (const std::string inicio : {"CHECK constraint failed in ", "NULL value in "}) {
    if (texto.rfind(inicio, 0) != 0) continue;
    const std::string onde = texto.substr(inicio.size());
    return inicio[0] == 'C' ? "ele tem linhas com valores que a tabela " + onde + " não permite."
                            : "ele tem uma linha sem um valor obrigatório (" + onde + ").";
  }
  return "ele está danificado.";
}

// The whole integrity check, on a connection that may write: only there does the
// engine read the CHECK constraints of the schema and check them. Run on the staged
// copy, never on the chosen file; nothing is written (query_only). A file in WAL mode
// is marked as a rollback one first, so no -wal or -shm file is made beside it: the
// program sets its own mode when it opens the file.
std::string integridade_com_restricoes(const fs::path& arquivo) {
  if (std::FILE* f = abrir_arquivo_c(arquivo, "r+b")) {
    unsigned char versoes[2] = {};
    if (std::fseek(f, 18, SEEK_SET) == 0 && std::fread(versoes, 1, 2, f) == 2 && (versoes[0] == 2 || versoes[1] == 2)) {
      const unsigned char rollback[2] = {1, 1};
      std::fseek(f, 18, SEEK_SET);
      std::fwrite(rollback, 1, 2, f);
    }
    std::fclose(f);
  }
  sqlite3* db = nullptr;
  std::string r;
  try {
    db = abrir_conexao(texto_do_caminho(arquivo), SQLITE_OPEN_READWRITE);
    char* erro = nullptr;
    if (sqlite3_exec(db, "PRAGMA query_only = ON", nullptr, nullptr, &erro) != SQLITE_OK) {
      const std::string texto = erro ? erro : sqlite3_errmsg(db);
      sqlite3_free(erro);
      throw ErroBanco(texto);
    }
    r = um_texto(db, "PRAGMA integrity_check(1)");
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  sqlite3_close_v2(db);
  return r;
}

// Empty when the staged copy `arquivo` is a file this version could have written and
// opens as it is, else why not, in Portuguese; the engine's own texts go to the log.
// In order: the header, the ledger (a backup of an older version is brought up to
// date when opened) and exactly the migration's structure, every page with its
// constraints, the references between rows, and every value by the operations' rules.
std::string problema_para_restaurar(const fs::path& arquivo, const ExameDeRestauracao& exame) {
  if (std::string problema = problema_do_cabecalho(arquivo); !problema.empty()) return problema;
  sqlite3* db = nullptr;
  const auto do_motor = [&](const std::string& texto, const std::string& para_o_usuario) {
    if (exame.log) exame.log("ERRO ao conferir o backup escolhido (" + texto_do_caminho(arquivo) + "): " + texto);
    return para_o_usuario;
  };
  std::string problema;
  try {
    db = abrir_para_exame(arquivo);
    if (um_texto(db, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = '_schema_migrations'") != "1") {
      problema = "ele não é um backup do Vencora Pro.";
    } else {
      const long long versao = conferir_migracoes(db);
      if (const auto diferenca = diferenca_de_esquema(esquema_de(db), esquema_esperado(versao)); !diferenca.empty())
        problema = "ele não tem a estrutura de um backup do Vencora Pro (" + diferenca + ").";
    }
    if (problema.empty()) {
      sqlite3_close_v2(db);
      db = nullptr;
      if (const std::string integro = integridade_com_restricoes(arquivo); integro != "ok")
        problema = do_motor(integro, falha_de_integridade(integro));
    }
    // Values are read only from sound pages.
    if (problema.empty()) {
      db = abrir_para_exame(arquivo);
      problema = referencias_quebradas(db);
      if (problema.empty()) problema = valores_recusados(db, exame.configuracao);
    }
  } catch (const ErroDoLedger& e) {
    problema = e.what();
  } catch (const std::exception& e) {
    problema = do_motor(e.what(), "ele está danificado ou não é um backup do Vencora Pro.");
  }
  sqlite3_close_v2(db);
  return problema;
}

void remover_parcial(const fs::path& parcial) {
  std::error_code ignorado;
  fs::remove(parcial, ignorado);
  fs::remove(fs::path(parcial).concat("-journal"), ignorado);
}

}  // namespace

void copiar_banco(Banco& banco, const fs::path& destino) {
  // Clearing the live file (or its companions) to write over it would lose the data.
  const fs::path& vivo = banco.arquivo();
  for (const fs::path& arquivo : {vivo, fs::path(vivo).concat("-wal"), fs::path(vivo).concat("-shm")})
    if (mesmo_arquivo(destino, arquivo))
      throw ErroArquivo("Não é possível salvar o backup sobre o banco de dados em uso. Escolha outro nome ou outra pasta.");
  const std::string prefixo = "Não foi possível substituir o arquivo: ";
  std::error_code ec;
  if (fs::is_directory(destino, ec))
    throw ErroArquivo(prefixo + descricao_do_erro(std::make_error_code(std::errc::is_a_directory)));

  // Written beside its final name and renamed only when whole and sound: a full disk
  // or a kill mid-way must leave neither a partial file under the backup's name nor
  // an older good backup replaced by it.
  const fs::path parcial = fs::path(destino).concat(".parcial");
  remover_parcial(parcial);
  // What an earlier copy killed mid-way left in this folder goes too: ours by the note,
  // or any of our names once nothing has written it for a while.
  remover_parciais_de_backup(destino.parent_path());
  remover_parciais_anotados(vivo.parent_path(), destino.parent_path());
  const ParcialDeBackup nota(vivo.parent_path(), parcial);
  // Made empty first, so a folder that cannot take the file is told apart from an
  // engine failure, and the copy is never readable by others, even for a moment.
  std::FILE* vazio = abrir_arquivo_c(parcial, "wb");
  if (!vazio) throw ErroArquivo(prefixo + descricao_do_erro(std::error_code(errno, std::generic_category()), parcial));
  std::fclose(vazio);
  tornar_privado(parcial);
  try {
    banco.copiar_sem_sincronizar(texto_do_caminho(parcial));
    // The copy goes to the disk while it is checked: the check reads it from the system's
    // cache, so neither has to wait for the other.
    std::error_code erro_no_disco;
    std::thread no_disco([&] { erro_no_disco = sincronizar(parcial); });
    std::string problema;
    try {
      problema = problema_da_copia(parcial);
    } catch (...) {
      no_disco.join();
      throw;
    }
    no_disco.join();
    if (!problema.empty()) throw ErroArquivo("O backup gravado não confere: " + problema);
    if (erro_no_disco) throw ErroArquivo(prefixo + descricao_do_erro(erro_no_disco));
    ec = renomear(parcial, destino);
    if (ec) throw ErroArquivo(prefixo + descricao_do_erro(ec, destino));
  } catch (...) {
    remover_parcial(parcial);
    throw;
  }
}

void limpar_backups(const fs::path& pasta, std::size_t manter) {
  std::error_code ec;
  fs::directory_iterator it(pasta, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec));
  std::vector<fs::path> automaticos;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code ec_entrada;
    if (!it->is_regular_file(ec_entrada) || ec_entrada) continue;
    const std::string nome = texto_do_caminho(it->path().filename());
    if (nome.rfind("vencora_auto_", 0) == 0 && termina_com(nome, ".db")) automaticos.push_back(it->path());
  }
  if (automaticos.size() <= manter) return;
  // The date in the name makes the byte order the age order: oldest first.
  std::sort(automaticos.begin(), automaticos.end());
  for (std::size_t i = 0; i < automaticos.size() - manter; ++i) {
    std::error_code ignorado;
    fs::remove(automaticos[i], ignorado);
  }
}

std::string problema_do_backup(const fs::path& origem, const fs::path& pasta_dados, const ExameDeRestauracao& exame) {
  // Staged and examined as for a restore, then cancelled where it would become pending.
  struct SoExaminar {};
  try {
    preparar_restauracao(origem, pasta_dados, [] { throw SoExaminar{}; }, exame);
  } catch (const SoExaminar&) {
    return "";
  } catch (const ErroBackupRecusado& e) {
    return e.what();
  }
  return "";
}

void preparar_restauracao(const fs::path& origem, const fs::path& pasta_dados,
                          const std::function<void()>& antes_de_confirmar, const ExameDeRestauracao& exame) {
  const std::string prefixo = "Não foi possível ler o backup: ";
  criar_pasta_privada(pasta_dados);
  std::error_code ec;
  if (fs::is_directory(origem, ec))
    throw ErroBackupRecusado(prefixo + descricao_do_erro(std::make_error_code(std::errc::is_a_directory)));
  // Changes still in the write-ahead file of the program that made the backup are not
  // in the file itself: restoring it alone would lose them without a word.
  const auto wal = fs::path(origem).concat("-wal");
  if (const auto tamanho = fs::file_size(wal, ec); !ec && tamanho > 0)
    throw ErroBackupRecusado(prefixo + "ao lado dele está o arquivo “" + texto_do_caminho(wal.filename()) +
                      "”, com alterações que ainda não foram gravadas no backup. Feche o programa que fez o backup "
                      "(ele grava as alterações ao fechar) e tente de novo.");

  // Copied beside its final name and renamed only when whole and sound: a partial
  // or foreign file would otherwise replace the user's data at the next start.
  // A journal left beside it would be played back into the copy when it is checked.
  const auto parcial = pasta_dados / "restaurar.db.parcial";
  remover_parcial(parcial);
  fs::copy_file(origem, parcial, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    remover_parcial(parcial);
    // The chosen file that cannot be read is refused; a data folder that cannot take
    // the copy is a failure of this computer.
    std::FILE* legivel = abrir_arquivo_c(origem, "rb");
    if (!legivel) throw ErroBackupRecusado(prefixo + descricao_do_erro(ec));
    std::fclose(legivel);
    throw ErroArquivo(prefixo + descricao_do_erro(ec));
  }
  tornar_privado(parcial);
  if (const std::string problema = problema_para_restaurar(parcial, exame); !problema.empty()) {
    remover_parcial(parcial);
    throw ErroBackupRecusado("O arquivo escolhido não pode ser restaurado: " + problema);
  }
  if (antes_de_confirmar) {
    try {
      antes_de_confirmar();
    } catch (...) {
      std::error_code ignorado;
      fs::remove(parcial, ignorado);
      throw;
    }
  }
  ec = renomear(parcial, pasta_dados / "restaurar.db");
  if (ec) {
    std::error_code ignorado;
    fs::remove(parcial, ignorado);
    throw ErroArquivo(prefixo + descricao_do_erro(ec));
  }
}

}  // namespace vencora
