// The Windows clipboard: a receipt goes on it as a file drop list (CF_HDROP), read back
// as a program that pastes it reads it; text still goes as text.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "host/windows/plataforma_windows.h"
#include "pasta_temporaria.h"

using namespace vencora;

namespace {

// Opens the clipboard for reading, closed at the end of the scope.
struct AreaAberta {
  bool ok = false;
  AreaAberta() {
    for (int i = 0; i < 20 && !(ok = OpenClipboard(nullptr)); ++i) Sleep(20);
  }
  ~AreaAberta() {
    if (ok) CloseClipboard();
  }
};

std::string bytes_da_area(UINT formato) {
  HANDLE h = GetClipboardData(formato);
  if (!h) return {};
  const void* p = GlobalLock(h);
  std::string r(static_cast<const char*>(p), GlobalSize(h));
  GlobalUnlock(h);
  return r;
}

}  // namespace

TEST(AreaDeTransferenciaWindows, ReciboComoListaDeArquivos) {
  PastaTemporaria pasta;
  // Accents in the Documents path, as a user's name puts them there.
  const std::filesystem::path raiz = pasta.caminho / L"Documentos de Jos\u00e9";
  const std::filesystem::path recibo = raiz / L"Vencora Pro" / L"Recibos" / L"recibo_000001_Jose.pdf";
  std::filesystem::create_directories(recibo.parent_path());
  escrever_arquivo(recibo, "%PDF-1.4\n");

  PlataformaWindows plataforma;
  ASSERT_TRUE(plataforma.copiar_arquivo_em(raiz, recibo));
  {
    AreaAberta area;
    ASSERT_TRUE(area.ok);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    auto soltos = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(soltos, nullptr);
    EXPECT_EQ(DragQueryFileW(soltos, 0xFFFFFFFF, nullptr, 0), 1u);
    wchar_t nome[MAX_PATH * 2] = {};
    ASSERT_GT(DragQueryFileW(soltos, 0, nome, MAX_PATH * 2), 0u);
    EXPECT_EQ(std::wstring(nome), recibo.wstring());

    // The head as documented: the names right after its 20 bytes, in UTF-16, and the
    // list ends in two zeros.
    const std::string lista = bytes_da_area(CF_HDROP);
    ASSERT_GE(lista.size(), 20u);
    DWORD deslocamento = 0, utf16 = 0;
    std::memcpy(&deslocamento, lista.data(), 4);
    std::memcpy(&utf16, lista.data() + 16, 4);
    EXPECT_EQ(deslocamento, 20u);
    EXPECT_EQ(utf16, 1u);
    const std::wstring esperado = recibo.wstring();
    const size_t fim = 20 + (esperado.size() + 2) * sizeof(wchar_t);
    ASSERT_GE(lista.size(), fim);
    EXPECT_EQ(std::memcmp(lista.data() + 20, esperado.c_str(), esperado.size() * sizeof(wchar_t)), 0);
    EXPECT_EQ(lista.substr(fim - 4, 4), std::string(4, '\0'));

    // Pasted as a copy: Explorer would otherwise move our file out of Recibos.
    const std::string efeito = bytes_da_area(RegisterClipboardFormatW(L"Preferred DropEffect"));
    ASSERT_GE(efeito.size(), 4u);
    DWORD copiar = 0;
    std::memcpy(&copiar, efeito.data(), 4);
    EXPECT_EQ(copiar, 1u);  // DROPEFFECT_COPY
  }

  // A text copied after it replaces the file.
  ASSERT_TRUE(plataforma.copiar_texto("Ol\xc3\xa1"));
  AreaAberta area;
  ASSERT_TRUE(area.ok);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
  const std::string texto = bytes_da_area(CF_UNICODETEXT);
  ASSERT_GE(texto.size(), 8u);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(texto.data())), L"Ol\u00e1");
}

TEST(AreaDeTransferenciaWindows, ArquivoDeForaDaPastaRecusado) {
  PastaTemporaria pasta;
  PlataformaWindows plataforma;
  EXPECT_THROW(plataforma.copiar_arquivo_em(pasta.caminho / L"Documentos", pasta.caminho / L"vencora.db"), ErroPlataforma);
}
