// Screens and plans priced per screen: a file and a backup left at the version before
// them open with every client on one screen and every plan priced as a whole.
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

// A file as the version before screens left it: the ledger up to `versao`, a plan and a
// client on it.
void arquivo_antes_das_telas(const fs::path& arquivo, long long versao) {
  // Upgrades files from before the screens migration and checks the values that old rows receive,
  // then the limits and links of the new columns and tables. This function fills a file at a
  // chosen version; versoes_anteriores takes it and gives back named cases, whose preparar leaves
  // a data folder ready for Banco to open. The other two tests start from a new file and try the
  // constraints directly: the range of screens, the 0 or 1 flag on plans, and what happens to
  // credit movements when a payment or a supplier is deleted.
  migrado_ate(arquivo, versao);
  // Nothing here mentions screens or credits, whose columns do not exist yet at these versions.
  // The client refers to plan 1, the first plan in the file.
  sql_no_arquivo(arquivo,
      "INSERT INTO fornecedores (nome, custo) VALUES ('Painel', 15);"
      "INSERT INTO planos (nome, valor) VALUES ('Completo', 40);"
      "INSERT INTO clientes (nome, plano_id, valor, custo, vencimento) VALUES ('Ana Lima', 1, 40, 15, '2025-03-10');");
}

}  // namespace

TEST(MigracaoTelas, VersoesAnterioresEBackupsDelasAbremComUmaTelaPorCliente) {
  // The version is looked up by its description, so the text here has to change together with the
  // migration's; it currently finds version 5.
  const long long telas = versao_da_migracao("telas e créditos");
  // With no version before this one there would be no old file to build and the loop below would
  // prove nothing.
  ASSERT_GT(telas, 1);
  const auto casos = versoes_anteriores(telas, arquivo_antes_das_telas);
  for (const auto& c : casos) {
    PastaTemporaria d;
    c.preparar(d.caminho);
    Banco b(d / "vencora.db", [](const std::string&) {});
    b.abrir();
    // Opening goes on to the last migration, not just to the one under test.
    EXPECT_EQ(b.consultar_um("SELECT MAX(version) AS v FROM _schema_migrations")["v"],
              static_cast<long long>(migracoes().size()))
        << c.nome;
    // Comparing the whole result also fixes the number of rows: the one old client keeps its price
    // of 40 and cost of 15 and gets one screen.
    EXPECT_EQ(b.consultar("SELECT nome, valor, custo, telas FROM clientes"),
              Json::parse(R"([{"nome":"Ana Lima","valor":40.0,"custo":15.0,"telas":1}])"))
        << c.nome;
    // The old plan stays priced as a whole, with por_tela at 0, and counts one credit per cycle.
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
  // Both values lie just outside the accepted range; 99, at the end of this test, is taken.
  for (long long telas : {0LL, 100LL})
    EXPECT_THROW(b.executar("INSERT INTO clientes (nome, vencimento, telas) VALUES ('X', '2025-03-10', $1)",
                            Json::array({telas})),
                 ErroBanco)
        << telas;
  EXPECT_THROW(b.executar("INSERT INTO planos (nome, por_tela) VALUES ('X', 2)"), ErroBanco);
  // The same insert with 99 passes, which shows that it was the number of screens that caused the
  // refusals above.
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
  // A purchase is a positive quantity with no payment attached; the use below is negative and tied
  // to one.
  b.executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade, valor) VALUES ($1, '2025-03-01', 10, 20)",
             Json::array({f}));
  b.executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade, pagamento_id) VALUES ($1, '2025-03-10', "
             "-2, $2)",
             Json::array({f, p}));
  EXPECT_THROW(b.executar("INSERT INTO movimentos_creditos (fornecedor_id, data, quantidade) VALUES ($1, 'x', 0)",
                          Json::array({f})),
               ErroBanco);
  b.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({p}));
  // The balance was 10 - 2 = 8; with the payment gone its use goes too, and the purchase of 10 is
  // all that remains.
  EXPECT_EQ(b.consultar("SELECT quantidade FROM movimentos_creditos"), Json::parse(R"([{"quantidade":10}])"));
  b.executar("DELETE FROM fornecedores WHERE id = $1", Json::array({f}));
  // The purchase has no payment to follow, so it leaves with its supplier.
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM movimentos_creditos")["n"], 0);
}
