/*
 * Checks the restore of a backup from the request to the next start, and the safety copies made on
 * the way. A request stages the backup in the data folder as restaurar.db, with restaurar.copia
 * beside it, and saves the data in use under a dated name. The next start writes that copy again
 * and puts the staged file in place of vencora.db. When a step fails, the data in use must stay,
 * the pending files must go and the user must find a notice in the settings. Tests close their
 * connection before most simulated starts, as a real restart would.
 */
#include "storage/restauracao.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <chrono>
#include <set>
#include <vector>

#include "arquivo_preso.h"
#include "pasta_temporaria.h"
#include "storage/arquivos.h"
#include "storage/backup.h"
#include "storage/repositorios.h"
#include "storage/sistema.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

// A log sink for the tests that don't look at the messages.
const Registrador nada = [](const std::string&) {};

std::string copia(const std::string& carimbo) { return "antes_da_restauracao_" + carimbo + ".db"; }
// The optional is dereferenced unchecked, so the stamp must be a valid one.
std::int64_t instante(const std::string& carimbo) { return *instante_da_copia(copia(carimbo)); }

// Takes the names of everything directly in the folder, subfolders included. Being a set, it
// compares equal whatever order the system lists them in.
std::set<std::string> arquivos_de(const fs::path& pasta) {
  std::set<std::string> r;
  for (const auto& e : fs::directory_iterator(pasta)) r.insert(texto_do_caminho(e.path().filename()));
  return r;
}

// Opens its own connection and closes it on return, so the file is not left open for the step that
// follows.
long long clientes_em(const fs::path& arquivo) {
  Banco b(arquivo, [](const std::string&) {});
  return b.consultar_um("SELECT COUNT(*) AS n FROM clientes")["n"].get<long long>();
}

void novo_cliente(Banco& b, const std::string& nome) {
  b.executar("INSERT INTO clientes (nome, valor, vencimento) VALUES ($1, 30, '2026-12-20')", Json::array({nome}));
}

// Returns the message of the exception, or a fixed text when nothing is thrown, so a missing
// failure shows up as a mismatch in the caller's comparison.
template <class F>
std::string erro_de(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem erro)";
}

#ifndef _WIN32
// Every write past `bytes` fails while `f` runs, as on a full disk, for this process only.
template <class F>
void com_disco_cheio(std::uintmax_t bytes, F&& f) {
  rlimit antes{};
  getrlimit(RLIMIT_FSIZE, &antes);
  // Going past the limit raises SIGXFSZ, which by default ends the process; once ignored, the
  // write returns an error instead.
  signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays, since an ordinary process could not raise
  // it again afterwards. The limit is on the size of each file, not on the total written.
  rlimit pequeno{static_cast<rlim_t>(bytes), antes.rlim_max};
  setrlimit(RLIMIT_FSIZE, &pequeno);
  f();
  setrlimit(RLIMIT_FSIZE, &antes);
}
#endif

}  // namespace

