// Trial lines and the supplier panel's lines: a file and a backup of every earlier version
// open with no trial, every line already in its supplier's panel (renewed up to its last
// payment; a cancelled client's ended), and the reminders kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "arquivo_de_versao.h"
#include "pasta_temporaria.h"
#include "storage/banco.h"
#include "storage/cripto.h"
#include "storage/migracao.h"
#include "storage/restauracao.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

// A file as an earlier version left it: the ledger up to `versao`; a supplier, an active
// client paid twice, a cancelled one, one never paid; a reminder once there are any.
void arquivo_antes_dos_testes(const fs::path& arquivo, long long versao) {
  migrado_ate(arquivo, versao);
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
  const long long testes = versao_da_migracao("dados de acesso, testes e painel do fornecedor");
  ASSERT_GT(testes, 1);
  const auto casos = versoes_anteriores(testes, arquivo_antes_dos_testes);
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
