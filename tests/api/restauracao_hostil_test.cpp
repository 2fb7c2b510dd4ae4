// What a restore accepts, through the operations as the page calls them: a backup can
// come from anywhere, so each kind of damage or hostile value made from a good backup
// is refused before anything is staged, in Portuguese, as a 400, with the data in use
// untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <set>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"
#include "documents/senha.h"
#include "pasta_temporaria.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"
#include "storage/restauracao.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

struct RestauracaoHostil : ::testing::Test, AmbienteOperacoes {
  fs::path dados = pasta_dados;

  // The data folder beside the chosen files, and the diagnostic log kept.
  RestauracaoHostil() : AmbienteOperacoes("2025-03-08", "dados") {
    ctx.log = [this](const std::string& l) { log.push_back(l); };
    ctx.pasta_documentos = [this](const std::string& s) { return pasta_documentos(pasta / "Documentos", s); };
  }

  void SetUp() override {
    salvar_empresa(banco, {{"nome", "Loja"}});
    banco.executar("INSERT INTO fornecedores (nome, custo) VALUES ('Fornecedor A', 12.5)");
    banco.executar("INSERT INTO planos (nome, valor, fornecedor_id) VALUES ('Mensal', 35, 1)");
    banco.executar(
        "INSERT INTO clientes (nome, telefone, plano_id, fornecedor_id, valor, vencimento) "
        "VALUES ('Ana', '11987654321', 1, 1, 35, '2025-03-10')");
    banco.executar(
        "INSERT INTO pagamentos (cliente_id, cliente_nome, data, valor, vencimento_anterior, vencimento_novo) "
        "VALUES (1, 'Ana', '2025-02-10', 35, '2025-02-10', '2025-03-10')");
    banco.executar("INSERT INTO avisos (cliente_id, data, tipo) VALUES (1, '2025-03-07', 'antes')");
    gravar_configuracao(banco, "senha_hash", hash_senha("segredo"));
    gravar_configuracao(banco, "bloqueio_minutos", "15");
    sessao.liberada = true;  // the password was typed
    sessao.ultimo_uso = sessao.relogio();
  }

  // The call's refusal: its status and text.
  std::pair<int, std::string> recusa(const std::string& op, const Json& args) {
    try {
      ops.chamar(ctx, op, args);
    } catch (const ErroOperacao& e) {
      return {e.status(), e.what()};
    } catch (const std::exception& e) {
      return {500, e.what()};
    }
    return {200, "(sem erro)"};
  }

  // A file that cannot be restored is refused as it is chosen, before the user is asked
  // to confirm; one that passes is checked again as it is staged.
  std::pair<int, std::string> restaurar(const fs::path& origem) {
    plataforma.responder(origem);
    if (const auto escolhido = recusa("escolher_backup", Json::object()); escolhido.first != 200) return escolhido;
    plataforma.responder(origem);
    const Json escolha = ops.chamar(ctx, "escolher_backup", Json::object());
    return recusa("restaurar_backup", {{"escolha", escolha["escolha"]}});
  }

  // What the data in use holds, all of it.
  Json dados_em_uso() {
    Json r;
    for (const char* t : {"empresa", "configuracoes", "fornecedores", "planos", "clientes", "pagamentos", "avisos"})
      r[t] = banco.consultar(std::string("SELECT * FROM ") + t + " ORDER BY 1");
    return r;
  }
};

void executar_sql(const fs::path& arquivo, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  char* falha = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &falha);
  const std::string texto = falha ? falha : "";
  sqlite3_free(falha);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << texto;
}