TEST(CopiasDeRestauracao, SoVencemAsVelhasQueNaoAbremUmaSequencia) {
  // Thirty days before this is 2026-11-17 10:00:00, the boundary that the third case sits just
  // inside.
  const std::int64_t agora = instante("2026-12-17_10-00-00");
  struct Caso {
    std::string nome;
    std::vector<std::string> carimbos;
    std::vector<std::string> vencidas;
  };
  // A copy expires when it is over 30 days old and less than a day after the one before it. In the
  // second case the gaps are 23 h, 23 h and 24 h 1 s: the second and third copies expire, while
  // the fourth opens a new sequence and stays. In the last case the dates are ahead of the clock,
  // so the copies don't count as old.
  const std::vector<Caso> casos = {
      {"quatro restaurações seguidas há 40 dias: fica a primeira",
       {"2026-11-07_09-00-00", "2026-11-07_09-05-00", "2026-11-07_09-06-00_2", "2026-11-08_08-00-00"},
       {"2026-11-07_09-05-00", "2026-11-07_09-06-00_2", "2026-11-08_08-00-00"}},
      {"uma sequência é de restaurações a menos de um dia uma da outra, mesmo que dure dias",
       {"2026-10-01_12-00-00", "2026-10-02_11-00-00", "2026-10-03_10-00-00", "2026-10-04_10-00-01"},
       {"2026-10-02_11-00-00", "2026-10-03_10-00-00"}},
      {"as de menos de 30 dias ficam todas",
       {"2026-11-17_10-00-01", "2026-11-17_10-00-02", "2026-12-17_09-59-59"},
       {}},
      {"duas sequências antigas e uma recente",
       {"2026-08-01_08-00-00", "2026-08-01_09-00-00", "2026-09-01_08-00-00", "2026-09-01_20-00-00",
        "2026-12-16_10-00-00", "2026-12-16_10-01-00"},
       {"2026-08-01_09-00-00", "2026-09-01_20-00-00"}},
      {"uma só, antiga, fica", {"2020-01-01_00-00-00"}, {}},
      {"um relógio atrasado não apaga as de datas futuras", {"2027-05-01_00-00-00", "2027-05-01_00-00-01"}, {}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> nomes, esperadas;
    for (const auto& t : c.carimbos) nomes.push_back(copia(t));
    for (const auto& t : c.vencidas) esperadas.push_back(copia(t));
    // Names that are not of a copy are never chosen.
    nomes.push_back("antes_da_restauracao.db");
    nomes.push_back("antes_da_restauracao_2026-01-01_00-00-00.db.parcial");
    nomes.push_back("antes_da_restauracao_2026-01-01_00-00-00_x.db");
    // Vectors are compared, so the expired names must also come out in this order, oldest first.
    EXPECT_EQ(copias_vencidas(nomes, agora), esperadas) << c.nome;
  }
}

// An impossible month, another extension, a trailing underscore with no number and a leading path
// are all refused, so no such name can be taken for a copy.
TEST(CopiasDeRestauracao, NomesQueNaoSaoDeCopiaNaoTemData) {
  for (const char* nome : {"antes_da_restauracao.db", "antes_da_restauracao_2026-13-01_00-00-00.db",
                           "antes_da_restauracao_2026-12-01_00-00-00.txt", "vencora.db",
                           "antes_da_restauracao_2026-12-01_00-00-00_.db", "../antes_da_restauracao_2026-12-01_00-00-00.db"})
    EXPECT_FALSE(instante_da_copia(nome).has_value()) << nome;
  EXPECT_EQ(instante("2026-12-02_00-00-00") - instante("2026-12-01_00-00-00"), 24 * 3600);
  EXPECT_EQ(instante("2027-01-01_00-00-00") - instante("2026-12-31_23-59-59"), 1);
  // The number that tells apart copies of the same second is not part of the time.
  EXPECT_EQ(*instante_da_copia(copia("2026-12-01_10-00-00_3")), instante("2026-12-01_10-00-00"));
}

TEST(CopiasDeRestauracao, ListaExcluiENaoAceitaCaminhos) {
  PastaTemporaria p;
  escrever_arquivo(p / copia("2026-12-01_10-00-00"), "um");
  // The size is in bytes: in UTF-8 the accented letter takes two, so these 17 characters count as
  // 18.
  escrever_arquivo(p / copia("2026-12-03_08-30-15"), "três bytes a mais");
  escrever_arquivo(p / "antes_da_restauracao.db", "de um programa antigo");
  // A folder with a valid copy name must be neither listed nor deleted.
  fs::create_directory(p / copia("2026-12-05_00-00-00"));

  const auto copias = listar_copias_de_restauracao(p.caminho);
  ASSERT_EQ(copias.size(), 2u);
  // The newest comes first; other tests rely on this when they take back() as the oldest.
  EXPECT_EQ(copias[0].nome, copia("2026-12-03_08-30-15"));
  EXPECT_EQ(copias[0].data, "2026-12-03 08:30:15");
  EXPECT_EQ(copias[0].tamanho, std::string("três bytes a mais").size());
  EXPECT_EQ(copias[1].data, "2026-12-01 10:00:00");

  const std::string sumiu =
      "Essa cópia de antes da restauração não existe mais. Abra a página de novo para ver as que existem.";
  // Another file, a path out of the folder, a folder, a copy that doesn't exist and an empty name
  // all get the same message, and nothing is deleted.
  for (const std::string& nome : {std::string("vencora.db"), std::string("../") + copia("2026-12-01_10-00-00"),
                                  copia("2026-12-05_00-00-00"), copia("2026-12-09_00-00-00"), std::string("")})
    EXPECT_EQ(erro_de([&] { excluir_copia_de_restauracao(p.caminho, nome); }), sumiu) << nome;
  excluir_copia_de_restauracao(p.caminho, copia("2026-12-01_10-00-00"));
  EXPECT_EQ(listar_copias_de_restauracao(p.caminho).size(), 1u);
  // The old undated name is left out of the list, and deleting a copy does not touch it.
  EXPECT_TRUE(fs::exists(p / "antes_da_restauracao.db"));
}

// Backup, five new clients, the same backup restored four times: the five clients stay
// in the first safety copy, which the later restores never push out.
TEST(CopiasDeRestauracao, QuatroRestauracoesSeguidasGuardamOsClientesNovos) {
  PastaTemporaria p;
  const auto dados = p / "dados";
  const auto backup = p / "backup.db";
  {
    Banco b(dados / "vencora.db", nada);
    novo_cliente(b, "Antigo");
    copiar_banco(b, backup);
    for (int i = 1; i <= 5; ++i) novo_cliente(b, "Novo " + std::to_string(i));
  }
  for (int vez = 0; vez < 4; ++vez) {
    {
      // The inner scope closes the connection before the start below replaces the file.
      Banco b(dados / "vencora.db", nada);
      pedir_restauracao(b, backup, dados);
    }
    aplicar_restauracao_pendente(dados, nada);  // the restart
    EXPECT_EQ(clientes_em(dados / "vencora.db"), 1) << vez;
  }
  const auto copias = listar_copias_de_restauracao(dados);
  ASSERT_EQ(copias.size(), 4u);
  // The first copy has the one client of the backup plus the five added after it. The later copies
  // were taken from data already restored, so they have one client each.
  EXPECT_EQ(clientes_em(dados / copias.back().nome), 6);  // the oldest
  for (std::size_t i = 0; i + 1 < copias.size(); ++i) EXPECT_EQ(clientes_em(dados / copias[i].nome), 1);
  EXPECT_EQ(arquivos_de(dados).count("restaurar.copia"), 0u);
}

// Writes acknowledged after the restore was asked for, before the restart, are in the
// safety copy too: the start writes it again.
TEST(CopiasDeRestauracao, GravacaoEntreOPedidoEOReinicioFicaNaCopia) {
  PastaTemporaria p;
  const auto dados = p / "dados";
  {
    Banco b(dados / "vencora.db", nada);
    copiar_banco(b, p / "vazio.db");
    pedir_restauracao(b, p / "vazio.db", dados);
    // The copy already exists at the request, before the late client is written.
    ASSERT_EQ(listar_copias_de_restauracao(dados).size(), 1u);
    novo_cliente(b, "Tarde");
  }
  aplicar_restauracao_pendente(dados, nada);
  const auto copias = listar_copias_de_restauracao(dados);
  // The start refreshes the copy made at the request instead of adding a second, so there is still
  // one, now with the late client in it.
  ASSERT_EQ(copias.size(), 1u);
  EXPECT_EQ(clientes_em(dados / copias[0].nome), 1);
  EXPECT_EQ(clientes_em(dados / "vencora.db"), 0);
}

TEST(CopiasDeRestauracao, SemEspacoParaACopiaARestauracaoERecusadaNaHora) {
#ifdef _WIN32
  GTEST_SKIP() << "o disco cheio é imitado com um limite de tamanho de arquivo do processo (RLIMIT_FSIZE), que o Windows não tem";
#else
  PastaTemporaria p;
  const auto dados = p / "dados";
  Banco b(dados / "vencora.db", nada);
  copiar_banco(b, p / "backup.db");
  // About 400 bytes of name in each of 300 rows make the data in use over 120,000 bytes, far more
  // than the empty backup plus the 16 KB allowed below.
  for (int i = 0; i < 300; ++i) novo_cliente(b, "Cliente " + std::to_string(i) + std::string(400, 'x'));
  // Taken with the connection open, as the later listings are, so files SQLite keeps beside the
  // database don't cause a difference.
  const auto antes = arquivos_de(dados);
  std::string erro;
  // Room for the staged backup, not for a copy of the data in use.
  com_disco_cheio(fs::file_size(p / "backup.db") + 16 * 1024, [&] { erro = erro_de([&] { pedir_restauracao(b, p / "backup.db", dados); }); });
  // The system's reason goes between the parentheses and varies, so only the text around it is
  // checked.
  EXPECT_EQ(erro.rfind("A restauração não foi feita: não foi possível guardar a cópia de segurança dos dados atuais (", 0), 0u)
      << erro;
  EXPECT_TRUE(erro.ends_with("). Nenhum dado foi alterado.")) << erro;
  // Nothing pending, no copy, no partial file.
  EXPECT_EQ(arquivos_de(dados), antes);
  // With nothing pending, a start changes nothing, even though a restore was asked for and
  // refused.
  aplicar_restauracao_pendente(dados, nada);
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM clientes")["n"], 300);

  // No room for the staging either: refused the same, with the system's reason.
  com_disco_cheio(8 * 1024, [&] { erro = erro_de([&] { pedir_restauracao(b, p / "backup.db", dados); }); });
  EXPECT_EQ(erro.rfind("Não foi possível ler o backup: ", 0), 0u) << erro;
  EXPECT_EQ(arquivos_de(dados), antes);
#endif
}

TEST(CopiasDeRestauracao, PendenteQueNaoPodeSerAplicadaEDescartada) {
#ifdef _WIN32
  GTEST_SKIP() << "o disco cheio é imitado com um limite de tamanho de arquivo do processo (RLIMIT_FSIZE), que o Windows não tem";
#else
  PastaTemporaria p;
  const auto dados = p / "dados";
  {
    Banco b(dados / "vencora.db", nada);
    copiar_banco(b, p / "backup.db");
    for (int i = 0; i < 300; ++i) novo_cliente(b, "Cliente " + std::to_string(i) + std::string(400, 'x'));
    // Asked for with no limit in force, so the staging and the first safety copy succeed and only
    // the start runs out of room.
    pedir_restauracao(b, p / "backup.db", dados);
  }
  const auto pedida = listar_copias_de_restauracao(dados);
  ASSERT_EQ(pedida.size(), 1u);
  const std::string copia_pedida = ler_arquivo(dados / pedida[0].nome);
  std::vector<std::string> log;
  // The disk filled up between the request and the start.
  com_disco_cheio(fs::file_size(p / "backup.db") + 16 * 1024,
                  [&] { aplicar_restauracao_pendente(dados, [&](const std::string& l) { log.push_back(l); }); });
  EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
  EXPECT_FALSE(fs::exists(dados / "restaurar.copia"));
  EXPECT_EQ(clientes_em(dados / "vencora.db"), 300);
  // The copy made at the request is left as it was.
  EXPECT_EQ(ler_arquivo(dados / pedida[0].nome), copia_pedida);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].rfind("ERRO na restauração: O backup escolhido não foi restaurado: não foi possível fazer a cópia de "
                         "segurança dos dados atuais (",
                         0),
            0u)
      << log[0];
  {
    Banco b(dados / "vencora.db", nada);
    // The notice saved in the settings is the log line without its prefix, so the user and the log
    // get the same reason.
    EXPECT_EQ("ERRO na restauração: " + ler_configuracoes(b).value("restauracao_falha", ""), log[0]);
  }
  // Never applied later.
  aplicar_restauracao_pendente(dados, nada);
  // The disk has room again here, so a request still pending would bring the count down to zero.
  EXPECT_EQ(clientes_em(dados / "vencora.db"), 300);
