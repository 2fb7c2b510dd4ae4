// What the core asks of the system below the files.
#include "storage/sistema.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <ctime>
#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif

#include "pasta_temporaria.h"
#include "storage/arquivos.h"

using namespace vencora;

// "Today" and the log's times are the machine's local time, whatever a TZ variable a
// program or a user left in the environment says.
TEST(Sistema, HoraLocalNaoSegueAVariavelTZ) {
#ifndef _WIN32
  GTEST_SKIP() << "no Linux a zona do sistema chega pela variável TZ ou por /etc/localtime, que a biblioteca C lê";
#else
  const std::time_t instante = 1835529900;  // 2028-03-01 13:25 UTC, after a 29 February
  _putenv_s("TZ", "");
  _tzset();
  std::tm do_sistema{};
  localtime_s(&do_sistema, &instante);
  // Seven hours off whatever the machine's zone is, so the two can't agree by chance.
  _putenv_s("TZ", do_sistema.tm_hour == 20 ? "XYZ-1" : "XYZ-7");
  _tzset();
  const std::tm t = hora_local(instante);
  _putenv_s("TZ", "");
  _tzset();
  EXPECT_EQ(t.tm_year, do_sistema.tm_year);
  EXPECT_EQ(t.tm_mon, do_sistema.tm_mon);
  EXPECT_EQ(t.tm_mday, do_sistema.tm_mday);
  EXPECT_EQ(t.tm_hour, do_sistema.tm_hour);
  EXPECT_EQ(t.tm_min, 25);
  EXPECT_EQ(t.tm_yday, do_sistema.tm_yday);
  EXPECT_EQ(t.tm_wday, do_sistema.tm_wday);
#endif
}

// A permission refused in Documents (where Defender's controlled folder access keeps
// unknown programs out) says how to allow the program; elsewhere, or for another
// failure, it does not.
TEST(Sistema, SemPermissaoEmDocumentosDizComoPermitir) {
#ifndef _WIN32
  GTEST_SKIP() << "o Linux não tem pastas protegidas contra programas desconhecidos";
#else
  PWSTR documentos = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documentos)));
  std::wstring raiz(documentos);
  CoTaskMemFree(documentos);
  std::wstring maiusculas = raiz;
  for (auto& c : maiusculas) c = static_cast<wchar_t>(std::towupper(c));
  PastaTemporaria fora;
  const auto sem_permissao = std::make_error_code(std::errc::permission_denied);
  const auto negado_pelo_windows = std::error_code(ERROR_ACCESS_DENIED, std::system_category());
  const auto sem_espaco = std::make_error_code(std::errc::no_space_on_device);
  const struct {
    const char* nome;
    std::error_code erro;
    std::filesystem::path caminho;
    bool dica;
  } casos[] = {
      {"recibo em Documentos", sem_permissao, std::filesystem::path(raiz) / "Vencora Pro" / "Recibos" / "r.pdf", true},
      {"código do próprio Windows", negado_pelo_windows, std::filesystem::path(raiz) / "Vencora Pro" / "Backups", true},
      {"outra grafia de maiúsculas", sem_permissao, std::filesystem::path(maiusculas) / "x.csv", true},
      {"fora das pastas protegidas", sem_permissao, fora.caminho / "r.pdf", false},
      {"outra falha em Documentos", sem_espaco, std::filesystem::path(raiz) / "r.pdf", false},
      {"pasta de nome parecido", sem_permissao, std::filesystem::path(raiz + L" antigos") / "r.pdf", false},
  };
  for (const auto& c : casos) {
    const std::string texto = descricao_do_erro(c.erro, c.caminho);
    EXPECT_EQ(texto.rfind(descricao_do_erro(c.erro), 0), 0u) << c.nome << ": " << texto;
    EXPECT_EQ(texto.find("“Proteção contra ransomware”") != std::string::npos, c.dica) << c.nome << ": " << texto;
  }
#endif
}
