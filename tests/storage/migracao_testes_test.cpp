// Trial lines and the supplier panel's lines: a file and a backup of every earlier version
// open with no trial, every line already in its supplier's panel (renewed up to its last
// payment; a cancelled client's ended), and the reminders kept.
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

// A file as an earlier version left it: the ledger up to `versao`; a supplier, an active
// client paid twice, a cancelled one, one never paid; a reminder once there are any.
void arquivo_antes_dos_testes(const fs::path& arquivo, long long versao) {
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
      "INSERT INTO clientes (nome, fornecedor_id, valor, vencimento) VALUES ('Ana Lima', 1, 40, '2025-04-10');"
      "INSERT INTO clientes (nome, fornecedor_id, valor, vencimento, situacao) VALUES ('Bruno', 1, 40, '2025-03-01', "
      "'cancelado');"
      "INSERT INTO clientes (nome, fornecedor_id, valor, vencimento) VALUES ('Caio', 1, 40, '2025-03-20');"
      "INSERT INTO pagamentos (cliente_id, cliente_nome, data, vencimento_anterior, vencimento_novo) VALUES "
      "(1, 'Ana Lima', '2025-02-10', '2025-02-10', '2025-03-10'), (1, 'Ana Lima', '2025-03-10', '2025-03-10', "
      "'2025-04-10'), (2, 'Bruno', '2025-02-01', '2025-02-01', '2025-03-01');");
  if (versao >= 2) sql_no_arquivo(arquivo, "INSERT INTO avisos (cliente_id, data, tipo) VALUES (1, '2025-03-07', 'antes')");
}

}  // namespace

TEST(MigracaoTestes, VersoesAnterioresEBackupsDelasAbremComAsLinhasJaNoPainel) {
  struct Caso {
    std::string nome;
    std::function<void(const fs::path& dados)> preparar;
  };
  long long testes = 0;
  for (const auto& m : migracoes())
    if (std::string(m.descricao) == "testes e painel do fornecedor") testes = m.versao;
  ASSERT_GT(testes, 1);
  std::vector<Caso> casos;
  for (long long v = 1; v < testes; ++v) {
    casos.push_back({"arquivo da versão " + std::to_string(v),
                     [v](const fs::path& d) { arquivo_antes_dos_testes(d / "vencora.db", v); }});
    casos.push_back({"backup da versão " + std::to_string(v), [v](const fs::path& d) {
                       { Banco atual(d / "vencora.db", [](const std::string&) {}); atual.abrir(); }
                       PastaTemporaria fora;
                       arquivo_antes_dos_testes(fora / "backup.db", v);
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
    EXPECT_EQ(b.consultar("SELECT nome, teste_ate, teste_inicio, teste_convertido, linha_painel, painel_pagamento_id "
                          "FROM clientes ORDER BY id"),
              Json::parse(R"([
                {"nome":"Ana Lima","teste_ate":null,"teste_inicio":null,"teste_convertido":null,"linha_painel":"ativa","painel_pagamento_id":2},
                {"nome":"Bruno","teste_ate":null,"teste_inicio":null,"teste_convertido":null,"linha_painel":"encerrada","painel_pagamento_id":3},
                {"nome":"Caio","teste_ate":null,"teste_inicio":null,"teste_convertido":null,"linha_painel":"ativa","painel_pagamento_id":null}])"))
        << c.nome;
    EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM tarefas_feitas")["n"], 0) << c.nome;
    if (c.nome.find("versão 1") == std::string::npos)
      EXPECT_EQ(b.consultar("SELECT cliente_id, data, tipo FROM avisos"),
                Json::parse(R"([{"cliente_id":1,"data":"2025-03-07","tipo":"antes"}])"))
          << c.nome;
  }
}

TEST(MigracaoTestes, OBancoRecusaLinhaETarefaDesconhecidas) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  b.abrir();
  const auto id = *b.executar("INSERT INTO clientes (nome, vencimento) VALUES ('X', '2025-03-10')").ultimo_id;
  EXPECT_EQ(b.consultar_um("SELECT linha_painel FROM clientes")["linha_painel"], "a_criar") << "um cliente novo";
  EXPECT_THROW(b.executar("UPDATE clientes SET linha_painel = 'suspensa'"), ErroBanco);
  EXPECT_THROW(b.executar("INSERT INTO tarefas_feitas (cliente_id, tipo, data) VALUES ($1, 'apagar', '2025-03-10')",
                          Json::array({id})),
               ErroBanco);
  b.executar("INSERT INTO tarefas_feitas (cliente_id, tipo, data) VALUES ($1, 'criar', '2025-03-10')", Json::array({id}));
  b.executar("INSERT INTO avisos (cliente_id, data, tipo) VALUES ($1, '2025-03-10', 'fim_teste')", Json::array({id}));
  // The client's history goes with it.
  b.executar("DELETE FROM clientes WHERE id = $1", Json::array({id}));
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM tarefas_feitas")["n"], 0);
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM avisos")["n"], 0);
}
