// Statements kept prepared per connection: the same SQL run again must behave as if it
// were prepared anew each time.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "storage/banco.h"
#include "storage/conexao_banco.h"

using namespace vencora;

namespace {

struct ComandosGuardados : ::testing::Test {
  PastaTemporaria pasta;
  Banco banco{pasta / "vencora.db", [](const std::string&) {}};

  void SetUp() override {
    banco.executar("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)");
    banco.executar("INSERT INTO t (k, v) VALUES (1, 'um'), (2, 'dois'), (3, 'três'), (4, 'quatro')");
  }

  // A write by another program, on a connection of its own.
  void gravar_por_fora(const std::string& sql) {
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open((pasta / "vencora.db").string().c_str(), &outro), SQLITE_OK);
    char* erro = nullptr;
    const int rc = sqlite3_exec(outro, sql.c_str(), nullptr, nullptr, &erro);
    const std::string texto = erro ? erro : "";
    sqlite3_free(erro);
    sqlite3_close(outro);
    ASSERT_EQ(rc, SQLITE_OK) << texto;
  }

  std::string valores(const std::string& sql, const Json& args = Json::array()) {
    std::string r;
    for (const auto& l : banco.consultar(sql, args)) r += (r.empty() ? "" : ",") + l["v"].get<std::string>();
    return r;
  }
};

}  // namespace

TEST_F(ComandosGuardados, OMesmoSqlComOutrosValoresDaAsLinhasCertas) {
  const std::string sql = "SELECT v FROM t WHERE k >= $1 AND v <> $2 ORDER BY k";
  struct Caso {
    Json args;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {{1, ""}, "um,dois,três,quatro"}, {{3, ""}, "três,quatro"}, {{1, "dois"}, "um,três,quatro"},
      {{9, ""}, ""},                    {{2, "três"}, "dois,quatro"}, {{1, nullptr}, ""},  // NULL compares to nothing
  };
  for (int volta = 0; volta < 3; ++volta)
    for (const auto& c : casos) EXPECT_EQ(valores(sql, c.args), c.esperado) << c.args.dump();

  // The writer's kept statements too: the same UPDATE with other values.
  const std::string atualizar = "UPDATE t SET v = $2 WHERE k = $1";
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(banco.executar(atualizar, Json::array({k, "v" + std::to_string(k)})).linhas_afetadas, 1);
  EXPECT_EQ(banco.executar(atualizar, Json::array({99, "x"})).linhas_afetadas, 0);
  EXPECT_EQ(valores("SELECT v FROM t ORDER BY k"), "v1,v2,v3,v4");
}

TEST_F(ComandosGuardados, MaisTextosQueOLimiteContinuamCertos) {
  // Past the bound the oldest kept ones are finalized; asked again they prepare anew.
  for (int volta = 0; volta < 2; ++volta)
    for (size_t i = 0; i < 2 * ConexaoBanco::kGuardados + 3; ++i) {
      const Json r = banco.consultar_um("SELECT $1 + " + std::to_string(i) + " AS n", Json::array({1000}));
      ASSERT_EQ(r["n"], 1000 + static_cast<int>(i)) << "volta " << volta << ", texto " << i;
    }
}

