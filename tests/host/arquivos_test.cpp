/*
 * Runs the file routines and the restore done at start on real files, each test in its own
 * temporary folder. A restore is asked for by leaving restaurar.db beside vencora.db.
 * aplicar_restauracao_pendente then swaps it in and keeps the earlier data as a dated copy, and
 * gancho_de_inicio does the same and also writes diagnostico.log. The databases are told apart by
 * the one supplier name stored in each. The helpers open a Banco only for the length of a call, so
 * that no test holds a database open while its file is being swapped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include "storage/arquivos.h"
#include "host/inicio.h"
#include "storage/restauracao.h"
#include "pasta_temporaria.h"
#include "storage/banco.h"
#include "storage/repositorios.h"

using namespace vencora;

// The three missing folders have to be made on the way, and each save replaces the whole content:
// "curto" is shorter than the text before it, so any leftover tail would show.
TEST(Arquivos, SalvarBinarioCriaPastasESubstituiConteudo) {
  PastaTemporaria p;
  const auto alvo = p / "a/b/c/recibo.pdf";
  // The length is given because a string built from the bare literal would end at the zero byte,
  // after 15 of the 24 bytes ("ú" takes two).
  salvar_binario(alvo, std::string("conteúdo longo\0com zero", 24));
  EXPECT_EQ(ler_arquivo(alvo), std::string("conteúdo longo\0com zero", 24));
  salvar_binario(alvo, "curto");
  EXPECT_EQ(ler_arquivo(alvo), "curto");
  salvar_binario(alvo, "");
  EXPECT_TRUE(std::filesystem::exists(alvo));
  EXPECT_EQ(std::filesystem::file_size(alvo), 0u);
}

TEST(Arquivos, SalvarBinarioRelataOErroDoSistema) {
  PastaTemporaria p;
  escrever_arquivo(p / "arquivo", "x");
  try {
    salvar_binario(p / "arquivo/dentro.pdf", "x");  // a file where a folder should be
    FAIL();
  } catch (const ErroArquivo& e) {
    // The system's reason, in the user's words.
    const std::string msg = e.what();
    // Systems do not agree on the error for a file standing where a folder is needed, so either
    // reason is accepted.
    EXPECT_TRUE(msg == "Não foi possível salvar o arquivo: uma parte do caminho não é uma pasta." ||
                msg == "Não foi possível salvar o arquivo: já existe um arquivo com esse nome.")
        << msg;
  }
}

TEST(Arquivos, PastaDocumentos) {
  PastaTemporaria p;
  const auto a = pasta_documentos(p.caminho, "Recibos");
  EXPECT_EQ(a, p / "Vencora Pro/Recibos");
  EXPECT_TRUE(std::filesystem::is_directory(a));
  EXPECT_EQ(pasta_documentos(p.caminho, "Recibos"), a);
  // The name must be a single folder name. An empty one, ".." or one with a slash could lead to
  // another place than a folder directly under the program's own.
  for (const char* ruim : {"", "..", "a/b", "../fora"}) EXPECT_THROW(pasta_documentos(p.caminho, ruim), ErroArquivo) << ruim;
}

namespace {
// The mask leaves the nine read, write and execute bits, so a set-group-ID or sticky bit taken
// from the system cannot upset a comparison.
std::filesystem::perms modo(const std::filesystem::path& p) {
  return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
}
// Mode 0600.
constexpr auto kSoDoDono = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
// A set, since a directory is listed in no fixed order.
std::set<std::string> nomes_em(const std::filesystem::path& pasta) {
  std::set<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) r.insert(e.path().filename().string());
  return r;
}
}  // namespace

// Written beside its final name and renamed only once whole: until then the earlier
// file is untouched, and a write dropped midway (an error while the rows are read)
// leaves it as it was, with no temporary file behind.
TEST(Arquivos, GravacaoSoTrocaOArquivoQuandoCompleta) {
  PastaTemporaria p;
  const auto alvo = p / "clientes.csv";
  escrever_arquivo(alvo, "lista anterior");
  {
    ArquivoEmEscrita a(alvo);
    a.escrever("nova ");
    EXPECT_EQ(ler_arquivo(alvo), "lista anterior");
    EXPECT_EQ(nomes_em(p.caminho), (std::set<std::string>{"clientes.csv", "clientes.csv.parcial"}));
#ifndef _WIN32
    // The partial file must be private while it is being written, not only after the rename, as it
    // already holds the data.
    EXPECT_EQ(modo(p / "clientes.csv.parcial"), kSoDoDono);
#endif
    a.escrever("lista");
    // This call puts the new file in place; the end of the scope alone does not.
    a.fechar();
  }
  EXPECT_EQ(ler_arquivo(alvo), "nova lista");
  EXPECT_EQ(nomes_em(p.caminho), std::set<std::string>{"clientes.csv"});
#ifndef _WIN32
  EXPECT_EQ(modo(alvo), kSoDoDono);  // the earlier file was readable by all
#endif
  {
    // Left without fechar, so the destructor has to treat the write as given up and remove the
    // partial file.
    ArquivoEmEscrita a(alvo);
    a.escrever("metade");
  }
  EXPECT_EQ(ler_arquivo(alvo), "nova lista");
  EXPECT_EQ(nomes_em(p.caminho), std::set<std::string>{"clientes.csv"});
}

// Receipts and exports hold names, phones and documents: the program's folders under
// Documents are the owner's only, also when an earlier version made them for all.
TEST(Arquivos, PastasDoProgramaSoDoDono) {
#ifdef _WIN32
  // The skip returns from the test, so the rest does not run on Windows.
  GTEST_SKIP() << "o Windows não tem os modos de dono, grupo e outros";
#endif
  PastaTemporaria p;
  namespace fs = std::filesystem;
  fs::create_directories(p / "Documentos/Vencora Pro/Backups");
  // Mode 0755, set explicitly below so that the process's umask does not decide the starting
  // point.
  const auto aberta = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec;
  for (const char* d : {"Documentos", "Documentos/Vencora Pro", "Documentos/Vencora Pro/Backups"})
    fs::permissions(p / d, aberta);
  // Covers both ways in: Recibos does not exist yet and must be created private, while Backups
  // exists with the open mode and must be tightened, as must the folder above them.
  for (const char* sub : {"Recibos", "Backups"}) pasta_documentos(p / "Documentos", sub);
  for (const char* d : {"Documentos/Vencora Pro", "Documentos/Vencora Pro/Recibos", "Documentos/Vencora Pro/Backups"})
    EXPECT_EQ(modo(p / d), fs::perms::owner_all) << d;
  EXPECT_EQ(modo(p / "Documentos"), aberta);  // the user's own folder is left as it is
}

// Clears the way for a new file: a missing target is no error and an old file is deleted, but a
// folder of that name is refused.
TEST(Arquivos, LiberarDestino) {
  PastaTemporaria p;
  EXPECT_NO_THROW(liberar_destino(p / "nada.db"));
  escrever_arquivo(p / "velho.db", "x");
  liberar_destino(p / "velho.db");
  EXPECT_FALSE(std::filesystem::exists(p / "velho.db"));
  // The folder is empty on purpose: std::filesystem::remove would delete it, so the refusal needs
  // a check that the target is not a folder.
  std::filesystem::create_directory(p / "pasta.db");
  try {
    liberar_destino(p / "pasta.db");
    FAIL();
  } catch (const ErroArquivo& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível substituir o arquivo: ", 0), 0u);
  }
  // Runs only where a read-only folder does refuse changes; root, for one, is not held back by the
  // mode.
  if (pasta_so_de_leitura_recusa()) {
    std::filesystem::create_directory(p / "trancada");
    escrever_arquivo(p / "trancada/b.db", "x");
    so_leitura(p / "trancada", true);
    EXPECT_THROW(liberar_destino(p / "trancada/b.db"), ErroArquivo);
    // Writable again, or the file inside could not be deleted along with the temporary folder.
    so_leitura(p / "trancada", false);
  }
}

namespace {
// Opening a Banco on a new file creates the tables, so the insert can follow at once. The name is
// the mark by which a test later recognises this database.
void banco_com_fornecedor(const std::filesystem::path& arquivo, const std::string& nome) {
  Banco b(arquivo, [](const std::string&) {});
  b.executar("INSERT INTO fornecedores (nome) VALUES ($1)", Json::array({nome}));
}
std::string fornecedor(const std::filesystem::path& arquivo) {
  Banco b(arquivo, [](const std::string&) {});
  return b.consultar_um("SELECT nome FROM fornecedores")["nome"];
}
}  // namespace

namespace {
// The safety copies of the folder, oldest first.
std::vector<std::filesystem::path> copias_de_seguranca(const std::filesystem::path& pasta) {
  std::vector<std::filesystem::path> r;
  // The prefix ends in an underscore, which keeps the undated antes_da_restauracao.db out of the
  // list.
  for (const auto& e : std::filesystem::directory_iterator(pasta))
    if (e.path().filename().string().rfind("antes_da_restauracao_", 0) == 0) r.push_back(e.path());
  // The date in the name runs from year to second in fixed widths, so order by name is order by
  // time.
  std::sort(r.begin(), r.end());
  return r;
}
// The fallback text tells a missing setting from one stored empty.
std::string configuracao(const std::filesystem::path& arquivo, const std::string& chave) {
  Banco b(arquivo, [](const std::string&) {});
  return ler_configuracoes(b).value(chave, "(ausente)");
}
}  // namespace

TEST(Restauracao, TrocaGuardandoCopiaDeSeguranca) {
  PastaTemporaria p;
  banco_com_fornecedor(p / "vencora.db", "atual");
  banco_com_fornecedor(p / "restaurar.db", "backup");
  escrever_arquivo(p / "antes_da_restauracao.db", "cópia antiga");
  // Stands for a shared-memory file left by the earlier database; it must not stay beside the one
  // that takes its place.
  escrever_arquivo(p / "vencora.db-shm", "x");

  gancho_de_inicio(p.caminho, "1.0.1");

  EXPECT_FALSE(std::filesystem::exists(p / "restaurar.db"));
  // Checked before fornecedor opens the database, since SQLite may create this file again in WAL
  // mode.
  EXPECT_FALSE(std::filesystem::exists(p / "vencora.db-shm"));
  EXPECT_EQ(fornecedor(p / "vencora.db"), "backup");
  const auto copias = copias_de_seguranca(p.caminho);
  ASSERT_EQ(copias.size(), 1u);
  EXPECT_TRUE(std::regex_match(copias[0].filename().string(),
                               std::regex("antes_da_restauracao_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.db")))
      << copias[0];
  // The copy must open as a database of its own and hold the data from before the swap.
  EXPECT_EQ(fornecedor(copias[0]), "atual");
  EXPECT_EQ(ler_arquivo(p / "antes_da_restauracao.db"), "cópia antiga");  // an older program's copy is left alone
#ifndef _WIN32  // no owner/group/other modes there; the data folder is in the user's own profile
  // Only the owner reads the data: the folder, the database, the safety copy, the log.
  auto modo = [](const std::filesystem::path& f) { return std::filesystem::status(f).permissions() & std::filesystem::perms::all; };
  EXPECT_EQ(modo(p.caminho), std::filesystem::perms::owner_all);
  for (const auto& f : {p / "vencora.db", copias[0], p / "diagnostico.log"})
    EXPECT_EQ(modo(f), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) << f;
#endif
  const std::string log = ler_arquivo(p / "diagnostico.log");
  const auto tamanho = std::filesystem::file_size(p / "vencora.db");
  EXPECT_NE(log.find("programa iniciado, versão 1.0.1; banco " + (p / "vencora.db").string() + " (" +
                     std::to_string(tamanho) + " bytes; wal não existe)"),
            std::string::npos)
      << log;
}

TEST(Restauracao, RestauracoesSeguidasGuardamTodasAsCopias) {
  PastaTemporaria p;
  banco_com_fornecedor(p / "vencora.db", "original");
  // Four restores can finish within one second, while the names show time only to the second; the
  // copies must still not overwrite one another.
  for (const char* nome : {"primeiro", "segundo", "terceiro", "quarto"}) {
    banco_com_fornecedor(p / "restaurar.db", nome);
    aplicar_restauracao_pendente(p.caminho, [](const std::string&) {});
    EXPECT_EQ(fornecedor(p / "vencora.db"), nome);
  }
  std::vector<std::string> guardados;
  // The list is sorted by name, so this also checks that copies made in quick succession sort in
  // the order they were made.
  for (const auto& c : copias_de_seguranca(p.caminho)) guardados.push_back(fornecedor(c));
  // Each copy holds the data of before its restore, the first one the original: none
  // is young enough to let go.
  EXPECT_EQ(guardados, (std::vector<std::string>{"original", "primeiro", "segundo", "terceiro"}));
}

TEST(Restauracao, BackupQueNaoAbreDevolveOsDadosAnteriores) {
  // preparar writes the file to be restored, and motivo is the part of the notice that differs
  // from case to case.
  struct Caso {
    std::string nome;
    std::function<void(const std::filesystem::path&)> preparar;
    std::string motivo;
  };
  const std::vector<Caso> casos = {
      {"não é um banco", [](const auto& f) { escrever_arquivo(f, "não sou um banco de dados, só um texto"); },
       "Não foi possível abrir o banco de dados: "},
      {"versão mais nova",
       [](const auto& f) {
         // The database is made whole first, because once row 99 is in it a Banco refuses to open
         // it. It is thus a sound file, turned down only for its unknown migration.
         banco_com_fornecedor(f, "futuro");
         Banco b(f, [](const std::string&) {});
         b.executar("INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
                    "VALUES (99, 'futura', 1, x'00', 1)");
       },
       "o banco tem a migração 99, que esta versão do Vencora Pro não conhece."},
  };
  for (const auto& c : casos) {
    PastaTemporaria p;
    banco_com_fornecedor(p / "vencora.db", "atual");
    c.preparar(p / "restaurar.db");
    gancho_de_inicio(p.caminho, "1.0.1");

    EXPECT_FALSE(std::filesystem::exists(p / "restaurar.db")) << c.nome;
    EXPECT_EQ(fornecedor(p / "vencora.db"), "atual") << c.nome;
    // The safety copy is kept even though its data went back into use.
    ASSERT_EQ(copias_de_seguranca(p.caminho).size(), 1u) << c.nome;
    // The notice is stored in the recovered database itself, under restauracao_falha, and line for
    // line in the log as well.
    const std::string aviso = configuracao(p / "vencora.db", "restauracao_falha");
    EXPECT_EQ(aviso.rfind("O backup escolhido não pôde ser restaurado (", 0), 0u) << c.nome << ": " << aviso;
    EXPECT_NE(aviso.find(c.motivo), std::string::npos) << c.nome << ": " << aviso;
    EXPECT_TRUE(aviso.ends_with("). Os dados de antes da restauração foram mantidos.")) << aviso;
    EXPECT_NE(ler_arquivo(p / "diagnostico.log").find("ERRO na restauração: " + aviso), std::string::npos) << c.nome;
  }
}

TEST(Restauracao, SemBancoAtualEComArquivoQueNaoEBanco) {
  PastaTemporaria p;
  escrever_arquivo(p / "restaurar.db", "não sou um banco");
  // With no vencora.db there is no data to copy or to put back, so a failed restore can only drop
  // the bad file.
  aplicar_restauracao_pendente(p.caminho, [](const std::string&) {});
  EXPECT_TRUE(copias_de_seguranca(p.caminho).empty());
  EXPECT_FALSE(std::filesystem::exists(p / "restaurar.db"));
  // The unreadable file is gone: the program starts on a new, empty database that says why.
  Banco b(p / "vencora.db", [](const std::string&) {});
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM fornecedores")["n"], 0);
  EXPECT_EQ(ler_configuracoes(b).value("restauracao_falha", "").rfind("O backup escolhido não pôde ser restaurado (Não foi possível abrir o banco de dados: ", 0), 0u);
}

// Only restaurar.db sets off a restore; without it the call must not even make a safety copy.
TEST(Restauracao, NadaPendenteNadaMuda) {
  PastaTemporaria p;
  banco_com_fornecedor(p / "vencora.db", "atual");
  aplicar_restauracao_pendente(p.caminho, [](const std::string&) {});
  EXPECT_EQ(fornecedor(p / "vencora.db"), "atual");
  EXPECT_TRUE(copias_de_seguranca(p.caminho).empty());
}

TEST(Inicio, PrimeiroInicioCriaPastaERelataBancoInexistente) {
  PastaTemporaria p;
  // Both levels of the folder are missing and must be made before the log can be written. The hook
  // reports the database as it finds it and does not create one when no restore is pending.
  gancho_de_inicio(p / "nova/pasta", "1.0.1");
  const std::string log = ler_arquivo(p / "nova/pasta/diagnostico.log");
  EXPECT_NE(log.find("(não existe; wal não existe)\n"), std::string::npos) << log;
}
