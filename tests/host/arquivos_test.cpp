#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "storage/arquivos.h"
#include "host/inicio.h"
#include "pasta_temporaria.h"
#include "storage/banco.h"
#include "storage/repositorios.h"

using namespace vencora;

TEST(Arquivos, SalvarBinarioCriaPastasESubstituiConteudo) {
  PastaTemporaria p;
  const auto alvo = p / "a/b/c/recibo.pdf";
  salvar_binario(alvo, std::string("conteúdo longo\0com zero", 24));
  EXPECT_EQ(ler_arquivo(alvo), std::string("conteúdo longo\0com zero", 24));
  salvar_binario(alvo, "curto");
  EXPECT_EQ(ler_arquivo(alvo), "curto");
  salvar_binario(alvo, "");
  EXPECT_TRUE(std::filesystem::exists(alvo));
  EXPECT_EQ(std::filesystem::file_size(alvo), 0u);
}

TEST(Arquivos, SalvarBinarioRelataOErroDoSistema) {
  PastaTemporaria p;
  escrever_arquivo(p / "arquivo", "x");
  try {
    salvar_binario(p / "arquivo/dentro.pdf", "x");  // a file where a folder should be
    FAIL();
  } catch (const ErroArquivo& e) {
    EXPECT_TRUE(std::regex_search(std::string(e.what()), std::regex(R"(\(\d+\)$)"))) << e.what();
  }
}

TEST(Arquivos, PastaDocumentos) {
  PastaTemporaria p;
  const auto a = pasta_documentos(p.caminho, "Recibos");
  EXPECT_EQ(a, p / "Vencora Pro/Recibos");
  EXPECT_TRUE(std::filesystem::is_directory(a));
  EXPECT_EQ(pasta_documentos(p.caminho, "Recibos"), a);
  for (const char* ruim : {"", "..", "a/b", "../fora"}) EXPECT_THROW(pasta_documentos(p.caminho, ruim), ErroArquivo) << ruim;
}

TEST(Arquivos, LiberarDestino) {
  PastaTemporaria p;
  EXPECT_NO_THROW(liberar_destino(p / "nada.db"));
  escrever_arquivo(p / "velho.db", "x");
  liberar_destino(p / "velho.db");
  EXPECT_FALSE(std::filesystem::exists(p / "velho.db"));
  std::filesystem::create_directory(p / "pasta.db");
  try {
    liberar_destino(p / "pasta.db");
    FAIL();
  } catch (const ErroArquivo& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível substituir o arquivo: ", 0), 0u);
  }
  if (getuid() != 0) {  // root ignores permissions
    std::filesystem::create_directory(p / "trancada");
    escrever_arquivo(p / "trancada/b.db", "x");
    chmod((p / "trancada").c_str(), 0555);
    EXPECT_THROW(liberar_destino(p / "trancada/b.db"), ErroArquivo);
    chmod((p / "trancada").c_str(), 0755);
  }
}

namespace {
void banco_com_fornecedor(const std::filesystem::path& arquivo, const std::string& nome) {
  Banco b(arquivo, [](const std::string&) {});
  b.executar("INSERT INTO fornecedores (nome) VALUES ($1)", Json::array({nome}));
}
std::string fornecedor(const std::filesystem::path& arquivo) {
  Banco b(arquivo, [](const std::string&) {});
  return b.consultar_um("SELECT nome FROM fornecedores")["nome"];
}
}  // namespace

TEST(Restauracao, TrocaGuardandoCopiaDeSeguranca) {
  PastaTemporaria p;
  banco_com_fornecedor(p / "vencora.db", "atual");
  banco_com_fornecedor(p / "restaurar.db", "backup");
  escrever_arquivo(p / "antes_da_restauracao.db", "cópia antiga");
  escrever_arquivo(p / "vencora.db-shm", "x");

  gancho_de_inicio(p.caminho, "1.0.1");

  EXPECT_FALSE(std::filesystem::exists(p / "restaurar.db"));
  EXPECT_FALSE(std::filesystem::exists(p / "vencora.db-shm"));
  EXPECT_EQ(fornecedor(p / "vencora.db"), "backup");
  EXPECT_EQ(fornecedor(p / "antes_da_restauracao.db"), "atual");
  const std::string log = ler_arquivo(p / "diagnostico.log");
  const auto tamanho = std::filesystem::file_size(p / "vencora.db");
  EXPECT_NE(log.find("programa iniciado, versão 1.0.1; banco " + (p / "vencora.db").string() + " (" +
                     std::to_string(tamanho) + " bytes; wal não existe)"),
            std::string::npos)
      << log;
}

TEST(Restauracao, SemBancoAtualEComArquivoQueNaoEBanco) {
  PastaTemporaria p;
  escrever_arquivo(p / "restaurar.db", "não sou um banco");
  aplicar_restauracao_pendente(p.caminho);
  EXPECT_FALSE(std::filesystem::exists(p / "antes_da_restauracao.db"));
  EXPECT_EQ(ler_arquivo(p / "vencora.db"), "não sou um banco");
  Banco b(p / "vencora.db", [](const std::string&) {});
  try {
    b.abrir();
    FAIL();
  } catch (const ErroBanco& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível abrir o banco de dados: ", 0), 0u);
  }
}

TEST(Restauracao, NadaPendenteNadaMuda) {
  PastaTemporaria p;
  banco_com_fornecedor(p / "vencora.db", "atual");
  aplicar_restauracao_pendente(p.caminho);
  EXPECT_EQ(fornecedor(p / "vencora.db"), "atual");
  EXPECT_FALSE(std::filesystem::exists(p / "antes_da_restauracao.db"));
}

TEST(Inicio, PrimeiroInicioCriaPastaERelataBancoInexistente) {
  PastaTemporaria p;
  gancho_de_inicio(p / "nova/pasta", "1.0.1");
  const std::string log = ler_arquivo(p / "nova/pasta/diagnostico.log");
  EXPECT_NE(log.find("(não existe; wal não existe)\n"), std::string::npos) << log;
}
