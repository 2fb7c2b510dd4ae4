#include <gtest/gtest.h>
#include <httplib.h>

#include "api/operacoes.h"
#include "host/plataforma_teste.h"
#include "host/servidor.h"
#include "pasta_temporaria.h"

using namespace vencora;

namespace {

struct Ponte : ::testing::Test {
  PastaTemporaria pasta;
  Banco banco{pasta / "vencora.db", [](const std::string&) {}};
  PlataformaTeste plataforma{std::nullopt};
  Sessao sessao;
  Contexto ctx{banco, plataforma, [](const std::string&) {}, pasta.caminho,
               [this](const std::string& s) { return pasta / s; }, "1.0.1", sessao};
  Operacoes ops = todas_as_operacoes();
  std::vector<Recurso> recursos{{"/index.html", "text/html; charset=utf-8", "conteudo"}};
  Servidor servidor{ops, ctx, recursos};
  std::unique_ptr<httplib::Client> cliente;

  void SetUp() override {
    servidor.iniciar();
    cliente = std::make_unique<httplib::Client>("127.0.0.1", servidor.porta());
  }

  httplib::Headers com_token(httplib::Headers h = {}) {
    h.emplace("X-Vencora-Token", servidor.token());
    return h;
  }
  httplib::Result post(const std::string& op, const std::string& corpo, const httplib::Headers& h) {
    return cliente->Post(("/api/" + op).c_str(), h, corpo, "application/json");
  }
  static std::string erro(const httplib::Result& r) { return Json::parse(r->body).at("erro").get<std::string>(); }
};

}  // namespace

TEST_F(Ponte, RespondeComTokenCerto) {
  auto r = post("versao", "{}", com_token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(Json::parse(r->body), "1.0.1");
  EXPECT_EQ(servidor.token().size(), 64u);
}

TEST_F(Ponte, RecusasAntesDeQualquerTrabalho) {
  struct Caso {
    const char* nome;
    httplib::Headers cabecalhos;
    int status;
    const char* trecho;
  };
  const std::string proprio = "127.0.0.1:" + std::to_string(servidor.porta());
  std::vector<Caso> casos = {
      {"sem token", {}, 403, "token"},
      {"token errado", {{"X-Vencora-Token", std::string(64, 'a')}}, 403, "token"},
      {"Host de fora", com_token({{"Host", "exemplo.com:" + std::to_string(servidor.porta())}}), 403, "endereço"},
      {"Host localhost", com_token({{"Host", "localhost:" + std::to_string(servidor.porta())}}), 403, "endereço"},
      {"Origin de fora", com_token({{"Origin", "http://exemplo.com"}}), 403, "origem"},
      {"Origin de outra porta", com_token({{"Origin", "http://127.0.0.1:1"}}), 403, "origem"},
  };
  for (const auto& c : casos) {
    auto r = post("registrar_log", R"({"texto":"não devia"})", c.cabecalhos);
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->status, c.status) << c.nome;
    EXPECT_NE(erro(r).find(c.trecho), std::string::npos) << c.nome << ": " << erro(r);
  }
  EXPECT_FALSE(std::filesystem::exists(pasta / "diagnostico.log"));
  auto ok = post("versao", "{}", com_token({{"Origin", "http://" + proprio}}));
  EXPECT_EQ(ok->status, 200);
}

TEST_F(Ponte, SoPostNaApi) {
  auto r = cliente->Get("/api/versao", com_token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 405);
  EXPECT_EQ(erro(r), "Método não permitido: use POST.");
  r = cliente->Put("/api/versao", com_token(), "{}", "application/json");
  EXPECT_EQ(r->status, 405);
}

TEST_F(Ponte, ErrosDeOperacaoEArgumentosEmPortugues) {
  struct Caso {
    const char* op;
    const char* corpo;
    int status;
    const char* texto;
  };
  for (const Caso& c : std::initializer_list<Caso>{
           {"nao_existe", "{}", 404, "Operação desconhecida: nao_existe."},
           {"registrar_log", "{}", 400, "Falta o argumento \"texto\"."},
           {"registrar_log", R"({"texto": 5})", 400, "O argumento \"texto\" deve ser um texto."},
           {"registrar_log", "[1,2]", 400, "Os argumentos devem ser um objeto JSON."},
           {"registrar_log", "{texto", 400, "O pedido não é um JSON válido."},
           {"gravar_configuracao", R"({"chave": "dias_alerta", "valor": 3})", 400,
            "O argumento \"valor\" deve ser um texto."},
           {"gravar_configuracao", R"({"chave": "senha_hash", "valor": ""})", 400,
            "A senha de acesso só pode ser mudada na seção Senha de acesso."},
           {"gravar_configuracao", R"({"chave": "inventada", "valor": "1"})", 400, "Configuração desconhecida: inventada."},
           {"salvar_empresa", R"({"nome": "   "})", 400, "Informe o nome do negócio."},
           {"salvar_empresa", R"({"nome": "Loja", "pix": 12})", 400, "O argumento \"pix\" deve ser um texto."},
       }) {
    auto r = post(c.op, c.corpo, com_token());
    ASSERT_TRUE(r) << c.op;
    EXPECT_EQ(r->status, c.status) << c.op << " " << c.corpo;
    EXPECT_EQ(erro(r), c.texto) << c.op << " " << c.corpo;
  }
  // Nothing was stored by the refused calls.
  EXPECT_TRUE(banco.consultar_um("SELECT * FROM empresa").is_null());
  EXPECT_EQ(banco.consultar_um("SELECT valor FROM configuracoes WHERE chave = 'dias_alerta'")["valor"], "5");
}

TEST_F(Ponte, ServeAPaginaComprimida) {
  cliente->set_decompress(false);
  auto r = cliente->Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(r->body, "conteudo");  // sent as stored, never compressed twice
  EXPECT_EQ(cliente->Get("/nada.js")->status, 404);
}
