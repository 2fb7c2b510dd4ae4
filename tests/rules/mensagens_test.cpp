#include <gtest/gtest.h>

#include <filesystem>

#include "rules/mensagens.h"
#include "rules/pix.h"
#include "storage/banco.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {
const Json kEmpresaComPix{{"nome", "Loja da Ana"}, {"pix", "  K  "}};
const Json kEmpresaSemPix{{"nome", "Loja da Ana"}, {"pix", ""}};
const DadosMensagem kMaria{"Maria Souza", "2025-03-10", 35, "Mensal"};
}  // namespace

TEST(Mensagens, QuandoETipo) {
  const std::pair<long long, const char*> quando[] = {{0, "hoje"},       {1, "amanhã"},     {-1, "ontem"},
                                                      {2, "em 2 dias"},  {-2, "há 2 dias"}, {30, "em 30 dias"},
                                                      {-15, "há 15 dias"}};
  for (const auto& [d, texto] : quando) EXPECT_EQ(texto_quando(d), texto) << d;

  EXPECT_EQ(tipo_de_aviso("2025-03-10", "2025-03-10"), "hoje");
  EXPECT_EQ(tipo_de_aviso("2025-03-09", "2025-03-10"), "vencido");
  EXPECT_EQ(tipo_de_aviso("2025-03-11", "2025-03-10"), "antes");
  EXPECT_EQ(tipo_de_aviso("2025-03-30", "2025-03-10"), "antes");
}

TEST(Mensagens, ExemploDaMariaSouza) {
  EXPECT_EQ(montar_mensagem(texto_padrao("antes"), kMaria, kEmpresaComPix, "2025-03-07"),
            "Olá, Maria Souza! Passando para lembrar que sua mensalidade vence em 3 dias (10/03/2025).\n"
            "\n"
            "Plano: Mensal\n"
            "Valor: R$\u00A035,00\n"
            "Chave Pix: K\n"
            "\n"
            "Qualquer dúvida, estou à disposição.");
  EXPECT_EQ(montar_mensagem(texto_padrao("antes"), kMaria, kEmpresaSemPix, "2025-03-07"),
            "Olá, Maria Souza! Passando para lembrar que sua mensalidade vence em 3 dias (10/03/2025).\n"
            "\n"
            "Plano: Mensal\n"
            "Valor: R$\u00A035,00\n"
            "\n"
            "Qualquer dúvida, estou à disposição.");
}

