// Each client's access data: the values in the file, in a backup, in the log and in the
// errors, with and without the access password; reading them locked and unlocked.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ambiente_operacoes.h"
#include "api/configuracoes.h"
#include "api/cofre_acessos.h"
#include "documents/senha.h"
#include "storage/backup.h"
#include "storage/repositorios.h"

using namespace vencora;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSegredo = "Xq7-senha-da-linha-ZZ";
constexpr const char* kUsuario = "ana.lima.iptv";

struct DadosAcesso : ::testing::Test, AmbienteOperacoes {
  std::vector<std::string> linhas_do_log;
  long long ana = 0;

  DadosAcesso() {
    ctx.log = [this](const std::string& l) { linhas_do_log.push_back(l); };
    salvar_empresa(banco, {{"nome", "Loja"}});
    chamar("fase_inicial");
    ana = novo_cliente("Ana Lima", "2025-03-15");
  }

  void gravar(const Json& valores) { chamar("gravar_acesso", {{"id", ana}, {"valores", valores}}); }
  Json valores() {
    Json r = Json::object();
    const Json lido = chamar("ler_acesso", {{"id", ana}});
    for (const auto& c : lido["campos"]) r[c["nome"].get<std::string>()] = c["valor"];
    return r;
  }
  std::string definir(const std::string& senha) {
    return chamar("definir_senha", {{"senha", senha}, {"confirmacao", senha}})["codigo"];
  }
  // A new start of the program: locked until the password is typed.
  void reiniciar() {
    sessao = Sessao{};
    chamar("fase_inicial");
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // The data file and its journal, byte for byte.
  std::string arquivo() {
    return bytes(pasta_dados / "vencora.db") +
           (fs::exists(pasta_dados / "vencora.db-wal") ? bytes(pasta_dados / "vencora.db-wal") : "");
  }
  fs::path backup(const std::string& nome) {
    const fs::path destino = pasta / nome;
    plataforma.responder(destino);
    chamar("fazer_backup");
    return destino;
  }
  std::string log_inteiro() {
    std::string r;
    for (const auto& l : linhas_do_log) r += l + "\n";
    for (const auto& l : log) r += l + "\n";
    return r;
  }
};

}  // namespace

TEST_F(DadosAcesso, CamposPadraoEValoresLidosComoGravados) {
  const Json c = chamar("campos_de_acesso");
  EXPECT_EQ(c["campos"], Json::parse(R"([{"nome":"Usuário","secreto":false},{"nome":"Senha","secreto":true},
    {"nome":"Aplicativo","secreto":false},{"nome":"Dispositivo / MAC","secreto":false},{"nome":"Servidor","secreto":false}])"));
  EXPECT_EQ(c["protegidos"], false);
  gravar({{"Usuário", kUsuario}, {"Senha", kSegredo}});
  EXPECT_EQ(chamar("ler_acesso", {{"id", ana}})["campos"][1],
            Json::parse(std::string(R"({"nome":"Senha","secreto":true,"valor":")") + kSegredo + "\"}"));
  // Another write keeps the fields it leaves out; an empty value clears one.
  gravar({{"Servidor", "srv2.exemplo.com"}, {"Usuário", ""}});
  EXPECT_EQ(valores(), (Json{{"Usuário", ""}, {"Senha", kSegredo}, {"Aplicativo", ""}, {"Dispositivo / MAC", ""},
                             {"Servidor", "srv2.exemplo.com"}}));
  // Without a password they are stored as the other fields are.
  EXPECT_NE(arquivo().find(kSegredo), std::string::npos);
  // The client's deletion takes them.
  chamar("excluir_cliente", {{"id", ana}});
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM acessos_clientes")["n"], 0);
}

TEST_F(DadosAcesso, ErrosNaoMostramValores) {
  const std::string longo(501, 'k');
  for (const auto& [dados, esperado] : std::vector<std::pair<Json, std::string>>{
           {{{"PIN", kSegredo}}, "Campo de acesso desconhecido: PIN."},
           {{{"Senha", longo}}, "O campo Senha passa de 500 caracteres."},
           {{{"Senha", std::string(kSegredo) + "\nx"}}, "O campo Senha deve ter uma linha só."},
           {{{"Senha", 1234}}, "O valor do campo Senha deve ser um texto."},
       }) {
    EXPECT_EQ(erro("gravar_acesso", {{"id", ana}, {"valores", dados}}), esperado);
  }
  EXPECT_EQ(erro("gravar_acesso", {{"id", 999}, {"valores", {{"Senha", kSegredo}}}}).find(kSegredo), std::string::npos);
  EXPECT_EQ(valores()["Senha"], "");  // nothing of a refused call was kept
  gravar({{"Senha", kSegredo}, {"Usuário", kUsuario}});
  definir("abcd");
  chamar("ler_acesso", {{"id", ana}});
  chamar("enviar_dados_acesso", {{"id", ana}});
  const std::string log = log_inteiro();
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log.find(kSegredo), std::string::npos) << log;
  EXPECT_EQ(log.find(kUsuario), std::string::npos) << log;
}