void escrever_bytes(const fs::path& arquivo, long posicao, const std::string& bytes) {
  std::FILE* f = std::fopen(texto_do_caminho(arquivo).c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, posicao, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::set<std::string> arquivos_de(const fs::path& pasta) {
  std::set<std::string> r;
  for (const auto& e : fs::directory_iterator(pasta)) r.insert(e.path().filename().string());
  return r;
}

}  // namespace

TEST_F(RestauracaoHostil, CadaBackupHostilERecusadoAntesDePrepararComTextoEm400) {
  const auto bom = pasta / "bom.db";
  plataforma.responder(bom);
  ops.chamar(ctx, "fazer_backup", Json::object());
  const std::string forte = [&] {
    std::string h = ler_configuracoes(banco)["senha_hash"];
    return h.replace(h.find("m=65536"), 7, "m=4194304");
  }();

  const std::string recusado = "O arquivo escolhido não pode ser restaurado: ";
  const std::string cabecalho = recusado + "o cabeçalho do arquivo tem um valor que o Vencora Pro nunca grava (";
  const std::string valores = recusado + "ele tem 1 linha com valores que o Vencora Pro não aceita (";
  // How each hostile backup is made from the good one: header bytes, or SQL run on it
  // by a connection that does not enforce what the program's does.
  struct Caso {
    std::string nome;
    long posicao;        // header bytes written at this offset when `bytes` is not empty
    std::string bytes;
    std::string sql;
    std::string texto;   // the whole refusal
    std::string no_log;  // the engine's words, which go to the log only
  };
  const std::vector<Caso> casos = {
      {"codificação de texto fora de 1 a 3", 56, std::string("\0\0\0\x07", 4), "", cabecalho + "codificação de texto).", ""},
      {"codificação UTF-16", 56, std::string("\0\0\0\x02", 4), "", cabecalho + "codificação de texto).", ""},
      {"tamanho de página que não é potência de 2", 16, std::string("\x03\x00", 2), "", cabecalho + "tamanho de página).", ""},
      {"formato do esquema 9", 44, std::string("\0\0\0\x09", 4), "", cabecalho + "formato do esquema).", ""},
      {"versão de gravação 3", 18, std::string("\x03", 1), "", cabecalho + "versão de leitura e gravação).", ""},
      {"área reservada suja", 80, std::string("\x01", 1), "", cabecalho + "área reservada).", ""},
      {"situação fora da restrição", 0, "", "PRAGMA ignore_check_constraints = 1; UPDATE clientes SET situacao = 'suspenso'",
       recusado + "ele tem linhas com valores que a tabela clientes não permite.", "CHECK constraint failed in clientes"},
      {"ciclo semanal", 0, "", "PRAGMA ignore_check_constraints = 1; UPDATE planos SET ciclo_tipo = 'semanal'",
       recusado + "ele tem linhas com valores que a tabela planos não permite.", "CHECK constraint failed in planos"},
      {"nome nulo", 0, "",
       "PRAGMA writable_schema = ON; "
       "UPDATE sqlite_schema SET sql = replace(sql, 'nome TEXT NOT NULL', 'nome TEXT') WHERE name = 'clientes';;"
       "UPDATE clientes SET nome = NULL;; PRAGMA writable_schema = ON; "
       "UPDATE sqlite_schema SET sql = replace(sql, 'nome TEXT,', 'nome TEXT NOT NULL,') WHERE name = 'clientes'",
       recusado + "ele tem uma linha sem um valor obrigatório (clientes.nome).", "NULL value in clientes.nome"},
      {"cliente com plano que não existe", 0, "", "UPDATE clientes SET plano_id = 99",
       recusado + "ele tem 1 linha que aponta para um cadastro que não existe (clientes: 1).", ""},
      {"pagamento e aviso de cliente que não existe", 0, "",
       "UPDATE pagamentos SET cliente_id = 99; UPDATE avisos SET cliente_id = 98",
       recusado + "ele tem 2 linhas que apontam para um cadastro que não existe (avisos: 1, pagamentos: 1).", ""},
      {"nome que não é UTF-8", 0, "", "UPDATE clientes SET nome = CAST(x'41FF42' AS TEXT)",
       valores + "clientes: 1 com texto que não é UTF-8 válido).", ""},
      {"telefone com sequência truncada", 0, "", "UPDATE clientes SET telefone = CAST(x'3131C3' AS TEXT)",
       valores + "clientes: 1 com texto que não é UTF-8 válido).", ""},
      {"configuração que não é UTF-8", 0, "", "UPDATE configuracoes SET valor = CAST(x'C0AF' AS TEXT) WHERE chave = 'msg_antes'",
       valores + "configuracoes: 1 com texto que não é UTF-8 válido).", ""},
      {"BLOB no telefone", 0, "", "UPDATE clientes SET telefone = x'0102'",
       valores + "clientes: 1 com valor que não é texto em uma coluna de texto).", ""},
      {"nome só de espaços", 0, "", "UPDATE clientes SET nome = '  ' || char(160)",
       valores + "clientes: 1 com nome vazio).", ""},
      {"dias de alerta negativos", 0, "", "UPDATE configuracoes SET valor = '-5' WHERE chave = 'dias_alerta'",
       valores + "configuracoes: dias_alerta fora do que o Vencora Pro grava).", ""},
      {"dias de alerta em letras", 0, "", "UPDATE configuracoes SET valor = 'abc' WHERE chave = 'dias_alerta'",
       valores + "configuracoes: dias_alerta fora do que o Vencora Pro grava).", ""},
      {"bloqueio de -1 minuto", 0, "", "UPDATE configuracoes SET valor = '-1' WHERE chave = 'bloqueio_minutos'",
       valores + "configuracoes: bloqueio_minutos fora do que o Vencora Pro grava).", ""},
      {"senha que não é um hash", 0, "", "UPDATE configuracoes SET valor = 'lixo' WHERE chave = 'senha_hash'",
       valores + "configuracoes: senha_hash fora do que o Vencora Pro grava).", ""},
      {"senha com memória que este computador não tem", 0, "",
       "UPDATE configuracoes SET valor = '" + forte + "' WHERE chave = 'senha_hash'",
       valores + "configuracoes: senha_hash fora do que o Vencora Pro grava).", ""},
      {"numeração de clientes no fim", 0, "",
       "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'clientes'",
       valores + "sqlite_sequence: 1 com a numeração de registros no fim).", ""},
      {"fornecedor de número enorme", 0, "", "INSERT INTO fornecedores (id, nome) VALUES (9007199254740993, 'Grande')",
       recusado + "ele tem 2 linhas com valores que o Vencora Pro não aceita (fornecedores: 1 com número de registro "
                  "grande demais; sqlite_sequence: 1 com a numeração de registros no fim).",
       ""},
  };
  const Json antes = dados_em_uso();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto hostil = pasta / "hostil.db";
    fs::remove(hostil);
    fs::copy_file(bom, hostil);
    if (!c.bytes.empty()) escrever_bytes(hostil, c.posicao, c.bytes);
    // ";;" ends one connection's work and starts the next one's.
    for (std::size_t i = 0; i < c.sql.size();) {
      const auto fim = std::min(c.sql.find(";;", i), c.sql.size());
      executar_sql(hostil, c.sql.substr(i, fim - i));
      i = fim + 2;
    }
    const std::string intacto = ler_arquivo(hostil);
    log.clear();

    const auto [status, texto] = restaurar(hostil);
    EXPECT_EQ(status, 400);
    EXPECT_EQ(texto, c.texto);
    EXPECT_NE(plataforma.registro().back()["tipo"], "reiniciar");
    EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
    // Nothing staged, no safety copy, nothing beside the data in use.
    EXPECT_EQ(arquivos_de(dados), (std::set<std::string>{"vencora.db", "vencora.db-shm", "vencora.db-wal"}));
    // The chosen file is only read.
    EXPECT_EQ(ler_arquivo(hostil), intacto);
    if (!c.no_log.empty()) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find(c.no_log), std::string::npos) << log[0];
    }
  }
  EXPECT_EQ(dados_em_uso(), antes);

  // The good one still goes through, and becomes the data at the next start.
  EXPECT_EQ(restaurar(bom).first, 200);
  EXPECT_EQ(plataforma.registro().back()["tipo"], "reiniciar");
  EXPECT_TRUE(fs::exists(dados / "restaurar.db"));
}

