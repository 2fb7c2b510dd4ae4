// The client spreadsheet with screens and access data: the specified columns alone until
// some client has screens or the user asks for the access data; what goes out comes
// back in through the import, in CSV and in a workbook, sealed again on the way in.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ambiente_operacoes.h"
#include "storage/repositorios.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

// Distinctive text, so that finding it anywhere in an export can only mean the password itself was
// written.
constexpr const char* kSenhaNaPlanilha = "Xq7-linha-secreta-ZZ";
// Starts with the three bytes of the UTF-8 byte order mark, because the tests compare raw bytes
// from the very start of the file up to the first CRLF.
constexpr const char* kCabecalhoClientes =
    "\xEF\xBB\xBFNome;Telefone;E-mail;CPF/CNPJ;Plano;Fornecedor;Valor;Custo;Ciclo;Vencimento;Situação;Observações";

std::string conteudo_de(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

struct PlanilhaAcessos : ::testing::Test, AmbienteOperacoes {
  long long ana = 0;
  // The environment is a base class, so its database and platform are ready by the time this body
  // runs. Access data is switched on before Ana's is written; Bruno gets none, which gives the
  // tests a row with empty access cells.
  PlanilhaAcessos() {
    salvar_empresa(banco, {{"nome", "Loja"}});
    chamar("fase_inicial");
    chamar("gravar_configuracao", {{"chave", "dados_acesso_ativo"}, {"valor", "1"}});
    ana = novo_cliente("Ana Lima", "2025-03-15");
    novo_cliente("Bruno Costa", "2025-03-20", {{"telefone", "(44) 98888-1111"}});
    chamar("gravar_acesso", {{"id", ana}, {"valores", {{"Usuário", "ana.lima"}, {"Senha", kSenhaNaPlanilha}}}});
  }
  // The path is handed to the platform first, because the export asks it where to save while it
  // runs. The bytes come back raw, so the mark and the CRLFs can be checked.
  std::string exportar(const std::string& nome, const Json& args = Json::object()) {
    plataforma.responder(pasta / nome);
    chamar("exportar_clientes", args);
    return conteudo_de(pasta / nome);
  }
};

}  // namespace

TEST_F(PlanilhaAcessos, SemPedirAsColunasSaoAsDeSempre) {
  const std::string csv = exportar("clientes.csv");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), kCabecalhoClientes);
  EXPECT_EQ(csv.find(kSenhaNaPlanilha), std::string::npos);
  EXPECT_EQ(csv.find("ana.lima"), std::string::npos);
  // A client with more than one screen brings the "Telas" column, after the others.
  banco.executar("UPDATE clientes SET telas = 3 WHERE id = $1", Json::array({ana}));
  const std::string com_telas = exportar("telas.csv");
  EXPECT_EQ(com_telas.substr(0, com_telas.find("\r\n")), std::string(kCabecalhoClientes) + ";Telas");
  // The rows end in Situação, Observações and Telas: 3 for Ana from the UPDATE, and 1 for Bruno,
  // whose count nobody set.
  EXPECT_NE(com_telas.find("\"Ativo\";\"\";\"3\"\r\n"), std::string::npos) << com_telas;
  EXPECT_NE(com_telas.find("\"Ativo\";\"\";\"1\"\r\n"), std::string::npos) << com_telas;
}

TEST_F(PlanilhaAcessos, PedidosVaiUmaColunaPorCampoMesmoCifrados) {
  // With a password set the stored values are sealed, yet the session is still open, so the export
  // below can write them in the clear.
  chamar("definir_senha", {{"senha", "abcd"}, {"confirmacao", "abcd"}});
  const std::string csv = exportar("clientes.csv", {{"incluir_acesso", true}});
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            std::string(kCabecalhoClientes) +
                ";Acesso: Usuário;Acesso: Senha;Acesso: Aplicativo;Acesso: Dispositivo / MAC;Acesso: Servidor");
  EXPECT_NE(csv.find(std::string("\"ana.lima\";\"") + kSenhaNaPlanilha + "\";\"\";\"\";\"\"\r\n"), std::string::npos) << csv;
  // Locked, nothing is asked nor written.
  chamar("bloquear");
  // An answer is left waiting on purpose: if the locked export got as far as asking for a path,
  // the file could turn up and the last check would fail.
  plataforma.responder(pasta / "travado.csv");
  EXPECT_THROW(chamar("exportar_clientes", {{"incluir_acesso", true}}), ErroOperacao);
  EXPECT_FALSE(fs::exists(pasta / "travado.csv"));
}