TEST_F(ComandosGuardados, FalhaNoMeioDoComandoDeixaAConexaoUsavel) {
  // Fails at the row whose k is $1, after the rows before it came out.
  const std::string estoura = "SELECT k, CASE WHEN k = $1 THEN abs(k * 0 - 9223372036854775807 - 1) ELSE k END AS x FROM t ORDER BY k";
  const std::string copiar = "INSERT INTO t (k, v) SELECT k + $1, v FROM t ORDER BY k DESC";
  struct Caso {
    const char* nome;
    std::function<void()> falhar;
    std::function<void()> conferir;
  };
  const std::vector<Caso> casos = {
      {"erro da leitura na terceira linha",
       [&] {
         int vistas = 0;
         EXPECT_THROW(banco.percorrer(estoura, Json::array({3}), [&](const Linha&) { ++vistas; }), ErroBanco);
         EXPECT_EQ(vistas, 2);
       },
       [&] { EXPECT_EQ(banco.consultar(estoura, Json::array({0})).size(), 4u); }},
      {"quem lê as linhas desiste na segunda",
       [&] {
         int vistas = 0;
         EXPECT_THROW(banco.percorrer("SELECT v FROM t ORDER BY k", Json::array(),
                                      [&](const Linha&) {
                                        if (++vistas == 2) throw std::runtime_error("chega");
                                      }),
                      std::runtime_error);
       },
       [&] { EXPECT_EQ(valores("SELECT v FROM t ORDER BY k"), "um,dois,três,quatro"); }},
      {"gravação que colide no meio",
       [&] { EXPECT_THROW(banco.executar(copiar, Json::array({2})), ErroBanco); },
       [&] {
         // The rows it wrote before the collision went with it (the common check below);
         // the same statement with a free range lands whole.
         EXPECT_EQ(banco.executar(copiar, Json::array({10})).linhas_afetadas, 4);
         banco.executar("DELETE FROM t WHERE k > 10");
       }},
      {"valor que não se liga",
       [&] { EXPECT_THROW(banco.consultar("SELECT v FROM t WHERE k = $1", Json::array({Json::object()})), ErroBanco); },
       [&] { EXPECT_EQ(valores("SELECT v FROM t WHERE k = $1", Json::array({2})), "dois"); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    c.falhar();
    c.conferir();
    // No read transaction was left open by the failed run: another program's write shows.
    gravar_por_fora("UPDATE t SET v = 'fora' WHERE k = 4");
    EXPECT_EQ(valores("SELECT v FROM t WHERE k = $1", Json::array({4})), "fora");
    gravar_por_fora("UPDATE t SET v = 'quatro' WHERE k = 4");
    EXPECT_EQ(valores("SELECT v FROM t ORDER BY k"), "um,dois,três,quatro");
  }
}

TEST_F(ComandosGuardados, LeituraSegueVendoOQueOutroProgramaGravou) {
  const std::string sql = "SELECT v FROM t WHERE k = $1";
  for (int i = 0; i < 5; ++i) {
    const std::string v = "versão " + std::to_string(i);
    gravar_por_fora("UPDATE t SET v = '" + v + "' WHERE k = 1");
    EXPECT_EQ(valores(sql, Json::array({1})), v);
    // And this program's own writes, through the writer's kept statement.
    banco.executar("UPDATE t SET v = $1 WHERE k = 2", Json::array({v}));
    EXPECT_EQ(valores(sql, Json::array({2})), v);
  }
}

TEST_F(ComandosGuardados, MudancaDeEsquemaEntreDuasChamadas) {
  const std::string todos = "SELECT * FROM t WHERE k = $1";
  const std::string gravar = "UPDATE t SET v = $2 WHERE k = $1";
  struct Caso {
    const char* nome;
    std::string mudanca;
    std::string linha;  // the row k = 1 after it, as JSON
  };
  const std::vector<Caso> casos = {
      {"coluna nova", "ALTER TABLE t ADD COLUMN w TEXT DEFAULT 'w'", R"({"k":1,"v":"um","w":"w"})"},
      {"tabela refeita com outras colunas",
       "DROP TABLE t; CREATE TABLE t (z TEXT, k INTEGER PRIMARY KEY, v TEXT); INSERT INTO t VALUES ('z', 1, 'um')",
       R"({"z":"z","k":1,"v":"um"})"},
      {"coluna renomeada", "ALTER TABLE t RENAME COLUMN z TO y", R"({"y":"z","k":1,"v":"um"})"},
  };
  for (const bool por_fora : {false, true}) {
    banco.executar("DROP TABLE IF EXISTS t");
    SetUp();
    EXPECT_EQ(banco.consultar_um(todos, Json::array({1})), Json::parse(R"({"k":1,"v":"um"})"));
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + (por_fora ? ", por outro programa" : ", por este"));
      if (por_fora)
        gravar_por_fora(c.mudanca);
      else
        banco.transacao([&] {
          size_t de = 0;
          for (size_t fim; (fim = c.mudanca.find("; ", de)) != std::string::npos; de = fim + 2)
            banco.executar(c.mudanca.substr(de, fim - de));
          banco.executar(c.mudanca.substr(de));
        });
      EXPECT_EQ(banco.consultar_um(todos, Json::array({1})), Json::parse(c.linha));
      EXPECT_EQ(banco.executar(gravar, Json::array({1, "um"})).linhas_afetadas, 1);
    }
    // A table gone fails with the engine's words, and comes back once it is there again.
    banco.executar("DROP TABLE t");
    try {
      banco.consultar(todos, Json::array({1}));
      ADD_FAILURE() << "leu uma tabela que não existe";
    } catch (const ErroBanco& e) {
      EXPECT_NE(std::string(e.what()).find("no such table: t"), std::string::npos) << e.what();
    }
    EXPECT_THROW(banco.executar(gravar, Json::array({1, "um"})), ErroBanco);
    banco.executar("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)");
    banco.executar("INSERT INTO t VALUES (1, 'de volta')");
    EXPECT_EQ(banco.consultar_um(todos, Json::array({1})), Json::parse(R"({"k":1,"v":"de volta"})"));
    EXPECT_EQ(banco.executar(gravar, Json::array({1, "um"})).linhas_afetadas, 1);
  }
}