// A damaged page: the engine's account of it stays in the log.
TEST_F(RestauracaoHostil, PaginaDanificadaRecusadaSemOTextoDoMotor) {
  for (int i = 0; i < 300; ++i)
    banco.executar("INSERT INTO fornecedores (nome, observacao) VALUES ($1, $2)",
                   Json::array({"F" + std::to_string(i), std::string(300, 'x')}));
  const auto bom = pasta / "bom.db";
  plataforma.responder(bom);
  ops.chamar(ctx, "fazer_backup", Json::object());
  const auto tamanho = static_cast<long>(fs::file_size(bom));
  const auto hostil = pasta / "hostil.db";
  fs::copy_file(bom, hostil);
  // The free-space fields of a leaf page in the middle of the suppliers' table.
  escrever_bytes(hostil, (tamanho / 4096 / 2) * 4096 + 1, std::string("\xFF\xFF\x00\x00\xFF", 5));
  log.clear();
  const auto [status, texto] = restaurar(hostil);
  EXPECT_EQ(status, 400);
  EXPECT_TRUE(texto == "O arquivo escolhido não pode ser restaurado: ele está danificado." ||
              texto == "O arquivo escolhido não pode ser restaurado: ele está danificado ou não é um backup do Vencora Pro.")
      << texto;
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("ERRO ao conferir o backup escolhido (", 0), 0u) << log[0];
  EXPECT_FALSE(fs::exists(dados / "restaurar.db"));
}

