/*
 * Runs the backup functions against real files: copying the live database, pruning a folder of
 * automatic backups, and setting a chosen file aside as "restaurar.db" for a later restore. The
 * fixture opens a new database in a temporary folder and seeds it, so tests start from the same
 * few rows. Copies are read back through a connection of their own, which shows what reached the
 * disk and not what the live connection holds. The refusal tests compare the text the user reads,
 * then check that nothing was left behind and that the live data did not change.
 */
#include "storage/backup.h"
#include "storage/migracao.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <sqlite3.h>

#include <set>
#include <vector>

#include "pasta_temporaria.h"
#include "storage/repositorios.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

// Member order matters: members are destroyed in reverse, so `banco` goes first, while the log its
// callback writes to and the folder its file lives in still exist.
struct Backup : ::testing::Test {
  PastaTemporaria pasta;
  std::vector<std::string> log;
  Banco banco{pasta / "vencora.db", [this](const std::string& l) { log.push_back(l); }};

  // The first `executar` opens the file and runs the migrations. The plan's supplier id of 1
  // relies on the supplier being the first row of a new file, so the two inserts cannot change
  // places: the foreign key would refuse the plan.
  void SetUp() override {
    banco.executar("INSERT INTO fornecedores (nome, custo) VALUES ('Fornecedor A', 12.5)");
    banco.executar("INSERT INTO planos (nome, valor, fornecedor_id) VALUES ('Mensal', 35, 1)");
    gravar_configuracao(banco, "senha_hash", std::string(64, 'a'));
    salvar_empresa(banco, {{"nome", "Loja"}, {"pix", "chave"}});
  }

  // Opening through Banco has effects of its own on the file, such as bringing an older one up to
  // date. Byte comparisons of a file therefore come before the first `ler` on it.
  static Json ler(const fs::path& arquivo, const std::string& sql) {
    Banco b(arquivo, [](const std::string&) {});
    return b.consultar(sql);
  }

  // Turns a thrown exception into its text. When nothing is thrown the fixed text at the end comes
  // back, so a call that wrongly succeeds fails the comparison in the test. Only types derived
  // from std::exception are caught.
  template <class F>
  static std::string erro_de(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(sem erro)";
  }
};

// With a start position of 0, `rfind` tries the beginning of the string only, so a match further
// on does not count.
bool comeca_com(const std::string& s, const std::string& inicio) { return s.rfind(inicio, 0) == 0; }

// The sync level of the connection that writes (a transaction's reads run on it).
Json nivel_de_sincronia(Banco& banco) {
  // In SQLite `synchronous` belongs to a connection, not to the file. A plain read could run on
  // another connection and report that one's level.
  return banco.transacao([&] { return banco.consultar_um("PRAGMA synchronous")["synchronous"]; });
}

}  // namespace

TEST_F(Backup, CopiaEUmBancoCompletoComSuasLinhas) {
  const auto destino = pasta / "copia.db";
  escrever_arquivo(destino, "um arquivo antigo no caminho");  // replaced, not refused
  // The inserts of `SetUp` already logged their lines; from here on the log holds what the copy
  // causes.
  log.clear();
  const Json nivel = nivel_de_sincronia(banco);
  copiar_banco(banco, destino);
  // The copy is synced apart; the live file's writes keep their level.
  EXPECT_EQ(nivel_de_sincronia(banco), nivel);

  // The whole array is compared, so a missing row, an extra one or a number that came back as text
  // would fail here.
  EXPECT_EQ(ler(destino, "SELECT nome, custo FROM fornecedores"), Json::parse(R"([{"nome":"Fornecedor A","custo":12.5}])"));
  EXPECT_EQ(ler(destino, "SELECT nome, pix FROM empresa"), Json::parse(R"([{"nome":"Loja","pix":"chave"}])"));
  EXPECT_EQ(ler(destino, "SELECT valor FROM configuracoes WHERE chave = 'senha_hash'")[0]["valor"], std::string(64, 'a'));
  EXPECT_EQ(ler(destino, "SELECT version FROM _schema_migrations")[0]["version"], 1);
  EXPECT_EQ(ler(destino, "SELECT COUNT(*) AS n FROM configuracoes")[0]["n"],
            banco.consultar_um("SELECT COUNT(*) AS n FROM configuracoes")["n"]);
  // A successful copy writes no log line.
  for (const auto& l : log) EXPECT_EQ(l.find("VACUUM"), std::string::npos) << l;

  // The live database goes on working after the copy.
  banco.executar("INSERT INTO fornecedores (nome) VALUES ('Depois')");
  // One and not two: the copy is a picture of the moment it was made, and 'Depois' went into the
  // live file afterwards.
  EXPECT_EQ(ler(destino, "SELECT COUNT(*) AS n FROM fornecedores")[0]["n"], 1);
}