TEST_F(PlanilhaAcessos, OQueSaiVoltaPelaImportacao) {
  banco.executar("UPDATE clientes SET telas = 4 WHERE id = $1", Json::array({ana}));
  for (const std::string nome : {"clientes.csv", "clientes.xlsx"}) {
    SCOPED_TRACE(nome);
    exportar(nome, {{"incluir_acesso", true}});
    // A new environment for each format; with a shared one, the second pass would find the first
    // pass's clients registered and skip them as duplicates.
    AmbienteOperacoes outro;
    salvar_empresa(outro.banco, {{"nome", "Loja"}});
    outro.chamar("fase_inicial");
    outro.chamar("gravar_configuracao", {{"chave", "dados_acesso_ativo"}, {"valor", "1"}});
    // Set before the import, so that the incoming access values are sealed as they are stored,
    // which the last check reads in the cifrado column.
    outro.chamar("definir_senha", {{"senha", "abcd"}, {"confirmacao", "abcd"}});
    outro.plataforma.responder(pasta / nome);
    const std::string escolha = outro.chamar("escolher_planilha_clientes")["escolha"];
    const Json previa = outro.chamar("previa_importacao", {{"escolha", escolha}});
    std::vector<std::string> mapeados;
    for (const auto& c : previa["colunas"]) mapeados.push_back(c["campo"]);
    // The six optional columns come last, in the order the export wrote them; the access ones map
    // to the prefix "acesso:" followed by the field's name.
    EXPECT_EQ(std::vector<std::string>(mapeados.end() - 6, mapeados.end()),
              (std::vector<std::string>{"telas", "acesso:Usuário", "acesso:Senha", "acesso:Aplicativo",
                                        "acesso:Dispositivo / MAC", "acesso:Servidor"}));
    for (const auto& l : previa["linhas"]) EXPECT_TRUE(l["problemas"].empty()) << l.dump();
    EXPECT_EQ(outro.chamar("importar_clientes", {{"escolha", escolha},
                                                 {"mapeamento", nullptr},
                                                 {"criar_planos", false},
                                                 {"incluir_duplicados", false}})["importados"],
              2);
    const Json clientes = outro.banco.consultar("SELECT id, nome, telas FROM clientes ORDER BY nome");
    EXPECT_EQ(clientes[0]["telas"], 4);
    EXPECT_EQ(clientes[1]["telas"], 1);
    const Json lido = outro.chamar("ler_acesso", {{"id", clientes[0]["id"]}});
    EXPECT_EQ(lido["campos"][0]["valor"], "ana.lima");
    EXPECT_EQ(lido["campos"][1]["valor"], kSenhaNaPlanilha);
    EXPECT_EQ(outro.chamar("ler_acesso", {{"id", clientes[1]["id"]}})["campos"][1]["valor"], "");
    // Sealed on the way in: the password is on there.
    EXPECT_EQ(outro.banco.consultar_um("SELECT cifrado FROM acessos_clientes WHERE campo = 'Senha'")["cifrado"], 1);
  }
}

TEST_F(PlanilhaAcessos, ImportacaoRecusaTelasForaDoIntervalo) {
  // The stream is a temporary, closed and flushed at the end of this statement, so the whole file
  // is written before it is chosen. Row D pairs the highest accepted count, 99, with a password of
  // 501 characters, one over the limit.
  std::ofstream(pasta / "telas.csv", std::ios::binary)
      << "Nome;Telas;Acesso: Senha\r\nA;0;x\r\nB;100;y\r\nC;dois;z\r\nD;99;" << std::string(501, 'k') << "\r\nE;2;w\r\n";
  plataforma.responder(pasta / "telas.csv");
  const std::string escolha = chamar("escolher_planilha_clientes")["escolha"];
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}});
  std::vector<Json> problemas;
  for (const auto& l : previa["linhas"]) problemas.push_back(l["problemas"]);
  // A Json braced around one string is an array of one problem, the shape a row carries. D shows
  // just the password's problem, so 99 itself passes.
  EXPECT_EQ(problemas, (std::vector<Json>{Json{"Telas fora de 1 a 99: 0"}, Json{"Telas fora de 1 a 99: 100"},
                                          Json{"Telas fora de 1 a 99: dois"},
                                          Json{"Acesso: Senha com mais de 500 caracteres"}, Json::array()}));
  EXPECT_EQ(chamar("importar_clientes", {{"escolha", escolha},
                                         {"mapeamento", nullptr},
                                         {"criar_planos", false},
                                         {"incluir_duplicados", false}})["importados"],
            1);
  const Json e = banco.consultar_um("SELECT id, telas FROM clientes WHERE nome = 'E'");
  EXPECT_EQ(e["telas"], 2);
  EXPECT_EQ(chamar("ler_acesso", {{"id", e["id"]}})["campos"][1]["valor"], "w");
}
