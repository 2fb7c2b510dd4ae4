// The real program killed (SIGKILL; TerminateProcess on Windows) while it writes: every write it acknowledged
// must be there afterwards, in a sound file. And a second start on the same data
// folder is refused while the first runs.
#include <gtest/gtest.h>
#include <httplib.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "caminhos.h"
#include "pasta_temporaria.h"
#include "storage/banco.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The program with its stdout and stderr on pipes; killed at once by matar().
struct Processo {
  // Set by a successful CreateProcessW; tells the destructor whether pi holds a process to end and
  // handles to close.
  bool iniciado_ = false;
  PROCESS_INFORMATION pi{};
  HANDLE saida = nullptr, erros = nullptr;

  // args[0] must be the program's path: CreateProcessW gets no application name and takes it from
  // the command line. If a pipe cannot be made, nothing is started and iniciado() stays false.
  explicit Processo(const std::vector<std::string>& args) {
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE escrita_saida = nullptr, escrita_erros = nullptr;
    if (!CreatePipe(&saida, &escrita_saida, &herdavel, 0) || !CreatePipe(&erros, &escrita_erros, &herdavel, 0)) return;
    // The child inherits every inheritable handle, so the read ends are taken out of the
    // inheritance and stay with the test alone.
    SetHandleInformation(saida, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(erros, HANDLE_FLAG_INHERIT, 0);
    std::wstring linha;
    // Quoted so that a folder with spaces stays one argument; the bytes are read as UTF-8 on the
    // way to wide characters.
    for (const auto& a : args) linha += L"\"" + fs::path(std::u8string(a.begin(), a.end())).wstring() + L"\" ";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = escrita_saida;
    si.hStdError = escrita_erros;
    iniciado_ = CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The parent's copies of the write ends have to go, or the pipes would never end after the
    // child exits and tudo_de_erros() would wait forever.
    CloseHandle(escrita_saida);
    CloseHandle(escrita_erros);
  }
  ~Processo() {
    if (iniciado_) {
      matar();
      esperar();
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
    if (saida) CloseHandle(saida);
    if (erros) CloseHandle(erros);
  }
  bool iniciado() const { return iniciado_; }
  void matar() { TerminateProcess(pi.hProcess, 137); }
  // Reads byte by byte so that nothing after the line is taken from the pipe. If the program
  // closes its output first, it returns what came until then, which is empty for a start that
  // printed nothing.
  std::string primeira_linha() {
    std::string linha;
    char c;
    DWORD n = 0;
    while (ReadFile(saida, &c, 1, &n, nullptr) && n == 1 && c != '\n') linha += c;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
  }
  // Waits until stderr is closed, so it is meant for a process that ends by itself.
  std::string tudo_de_erros() {
    std::string t;
    char buf[256];
    DWORD n = 0;
    while (ReadFile(erros, buf, sizeof buf, &n, nullptr) && n > 0) t.append(buf, n);
    return t;
  }
  // The exit code.
  int esperar() {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD codigo = 0;
    GetExitCodeProcess(pi.hProcess, &codigo);
    return static_cast<int>(codigo);
  }
  bool saiu_com_erro(int estado) const { return estado != 0; }
};
#else
// posix_spawn wants the environment passed explicitly; the child gets the test's own.
extern "C" char** environ;

// The POSIX counterpart of the struct above, with the same methods, so that the tests start, read
// and kill the program without platform branches.
struct Processo {
  pid_t pid = -1;
  int saida = -1;  // stdout
  int erros = -1;  // stderr

  explicit Processo(const std::vector<std::string>& args) {
    int p_saida[2], p_erros[2];
    if (pipe(p_saida) != 0 || pipe(p_erros) != 0) return;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, p_saida[1], 1);
    posix_spawn_file_actions_adddup2(&acoes, p_erros[1], 2);
    posix_spawn_file_actions_addclose(&acoes, p_saida[0]);
    posix_spawn_file_actions_addclose(&acoes, p_erros[0]);
    std::vector<char*> argv;
    // The cast only satisfies the signature: posix_spawn does not change the strings, and args
    // outlives the call.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string binario = binario_do_vencora();
    // After a failure the value left in pid is unspecified, so it is set back to -1, which
    // iniciado() and the destructor rely on.
    if (posix_spawn(&pid, binario.c_str(), &acoes, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acoes);
    // As long as the parent held a write end, reading from the pipe would not see its end.
    close(p_saida[1]);
    close(p_erros[1]);
    saida = p_saida[0];
    erros = p_erros[0];
  }
  ~Processo() {
    // esperar() puts pid back to -1, so a process already waited for is not killed here: the
    // system may have given its number to another one.
    if (pid > 0) {
      kill(pid, SIGKILL);
      esperar();
    }
    close(saida);
    close(erros);
  }

  std::string primeira_linha() {
    std::string linha;
    char c;
    while (read(saida, &c, 1) == 1 && c != '\n') linha += c;
    return linha;
  }
  std::string tudo_de_erros() {
    std::string t;
    char buf[256];
    ssize_t n;
    while ((n = read(erros, buf, sizeof buf)) > 0) t.append(buf, static_cast<size_t>(n));
    return t;
  }
  // Returns the raw wait status, not an exit code; saiu_com_erro() is what takes it apart.
  int esperar() {
    int estado = 0;
    waitpid(pid, &estado, 0);
    pid = -1;
    return estado;
  }
  bool iniciado() const { return pid > 0; }
  void matar() { kill(pid, SIGKILL); }
  // Death by a signal does not count: WIFEXITED is false for it, so only a program that ended by
  // itself with a nonzero code passes.
  bool saiu_com_erro(int estado) const { return WIFEXITED(estado) && WEXITSTATUS(estado) != 0; }
};
#endif

std::vector<std::string> argumentos(const fs::path& dados, const fs::path& documentos) {
  return {binario_do_vencora(), "--servidor", "--dados", dados.string(), "--documentos", documentos.string(),
          "--plataforma", "teste"};
}

}  // namespace

// Each cycle starts the server on the same data folder, writes from two threads and kills it, so
// later starts also open what a kill left behind. At the end the acknowledged names must all be
// stored. The reverse is not required: a kill can fall between the commit and its answer, leaving
// a stored name that nobody saw confirmed.
TEST(Queda, KillNoMeioDasGravacoesNaoPerdeNadaConfirmado) {
  PastaTemporaria pasta;
  const auto dados = pasta / "dados";
  const auto documentos = pasta / "documentos";
  constexpr int kCiclos = 5;
  std::mutex trava;
  std::set<std::string> confirmados;
  std::mt19937 sorteio(20261216);
  int ciclos_com_escrita = 0;

  for (int ciclo = 0; ciclo < kCiclos; ++ciclo) {
    Processo vencora(argumentos(dados, documentos));
    ASSERT_TRUE(vencora.iniciado());
    const std::string endereco = vencora.primeira_linha();  // http://127.0.0.1:PORT/#TOKEN
    ASSERT_EQ(endereco.rfind("http://127.0.0.1:", 0), 0u) << endereco;
    const auto cerquilha = endereco.find('#');
    const std::string token = endereco.substr(cerquilha + 1);
    const int porta = std::stoi(endereco.substr(17, endereco.find('/', 17) - 17));

    if (ciclo == 0) {
      // The data folder is taken: a second server says so and fails.
      Processo segundo(argumentos(dados, documentos));
      // Read before waiting: a child blocked on a full pipe would never exit, and stderr ends by
      // itself when the refused start does.
      const std::string erros = segundo.tudo_de_erros();
      const int estado = segundo.esperar();
      EXPECT_TRUE(segundo.saiu_com_erro(estado)) << estado;
      EXPECT_NE(erros.find("O Vencora Pro já está aberto."), std::string::npos) << erros;
      EXPECT_EQ(segundo.primeira_linha(), "");
    }

    std::atomic<int> confirmados_no_ciclo{0};
    std::vector<std::thread> escritores;
    for (int t = 0; t < 2; ++t) {
      escritores.emplace_back([&, t] {
        httplib::Client cliente("127.0.0.1", porta);
        cliente.set_connection_timeout(2);
        cliente.set_read_timeout(5);
        for (int n = 0;; ++n) {
          // Cycle, thread and counter make each name unique over the whole run, as in "c0-t1-7",
          // so one missing row cannot hide behind another.
          const std::string nome = "c" + std::to_string(ciclo) + "-t" + std::to_string(t) + "-" + std::to_string(n);
          const auto r = cliente.Post("/api/criar_fornecedor", {{"X-Vencora-Token", token}},
                                      Json{{"nome", nome}, {"custo", 1.5}}.dump(), "application/json");
          if (!r) return;  // killed
          if (r->status != 200) {
            ADD_FAILURE() << r->status << " " << r->body;
            return;
          }
          // Reached only after a 200, so a request cut off by the kill is not recorded. From here
          // on t is the lock and no longer the thread's number.
          std::lock_guard t(trava);
          confirmados.insert(nome);
          ++confirmados_no_ciclo;
        }
      });
    }
    // Killed at a random moment once writes are flowing.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The kill must fall among writes, so five confirmations come first; the time limit turns a
    // server that stopped answering into a failed check instead of a hang.
    while (confirmados_no_ciclo < 5 && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(confirmados_no_ciclo, 5) << "ciclo " << ciclo;
    // The writers go on during this pause, so the kill can meet requests at any stage.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 300)(sorteio)));
    vencora.matar();
    vencora.esperar();
    // The writers have no stop flag: they end when a Post fails, so joining them before the kill
    // would wait forever.
    for (auto& e : escritores) e.join();
    ++ciclos_com_escrita;
  }

  Banco banco(dados / "vencora.db", [](const std::string&) {});
  EXPECT_EQ(banco.consultar_um("PRAGMA integrity_check")["integrity_check"], "ok");
  std::set<std::string> gravados;
  for (const auto& l : banco.consultar("SELECT nome FROM fornecedores")) gravados.insert(l["nome"].get<std::string>());
  std::size_t perdidos = 0;
  // In a set count is 0 or 1, so this adds one for each confirmed name that is missing.
  for (const auto& nome : confirmados) perdidos += gravados.count(nome) == 0;
  EXPECT_EQ(perdidos, 0u);
  EXPECT_EQ(ciclos_com_escrita, kCiclos);
  std::cout << "[ queda ] " << kCiclos << " ciclos de kill -9, " << confirmados.size() << " gravações confirmadas, "
            << gravados.size() << " no banco, " << perdidos << " perdidas\n";
}

// The lock file removed or replaced by a folder while the program runs: a start that
// cannot lock refuses to run, and the first program writes nothing once its lock file is
// not the one at the path any more. Our partial files a kill left go at the next start.
TEST(Queda, TravaApagadaOuTrocadaNaoDeixaDoisProgramasGravarem) {
#ifdef _WIN32
  GTEST_SKIP() << "no Windows o arquivo de trava aberto não pode ser apagado";
#else
  PastaTemporaria pasta;
  const auto dados = pasta / "dados";
  const auto documentos = pasta / "documentos";
  fs::create_directories(dados);
  // Must be gone by the time the start prints its address, which is why the check comes after
  // primeira_linha().
  escrever_arquivo(dados / "restaurar.db.parcial", "metade de uma restauração morta");
  Processo primeiro(argumentos(dados, documentos));
  ASSERT_TRUE(primeiro.iniciado());
  const std::string endereco = primeiro.primeira_linha();
  ASSERT_EQ(endereco.rfind("http://127.0.0.1:", 0), 0u) << endereco;
  EXPECT_FALSE(fs::exists(dados / "restaurar.db.parcial"));
  const std::string token = endereco.substr(endereco.find('#') + 1);
  httplib::Client cliente("127.0.0.1", std::stoi(endereco.substr(17, endereco.find('/', 17) - 17)));
  auto criar = [&](const std::string& nome) {
    return cliente.Post("/api/criar_fornecedor", {{"X-Vencora-Token", token}}, Json{{"nome", nome}, {"custo", 1}}.dump(),
                        "application/json");
  };
  auto r = criar("Antes");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;

  // The first program keeps its lock on the removed file, while the path now names a folder that a
  // second start cannot open as one.
  fs::remove(dados / "vencora.lock");
  fs::create_directory(dados / "vencora.lock");
  {
    Processo segundo(argumentos(dados, documentos));
    const std::string erros = segundo.tudo_de_erros();
    EXPECT_TRUE(segundo.saiu_com_erro(segundo.esperar()));
    EXPECT_NE(erros.find("Não foi possível travar a pasta de dados ("), std::string::npos) << erros;
  }
  // Hands over the path for the backup; the end of the test checks that no file appeared there.
  cliente.Post("/api/teste_responder_dialogo", {{"X-Vencora-Token", token}},
               Json{{"caminho", (pasta / "backup.db").string()}}.dump(), "application/json");
  for (const char* op : {"criar_fornecedor", "fazer_backup"}) {
    r = cliente.Post(std::string("/api/") + op, {{"X-Vencora-Token", token}}, Json{{"nome", "Depois"}, {"custo", 1}}.dump(),
                     "application/json");
    ASSERT_TRUE(r);
    EXPECT_NE(r->status, 200) << op;
    // The message has to name the lock file, so that a failure for some other reason does not pass
    // as this refusal.
    EXPECT_NE(r->body.find("vencora.lock"), std::string::npos) << op << ": " << r->body;
  }
  primeiro.matar();
  primeiro.esperar();
  Banco banco(dados / "vencora.db", [](const std::string&) {});
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM fornecedores WHERE nome = 'Depois'")["n"], 0);
  // The row written before the lock was lost shows that the zero above comes from the right
  // database and not from an empty one.
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM fornecedores WHERE nome = 'Antes'")["n"], 1);
  EXPECT_FALSE(fs::exists(pasta / "backup.db"));
#endif
}
