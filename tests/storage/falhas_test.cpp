// The engine's and the system's failures reach the user in Portuguese; their own
// words stay in the diagnostic log.
#include <gtest/gtest.h>

#include <fstream>

#include "pasta_temporaria.h"
#include "storage/arquivos.h"
#include "storage/banco.h"
#include "storage/falhas.h"

using namespace vencora;

// Compares, word for word, the Portuguese given for SQLite messages, filesystem exceptions and
// std::error_code values. For texts, descricao_da_falha yields a bare description or nothing,
// falha_para_usuario puts the caller's prefix before it, and traduzir_falha takes a message that
// may already open in Portuguese; descricao_do_erro does the same work for codes. The last test
// goes through a real file: it fills a database, overwrites part of it, reads it again, and then
// compares what the exception says with what the log callback received.
TEST(Falhas, TextosDoMotorEDoSistemaEmPortugues) {
  // The expected texts have no final period, even those with two sentences, because
  // falha_para_usuario adds it when it builds the whole message.
  const struct {
    const char* motor;
    const char* nosso;
  } casos[] = {
      {"database or disk is full", "não há espaço livre no disco. Libere espaço e tente de novo"},
      {"unable to open database file",
       "o arquivo de dados não pôde ser aberto. Verifique se a pasta existe e se há permissão para usá-la"},
      {"file is not a database",
       "o arquivo não é um banco de dados do Vencora Pro ou está danificado. Restaure um backup em Configurações"},
      {"database disk image is malformed", "o arquivo de dados está danificado. Restaure um backup em Configurações"},
      {"malformed database schema (x) - near \"y\"",
       "o arquivo de dados está danificado. Restaure um backup em Configurações"},
      {"attempt to write a readonly database", "o arquivo ou o disco só permite leitura"},
      {"disk I/O error", "erro de leitura ou gravação no disco. Verifique o disco ou o pendrive"},
      {"database is locked", "o arquivo está em uso por outro programa. Tente de novo em instantes"},
      {"The process cannot access the file because it is being used by another process.",
       "o arquivo está em uso por outro programa. Tente de novo em instantes"},
      {"filesystem error: cannot copy file: Permission denied [a] [b]", "sem permissão para usar o arquivo ou a pasta"},
      {"No space left on device (28)", "não há espaço livre no disco. Libere espaço e tente de novo"},
  };
  for (const auto& c : casos) {
    // An unrecognised message gives an empty optional; the placeholder turns that into a readable
    // mismatch.
    EXPECT_EQ(descricao_da_falha(c.motor).value_or("(nenhuma)"), c.nosso) << c.motor;
    // Prefix, description and period: for a read-only database the result is "Não foi possível
    // gravar os dados: o arquivo ou o disco só permite leitura."
    EXPECT_EQ(falha_para_usuario("Não foi possível gravar os dados: ", c.motor),
              std::string("Não foi possível gravar os dados: ") + c.nosso + ".");
  }
  // Anything else is passed on as it came.
  for (const char* outro : {"FOREIGN KEY constraint failed", "Informe o nome do cliente.", ""}) {
    EXPECT_FALSE(descricao_da_falha(outro)) << outro;
    // The prefix is dropped here: an unrecognised text may already be a full sentence for the
    // user, and an empty one stays empty.
    EXPECT_EQ(falha_para_usuario("Prefixo: ", outro), outro);
    EXPECT_EQ(traduzir_falha(outro), outro);
  }
}

// An opening already in Portuguese is kept; when there is none, a general one takes its place.
TEST(Falhas, FrasesInteirasGuardamOInicioEmPortugues) {
  EXPECT_EQ(traduzir_falha("Não foi possível ler o backup: unable to open database file"),
            "Não foi possível ler o backup: o arquivo de dados não pôde ser aberto. Verifique se a pasta existe e se "
            "há permissão para usá-la.");
  EXPECT_EQ(traduzir_falha("database or disk is full"),
            "Não foi possível concluir a operação: não há espaço livre no disco. Libere espaço e tente de novo.");
  // A colon alone does not make an opening worth keeping: the English words before the last colon
  // and the path in brackets both disappear.
  EXPECT_EQ(traduzir_falha("filesystem error: cannot create directories: Read-only file system [/x]"),
            "Não foi possível concluir a operação: o arquivo ou o disco só permite leitura.");
}