#endif
}

TEST(CopiasDeRestauracao, ParciaisDeUmaQuedaSaemNoInicioENoProximoBackup) {
  PastaTemporaria p;
  const auto dados = p / "dados";
  const auto pendrive = p / "pendrive";
  fs::create_directories(dados);
  fs::create_directories(pendrive);
  {
    Banco b(dados / "vencora.db", nada);
    novo_cliente(b, "Um");
  }
  // The staged file, its SQLite journal and a safety copy, each cut off midway. A start removes
  // them even with no restore pending.
  for (const char* nome : {"restaurar.db.parcial", "restaurar.db.parcial-journal",
                           "antes_da_restauracao_2026-12-01_10-00-00.db.parcial"})
    escrever_arquivo(dados / nome, "metade");
  escrever_arquivo(dados / "notas.txt", "do usuário");
  aplicar_restauracao_pendente(dados, nada);
  EXPECT_EQ(arquivos_de(dados), (std::set<std::string>{"notas.txt", "vencora.db"}));

  // In the backup folder: our partial copies a kill left long ago go at the next backup;
  // one being written right now by another copy of the program, and the user's files, stay.
  const auto velho = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* nome : {"vencora_auto_2026-12-01.db.parcial", "vencora_auto_2026-12-01.db.parcial-journal",
                           "meu backup.db.parcial"}) {
    escrever_arquivo(pendrive / nome, "metade");
    // Writing sets the time to now, so the file is aged after it is written.
    fs::last_write_time(pendrive / nome, velho);
  }
  // This name has the same form as the ones that go; only its recent time keeps it.
  escrever_arquivo(pendrive / "outro.db.parcial", "sendo escrito agora");
  // Old enough to go, but it does not end in .db.parcial, so it is taken for the user's own.
  escrever_arquivo(pendrive / "planilha.parcial", "do usuário");
  fs::last_write_time(pendrive / "planilha.parcial", velho);
  {
    Banco b(dados / "vencora.db", nada);
    copiar_banco(b, pendrive / "vencora_auto_2026-12-17.db");
  }
  EXPECT_EQ(arquivos_de(pendrive),
            (std::set<std::string>{"outro.db.parcial", "planilha.parcial", "vencora_auto_2026-12-17.db"}));
}