TEST_F(ComandosGuardados, LeituraDentroDasLinhasDaMesmaLeitura) {
  // Inside a transaction every read runs on the writer: the inner read of the same SQL
  // must not restart the outer one, which is still running.
  const std::string sql = "SELECT v FROM t ORDER BY k";
  std::vector<std::string> internas;
  banco.transacao([&] {
    banco.percorrer(sql, Json::array(), [&](const Linha& l) {
      ASSERT_LT(internas.size(), 10u) << "a leitura de fora recomeçou";
      std::string r;
      for (const auto& i : banco.consultar(sql)) r += i["v"].get<std::string>() + " ";
      internas.push_back(std::string(l.texto(0)) + ": " + r);
    });
  });
  EXPECT_EQ(internas, (std::vector<std::string>{"um: um dois três quatro ", "dois: um dois três quatro ",
                                                "três: um dois três quatro ", "quatro: um dois três quatro "}));
}

TEST_F(ComandosGuardados, NumerosDosValoresLidosUmaVezValemEmCadaExecucao) {
  // `$n` in any order and repeated, on the kept statement and on one prepared for a read
  // inside its own rows; the refusals keep their texts on every run.
  const std::string sql = "SELECT $3 || $1 || $2 || $1 AS v";
  for (int volta = 0; volta < 3; ++volta) {
    EXPECT_EQ(valores(sql, {"a", "b", "c"}), "caba");
    EXPECT_EQ(valores(sql, {"x", "y", "z"}), "zxyx");
    std::string dentro;
    banco.percorrer(sql, Json::array({"1", "2", "3"}), [&](const Linha& l) {
      dentro = std::string(l.texto(0)) + "/" + valores(sql, {"p", "q", "r"});
    });
    EXPECT_EQ(dentro, "3121/rpqp");
  }
  struct Recusa {
    std::string sql;
    Json args;
    std::string texto;
  };
  const std::vector<Recusa> recusas = {
      {sql, {"a", "b"}, "valor ausente para o parâmetro $3."},
      {"SELECT ? AS v", {"a"}, "parâmetro SQL sem número."},
      {"SELECT $x AS v", {"a"}, "parâmetro SQL inválido: $x"},
      {"SELECT $0 AS v", {"a"}, "valor ausente para o parâmetro $0."},
  };
  for (int volta = 0; volta < 2; ++volta)
    for (const auto& r : recusas) {
      try {
        banco.consultar(r.sql, r.args);
        ADD_FAILURE() << r.sql << ": aceito";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(r.texto), std::string::npos) << r.sql << ": " << e.what();
      }
    }
  EXPECT_EQ(valores(sql, {"a", "b", "c"}), "caba");
}
