// Screens and plans priced per screen: a file and a backup left at the version before
// them open with every client on one screen and every plan priced as a whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "pasta_temporaria.h"
#include "storage/banco.h"
#include "storage/cripto.h"
#include "storage/migracao.h"
#include "storage/restauracao.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

void sql_no_arquivo(const fs::path& arquivo, const std::string& texto) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, texto.c_str(), nullptr, nullptr, &erro);
  const std::string msg = erro ? erro : "";
  sqlite3_free(erro);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// A file as the version before screens left it: the ledger up to `versao`, a plan and a
// client on it.
void arquivo_antes_das_telas(const fs::path& arquivo, long long versao) {
  sql_no_arquivo(arquivo,
      "CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, "
      "execution_time BIGINT NOT NULL)");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(texto_do_caminho(arquivo).c_str(), &db), SQLITE_OK);
  for (const auto& m : migracoes()) {
    if (m.versao > versao) break;
    ASSERT_EQ(sqlite3_exec(db, m.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
                       "VALUES (?1, ?2, 1, ?3, 5)",
                       -1, &st, nullptr);
    const std::string digesto = sha384(m.sql);
    sqlite3_bind_int64(st, 1, m.versao);
    sqlite3_bind_text(st, 2, m.descricao, -1, SQLITE_STATIC);
    sqlite3_bind_blob(st, 3, digesto.data(), static_cast<int>(digesto.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  sql_no_arquivo(arquivo,
      "INSERT INTO fornecedores (nome, custo) VALUES ('Painel', 15);"
      "INSERT INTO planos (nome, valor) VALUES ('Completo', 40);"
      "INSERT INTO clientes (nome, plano_id, valor, custo, vencimento) VALUES ('Ana Lima', 1, 40, 15, '2025-03-10');");
}

}  // namespace

TEST(MigracaoTelas, VersoesAnterioresEBackupsDelasAbremComUmaTelaPorCliente) {
  struct Caso {
    std::string nome;
    std::function<void(const fs::path& dados)> preparar;
  };
  long long telas = 0;
  for (const auto& m : migracoes())
    if (std::string(m.descricao) == "telas e créditos") telas = m.versao;
  ASSERT_GT(telas, 1);
  std::vector<Caso> casos;
  for (long long v = 1; v < telas; ++v) {
    casos.push_back({"arquivo da versão " + std::to_string(v),
                     [v](const fs::path& d) { arquivo_antes_das_telas(d / "vencora.db", v); }});
    casos.push_back({"backup da versão " + std::to_string(v), [v](const fs::path& d) {
                       { Banco atual(d / "vencora.db", [](const std::string&) {}); atual.abrir(); }
                       PastaTemporaria fora;
                       arquivo_antes_das_telas(fora / "backup.db", v);
                       preparar_restauracao(fora / "backup.db", d);
                       aplicar_restauracao_pendente(d, [](const std::string&) {});
                     }});
  }
  for (const auto& c : casos) {
    PastaTemporaria d;
    c.preparar(d.caminho);
    Banco b(d / "vencora.db", [](const std::string&) {});
    b.abrir();
    EXPECT_EQ(b.consultar_um("SELECT MAX(version) AS v FROM _schema_migrations")["v"],
              static_cast<long long>(migracoes().size()))
        << c.nome;
    EXPECT_EQ(b.consultar("SELECT nome, valor, custo, telas FROM clientes"),
              Json::parse(R"([{"nome":"Ana Lima","valor":40.0,"custo":15.0,"telas":1}])"))
        << c.nome;
    EXPECT_EQ(b.consultar("SELECT nome, por_tela, creditos_por_ciclo FROM planos"),
              Json::parse(R"([{"nome":"Completo","por_tela":0,"creditos_por_ciclo":1}])"))
        << c.nome;
    EXPECT_EQ(b.consultar("SELECT nome, por_creditos FROM fornecedores"),
              Json::parse(R"([{"nome":"Painel","por_creditos":0}])"))
        << c.nome;
    EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM movimentos_creditos")["n"], 0) << c.nome;
  }
}

TEST(MigracaoTelas, OBancoRecusaTelasForaDoIntervalo) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  b.abrir();
  for (long long telas : {0LL, 100LL})
    EXPECT_THROW(b.executar("INSERT INTO clientes (nome, vencimento, telas) VALUES ('X', '2025-03-10', $1)",
                            Json::array({telas})),
                 ErroBanco)
        << telas;
  EXPECT_THROW(b.executar("INSERT INTO planos (nome, por_tela) VALUES ('X', 2)"), ErroBanco);
  EXPECT_NO_THROW(b.executar("INSERT INTO clientes (nome, vencimento, telas) VALUES ('X', '2025-03-10', 99)"));
}

TEST(MigracaoTelas, UsoDeCreditosSaiComOPagamentoECompraComOFornecedor) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  const auto f = *b.executar("INSERT INTO fornecedores (nome, por_creditos) VALUES ('Painel', 1)").ultimo_id;
  const auto p = *b.executar(
                      "INSERT INTO pagamentos (cliente_nome, data, vencimento_anterior, vencimento_novo) VALUES "
                      "('Ana', '2025-03-10', '2025-03-10', '2025-04-10')")
                      .ultimo_id;
  b.executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade, valor) VALUES ($1, '2025-03-01', 10, 20)",
             Json::array({f}));
  b.executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade, pagamento_id) VALUES ($1, '2025-03-10', "
             "-2, $2)",
             Json::array({f, p}));
  EXPECT_THROW(b.executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade) VALUES ($1, 'x', 0)",
                          Json::array({f})),
               ErroBanco);
  b.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({p}));
  EXPECT_EQ(b.consultar("SELECT quantidade FROM movimentos_creditos"), Json::parse(R"([{"quantidade":10}])"));
  b.executar("DELETE FROM fornecedores WHERE id = $1", Json::array({f}));
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM movimentos_creditos")["n"], 0);
}