TEST_F(Backup, DestinoQueNaoPodeSerSubstituido) {
  fs::create_directory(pasta / "pasta.db");
  escrever_arquivo(pasta / "arquivo", "x");
  struct Caso {
    std::string nome;
    fs::path destino;
  };
  std::vector<Caso> casos = {{"uma pasta no caminho", pasta / "pasta.db"},
                             {"um arquivo no lugar da pasta", pasta / "arquivo/backup.db"}};
  // Permission bits do not hold back a superuser, so this case is added only when the helper
  // reports that such a folder really refuses writes.
  if (pasta_so_de_leitura_recusa()) {
    fs::create_directory(pasta / "trancada");
    escrever_arquivo(pasta / "trancada/backup.db", "antigo");
    so_leitura(pasta / "trancada", true);
    casos.push_back({"uma pasta só de leitura", pasta / "trancada/backup.db"});
  }
  for (const auto& c : casos) {
    // The destinations fail for different reasons, yet share one opening text. Only that opening
    // is compared, because the reason after it varies with the case.
    const std::string erro = erro_de([&] { copiar_banco(banco, c.destino); });
    EXPECT_TRUE(comeca_com(erro, "Não foi possível substituir o arquivo: ")) << c.nome << ": " << erro;
    // The system's reason in the user's words, never the system's English.
    EXPECT_EQ(erro.find("directory"), std::string::npos) << c.nome << ": " << erro;
    // Longer than the bare opening means that some reason follows it.
    EXPECT_GT(erro.size(), std::string("Não foi possível substituir o arquivo: ").size()) << c.nome;
  }
  EXPECT_TRUE(fs::is_directory(pasta / "pasta.db"));
  if (pasta_so_de_leitura_recusa()) {
    EXPECT_EQ(ler_arquivo(pasta / "trancada/backup.db"), "antigo");
    // Write permission comes back after the check, since deleting a folder's entries needs it and
    // the temporary folder has to be cleared.
    so_leitura(pasta / "trancada", false);
  }
}

TEST_F(Backup, FalhaDeEscritaNaoDeixaArquivoParcialNemTrocaOBackupAnterior) {
#ifdef _WIN32
  GTEST_SKIP() << "o disco cheio é imitado com um limite de tamanho de arquivo do processo (RLIMIT_FSIZE), que o Windows não tem";
#else
  // 200 rows of 500 characters are about 100,000 bytes of text, far past the 32,768 byte limit set
  // below, so the second copy must hit the limit midway.
  for (int i = 0; i < 200; ++i)
    banco.executar("INSERT INTO fornecedores (nome, observacao) VALUES ($1, $2)",
                   Json::array({"F" + std::to_string(i), std::string(500, 'x')}));
  const auto destino = pasta / "backup.db";
  copiar_banco(banco, destino);
  const std::string bom = ler_arquivo(destino);
  // Makes the live data differ from the good backup. If the failed copy had replaced it, the byte
  // comparison further down would notice.
  banco.executar("INSERT INTO fornecedores (nome) VALUES ('Depois')");
  const Json nivel = nivel_de_sincronia(banco);
  log.clear();
  std::string erro;
  {
    // Every write past 32 KB fails, as on a full disk, for this process only.
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // just returns an error that the copy has to handle.
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays as it was, which lets an ordinary process
    // raise the soft limit again afterwards.
    rlimit pequeno{32 * 1024, antes.rlim_max};
    setrlimit(RLIMIT_FSIZE, &pequeno);
    // `erro_de` catches the failure, so control reaches the next line and the limit is lifted
    // before any other file is written.
    erro = erro_de([&] { copiar_banco(banco, destino); });
    setrlimit(RLIMIT_FSIZE, &antes);
  }
  EXPECT_NE(erro, "(sem erro)");
  EXPECT_EQ(nivel_de_sincronia(banco), nivel);
  // ASSERT and not EXPECT, because `log[0]` is read next and an empty log would have no such
  // element.
  ASSERT_EQ(log.size(), 1u);
  // The engine's words go to the log; the user reads a Portuguese text.
  EXPECT_TRUE(comeca_com(log[0], "ERRO na gravação (VACUUM INTO $1): ")) << log[0];
  EXPECT_TRUE(comeca_com(erro, "Não foi possível gravar os dados: ")) << erro;
  EXPECT_EQ(ler_arquivo(destino), bom);  // the good backup is still whole
  std::set<std::string> arquivos;
  // The full listing is compared, so a partial file under whatever name would show up. The "-shm"
  // and "-wal" files belong to the live database, still open in WAL mode.
  for (const auto& e : fs::directory_iterator(pasta.caminho)) arquivos.insert(e.path().filename().string());
  EXPECT_EQ(arquivos, (std::set<std::string>{"backup.db", "vencora.db", "vencora.db-shm", "vencora.db-wal"}));
  // One supplier from `SetUp`, 200 from the loop and 'Depois' make 202: the failed copy took
  // nothing from the live data.
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM fornecedores")["n"], 202);
#endif
}

