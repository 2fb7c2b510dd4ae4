// The welcome of a client just registered: filled from its own template or the default,
// handed over like the other messages, kept in the client's history.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

struct BoasVindas : ::testing::Test, AmbienteOperacoes {  // today 2025-03-10
  long long cliente(const std::string& telefone) {
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, situacao) VALUES ('Ana Lima', $1, 35, 10, 'mensal', 1, '2025-04-10', 10, 'ativo')",
                          Json::array({telefone}))
                .ultimo_id;
  }
  Json historico(long long id) { return chamar("historico_avisos", {{"id", id}, {"limite", 5}})["avisos"]; }
};

}  // namespace

TEST_F(BoasVindas, TextoPadraoAbreOWhatsAppEFicaNoHistorico) {
  const long long id = cliente("(44) 99999-0000");
  const Json r = chamar("enviar_boas_vindas", {{"id", id}});
  EXPECT_EQ(r["acao"], "aberto");
  const std::string texto = r["texto"];
  EXPECT_EQ(texto.rfind("Olá, Ana! Seja bem-vindo(a)! Seu cadastro está feito.\n\nPlano: Mensalidade\nValor: R$", 0), 0u)
      << texto;
  EXPECT_NE(texto.find("Primeiro vencimento: 10/04/2025"), std::string::npos) << texto;
  const Json h = historico(id);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0]["tipo"], "boas_vindas");
  EXPECT_EQ(h[0]["texto"], texto);
  // The welcome is no reminder: the day of the last reminder stays empty.
  EXPECT_TRUE(banco.consultar_um("SELECT ultimo_aviso FROM clientes WHERE id = $1", Json::array({id}))["ultimo_aviso"]
                  .is_null());
}

TEST_F(BoasVindas, ModeloProprioEModoCopiarPelaPagina) {
  chamar("gravar_configuracao", {{"chave", "msg_boas_vindas"}, {"valor", "Oi {primeiro_nome}, vence {vencimento}."}});
  chamar("gravar_configuracao", {{"chave", "whatsapp_modo"}, {"valor", "copiar"}});
  const long long id = cliente("");
  const Json r = chamar("enviar_boas_vindas", {{"id", id}});
  // Without a clipboard of its own the core asks the page to copy; the history waits for it.
  EXPECT_EQ(r["acao"], "copiar");
  EXPECT_EQ(r["texto"], "Oi Ana, vence 10/04/2025.");
  EXPECT_EQ(r["aviso"], "Boas-vindas copiadas! Abra a conversa de Ana Lima no WhatsApp e cole com Ctrl+V.");
  EXPECT_EQ(historico(id).size(), 0u);
  chamar("registrar_boas_vindas", {{"id", id}});
  EXPECT_EQ(historico(id)[0]["texto"], "Oi Ana, vence 10/04/2025.");
}

TEST_F(BoasVindas, TelefoneIncompletoOuClienteExcluido) {
  const long long id = cliente("9999");
  EXPECT_NE(erro("enviar_boas_vindas", {{"id", id}}), "(sem erro)");
  EXPECT_EQ(historico(id).size(), 0u);
  EXPECT_EQ(erro("enviar_boas_vindas", {{"id", id + 1}}), "Cliente não encontrado. Ele pode ter sido excluído.");
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "boas_vindas_ativa"}, {"valor", "sim"}}),
            "Valor inválido para a configuração boas_vindas_ativa: use 1 ou 0.");
}