TEST_F(DadosAcesso, ComSenhaOSegredoSaiDoArquivoEDoBackup) {
  gravar({{"Usuário", kUsuario}, {"Senha", kSegredo}});
  const fs::path antes = backup("antes.db");
  EXPECT_NE(bytes(antes).find(kSegredo), std::string::npos);  // a backup made without a password

  definir("abcd");
  EXPECT_EQ(chamar("campos_de_acesso")["protegidos"], true);
  EXPECT_EQ(arquivo().find(kSegredo), std::string::npos);
  EXPECT_NE(arquivo().find(kUsuario), std::string::npos);  // a field not secret stays as it was
  const fs::path depois = backup("depois.db");
  EXPECT_EQ(bytes(depois).find(kSegredo), std::string::npos);
  // The backup with its sealed values is one the restore accepts.
  EXPECT_EQ(problema_do_backup(depois, pasta_dados, ExameDeRestauracao{configuracao_fora_da_forma, {}}), "");
  // The keys never reach the page.
  EXPECT_FALSE(chamar("ler_configuracoes").contains("acesso_chave_senha"));
  EXPECT_NE(erro("gravar_configuracao", {{"chave", "acesso_chave_recuperacao"}, {"valor", ""}}), "(sem erro)");

  // A value written while the password is on is sealed too.
  gravar({{"Senha", "outro-segredo-QQ9"}});
  EXPECT_EQ(arquivo().find("outro-segredo-QQ9"), std::string::npos);
  EXPECT_EQ(valores()["Senha"], "outro-segredo-QQ9");
}

TEST_F(DadosAcesso, TravadoNaoLeEDepoisDeEntrarLe) {
  gravar({{"Senha", kSegredo}});
  definir("abcd");
  reiniciar();
  EXPECT_EQ(erro("ler_acesso", {{"id", ana}}), "Digite a senha de acesso para continuar.");
  EXPECT_EQ(erro("mensagem_dados_acesso", {{"id", ana}}), "Digite a senha de acesso para continuar.");
  EXPECT_EQ(chamar("entrar", {{"senha", "abce"}})["ok"], false);
  EXPECT_EQ(erro("ler_acesso", {{"id", ana}}), "Digite a senha de acesso para continuar.");
  EXPECT_EQ(chamar("entrar", {{"senha", "abcd"}})["ok"], true);
  EXPECT_EQ(valores()["Senha"], kSegredo);
  // "Bloquear agora" takes the key from the memory: the session must be opened again.
  chamar("bloquear");
  EXPECT_TRUE(sessao.chave_acessos.empty());
  EXPECT_EQ(erro("ler_acesso", {{"id", ana}}), "Digite a senha de acesso para continuar.");
  chamar("entrar", {{"senha", "abcd"}});
  EXPECT_EQ(valores()["Senha"], kSegredo);
  // A session that somehow lost the key refuses the sealed value instead of showing another.
  sessao.chave_acessos.clear();
  EXPECT_EQ(erro("ler_acesso", {{"id", ana}}), "Digite a senha de acesso para continuar.");
  EXPECT_FALSE(sessao.liberada);
}

TEST_F(DadosAcesso, SobreviveATrocaDeSenhaEAoCodigoDeRecuperacao) {
  gravar({{"Senha", kSegredo}});
  definir("abcd");
  const std::string codigo = definir("nova senha");  // a change while unlocked
  reiniciar();
  EXPECT_EQ(chamar("entrar", {{"senha", "abcd"}})["ok"], false);
  EXPECT_EQ(chamar("entrar", {{"senha", "nova senha"}})["ok"], true);
  EXPECT_EQ(valores()["Senha"], kSegredo);
  // A new recovery code wraps the same key; the earlier one no longer opens anything.
  const std::string novo = chamar("novo_codigo_recuperacao")["codigo"];
  reiniciar();
  EXPECT_EQ(erro("recuperar_acesso", {{"codigo", codigo}}), "Código de recuperação incorreto.");
  // The code typed in lower case without hyphens: the password goes, the values are back in the clear.
  std::string minusculo;
  for (char c : novo)
    if (c != '-') minusculo += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  chamar("recuperar_acesso", {{"codigo", minusculo}});
  EXPECT_EQ(chamar("campos_de_acesso")["protegidos"], false);
  EXPECT_EQ(valores()["Senha"], kSegredo);
  EXPECT_NE(arquivo().find(kSegredo), std::string::npos);
  reiniciar();
  EXPECT_EQ(valores()["Senha"], kSegredo);  // no password: nothing to type
}

TEST_F(DadosAcesso, RemoverASenhaVoltaOsValoresAoClaro) {
  gravar({{"Senha", kSegredo}, {"Usuário", kUsuario}});
  definir("abcd");
  ASSERT_EQ(arquivo().find(kSegredo), std::string::npos);
  chamar("remover_senha");
  EXPECT_EQ(banco.consultar("SELECT campo, valor, cifrado FROM acessos_clientes ORDER BY campo"),
            (Json::array({{{"campo", "Senha"}, {"valor", kSegredo}, {"cifrado", 0}},
                          {{"campo", "Usuário"}, {"valor", kUsuario}, {"cifrado", 0}}})));
  EXPECT_EQ(ler_configuracoes(banco).value("acesso_chave_senha", ""), "");
  // And setting one again seals them with a new key.
  definir("efgh");
  EXPECT_EQ(arquivo().find(kSegredo), std::string::npos);
  EXPECT_EQ(valores()["Senha"], kSegredo);
}