TEST_F(Backup, ArquivosEPastaSoDoDono) {
#ifdef _WIN32
  GTEST_SKIP() << "o Windows não tem os modos de dono, grupo e outros; a pasta de dados fica na pasta do próprio usuário";
#endif
  const auto dados = pasta / "dados";
  Banco novo(dados / "vencora.db", [](const std::string&) {});
  // Constructing a Banco does not touch the disk; the folder and the file whose modes are checked
  // appear with this call.
  novo.abrir();
  copiar_banco(novo, pasta / "backup.db");
  preparar_restauracao(pasta / "backup.db", dados);
  // The mask leaves the nine owner, group and others bits, so a special bit such as set-group-id,
  // which a folder can inherit, does not upset the comparison. Expected are 0700 for the folder
  // and 0600 for the files.
  auto modo = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  EXPECT_EQ(modo(dados), fs::perms::owner_all);
  for (const auto& arquivo : {dados / "vencora.db", pasta / "backup.db", dados / "restaurar.db"})
    EXPECT_EQ(modo(arquivo), fs::perms::owner_read | fs::perms::owner_write) << arquivo;
}

TEST_F(Backup, RecusaGravarSobreOBancoEmUso) {
  // The second path reaches the folder through "./" and names the write-ahead file, so comparing
  // the path's text with the main file's name would not be enough to refuse it.
  for (const auto& alvo : {pasta / "vencora.db", pasta / "./vencora.db-wal"}) {
    const std::string erro = erro_de([&] { copiar_banco(banco, alvo); });
    EXPECT_EQ(erro, "Não é possível salvar o backup sobre o banco de dados em uso. Escolha outro nome ou outra pasta.");
  }
  EXPECT_EQ(banco.consultar_um("SELECT nome FROM fornecedores")["nome"], "Fornecedor A");
  // Read through a second connection too, which shows that the file itself is whole and not just
  // what the live connection sees.
  EXPECT_EQ(ler(pasta / "vencora.db", "SELECT COUNT(*) AS n FROM planos")[0]["n"], 1);
}

TEST(LimparBackups, MantemOsMaisRecentesENaoTocaOutrosArquivos) {
  PastaTemporaria p;
  std::set<std::string> esperados;
  for (int dia = 1; dia <= 10; ++dia) {
    // The zero padding makes order by name equal order by date. Without it "2025-03-9" would sort
    // after "2025-03-10".
    const std::string nome = "vencora_auto_2025-03-" + std::string(dia < 10 ? "0" : "") + std::to_string(dia) + ".db";
    escrever_arquivo(p / nome, "x");
    // Of ten days, 3 to 10 are expected to stay, so the test holds only while `kBackupsMantidos`
    // is 8. Days 1 and 2 go.
    if (dia > 2) esperados.insert(nome);
  }
  // Near misses of the automatic name: another prefix, an ending after ".db", capitals, a letter
  // in front. Some have dates older than the files that go, so a loose match would delete them
  // first.
  for (const std::string outro :
       {"vencora_backup_2025-01-01.db", "vencora_auto_2025-01-01.db.txt", "VENCORA_AUTO_2024-01-01.db", "notas.txt",
        "vencora.db", "xvencora_auto_2024-01-01.db"}) {
    escrever_arquivo(p / outro, "x");
    esperados.insert(outro);
  }
  fs::create_directory(p / "vencora_auto_2000-01-01.db");  // a folder is not a backup
  esperados.insert("vencora_auto_2000-01-01.db");

  limpar_backups(p.caminho, kBackupsMantidos);
  std::set<std::string> restantes;
  for (const auto& e : fs::directory_iterator(p.caminho)) restantes.insert(e.path().filename().string());
  EXPECT_EQ(restantes, esperados);

  // At or under the limit nothing goes.
  limpar_backups(p.caminho, kBackupsMantidos);
  limpar_backups(p.caminho, 100);
  EXPECT_EQ(std::distance(fs::directory_iterator(p.caminho), fs::directory_iterator()), (long)esperados.size());
  // A limit of 0 removes even the newest automatic file, while the one named as a manual backup
  // stays.
  limpar_backups(p.caminho, 0);
  EXPECT_FALSE(fs::exists(p / "vencora_auto_2025-03-10.db"));
  EXPECT_TRUE(fs::exists(p / "vencora_backup_2025-01-01.db"));
}