TEST(Mensagens, Preenchimento) {
  struct Caso {
    std::string modelo;
    DadosMensagem dados;
    Json empresa;
    std::string esperado;
  };
  const Caso casos[] = {
      // Inserted text is never filled again.
      {"Oi {nome}, valor {valor}", {"{valor}", "2025-03-10", 35, ""}, kEmpresaComPix, "Oi {valor}, valor R$\u00A035,00"},
      {"{primeiro_nome}|{nome}|", {"  Ana  Maria\tSilva ", "2025-03-10", 0, ""}, nullptr, "Ana|Ana  Maria\tSilva|"},
      // Unknown, differently cased and malformed placeholders stay as typed.
      {"{Nome} {total} { nome} {nome {} {{nome}} }", kMaria, nullptr, "{Nome} {total} { nome} {nome {} {Maria Souza} }"},
      {"{dias} {quando}", {"X", "2025-03-02", 0, ""}, nullptr, "5 há 5 dias"},
      {"{dias} {quando}", {"X", "2025-03-07", 0, ""}, nullptr, "0 hoje"},
      {"{plano}", {"X", "2025-03-07", 0, ""}, nullptr, "Mensalidade"},
      {"[{pix}] [{empresa}]", kMaria, nullptr, "[] []"},
      {"[{pix}] [{empresa}]", kMaria, kEmpresaComPix, "[K] [Loja da Ana]"},
      {"  \n{nome}\n{pix_linha}  \n ", kMaria, kEmpresaSemPix, "Maria Souza"},
      {"{nome}{pix_linha}", kMaria, kEmpresaComPix, "Maria Souza\nChave Pix: K"},
      // The Pix line ends as the template's own lines do, so a link has one kind of line break.
      {"Oi\r\n{nome}{pix_linha}\r\nFim", kMaria, kEmpresaComPix, "Oi\r\nMaria Souza\r\nChave Pix: K\r\nFim"},
      {"", kMaria, kEmpresaComPix, ""},
      {"{nome}", {"", "", 0, ""}, nullptr, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(montar_mensagem(c.modelo, c.dados, c.empresa, "2025-03-07"), c.esperado) << c.modelo;
}

TEST(Mensagens, AgradecimentoFalaDoNovoVencimento) {
  // A 30-day client renewed on its old due date: the new one is 30 days ahead.
  const DadosMensagem d{"João", "2025-04-09", 50, ""};
  EXPECT_EQ(montar_mensagem("{quando} {dias} {vencimento}", d, nullptr, "2025-03-10"), "em 30 dias 30 09/04/2025");
  EXPECT_EQ(montar_mensagem(texto_padrao("agradecimento"), d, kEmpresaSemPix, "2025-03-10"),
            "Olá, João! Recebemos seu pagamento de R$\u00A050,00. Muito obrigado!\n\nPlano: Mensalidade\n"
            "Próximo vencimento: 09/04/2025\n\nLoja da Ana");
}

TEST(Mensagens, DadosDoCliente) {
  const DadosMensagem d = dados_mensagem(
      Json{{"nome", "Ana"}, {"vencimento", "2025-03-10"}, {"valor", 42.5}, {"plano", nullptr}, {"id", 3}});
  EXPECT_EQ(d.nome, "Ana");
  EXPECT_EQ(d.vencimento, "2025-03-10");
  EXPECT_DOUBLE_EQ(d.valor, 42.5);
  EXPECT_EQ(d.plano, "");
}

TEST(Mensagens, TextosPadraoSaoOsDaMigracao) {
  // The editor's defaults must be the texts a new database is seeded with (the
  // migration text has CR LF line ends, and so do its seeded templates).
  const auto arquivo = std::filesystem::temp_directory_path() / ("vencora_msgs_" + std::to_string(::getpid())) / "v.db";
  std::filesystem::remove_all(arquivo.parent_path());
  {
    Banco b(arquivo, [](const std::string&) {});
    const Json cfg = ler_configuracoes(b);
    ASSERT_EQ(chaves_mensagem.size(), 4u);
    for (const auto& [tipo, chave] : chaves_mensagem) {
      std::string semeado = cfg.at(chave).get<std::string>();
      for (size_t i; (i = semeado.find("\r\n")) != std::string::npos;) semeado.erase(i, 1);
      EXPECT_EQ(semeado, texto_padrao(tipo)) << chave;
    }
  }
  std::filesystem::remove_all(arquivo.parent_path());

  ASSERT_EQ(marcadores_mensagem.size(), 11u);
  EXPECT_EQ(marcadores_mensagem[3].second, "“amanhã”, “em 3 dias”, “ontem”, “há 2 dias”");
  EXPECT_EQ(marcadores_mensagem[8].first, "{pix_linha}");
  EXPECT_EQ(marcadores_mensagem[10].first, "{pix_copia_e_cola}");
}

TEST(Mensagens, PixCopiaECola) {
  const Json empresa{{"nome", "Loja da Ana"}, {"pix", " (44) 99999-0000 "}, {"cidade", "Maringá"}};
  DadosMensagem maria = kMaria;
  maria.cliente_id = 123;
  const std::string codigo = codigo_pix("(44) 99999-0000", "Loja da Ana", "Maringá", 35, "C000123V20250310");
  const std::string inicio = "Valor: {valor}{pix_linha}\n\nFim";

  // Off (the default): the specified text, whatever the business.
  EXPECT_EQ(montar_mensagem(inicio, maria, empresa, "2025-03-07"),
            "Valor: R$\u00A035,00\nChave Pix: (44) 99999-0000\n\nFim");
  // On: the code on a second line of {pix_linha}.
  EXPECT_EQ(montar_mensagem(inicio, maria, empresa, "2025-03-07", true),
            "Valor: R$\u00A035,00\nChave Pix: (44) 99999-0000\n" + codigo + "\n\nFim");
  // The marker gives the code either way; without a client it has no reference.
  EXPECT_EQ(montar_mensagem("{pix_copia_e_cola}", maria, empresa, "2025-03-07"), codigo);
  EXPECT_EQ(montar_mensagem("{pix_copia_e_cola}", kMaria, empresa, "2025-03-07"),
            codigo_pix("(44) 99999-0000", "Loja da Ana", "Maringá", 35, ""));

  // A business that cannot make a code (no city, a key that is no key, no key) keeps
  // the key line alone and an empty marker.
  for (const Json& sem_codigo : {Json{{"nome", "Loja"}, {"pix", "(44) 99999-0000"}, {"cidade", ""}},
                                 Json{{"nome", "Loja"}, {"pix", "minha chave"}, {"cidade", "Maringá"}}}) {
    EXPECT_EQ(montar_mensagem(inicio, maria, sem_codigo, "2025-03-07", true),
              "Valor: R$\u00A035,00\nChave Pix: " + sem_codigo["pix"].get<std::string>() + "\n\nFim");
    EXPECT_EQ(montar_mensagem("[{pix_copia_e_cola}]", maria, sem_codigo, "2025-03-07"), "[]");
  }
  EXPECT_EQ(montar_mensagem(inicio, maria, kEmpresaSemPix, "2025-03-07", true), "Valor: R$\u00A035,00\n\nFim");
}