TEST_F(DadosAcesso, SenhaDeAntesDosDadosDeAcesso) {
  // A password set by an earlier version: no key yet. The first entry makes one; the
  // values stay in the clear until a recovery code wraps it as well.
  gravar({{"Senha", kSegredo}});
  gravar_configuracao(banco, "senha_hash", hash_senha("abcd"));
  gravar_configuracao(banco, "senha_recuperacao_hash", hash_codigo_recuperacao("AAAA-BBBB-CCCC"));
  reiniciar();
  chamar("entrar", {{"senha", "abcd"}});
  EXPECT_EQ(chamar("campos_de_acesso")["protegidos"], false);
  EXPECT_EQ(valores()["Senha"], kSegredo);
  chamar("novo_codigo_recuperacao");
  EXPECT_EQ(chamar("campos_de_acesso")["protegidos"], true);
  EXPECT_EQ(arquivo().find(kSegredo), std::string::npos);
  reiniciar();
  chamar("entrar", {{"senha", "abcd"}});
  EXPECT_EQ(valores()["Senha"], kSegredo);
}

TEST_F(DadosAcesso, CamposDasConfiguracoes) {
  for (const auto& [campos, erro_esperado] : std::vector<std::pair<Json, std::string>>{
           {Json::array(), "Campos de acesso: a lista de campos deve ter pelo menos um campo."},
           {Json::parse(R"([{"nome":" "}])"), "Campos de acesso: cada campo precisa de um nome."},
           {Json::parse(R"([{"nome":"PIN"},{"nome":"PIN "}])"), "Campos de acesso: o campo PIN aparece duas vezes."},
           {Json::parse(R"([{"nome":"a{b}"}])"), "Campos de acesso: o nome de um campo não pode ter chaves { }."},
           {Json("x"), "Campos de acesso: a lista de campos deve ter pelo menos um campo."},
       })
    EXPECT_EQ(erro("gravar_campos_acesso", {{"campos", campos}}), erro_esperado);
  gravar({{"Usuário", kUsuario}});
  definir("abcd");
  // A field made secret is sealed at once; made plain again, it is opened.
  chamar("gravar_campos_acesso", {{"campos", Json::parse(R"([{"nome":" Usuário ","secreto":true},{"nome":"PIN","secreto":true}])")}});
  EXPECT_EQ(chamar("campos_de_acesso")["campos"],
            Json::parse(R"([{"nome":"Usuário","secreto":true},{"nome":"PIN","secreto":true}])"));
  EXPECT_EQ(arquivo().find(kUsuario), std::string::npos);
  EXPECT_EQ(valores(), (Json{{"Usuário", kUsuario}, {"PIN", ""}}));
  chamar("gravar_campos_acesso", {{"campos", Json::parse(R"([{"nome":"Usuário","secreto":false}])")}});
  EXPECT_NE(arquivo().find(kUsuario), std::string::npos);
}

TEST_F(DadosAcesso, MensagemComOsCampos) {
  gravar({{"Usuário", kUsuario}, {"Senha", kSegredo}});
  chamar("gravar_configuracao",
         {{"chave", "msg_dados_acesso"},
          {"valor", "Oi {primeiro_nome}: {campo:Usuário} / {campo:Senha} / [{campo:Servidor}] {campo:PIN}"}});
  const std::string esperado = std::string("Oi Ana: ") + kUsuario + " / " + kSegredo + " / [] {campo:PIN}";
  const Json m = chamar("mensagem_dados_acesso", {{"id", ana}});
  EXPECT_EQ(m["texto"], esperado);
  // The fields' markers are known; one of a field not listed is asked about first.
  EXPECT_EQ(m["marcadores_desconhecidos"], Json::array({"{campo:PIN}"}));
  const Json parado = chamar("enviar_dados_acesso", {{"id", ana}});
  EXPECT_EQ(parado["acao"], "marcadores");
  EXPECT_EQ(parado["marcadores"], Json::array({"{campo:PIN}"}));
  EXPECT_EQ(plataforma.registro().size(), 0u);
  const Json r = chamar("enviar_dados_acesso", {{"id", ana}, {"enviar_assim", true}});
  EXPECT_EQ(r["acao"], "aberto");
  EXPECT_EQ(r["texto"], esperado);
  // Nothing of it goes to the client's history of messages.
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM avisos")["n"], 0);
  // The editor's preview shows the fields by name and hides a secret one.
  EXPECT_EQ(chamar("previa_dados_acesso", {{"modelo", "{nome}: {campo:Usuário} {campo:Senha}"}}),
            "Maria Souza: ‹Usuário› ••••••");
  EXPECT_NE(chamar("modelo_dados_acesso")["padrao"].get<std::string>().find("{campo:Senha}"), std::string::npos);
}