TEST(LimparBackups, PastaIlegivelFalhaComODescritivoDoSistema) {
  PastaTemporaria p;
  try {
    limpar_backups(p / "nao_existe", 8);
    // Reached only when no exception came. An exception of another type is not caught below and
    // fails the test as well.
    FAIL();
  } catch (const ErroArquivo& e) {
    EXPECT_TRUE(std::string(e.what()).ends_with("o arquivo ou a pasta não existe")) << e.what();
  }
}

TEST_F(Backup, PrepararRestauracaoCopiaParaRestaurarDb) {
  const auto dados = pasta / "dados";
  copiar_banco(banco, pasta / "backup.db");
  fs::create_directories(dados);
  // A restore that was already waiting is replaced by the new choice, not kept and not a reason to
  // refuse.
  escrever_arquivo(dados / "restaurar.db", "restauração pendente antiga");

  preparar_restauracao(pasta / "backup.db", dados);
  // Compared byte by byte before anything opens the pending file as a database.
  EXPECT_EQ(ler_arquivo(dados / "restaurar.db"), ler_arquivo(pasta / "backup.db"));
  EXPECT_FALSE(fs::exists(dados / "restaurar.db.parcial"));

  // The data folder is created when missing.
  preparar_restauracao(pasta / "backup.db", pasta / "nova/dados");
  EXPECT_EQ(ler(pasta / "nova/dados/restaurar.db", "SELECT nome FROM empresa")[0]["nome"], "Loja");
}