// A copy kept by hand while the program ran is in WAL mode: checked without making
// any file beside the staged copy, and staged as it is apart from that mark.
TEST_F(RestauracaoHostil, ArquivoEmModoWalEConferidoSemArquivosAoLado) {
  banco.fechar();
  fs::copy_file(dados / "vencora.db", pasta / "copiado.db");
  ASSERT_EQ(ler_arquivo(pasta / "copiado.db")[18], 2);
  EXPECT_EQ(restaurar(pasta / "copiado.db").first, 200);
  EXPECT_EQ(arquivos_de(dados).count("restaurar.db-wal"), 0u);
  EXPECT_EQ(arquivos_de(dados).count("restaurar.db.parcial-wal"), 0u);
  EXPECT_EQ(arquivos_de(dados).count("restaurar.db.parcial-shm"), 0u);
  aplicar_restauracao_pendente(dados, [](const std::string&) {});
  Banco restaurado(dados / "vencora.db", [](const std::string&) {});
  EXPECT_EQ(restaurado.consultar_um("SELECT nome FROM clientes")["nome"], "Ana");
}

// A manual backup killed mid-way into a folder the user chose: its partial and journal
// are gone after the next start, however recent, and nothing of the user's is touched.
TEST_F(RestauracaoHostil, BackupManualMortoNaoDeixaNadaDepoisDoProximoInicio) {
#ifdef _WIN32
  GTEST_SKIP() << "o processo morto no meio da cópia é feito com fork(), que o Windows não tem";
#else
  for (int i = 0; i < 3000; ++i)
    banco.executar("INSERT INTO fornecedores (nome, observacao) VALUES ($1, $2)",
                   Json::array({"F" + std::to_string(i), std::string(2000, 'x')}));
  const auto escolhida = pasta / "pendrive";
  fs::create_directories(escolhida);
  escrever_arquivo(escolhida / "meu_backup.db.parcial.txt", "do usuário");
  escrever_arquivo(escolhida / "outro.parcial", "do usuário");
  banco.fechar();
  // Until a kill lands while the copy is being written (the partial is there).
  auto matar_no_meio = [&] {
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
      const pid_t filho = fork();
      if (filho == 0) {
        Banco b(dados / "vencora.db", [](const std::string&) {});
        try {
          copiar_banco(b, escolhida / "meu_backup.db");
        } catch (...) {
        }
        _exit(0);
      }
      if (filho < 0) return false;
      while (!fs::exists(escolhida / "meu_backup.db.parcial") && !fs::exists(escolhida / "meu_backup.db")) {
        int estado = 0;
        if (waitpid(filho, &estado, WNOHANG) == filho) break;
      }
      kill(filho, SIGKILL);
      waitpid(filho, nullptr, 0);
      if (fs::exists(escolhida / "meu_backup.db.parcial") && !fs::exists(escolhida / "meu_backup.db")) return true;
      fs::remove(escolhida / "meu_backup.db");
    }
    return false;
  };
  const std::set<std::string> do_usuario = {"meu_backup.db.parcial.txt", "outro.parcial"};

  ASSERT_TRUE(matar_no_meio()) << "nenhuma tentativa pegou a cópia no meio";
  ASSERT_TRUE(fs::exists(dados / "backups_parciais.txt"));
  aplicar_restauracao_pendente(dados, [](const std::string&) {});  // the next start
  EXPECT_EQ(arquivos_de(escolhida), do_usuario);
  EXPECT_FALSE(fs::exists(dados / "backups_parciais.txt"));

  // Without a start in between, the next backup into that folder removes it.
  ASSERT_TRUE(matar_no_meio()) << "nenhuma tentativa pegou a cópia no meio";
  copiar_banco(banco, escolhida / "vencora_backup_2025-03-08.db");
  std::set<std::string> depois = do_usuario;
  depois.insert("vencora_backup_2025-03-08.db");
  EXPECT_EQ(arquivos_de(escolhida), depois);
  EXPECT_FALSE(fs::exists(dados / "backups_parciais.txt"));
#endif
}