TEST(Falhas, CodigosDoSistema) {
  EXPECT_EQ(descricao_do_erro(std::make_error_code(std::errc::no_space_on_device)),
            "não há espaço livre no disco. Libere espaço e tente de novo");
  EXPECT_EQ(descricao_do_erro(std::make_error_code(std::errc::permission_denied)),
            "sem permissão para usar o arquivo ou a pasta");
  EXPECT_EQ(descricao_do_erro(std::make_error_code(std::errc::read_only_file_system)),
            "o arquivo ou o disco só permite leitura");
  EXPECT_EQ(descricao_do_erro(std::make_error_code(std::errc::is_a_directory)), "existe uma pasta com esse nome");
  EXPECT_EQ(descricao_do_erro(std::make_error_code(std::errc::file_too_large)),
            "o arquivo ficou maior do que o disco aceita");
#ifdef _WIN32
  // The system's own codes speak the same words.
  const struct {
    // These numbers have a meaning only together with system_category, which on Windows holds the
    // system's own codes; the cases above use the portable generic category.
    int codigo;
    const char* nosso;
  } do_windows[] = {{5, "sem permissão para usar o arquivo ou a pasta"},
                    {32, "o arquivo está em uso por outro programa. Tente de novo em instantes"},
                    {33, "o arquivo está em uso por outro programa. Tente de novo em instantes"},
                    {112, "não há espaço livre no disco. Libere espaço e tente de novo"}};
  for (const auto& c : do_windows)
    EXPECT_EQ(descricao_do_erro(std::error_code(c.codigo, std::system_category())), c.nosso) << c.codigo;
#endif
  // An uncommon code keeps the system's text and number for the support.
  const auto raro = std::make_error_code(std::errc::protocol_error);
  // The expectation is built from the code itself, since the wording of message() differs between
  // standard libraries.
  EXPECT_EQ(descricao_do_erro(raro), raro.message() + " (" + std::to_string(raro.value()) + ")");
}

TEST(Falhas, BancoDanificadoFalaPortuguesEOLogGuardaOTextoDoMotor) {
  PastaTemporaria p;
  const auto arq = p / "vencora.db";
  {
    // The inner scope closes this connection before the file is overwritten below.
    Banco b(arq, [](const std::string&) {});
    b.transacao([&] {
      // 3000 names of 200 bytes make about 600,000 bytes, so this table fills most of the file and
      // its middle falls among these rows.
      for (int i = 0; i < 3000; ++i)
        b.executar("INSERT INTO fornecedores (nome, custo) VALUES ($1, 1)", Json::array({std::string(200, 'f')}));
    });
    // Moves what is still in the write-ahead log into the main file and empties the log; otherwise
    // a good copy of the damaged pages could be read from there.
    b.consultar("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  // The middle of the file, where the suppliers' pages lie, becomes garbage.
  {
    // Opening for both reading and writing keeps the existing content; output alone would truncate
    // the file.
    std::fstream f(arq, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(arq) / 2));
    const std::string lixo(8192, '\x7f');
    f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
  }
  std::vector<std::string> log;
  // The callback holds a reference to log, so log is declared first and outlives the connection.
  Banco b(arq, [&](const std::string& l) { log.push_back(l); });
  std::string msg;
  try {
    // The sum needs the name in each row, which forces the read through the damaged pages.
    b.consultar("SELECT SUM(LENGTH(nome)) AS n FROM fornecedores");
  } catch (const ErroBanco& e) {
    msg = e.what();
  }
  ASSERT_FALSE(msg.empty()) << "a leitura de um arquivo danificado não falhou";
  // A search instead of equality leaves room for words before the description, while the final
  // period shows that the sentence was completed.
  EXPECT_NE(msg.find("o arquivo de dados está danificado. Restaure um backup em Configurações."), std::string::npos)
      << msg;
  EXPECT_EQ(msg.find("malformed"), std::string::npos) << msg;
  bool motor_no_log = false;
  // One line with the engine's word is enough, wherever it stands in the log.
  for (const auto& l : log) motor_no_log |= l.find("malformed") != std::string::npos;
  EXPECT_TRUE(motor_no_log);
}