// Another program holding a file for a moment: the step is tried again, only while the
// failure is one that passes.
TEST(Trocas, NovasTentativasSoEnquantoAFalhaPassa) {
  // Being busy is a failure that can pass, so it is worth another try; a file that doesn't exist
  // will not appear by waiting.
  const auto ocupado = std::make_error_code(std::errc::device_or_resource_busy);
  const auto nao_existe = std::make_error_code(std::errc::no_such_file_or_directory);
  struct Caso {
    std::string nome;
    std::vector<std::error_code> respostas;  // the last one repeats
    std::error_code fim;
    int chamadas;
  };
  // A default error_code means success, so {{}} is a single successful answer. The last case fixes
  // the limit: eight calls in all, then the last failure is returned.
  const std::vector<Caso> casos = {
      {"funciona de primeira", {{}}, {}, 1},
      {"ocupado três vezes, depois livre", {ocupado, ocupado, ocupado, {}}, {}, 4},
      {"falha que não passa: uma vez só", {nao_existe}, nao_existe, 1},
      {"ocupado o tempo todo: desiste com a falha", {ocupado}, ocupado, 8},
  };
  for (const auto& c : casos) {
    int chamadas = 0;
    const auto ec = com_novas_tentativas([&] {
      // The index stops at the last answer, which then repeats: with {ocupado}, calls 1 to 8 all
      // read index 0.
      const auto r = c.respostas[std::min<std::size_t>(chamadas, c.respostas.size() - 1)];
      ++chamadas;
      return r;
    });
    EXPECT_EQ(ec, c.fim) << c.nome;
    EXPECT_EQ(chamadas, c.chamadas) << c.nome;
  }
}