TEST_F(Backup, BackupIlegivelNaoDeixaNadaPendente) {
  const auto dados = pasta / "dados";
  escrever_arquivo(pasta / "texto.db", "não sou um banco de dados, só um texto comprido o bastante para parecer arquivo");
  {
    // A database of another program: no ledger, tables of its own.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(texto_do_caminho(pasta / "alheio.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE historico (url TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  for (int i = 0; i < 200; ++i)
    banco.executar("INSERT INTO fornecedores (nome, observacao) VALUES ($1, $2)",
                   Json::array({"F" + std::to_string(i), std::string(500, 'x')}));
  copiar_banco(banco, pasta / "inteiro.db");
  const std::string inteiro = ler_arquivo(pasta / "inteiro.db");
  // The first half keeps the database header intact, so the file passes as a database and has to
  // be refused for its missing pages. That is why it gets a text of its own and not the one for
  // "texto.db".
  escrever_arquivo(pasta / "cortado.db", inteiro.substr(0, inteiro.size() / 2));
  fs::create_directory(pasta / "pasta.db");

  // A file that cannot be read keeps the system's words; one that is read and refused
  // says why the chosen file cannot be used.
  const std::string ilegivel = "Não foi possível ler o backup: ";
  const std::string recusado = "O arquivo escolhido não pode ser restaurado: ";
  for (const auto& [origem, texto] : std::vector<std::pair<fs::path, std::string>>{
           {pasta / "nao_existe.db", ilegivel + "o arquivo ou a pasta não existe"},
           {pasta / "texto.db", recusado + "ele não é um backup do Vencora Pro."},
           {pasta / "alheio.db", recusado + "ele não é um backup do Vencora Pro."},
           {pasta / "cortado.db", recusado + "ele está incompleto: o arquivo foi cortado no meio de uma cópia."},
           {pasta / "pasta.db", ilegivel + "existe uma pasta com esse nome"},
       }) {
    // The data folder is shared by all the cases, so a pending file left by one would show in the
    // checks after the next.
    const std::string erro = erro_de([&] { preparar_restauracao(origem, dados); });
    EXPECT_EQ(erro, texto) << origem;
    EXPECT_FALSE(fs::exists(dados / "restaurar.db")) << origem;
    EXPECT_FALSE(fs::exists(dados / "restaurar.db.parcial")) << origem;
  }
  // The database in use is untouched.
  EXPECT_EQ(banco.consultar_um("SELECT nome FROM empresa")["nome"], "Loja");
}

// A backup copied while the program that made it was open: its latest changes are in
// the "-wal" file beside it, not in the file itself.
TEST_F(Backup, BackupComAlteracoesNoArquivoWalAoLadoERecusado) {
  const auto dados = pasta / "dados";
  const auto outro = pasta / "outro";
  fs::create_directories(outro);
  copiar_banco(banco, outro / "vencora.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(outro / "vencora.db").c_str(), &db), SQLITE_OK);
  // With automatic checkpoints off, the inserted row stays in the "-wal" file and does not move
  // into the main file.
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
               "INSERT INTO fornecedores (nome) VALUES ('Só no wal')", nullptr, nullptr, nullptr);
  // Copied as a user would while it still runs.
  fs::copy_file(outro / "vencora.db", pasta / "copiado.db");
  fs::copy_file(outro / "vencora.db-wal", pasta / "copiado.db-wal");
  // Closed only after both copies are made: when the last connection closes, SQLite moves the
  // changes into the main file and deletes the "-wal".
  sqlite3_close(db);

  const std::string erro = erro_de([&] { preparar_restauracao(pasta / "copiado.db", dados); });
  EXPECT_EQ(erro,
            "Não foi possível ler o backup: ao lado dele está o arquivo “copiado.db-wal”, com alterações que ainda não "
            "foram gravadas no backup. Feche o programa que fez o backup (ele grava as alterações ao fechar) e tente de "
            "novo.");
  EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
  // An empty one holds nothing: the backup is taken.
  escrever_arquivo(pasta / "copiado.db-wal", "");
  preparar_restauracao(pasta / "copiado.db", dados);
  EXPECT_TRUE(fs::exists(dados / "restaurar.db"));
}

TEST_F(Backup, BackupsHostisSaoRecusadosAntesDePreparar) {
  const auto dados = pasta / "dados";
  const auto bom = pasta / "bom.db";
  copiar_banco(banco, bom);
  auto um_indice = [&] {
    // An index with a NULL `sql` is one SQLite made itself for a UNIQUE or PRIMARY KEY rule, and
    // it cannot be dropped. The filter picks one that DROP INDEX accepts.
    return ler(bom, "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL LIMIT 1")[0]["name"]
        .get<std::string>();
  };
  const std::string indice = um_indice();
  struct Caso {
    std::string nome, sql, fim;
  };
  // `fim` is the end of the expected message, so short entries check only the detail. In the dates
  // case X has a bad value and a bad date, Y a bad date, and Z is right because 2028 is a leap
  // year. That makes 2 rows, but 1 complaint of value and 2 of date: a row with two problems
  // counts once in the total. In the last case 3650 days is the limit itself and passes, so only
  // the payment is reported.
  const std::vector<Caso> casos = {
      {"versão mais nova",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
       "VALUES (" + std::to_string(migracoes().size() + 1) + ", 'futura', 1, x'00', 1)",
       "o banco tem a migração " + std::to_string(migracoes().size() + 1) +
           ", que esta versão do Vencora Pro não conhece."},
      {"soma diferente", "UPDATE _schema_migrations SET checksum = x'0102'",
       "a migração 1 do banco foi alterada (soma de verificação diferente)."},
      {"migração pela metade", "UPDATE _schema_migrations SET success = 0",
       "a migração 1 ficou aplicada pela metade."},
      {"livro vazio", "DELETE FROM _schema_migrations", "o arquivo não é um banco de dados do Vencora Pro."},
      {"só o livro de migrações",
       "PRAGMA foreign_keys = OFF; DROP TABLE pagamentos; DROP TABLE clientes; DROP TABLE planos; "
       "DROP TABLE fornecedores; DROP TABLE empresa; DROP TABLE configuracoes",
       "ausente)."},
      {"sem pagamentos", "DROP TABLE pagamentos", "(tabela pagamentos ausente)."},
      {"sem um índice", "DROP INDEX " + indice, "(índice " + indice + " ausente)."},
      {"coluna a mais", "ALTER TABLE clientes ADD COLUMN extra TEXT", "(tabela clientes alterado(a))."},
      {"tabela a mais", "CREATE TABLE espia (x)", "(tabela espia que não é do Vencora Pro)."},
      {"gatilho", "CREATE TRIGGER apagar AFTER INSERT ON pagamentos BEGIN DELETE FROM pagamentos; END",
       "(gatilho apagar que não é do Vencora Pro)."},
      {"visão", "CREATE VIEW resumo AS SELECT * FROM clientes", "(visão resumo que não é do Vencora Pro)."},
      // Values the operations would never write.
      {"valor 1e308", "INSERT INTO clientes (nome, valor, vencimento) VALUES ('X', 1e308, '2026-01-01')",
       "ele tem 1 linha com valores que o Vencora Pro não aceita (clientes: 1 com valor fora de 0 a 1.000.000)."},
      {"valor infinito", "UPDATE planos SET valor = 9e999",
       "ele tem 1 linha com valores que o Vencora Pro não aceita (planos: 1 com valor fora de 0 a 1.000.000)."},
      {"custo negativo", "UPDATE fornecedores SET custo = -0.01",
       "(fornecedores: 1 com valor fora de 0 a 1.000.000)."},
      {"valor em texto", "UPDATE planos SET valor = 'caro'", "(planos: 1 com valor fora de 0 a 1.000.000)."},
      {"data que não existe",
       "INSERT INTO clientes (nome, valor, vencimento) VALUES ('X', -1, '2026-02-30'), ('Y', 10, '2026-02-29'), "
       "('Z', 10, '2028-02-29')",
       "ele tem 2 linhas com valores que o Vencora Pro não aceita (clientes: 1 com valor fora de 0 a 1.000.000, 2 "
       "com data que não existe)."},
      {"caractere nulo no nome", "UPDATE fornecedores SET nome = 'A' || char(0) || 'B'",
       "(fornecedores: 1 com caractere nulo em um texto)."},
      {"ciclo absurdo", "UPDATE planos SET ciclo_qtd = 9.2e18",
       "(planos: 1 com ciclo fora de 1 a 120 meses ou 3.650 dias)."},
      {"ciclo de dias no limite e data de pagamento impossível",
       "UPDATE planos SET ciclo_tipo = 'dias', ciclo_qtd = 3650; "
       "INSERT INTO pagamentos (cliente_nome, data, valor, vencimento_anterior, vencimento_novo) "
       "VALUES ('X', '2025-13-01', 10, '2025-01-01', '2025-02-01')",
       "ele tem 1 linha com valores que o Vencora Pro não aceita (pagamentos: 1 com data que não existe)."},
  };
  for (const auto& c : casos) {
    const auto hostil = pasta / "hostil.db";
    // Removed first: mingw's copy_file refuses overwrite_existing on Windows.
    fs::remove(hostil);
    // Each case starts from a new copy of the good backup, so the changes of one never add to the
    // next.
    fs::copy_file(bom, hostil);
    sqlite3* db = nullptr;
    // A plain SQLite connection, because the changes must reach the file without passing through
    // the program's own rules.
    ASSERT_EQ(sqlite3_open(texto_do_caminho(hostil).c_str(), &db), SQLITE_OK);
    char* falha = nullptr;
    ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, &falha), SQLITE_OK) << c.nome << ": " << falha;
    // Closing comes before the examination, so that the change is in the file itself. A filled
    // "-wal" beside it would be refused for that and not for the case's own reason.
    sqlite3_close(db);

    const std::string erro = erro_de([&] { preparar_restauracao(hostil, dados); });
    EXPECT_TRUE(comeca_com(erro, "O arquivo escolhido não pode ser restaurado: ")) << c.nome << ": " << erro;
    EXPECT_TRUE(erro.ends_with(c.fim)) << c.nome << ": " << erro;
    EXPECT_FALSE(fs::exists(dados / "restaurar.db")) << c.nome;
    EXPECT_FALSE(fs::exists(dados / "restaurar.db.parcial")) << c.nome;
  }
  // The untouched backup is still accepted, and the data in use never changed.
  preparar_restauracao(bom, dados);
  // Shows that the refusals above came from the changes made, since the file they were all copied
  // from passes.
  EXPECT_TRUE(fs::exists(dados / "restaurar.db"));
  EXPECT_EQ(banco.consultar_um("SELECT nome FROM empresa")["nome"], "Loja");
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM fornecedores")["n"], 1);
}
