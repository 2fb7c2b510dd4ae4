/*
 * Exercises backup and restore through the bridge operations, with real files in a temporary
 * folder and a scripted platform in place of dialogs and restarts. A test first gives the dialog
 * its answer with `plataforma.responder`, then calls the operation, then looks at the files, the
 * settings and the last request logged. Automatic backups run on the settings `backup_pasta` and
 * `backup_ultimo`, and keep their last failure in `backup_falha` and `backup_falha_data`. A
 * restore takes two steps: the operation stages `restaurar.db` and asks for a restart, and
 * `aplicar_restauracao_pendente` swaps it in at the next start.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>

#include <set>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "pasta_temporaria.h"
#include "rules/formatos.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"
#include "storage/restauracao.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

// The base classes are built before the members, so `pasta` and `pasta_dados` are ready when the
// paths below are initialised. `documentos` stands in for the user's Documents folder.
struct OperacoesDeBackup : ::testing::Test, AmbienteOperacoes {
  fs::path dados = pasta_dados;
  fs::path documentos = pasta / "Documentos";

  // The data folder beside a Documents folder, and the diagnostic log kept.
  OperacoesDeBackup() : AmbienteOperacoes("2025-03-08", "dados") {
    // Log lines are collected so that a test can look for the exact one an operation wrote.
    ctx.log = [this](const std::string& l) { log.push_back(l); };
    // Resolves Documents to the temporary folder, so the default backup folder lands there and not
    // in the one of whoever runs the tests.
    ctx.pasta_documentos = [this](const std::string& s) { return pasta_documentos(documentos, s); };
  }

  // The company's name is the mark by which the tests tell one copy of the data from another after
  // a backup or a restore.
  void SetUp() override { salvar_empresa(banco, {{"nome", "Loja"}}); }

  // "(ausente)" tells a setting never written from one written as empty, a difference the tests
  // rely on: choosing a folder sets `backup_ultimo` to empty.
  std::string config(const char* chave) { return ler_configuracoes(banco).value(chave, "(ausente)"); }
  fs::path pasta_padrao() const { return documentos / "Vencora Pro" / "Backups"; }
  // Returns a copy of the newest platform request. At least one must have been made, since
  // `back()` on an empty log is undefined.
  Json ultimo_registro() { return plataforma.registro().back(); }
  // Accepts any standard exception, not just the operations' own type, and returns a fixed text
  // when nothing is thrown, so a test can compare either outcome.
  std::string erro_de(const std::string& op, const Json& args = Json::object()) {
    try {
      chamar(op, args);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(sem erro)";
  }
  // Opens the file as a database of its own, which proves that a backup is readable and not merely
  // present. The connection closes on return, so the file can be replaced or removed afterwards.
  static Json ler(const fs::path& arquivo, const std::string& sql) {
    Banco b(arquivo, [](const std::string&) {});
    return b.consultar(sql);
  }
};

}  // namespace

TEST_F(OperacoesDeBackup, PrimeiraAberturaFazBackupNaPastaPadrao) {
  ASSERT_EQ(config("backup_ultimo"), "(ausente)");
  // With no date recorded the backup is due at once; a new installation does not wait a week for
  // its first copy.
  const Json r = chamar("backup_automatico");
  const fs::path esperado = pasta_padrao() / "vencora_auto_2025-03-08.db";
  EXPECT_EQ(r, esperado.string());
  EXPECT_EQ(ler(esperado, "SELECT nome FROM empresa")[0]["nome"], "Loja");
  EXPECT_EQ(config("backup_ultimo"), "2025-03-08");
  // The second opening on the same day finds it done.
  EXPECT_TRUE(chamar("backup_automatico").is_null());
}

TEST_F(OperacoesDeBackup, IntervaloDeSeteDias) {
  struct Caso {
    std::string ultimo, hoje;
    bool faz;
  };
  // A backup is due from the seventh day on. From 03-01, the 7th is six days later and is skipped,
  // while the 8th is seven and runs. February has 28 days here, so 02-26 to 03-05 is also seven.
  // An empty date counts as due.
  for (const auto& c : std::vector<Caso>{{"2025-03-01", "2025-03-07", false},
                                          {"2025-03-01", "2025-03-08", true},
                                          {"2025-03-01", "2025-04-20", true},
                                          {"2025-02-26", "2025-03-04", false},  // across a short month
                                          {"2025-02-26", "2025-03-05", true},
                                          {"2024-12-28", "2025-01-04", true},
                                          {"", "2025-03-02", true}}) {
    gravar_configuracao(banco, "backup_ultimo", c.ultimo);
    plataforma.fixar_hoje(c.hoje);
    const Json r = chamar("backup_automatico");
    // The day is part of the name and every case has a different day, so a file left by an earlier
    // case cannot make this check pass.
    const fs::path arquivo = pasta_padrao() / ("vencora_auto_" + c.hoje + ".db");
    EXPECT_EQ(!r.is_null(), c.faz) << c.ultimo << " → " << c.hoje;
    EXPECT_EQ(fs::exists(arquivo), c.faz) << c.hoje;
    // A skipped run must leave the old date alone; moving it forward would postpone the next
    // backup each time the program opens.
    EXPECT_EQ(config("backup_ultimo"), c.faz ? c.hoje : c.ultimo) << c.hoje;
  }
}

TEST_F(OperacoesDeBackup, DezBackupsAutomaticosGuardamOsOitoMaisRecentes) {
  // Two files that are not automatic backups are placed in the folder first, since pruning must go
  // by the automatic name and leave everything else alone.
  fs::create_directories(pasta_padrao());
  escrever_arquivo(pasta_padrao() / "vencora_backup_2025-01-01.db", "manual");
  escrever_arquivo(pasta_padrao() / "leia-me.txt", "outro");
  std::string hoje = "2025-01-01";
  // Ten weekly runs go from 2025-01-01 to 2025-03-05. Eight are kept, so the copies of 01-01 and
  // 01-08 are the ones to go.
  for (int i = 0; i < 10; ++i) {
    plataforma.fixar_hoje(hoje);
    ASSERT_FALSE(chamar("backup_automatico").is_null()) << hoje;
    hoje = somar_dias(hoje, 7);
  }
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta_padrao())) nomes.insert(e.path().filename().string());
  EXPECT_EQ(nomes, (std::set<std::string>{"leia-me.txt", "vencora_backup_2025-01-01.db", "vencora_auto_2025-01-15.db",
                                          "vencora_auto_2025-01-22.db", "vencora_auto_2025-01-29.db",
                                          "vencora_auto_2025-02-05.db", "vencora_auto_2025-02-12.db",
                                          "vencora_auto_2025-02-19.db", "vencora_auto_2025-02-26.db",
                                          "vencora_auto_2025-03-05.db"}));
  // The manual backup has the same date as the first automatic one, which was pruned; its content
  // shows it was neither removed nor rewritten.
  EXPECT_EQ(ler_arquivo(pasta_padrao() / "vencora_backup_2025-01-01.db"), "manual");
}

TEST_F(OperacoesDeBackup, DiscoCheioNaoApagaBackupsBonsEFicaAnotado) {
#ifdef _WIN32
  GTEST_SKIP() << "o disco cheio é um tmpfs pequeno montado com mount(2), que o Windows não tem";
#else
  // The backup folder on a 192 KB disk that already holds eight good backups.
  const auto pendrive = pasta / "pendrive";
  fs::create_directories(pendrive);
  // Mounting needs privileges that many test machines do not give, so without them the test is
  // skipped rather than failed.
  if (mount("tmpfs", pendrive.c_str(), "tmpfs", 0, "size=192k") != 0)
    GTEST_SKIP() << "sem permissão para montar um tmpfs: " << std::strerror(errno);
  // The destructor unmounts on every way out, a failed assertion included, and before the fixture
  // goes away. `MNT_DETACH` detaches the disk even if something still has it open.
  struct Desmontar {
    fs::path p;
    ~Desmontar() { umount2(p.c_str(), MNT_DETACH); }
  } desmontar{pendrive};
  plataforma.responder(pendrive);
  chamar("escolher_pasta_backup");
  std::vector<std::string> bons;
  // Eight is exactly the number kept, so a run that pruned before its copy was complete would be
  // caught removing one of these.
  for (int dia = 1; dia <= 8; ++dia) {
    bons.push_back("vencora_auto_2025-02-0" + std::to_string(dia) + ".db");
    escrever_arquivo(pendrive / bons.back(), "bom");
  }
  // 400 notes of 500 characters are 200,000 bytes, more than the 196,608 of a 192 KB disk even
  // before the eight files are counted.
  for (int i = 0; i < 400; ++i)
    banco.executar("INSERT INTO fornecedores (nome, observacao) VALUES ($1, $2)",
                   Json::array({"F" + std::to_string(i), std::string(500, 'x')}));

  // Cleared so that the search below sees only what the failing run wrote.
  log.clear();
  const std::string erro = erro_de("backup_automatico");
  EXPECT_NE(erro, "(sem erro)");
  std::set<std::string> arquivos;
  for (const auto& e : fs::directory_iterator(pendrive)) arquivos.insert(e.path().filename().string());
  EXPECT_EQ(arquivos, std::set<std::string>(bons.begin(), bons.end()));  // no partial file, nothing pruned
  EXPECT_EQ(config("backup_ultimo"), "");                                 // tried again at the next opening
  // The text kept for the warning is the same one the caller received, so the page and the error
  // cannot disagree.
  EXPECT_EQ(config("backup_falha"), erro);
  EXPECT_EQ(config("backup_falha_data"), "2025-03-08");
  bool logado = false;
  // The log line must name the destination file as well as the error, so the whole line is
  // compared.
  for (const auto& l : log)
    logado |= l == "ERRO no backup automático (" + (pendrive / "vencora_auto_2025-03-08.db").string() + "): " + erro;
  EXPECT_TRUE(logado);

  // The manual backup to the full disk is an error too, and leaves nothing behind.
  plataforma.responder(pendrive / "manual.db");
  EXPECT_NE(erro_de("fazer_backup"), "(sem erro)");
  EXPECT_FALSE(fs::exists(pendrive / "manual.db"));
  EXPECT_FALSE(fs::exists(pendrive / "manual.db.parcial"));

  // Room again: the next opening makes it, prunes, and clears the failure.
  fs::remove(pendrive / bons[0]);
  fs::remove(pendrive / bons[1]);
  fs::remove(pendrive / bons[2]);
  // Deleting rows leaves the database file as large as it was; `VACUUM` rewrites it without the
  // free pages.
  banco.executar("DELETE FROM fornecedores");
  banco.executar("VACUUM");
  EXPECT_EQ(chamar("backup_automatico"), (pendrive / "vencora_auto_2025-03-08.db").string());
  EXPECT_EQ(config("backup_ultimo"), "2025-03-08");
  // The failure is cleared by writing empty values, not by removing the settings, so here a
  // cleared failure reads as "" and not as "(ausente)".
  EXPECT_EQ(config("backup_falha"), "");
  EXPECT_EQ(config("backup_falha_data"), "");
#endif
}

TEST_F(OperacoesDeBackup, CopiaQueFalhaNaoAvancaAData) {
  const auto escolhida = pasta / "pendrive";
  fs::create_directories(escolhida / "vencora_auto_2025-03-08.db");  // a folder where the file should go
  plataforma.responder(escolhida);
  chamar("escolher_pasta_backup");
  // Only the start of the message is compared, because what follows depends on the path and the
  // system.
  EXPECT_EQ(erro_de("backup_automatico").rfind("Não foi possível substituir o arquivo: ", 0), 0u);
  EXPECT_EQ(config("backup_ultimo"), "");
  fs::remove(escolhida / "vencora_auto_2025-03-08.db");
  // The same day works as soon as the obstacle is gone, because the failure left `backup_ultimo`
  // empty.
  EXPECT_EQ(chamar("backup_automatico"), (escolhida / "vencora_auto_2025-03-08.db").string());

  // A folder that is gone (an unplugged drive) is not made again: the failure is kept.
  plataforma.responder(pasta / "sumiu");
  // Choosing the folder succeeds even though it does not exist; the problem only appears when the
  // backup runs.
  chamar("escolher_pasta_backup");
  EXPECT_NE(erro_de("backup_automatico"), "(sem erro)");
  EXPECT_FALSE(fs::exists(pasta / "sumiu"));
  EXPECT_EQ(config("backup_ultimo"), "");
  EXPECT_NE(config("backup_falha"), "");
}

TEST_F(OperacoesDeBackup, EscolherPastaZeraOUltimoEOProximoBackupVaiParaEla) {
  chamar("backup_automatico");
  ASSERT_EQ(config("backup_ultimo"), "2025-03-08");

  // A dialog with no scripted answer counts as cancelled: the operation returns null and changes
  // neither the folder nor the date.
  EXPECT_TRUE(chamar("escolher_pasta_backup").is_null());  // cancelled
  EXPECT_EQ(ultimo_registro()["tipo"], "dialogo_pasta");
  EXPECT_EQ(config("backup_pasta"), "(ausente)");
  EXPECT_EQ(config("backup_ultimo"), "2025-03-08");

  const auto nova = pasta / "Google Drive";
  fs::create_directories(nova);
  plataforma.responder(nova);
  EXPECT_EQ(chamar("escolher_pasta_backup"), Json({{"pasta", nova.string()}}));
  EXPECT_EQ(config("backup_pasta"), nova.string());
  // Choosing a folder empties the date. Otherwise today's backup in the old folder would keep the
  // new one empty for a week.
  EXPECT_EQ(config("backup_ultimo"), "");
  EXPECT_EQ(chamar("backup_automatico"), (nova / "vencora_auto_2025-03-08.db").string());
  EXPECT_TRUE(fs::exists(nova / "vencora_auto_2025-03-08.db"));
}

TEST_F(OperacoesDeBackup, APaginaNaoEscolheAPastaNemADataDoBackup) {
  // The general settings operation refuses both keys with one message. The date is covered too,
  // since the page could otherwise hold back or force a backup by writing it.
  for (const char* chave : {"backup_pasta", "backup_ultimo"})
    EXPECT_EQ(erro_de("gravar_configuracao", {{"chave", chave}, {"valor", "/etc"}}),
              "A pasta do backup automático só pode ser mudada pelo botão Escolher pasta.");
  EXPECT_EQ(config("backup_pasta"), "(ausente)");
}

TEST_F(OperacoesDeBackup, BackupManualPeloDialogoDeSalvar) {
  EXPECT_TRUE(chamar("fazer_backup").is_null());  // cancelled: nothing written
  const Json pedido = ultimo_registro();
  EXPECT_EQ(pedido["tipo"], "dialogo_salvar");
  // The suggested name starts with `vencora_backup_`, not `vencora_auto_`, so a manual copy saved
  // beside the automatic ones is outside the pruning.
  EXPECT_EQ(pedido["detalhe"], Json::parse(R"({"nome":"vencora_backup_2025-03-08.db",
                                              "filtros":[{"nome":"Backup Vencora","extensoes":["db"]}]})"));

  const auto destino = pasta / "pendrive" / "meu backup.db";
  fs::create_directories(destino.parent_path());
  escrever_arquivo(destino, "versão antiga que o usuário aceitou substituir");
  plataforma.responder(destino);
  EXPECT_EQ(chamar("fazer_backup"), Json({{"caminho", destino.string()}}));
  // Opening the result as a database shows that the old text was replaced as a whole, with nothing
  // of it left in the file.
  EXPECT_EQ(ler(destino, "SELECT nome FROM empresa")[0]["nome"], "Loja");

  // A file that cannot be replaced is reported.
  fs::create_directories(pasta / "pendrive" / "pasta.db");
  plataforma.responder(pasta / "pendrive" / "pasta.db");
  EXPECT_EQ(erro_de("fazer_backup").rfind("Não foi possível substituir o arquivo: ", 0), 0u);
}

TEST_F(OperacoesDeBackup, RestaurarPreparaACopiaEReiniciaComOsDadosDoBackup) {
  const auto backup = pasta / "backup.db";
  plataforma.responder(backup);
  chamar("fazer_backup");
  // Changed after the backup, so "Loja" now means the backup's data and "Nome novo" the data in
  // use.
  banco.executar("UPDATE empresa SET nome = 'Nome novo' WHERE id = 1");

  plataforma.responder(backup);
  const Json escolha = chamar("escolher_backup");
  EXPECT_EQ(ultimo_registro()["detalhe"]["filtros"][0]["nome"], "Backup Vencora");
  EXPECT_EQ(escolha["nome"], "backup.db");
  ASSERT_TRUE(escolha["escolha"].is_string());
  // The page gets the file's name and a 32-character handle in place of its path;
  // `restaurar_backup` accepts only the handle.
  EXPECT_EQ(escolha["escolha"].get<std::string>().size(), 32u);
  EXPECT_EQ(escolha.dump().find(pasta.caminho.string()), std::string::npos);  // the path stays in the core

  // Nothing comes back to the page: success shows as a restart request, logged last, and as a
  // staged file.
  EXPECT_TRUE(chamar("restaurar_backup", {{"escolha", escolha["escolha"]}}).is_null());
  EXPECT_EQ(ultimo_registro()["tipo"], "reiniciar");
  // The staged copy matches the chosen file byte for byte and sits in the data folder, so the next
  // start no longer needs the drive the backup came from.
  EXPECT_EQ(ler_arquivo(dados / "restaurar.db"), ler_arquivo(backup));
  // The data in use is untouched until the next start.
  EXPECT_EQ(ler_empresa(banco)["nome"], "Nome novo");

  // The handle is good for one restore only.
  EXPECT_EQ(erro_de("restaurar_backup", {{"escolha", escolha["escolha"]}}),
            "O backup escolhido não está mais disponível. Clique em “Restaurar backup” de novo.");

  // The next start swaps it in, keeping the data as it was; the program closes the
  // database before it restarts, as Windows replaces no open file.
  banco.fechar();
  aplicar_restauracao_pendente(dados, [](const std::string&) {});
  EXPECT_EQ(ler(dados / "vencora.db", "SELECT nome FROM empresa")[0]["nome"], "Loja");
  std::vector<fs::path> copias;
  // The data replaced by the restore is kept under this prefix. The loop picks it out by prefix
  // because the rest of the name is not known here.
  for (const auto& e : fs::directory_iterator(dados))
    if (e.path().filename().string().rfind("antes_da_restauracao_", 0) == 0) copias.push_back(e.path());
  ASSERT_EQ(copias.size(), 1u);
  EXPECT_EQ(ler(copias[0], "SELECT nome FROM empresa")[0]["nome"], "Nome novo");
}

TEST_F(OperacoesDeBackup, RestaurarRecusaEscolhasInvalidasEArquivosIlegiveis) {
  // Catches only `ErroOperacao`, so an exception of another type escapes and fails the test
  // instead of passing for a refusal. Both returns must have the same pair type, hence the
  // explicit `std::string`.
  const auto status_de = [&](const std::string& op, const Json& args) {
    try {
      chamar(op, args);
    } catch (const ErroOperacao& e) {
      return std::make_pair(e.status(), std::string(e.what()));
    }
    return std::make_pair(0, std::string("(sem erro)"));
  };
  EXPECT_TRUE(chamar("escolher_backup").is_null());  // cancelled
  // A handle of the right length that was never given out gets the same answer as one already
  // used.
  EXPECT_EQ(erro_de("restaurar_backup", {{"escolha", "0123456789abcdef0123456789abcdef"}}),
            "O backup escolhido não está mais disponível. Clique em “Restaurar backup” de novo.");
  EXPECT_EQ(erro_de("restaurar_backup", {{"escolha", 5}}), "O argumento \"escolha\" deve ser um texto.");

  escrever_arquivo(pasta / "foto.db", "não é um banco");
  // One file is missing and the other exists but is no database. They get different messages, so
  // the user knows whether to look for the file or pick another.
  for (const auto& [origem, texto] : std::vector<std::pair<fs::path, std::string>>{
           {pasta / "sumiu.db", "Não foi possível ler o backup: o arquivo ou a pasta não existe"},
           {pasta / "foto.db", "O arquivo escolhido não pode ser restaurado: ele não é um backup do Vencora Pro."}}) {
    // Refused as it is chosen, before any confirmation, as bad input (400).
    plataforma.responder(origem);
    EXPECT_EQ(status_de("escolher_backup", Json::object()), std::make_pair(400, texto));
    EXPECT_NE(ultimo_registro()["tipo"], "reiniciar");
    EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
    // The temporary name is checked too: a refusal must not leave a half-made copy in the data
    // folder.
    EXPECT_FALSE(fs::exists(dados / "restaurar.db.parcial"));
  }
  // A sound backup spoiled after it was chosen is refused by the restore, also as a 400.
  plataforma.responder(pasta / "bom.db");
  chamar("fazer_backup");
  plataforma.responder(pasta / "bom.db");
  const Json escolha = chamar("escolher_backup");
  EXPECT_FALSE(fs::exists(dados / "restaurar.db"));  // the check staged nothing
  // Spoiled between the two calls, which forces the restore to examine the file itself and not
  // rely on the check made when it was chosen.
  escrever_arquivo(pasta / "bom.db", "não é mais um banco");
  EXPECT_EQ(status_de("restaurar_backup", {{"escolha", escolha["escolha"]}}),
            std::make_pair(400, std::string("O arquivo escolhido não pode ser restaurado: ele não é um backup do Vencora Pro.")));
  EXPECT_NE(ultimo_registro()["tipo"], "reiniciar");
  EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
}

// A choice belongs to the core whose dialog made it: another core in the same process
// (another data folder) neither sees it nor clears it.
TEST_F(OperacoesDeBackup, EscolhaFicaNoNucleoQueAFez) {
  const auto backup = pasta / "backup.db";
  plataforma.responder(backup);
  chamar("fazer_backup");
  plataforma.responder(backup);
  const Json escolha = chamar("escolher_backup");

  AmbienteOperacoes outro;
  EXPECT_EQ(outro.erro("restaurar_backup", {{"escolha", escolha["escolha"]}}),
            "O backup escolhido não está mais disponível. Clique em “Restaurar backup” de novo.");
  EXPECT_TRUE(outro.chamar("escolher_backup").is_null());  // its dialog cancelled
  EXPECT_FALSE(fs::exists(outro.pasta / "restaurar.db"));

  // The handle still works here after the other core refused it, so a failed attempt there does
  // not use it up.
  EXPECT_TRUE(chamar("restaurar_backup", {{"escolha", escolha["escolha"]}}).is_null());
  EXPECT_EQ(ler_arquivo(dados / "restaurar.db"), ler_arquivo(backup));
}

TEST_F(OperacoesDeBackup, MostrarOArquivoDeLog) {
  chamar("mostrar_arquivo_log");
  // The whole request is compared. The log lies in the data folder, and showing it is left to the
  // platform.
  EXPECT_EQ(ultimo_registro(), Json({{"tipo", "mostrar_na_pasta"}, {"detalhe", (dados / "diagnostico.log").string()}}));
}

TEST_F(OperacoesDeBackup, CopiasDeAntesDaRestauracaoListadasRestauradasEExcluidas) {
  EXPECT_EQ(chamar("listar_copias_de_restauracao"), Json::array());
  const auto backup = pasta / "backup.db";
  plataforma.responder(backup);
  chamar("fazer_backup");
  // Sets the data in use apart from the backup, so the copy made by the restore can be recognised
  // by its name field.
  banco.executar("UPDATE empresa SET nome = 'Antes de restaurar' WHERE id = 1");
  plataforma.responder(backup);
  // The inner call runs first: it opens the dialog, and its handle becomes the argument of the
  // restore.
  chamar("restaurar_backup", {{"escolha", chamar("escolher_backup")["escolha"]}});
  banco.fechar();  // the restart
  aplicar_restauracao_pendente(dados, [](const std::string&) {});

  const Json copias = chamar("listar_copias_de_restauracao");
  ASSERT_EQ(copias.size(), 1u);
  const std::string nome = copias[0]["nome"];
  // The size is in bytes, as on disk, and the date is checked only by its length, since it comes
  // from the moment of the run.
  EXPECT_EQ(copias[0]["tamanho"], fs::file_size(dados / nome));
  EXPECT_EQ(copias[0]["data"].get<std::string>().size(), std::string("2026-12-16 11:40:05").size());
  EXPECT_EQ(ler(dados / nome, "SELECT nome FROM empresa")[0]["nome"], "Antes de restaurar");

  // Restored like a chosen backup: staged, with a new copy of the data in use, and a restart.
  EXPECT_TRUE(chamar("restaurar_copia_de_restauracao", {{"nome", nome}}).is_null());
  EXPECT_EQ(ultimo_registro()["tipo"], "reiniciar");
  EXPECT_EQ(ler(dados / "restaurar.db", "SELECT nome FROM empresa")[0]["nome"], "Antes de restaurar");
  // The new copy of the data in use is already listed here, before any restart, next to the one
  // being restored.
  EXPECT_EQ(chamar("listar_copias_de_restauracao").size(), 2u);

  const std::string sumiu =
      "Essa cópia de antes da restauração não existe mais. Abra a página de novo para ver as que existem.";
  // The first is a real file that is not such a copy, the second lies outside the folder, and the
  // third is a path that leads to the real copy. All are refused alike, so only a plain name from
  // the list is accepted.
  for (const std::string& falso : {std::string("vencora.db"), std::string("../backup.db"), "../dados/" + nome})
    for (const char* op : {"restaurar_copia_de_restauracao", "excluir_copia_de_restauracao"})
      EXPECT_EQ(erro_de(op, {{"nome", falso}}), sumiu) << op << " " << falso;
  EXPECT_TRUE(chamar("excluir_copia_de_restauracao", {{"nome", nome}}).is_null());
  EXPECT_FALSE(fs::exists(dados / nome));
  EXPECT_EQ(erro_de("excluir_copia_de_restauracao", {{"nome", nome}}), sumiu);
  // The copy left is the one taken when the first was restored; excluding one must not touch the
  // other.
  EXPECT_EQ(chamar("listar_copias_de_restauracao").size(), 1u);
}

TEST_F(OperacoesDeBackup, SemATravaDaPastaNaoHaBackupNemRestauracao) {
  const auto backup = pasta / "backup.db";
  // Made while the lock still holds, so the refused restore at the end has a sound file and can
  // only fail because of the lock.
  plataforma.responder(backup);
  chamar("fazer_backup");
  const std::string perdida = "a trava da pasta de dados foi perdida";
  // Replaces the lock check with one that fails. Each operation must call it before writing its
  // file, and its message must reach the caller unchanged.
  ctx.conferir_trava = [&] { throw std::runtime_error(perdida); };
  plataforma.responder(pasta / "outro.db");
  EXPECT_EQ(erro_de("fazer_backup"), perdida);
  EXPECT_FALSE(fs::exists(pasta / "outro.db"));
  EXPECT_EQ(erro_de("backup_automatico"), perdida);
  // `is_empty` throws for a missing path, so this also relies on the folder having been created
  // before the refusal. What must not be there is a backup.
  EXPECT_TRUE(fs::is_empty(pasta_padrao())) ;
  plataforma.responder(backup);
  // Choosing a backup still works without the lock; it is the restore, which writes to the data
  // folder, that is refused.
  EXPECT_EQ(erro_de("restaurar_backup", {{"escolha", chamar("escolher_backup")["escolha"]}}), perdida);
  EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
  EXPECT_NE(ultimo_registro()["tipo"], "reiniciar");
}

// A path the page passes to the scripted dialog, with accents, as on a user's own PC
// ("D:\OneDrive - Ação & Cia"): taken as UTF-8, never through the C locale.
TEST_F(OperacoesDeBackup, CaminhoComAcentosDoDialogoDeTeste) {
  // Adds the operation that scripts the dialog through the bridge, so the path travels as JSON
  // text, as it would from the page.
  registrar_operacoes_de_teste(ops, plataforma);
  const fs::path destino = pasta.caminho / caminho_do_texto("OneDrive - Ação & Cia") / caminho_do_texto("cópia José.db");
  fs::create_directories(destino.parent_path());
  chamar("teste_responder_dialogo", {{"caminho", texto_do_caminho(destino)}});
  // The path must come back exactly as it was sent; a conversion through another encoding would
  // alter the accents here or create a file under a different name.
  EXPECT_EQ(chamar("fazer_backup")["caminho"], texto_do_caminho(destino));
  EXPECT_TRUE(fs::is_regular_file(destino));
}

// The warning of a failed automatic backup stays until a backup, automatic or not, works.
TEST_F(OperacoesDeBackup, BackupManualQueDaCertoTiraOAvisoDoAutomatico) {
  registrar_operacoes_de_teste(ops, plataforma);
  const fs::path pendrive = pasta.caminho / "pendrive";
  // A folder with the name of today's backup makes the automatic one fail, while other files can
  // still be written beside it.
  fs::create_directories(pendrive / "vencora_auto_2025-03-08.db");
  chamar("teste_responder_dialogo", {{"caminho", texto_do_caminho(pendrive)}});
  chamar("escolher_pasta_backup");
  EXPECT_NE(erro_de("backup_automatico"), "(sem erro)");
  EXPECT_EQ(config("backup_falha_data"), "2025-03-08");
  // Cancelled: nothing was saved, the warning stays.
  chamar("teste_responder_dialogo", Json::object());
  EXPECT_TRUE(chamar("fazer_backup").is_null());
  EXPECT_NE(config("backup_falha"), "");
  chamar("teste_responder_dialogo", {{"caminho", texto_do_caminho(pendrive / "manual.db")}});
  chamar("fazer_backup");
  // The manual backup went to another file and the obstacle is still in place, so it is the
  // successful save itself that clears the warning, text and date together.
  EXPECT_EQ(config("backup_falha"), "");
  EXPECT_EQ(config("backup_falha_data"), "");
}
