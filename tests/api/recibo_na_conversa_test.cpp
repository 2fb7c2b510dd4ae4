// "Enviar recibo": the receipt's PDF on the clipboard as a file and the client's chat
// opened, or its folder with the file selected where the clipboard takes no file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ambiente_operacoes.h"
#include "storage/arquivos.h"

using namespace vencora;

namespace {

// Receipts are written to disk for real, under the test's own folder. What would reach the desktop
// is read back from the platform's record of calls, so the tests can check both what was called
// and in what order.
struct ReciboNaConversa : ::testing::Test, AmbienteOperacoes {  // today 2025-03-10
  ReciboNaConversa() {
    // Keeps the usual folder rules but starts them from the test's folder. The lambda holds this,
    // so it may only be called while the fixture exists.
    ctx.pasta_documentos = [this](const std::string& s) { return pasta_documentos(pasta / "Documentos", s); };
  }
  // Spelled out by hand, so that a change to the folder layout makes the tests fail.
  std::filesystem::path recibos() const { return pasta / "Documentos" / "Vencora Pro" / "Recibos"; }

  // The client is inserted by SQL, which lets a test use an empty phone or an odd name, while the
  // payment comes from the real renewal. Returns the payment's id, not the client's.
  long long pagamento(const std::string& nome, const std::string& telefone) {
    const long long c = *banco
                             .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, "
                                       "vencimento, dia_base, situacao) VALUES ($1, $2, 35, 10, 'mensal', 1, "
                                       "'2025-03-10', 10, 'ativo')",
                                       Json::array({nome, telefone}))
                             .ultimo_id;
    return chamar("registrar_renovacao", {{"cliente", c},
                                          {"data", "2025-03-10"},
                                          {"valor", 35},
                                          {"custo", 10},
                                          {"forma", "pix"},
                                          {"vencimentoNovo", "2025-04-10"},
                                          {"observacao", ""}})
        .get<long long>();
  }
  // The platform's calls after the renewal, as "tipo: detalhe".
  std::vector<std::string> chamadas() {
    std::vector<std::string> r;
    // A detail that is not text becomes an empty string, so each call still yields one entry and
    // positions match the platform's record.
    for (const Json& e : plataforma.registro())
      r.push_back(e["tipo"].get<std::string>() + ": " + (e["detalhe"].is_string() ? e["detalhe"].get<std::string>() : ""));
    return r;
  }
  // Reads in binary mode so that no byte is translated. A file that cannot be opened gives an
  // empty string, which then fails the check for the PDF header.
  static std::string conteudo(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
};

// One row of the table below: the setup, then the expected answer. When link is null, conversa
// must be false, since both describe whether a chat was opened.
struct Caso {
  const char* nome;
  const char* modo;          // whatsapp_modo
  bool area_de_arquivos;     // the clipboard takes files
  bool aplicativo;           // the WhatsApp application is installed
  const char* telefone;
  const char* acao;
  bool conversa;             // the chat was opened (its link is the last but the folder)
  const char* link;          // nullptr: no chat
  const char* aviso;
};

}  // namespace