// What the system answers when a file is held is one of the failures that pass, and in
// Portuguese: the real rename over a held file works once it is let go.
TEST(Trocas, ArquivoPresoPorUmMomentoESubstituidoQuandoSolto) {
  PastaTemporaria p;
  escrever_arquivo(p / "novo", "novo");
  escrever_arquivo(p / "alvo", "antigo");
  ArquivoPreso preso(p / "alvo");
  // Where the system can't hold the file against a rename there is nothing to check, so the test
  // is skipped.
  if (!preso.preso()) GTEST_SKIP() << preso.motivo();
  int tentativas = 0;
  std::error_code primeira;
  const auto ec = com_novas_tentativas([&] {
    const auto e = renomear_no_sistema(p / "novo", p / "alvo");
    // Only failures are counted. The first one is kept and the file let go, but the error is still
    // returned, so that the retry is what makes the rename succeed.
    if (e && ++tentativas == 1) {
      primeira = codigo_comum(e);
      preso.soltar();
    }
    return e;
  });
  EXPECT_FALSE(ec) << ec.message();
  // One failure and then success: the second rename already found the file free.
  EXPECT_EQ(tentativas, 1);
  // The code from the real system must be classed as passing, or com_novas_tentativas would have
  // given up after the first call.
  EXPECT_TRUE(falha_passageira(primeira)) << primeira.message();
  EXPECT_EQ(descricao_do_erro(primeira).find('('), std::string::npos) << descricao_do_erro(primeira);
  EXPECT_EQ(ler_arquivo(p / "alvo"), "novo");
}

// Held through the whole start: the restore is not applied, the data in use stays, the
// user is told, and the restore is never applied later.
TEST(CopiasDeRestauracao, BancoPresoDuranteATrocaFicaComOsDadosAtuaisEAvisa) {
  PastaTemporaria p;
  const auto dados = p / "dados";
  {
    Banco b(dados / "vencora.db", nada);
    novo_cliente(b, "Antigo");
    copiar_banco(b, p / "backup.db");
    for (int i = 1; i <= 5; ++i) novo_cliente(b, "Novo " + std::to_string(i));
    pedir_restauracao(b, p / "backup.db", dados);
  }
  std::vector<std::string> log;
  {
    // Held until the end of this block, so every retry of the swap meets the same failure.
    ArquivoPreso preso(dados / "vencora.db");
    if (!preso.preso()) GTEST_SKIP() << preso.motivo();
    aplicar_restauracao_pendente(dados, [&](const std::string& l) { log.push_back(l); });
    // Read while still held, as the other program would let the program do.
    EXPECT_EQ(clientes_em(dados / "vencora.db"), 6);
  }
  EXPECT_EQ(clientes_em(dados / "vencora.db"), 6);
  const auto sobra = arquivos_de(dados);
  EXPECT_EQ(sobra.count("restaurar.db"), 0u);
  EXPECT_EQ(sobra.count("restaurar.copia"), 0u);
  ASSERT_EQ(listar_copias_de_restauracao(dados).size(), 1u);
  // The safety copy was finished before the swap failed, and it stays although nothing was
  // restored.
  EXPECT_EQ(clientes_em(dados / listar_copias_de_restauracao(dados)[0].nome), 6);
  std::string aviso;
  {
    Banco b(dados / "vencora.db", nada);
    // The notice is in the settings of the data in use, the file that will be opened next.
    aviso = ler_configuracoes(b).value("restauracao_falha", "");
  }
  EXPECT_EQ(aviso.rfind("O backup escolhido não foi restaurado: o arquivo de dados não pôde ser substituído (", 0), 0u)
      << aviso;
  EXPECT_TRUE(aviso.ends_with("restaure de novo.")) << aviso;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "ERRO na restauração: " + aviso);
  // The file is free now, so a restore left pending would go through and leave one client instead
  // of six.
  aplicar_restauracao_pendente(dados, nada);
  EXPECT_EQ(clientes_em(dados / "vencora.db"), 6);
}

// A restored file that did not open, and the data of before that could not be put back
// in its place: the start is refused with where the data is, and the next start puts it back.
TEST(CopiasDeRestauracao, CopiaQueNaoPodeSerRecolocadaVoltaNoProximoInicio) {
  PastaTemporaria p;
  const auto dados = p / "dados";
  {
    Banco b(dados / "vencora.db", nada);
    for (int i = 1; i <= 3; ++i) novo_cliente(b, "Cliente " + std::to_string(i));
    // Saved in the data folder under a dated name, as a request for a restore would have left it.
    copiar_banco(b, dados / copia("2026-12-16_11-40-05"));
  }
  // As a start that failed midway left it.
  escrever_arquivo(dados / "vencora.db", "não sou um banco de dados, só um texto");
  // The marker holds just the copy's file name; finding it, a start puts that copy back before the
  // database is used.
  escrever_arquivo(dados / "recolocar.copia", copia("2026-12-16_11-40-05"));
  std::vector<std::string> log;
  {
    ArquivoPreso preso(dados / "vencora.db");
    if (!preso.preso()) GTEST_SKIP() << preso.motivo();
    // The start throws instead of going on, since the program would otherwise open a file that is
    // not a database.
    const std::string erro = erro_de([&] { aplicar_restauracao_pendente(dados, [&](const std::string& l) { log.push_back(l); }); });
    EXPECT_EQ(erro.rfind("Os dados de antes da restauração ainda não puderam ser recolocados (", 0), 0u) << erro;
    EXPECT_NE(erro.find(texto_do_caminho(dados / copia("2026-12-16_11-40-05"))), std::string::npos) << erro;
  }
  // The failed attempt leaves both the broken file and the marker as they were, which is what lets
  // the next start try again.
  EXPECT_EQ(ler_arquivo(dados / "vencora.db"), "não sou um banco de dados, só um texto");
  EXPECT_TRUE(fs::exists(dados / "recolocar.copia"));
  aplicar_restauracao_pendente(dados, nada);
  EXPECT_EQ(clientes_em(dados / "vencora.db"), 3);
  EXPECT_FALSE(fs::exists(dados / "recolocar.copia"));
  // The data is put back by copying, so the safety copy itself remains.
  EXPECT_EQ(clientes_em(dados / copia("2026-12-16_11-40-05")), 3);
  Banco b(dados / "vencora.db", nada);
  // The notice is written into the data just put back, so it is there even though the start that
  // failed could not save one.
  EXPECT_EQ(ler_configuracoes(b).value("restauracao_falha", ""),
            "O backup escolhido não pôde ser restaurado. Os dados de antes da restauração foram mantidos.");
}