TEST_F(ReciboNaConversa, CopiaOArquivoEAbreAConversaOuMostraAPasta) {
  const std::string ana = "Ana Lima";
  // The phone is reduced to digits and gets the prefix 55: "(44) 99999-0000" becomes
  // 5544999990000. The mode decides, not the installed application: "web" uses the browser link
  // even with the application present. "app" without the application falls back to that same link
  // and adds a sentence to the notice.
  const Caso casos[] = {
      {"web, copiado", "web", true, true, "(44) 99999-0000", "copiado", true,
       "https://web.whatsapp.com/send?phone=5544999990000&text=",
       "Recibo copiado: cole na conversa de Ana Lima com Ctrl+V para anexá-lo."},
      {"aplicativo, copiado", "app", true, true, "(44) 99999-0000", "copiado", true,
       "whatsapp://send?phone=5544999990000&text=", "Recibo copiado: cole na conversa de Ana Lima com Ctrl+V para anexá-lo."},
      {"aplicativo ausente", "app", true, false, "(44) 99999-0000", "copiado", true,
       "https://web.whatsapp.com/send?phone=5544999990000&text=",
       "Recibo copiado: cole na conversa de Ana Lima com Ctrl+V para anexá-lo. A conversa foi aberta no WhatsApp Web, "
       "no navegador."},
      {"modo copiar: nenhuma conversa", "copiar", true, true, "(44) 99999-0000", "copiado", false, nullptr,
       "Recibo copiado: abra a conversa de Ana Lima no WhatsApp e cole com Ctrl+V para anexá-lo."},
      {"sem telefone", "web", true, true, "", "copiado", false, nullptr,
       "Recibo copiado: abra a conversa de Ana Lima no WhatsApp e cole com Ctrl+V para anexá-lo."},
      {"área recusa arquivos: a pasta", "web", false, true, "(44) 99999-0000", "pasta", true,
       "https://web.whatsapp.com/send?phone=5544999990000&text=",
       "O recibo não pôde ir para a área de transferência: a pasta foi aberta com o arquivo selecionado. Arraste-o para "
       "a conversa de Ana Lima no WhatsApp."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    chamar("gravar_configuracao", {{"chave", "whatsapp_modo"}, {"valor", k.modo}});
    // Both switches are set again in every row, because the platform object is shared and would
    // keep the previous row's values.
    plataforma.fixar_area_de_arquivos(k.area_de_arquivos);
    plataforma.fixar_aplicativo_whatsapp(k.aplicativo);
    const long long id = pagamento(ana, k.telefone);
    // The record grows from row to row. Taking its size after the payment is created leaves only
    // the calls of enviar_recibo to compare.
    const size_t antes = plataforma.registro().size();
    const Json r = chamar("enviar_recibo", {{"id", id}});

    const std::filesystem::path caminho = caminho_do_texto(r["caminho"].get<std::string>());
    EXPECT_EQ(caminho.parent_path(), recibos());
    // rfind with position 0 can only match at the start, so this asks whether the file begins with
    // the PDF mark.
    EXPECT_EQ(conteudo(caminho).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(r["acao"], k.acao);
    EXPECT_EQ(r["conversa"], k.conversa);
    EXPECT_EQ(r["aviso"], k.aviso);

    // The copy is attempted first in every row and is recorded even when the clipboard refuses
    // files. The chat link follows, and the folder comes last.
    std::vector<std::string> esperado{"copiar_arquivo: " + texto_do_caminho(caminho)};
    if (k.link) esperado.push_back(std::string("abrir_endereco: ") + k.link);
    if (!k.area_de_arquivos) esperado.push_back("mostrar_na_pasta: " + caminho.string());
    const auto todas = chamadas();
    // The whole tail is compared, so an extra call fails the row just as a missing or misplaced
    // one does.
    EXPECT_EQ(std::vector<std::string>(todas.begin() + static_cast<long>(antes), todas.end()), esperado);
  }
}

TEST_F(ReciboNaConversa, NomeDeForaNaoEscolheOCaminho) {
  plataforma.fixar_area_de_arquivos(true);
  // The name holds parent-folder steps, both kinds of slash, a line break and angle brackets. The
  // receipt must still land directly in the receipts folder, under a file name that starts with
  // "recibo_00000".
  const long long id = pagamento("../../ete/..\\Zé\n<x>", "(44) 99999-0000");
  const Json r = chamar("enviar_recibo", {{"id", id}});
  const std::filesystem::path caminho = caminho_do_texto(r["caminho"].get<std::string>());
  EXPECT_EQ(caminho.parent_path(), recibos());
  EXPECT_EQ(caminho.filename().string().rfind("recibo_00000", 0), 0u) << caminho;
  EXPECT_EQ(caminho.filename().string().find(".."), std::string::npos) << caminho;
  EXPECT_TRUE(std::filesystem::is_regular_file(caminho));
}

TEST_F(ReciboNaConversa, ClienteExcluidoEFalhaDoAbridor) {
  plataforma.fixar_area_de_arquivos(true);
  // The chat cannot open: the receipt is on the clipboard all the same, and the notice says
  // to open the chat by hand.
  plataforma.fixar_falha_do_abridor(true);
  const long long id = pagamento("Bia Souza", "(44) 99999-0000");
  Json r = chamar("enviar_recibo", {{"id", id}});
  EXPECT_EQ(r["acao"], "copiado");
  // The failure to open the chat is not raised as an error: the answer only says that no chat was
  // opened, and the notice matches the one for a client without a phone.
  EXPECT_EQ(r["conversa"], false);
  EXPECT_EQ(r["aviso"], "Recibo copiado: abra a conversa de Bia Souza no WhatsApp e cole com Ctrl+V para anexá-lo.");

  plataforma.fixar_falha_do_abridor(false);
  // pagamento() returns only the payment's id, so the client is found through the payment before
  // it is deleted.
  const long long cliente = chamar("buscar_pagamento", {{"id", id}})["cliente_id"].get<long long>();
  chamar("excluir_cliente", {{"id", cliente}});
  r = chamar("enviar_recibo", {{"id", id}});
  EXPECT_EQ(r["conversa"], false);
  // A receipt can still be made from the payment alone. The copy being the last recorded call
  // shows that no chat was opened after it.
  EXPECT_EQ(chamadas().back().rfind("copiar_arquivo: ", 0), 0u);
}

TEST_F(ReciboNaConversa, Erros) {
  EXPECT_EQ(erro("enviar_recibo", {{"id", 999}}), "Pagamento não encontrado. Ele pode ter sido excluído.");
  EXPECT_NE(erro("enviar_recibo", Json::object()).find("id"), std::string::npos);
  // Nothing outside the Documents tree goes on the clipboard.
  EXPECT_THROW(
      {
        try {
          // The database file lies beside the Documents folder, not inside it. The inner catch
          // checks the message and throws again, so that EXPECT_THROW can still check the type.
          plataforma.copiar_arquivo_em(pasta / "Documentos", pasta / "vencora.db");
        } catch (const ErroPlataforma& e) {
          EXPECT_STREQ(e.what(), "Só é possível copiar arquivos da pasta Vencora Pro.");
          throw;
        }
      },
      ErroPlataforma);
  // The refused copy leaves no entry, unlike one the clipboard turns down, and neither of the
  // failed receipts above reached the platform.
  EXPECT_TRUE(plataforma.registro().empty());
}
