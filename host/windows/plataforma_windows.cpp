#include "host/windows/plataforma_windows.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <shlwapi.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/encerramento.h"
#include "host/windows/texto.h"

namespace vencora {

namespace {

// COM for the calling thread (the bridge's), for the life of one call.
class Com {
 public:
  // Shell dialogs need a single-threaded apartment. An apartment already set up this way also
  // counts as success and must be balanced; a thread in another mode fails and must not be
  // uninitialised.
  Com() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~Com() {
    if (ok_) CoUninitialize();
  }

 private:
  bool ok_;
};

// Releases the COM pointer on every way out, exceptions included; null is allowed.
template <class T>
struct Liberar {
  T* p = nullptr;
  ~Liberar() {
    if (p) p->Release();
  }
};

// One dialog at a time, as the GTK ones are modal.
std::mutex trava_dos_dialogos;

std::optional<std::filesystem::path> dialogo(HWND dono, REFCLSID classe, const std::string& nome_sugerido,
                                             const std::vector<FiltroArquivo>& filtros, FILEOPENDIALOGOPTIONS extra) {
  std::lock_guard trava(trava_dos_dialogos);
  Com com;
  Liberar<IFileDialog> d;
  if (FAILED(CoCreateInstance(classe, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&d.p))))
    throw ErroPlataforma("Não foi possível abrir a janela de arquivos.");
  FILEOPENDIALOGOPTIONS opcoes = 0;
  d.p->GetOptions(&opcoes);
  d.p->SetOptions(opcoes | FOS_FORCEFILESYSTEM | extra);

  // "Backup Vencora (*.db)" with "*.db"; kept alive until the dialog closes.
  std::vector<std::wstring> nomes, padroes;
  for (const auto& f : filtros) {
    std::wstring padrao;
    for (const auto& e : f.extensoes) padrao += (padrao.empty() ? L"*." : L";*.") + utf16(e);
    padroes.push_back(padrao);
    nomes.push_back(utf16(f.nome) + L" (" + padrao + L")");
  }
  std::vector<COMDLG_FILTERSPEC> especs;
  for (std::size_t i = 0; i < filtros.size(); ++i) especs.push_back({nomes[i].c_str(), padroes[i].c_str()});
  if (!especs.empty()) {
    d.p->SetFileTypes(static_cast<UINT>(especs.size()), especs.data());
    if (!filtros[0].extensoes.empty()) d.p->SetDefaultExtension(utf16(filtros[0].extensoes[0]).c_str());
  }
  if (!nome_sugerido.empty()) d.p->SetFileName(utf16(nome_sugerido).c_str());

  // Owned by the window the user clicked in: shown over it and modal to it.
  if (dono) SetForegroundWindow(dono);
  const HRESULT r = d.p->Show(dono);
  if (r == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  if (FAILED(r)) throw ErroPlataforma("Não foi possível abrir a janela de arquivos.");
  Liberar<IShellItem> item;
  if (FAILED(d.p->GetResult(&item.p))) return std::nullopt;
  wchar_t* caminho = nullptr;
  if (FAILED(item.p->GetDisplayName(SIGDN_FILESYSPATH, &caminho)) || !caminho) return std::nullopt;
  std::filesystem::path escolhido(caminho);
  CoTaskMemFree(caminho);
  return escolhido;
}

void executar_shell(HWND dono, const std::wstring& alvo) {
  Com com;
  // The program that opens it may come to the front: the user just asked for it.
  AllowSetForegroundWindow(ASFW_ANY);
  const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(dono, L"open", alvo.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (r <= 32) throw ErroPlataforma("Não foi possível abrir: " + texto_do_erro_windows(GetLastError()));
}

}  // namespace

std::optional<std::filesystem::path> PlataformaWindows::dialogo_salvar(const std::string& nome_sugerido,
                                                                       const std::vector<FiltroArquivo>& filtros) {
  return dialogo(static_cast<HWND>(dono()), CLSID_FileSaveDialog, nome_sugerido, filtros, FOS_OVERWRITEPROMPT);
}

std::optional<std::filesystem::path> PlataformaWindows::dialogo_abrir(const std::vector<FiltroArquivo>& filtros) {
  return dialogo(static_cast<HWND>(dono()), CLSID_FileOpenDialog, "", filtros, FOS_FILEMUSTEXIST);
}

std::optional<std::filesystem::path> PlataformaWindows::dialogo_pasta() {
  return dialogo(static_cast<HWND>(dono()), CLSID_FileOpenDialog, "", {}, FOS_PICKFOLDERS);
}

void PlataformaWindows::abrir_endereco(const std::string& endereco) {
  executar_shell(static_cast<HWND>(dono()), utf16(endereco));
}

void PlataformaWindows::abrir_arquivo(const std::filesystem::path& arquivo) {
  executar_shell(static_cast<HWND>(dono()), arquivo.wstring());
}

void PlataformaWindows::mostrar_na_pasta(const std::filesystem::path& arquivo) {
  Com com;
  AllowSetForegroundWindow(ASFW_ANY);
  PIDLIST_ABSOLUTE item = nullptr;
  if (SUCCEEDED(SHParseDisplayName(arquivo.wstring().c_str(), nullptr, &item, 0, nullptr)) && item) {
    const HRESULT r = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    CoTaskMemFree(item);
    if (SUCCEEDED(r)) return;
  }
  executar_shell(static_cast<HWND>(dono()), arquivo.parent_path().wstring());
}

namespace {

// One format of what goes on the clipboard, and its bytes.
struct Formato {
  UINT codigo;
  std::string bytes;
};

// Empties the clipboard and puts every format on it, or nothing.
bool por_na_area(const std::vector<Formato>& formatos) {
  // The clipboard's owner is a window of ours (message-only, never shown): opened by no
  // window, EmptyClipboard leaves the clipboard owned by no one.
  HWND janela = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!janela) return false;
  struct Destruir {
    HWND j;
    ~Destruir() { DestroyWindow(j); }
  } destruir{janela};
  // The clipboard may be held for a moment by another program.
  bool aberto = false;
  for (int tentativa = 0; tentativa < 10 && !(aberto = OpenClipboard(janela)); ++tentativa) Sleep(20);
  if (!aberto) return false;
  bool ok = EmptyClipboard();
  for (const Formato& f : formatos) {
    if (!ok) break;
    HGLOBAL memoria = GlobalAlloc(GMEM_MOVEABLE, f.bytes.size());
    ok = memoria != nullptr;
    if (!ok) break;
    std::memcpy(GlobalLock(memoria), f.bytes.data(), f.bytes.size());
    GlobalUnlock(memoria);
    // Once set, the memory is the system's.
    ok = SetClipboardData(f.codigo, memoria) != nullptr;
    if (!ok) GlobalFree(memoria);
  }
  if (!ok) EmptyClipboard();
  CloseClipboard();
  return ok;
}

std::string bytes_de(const std::wstring& w) {
  return std::string(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * sizeof(wchar_t));
}

// The head of a file drop list (CF_HDROP), as Microsoft documents it: the offset of the
// list of names from the start, the drop point, whether the point is in the non-client
// area, and whether the names are UTF-16.
struct CabecaDaListaDeArquivos {
  DWORD deslocamento_dos_nomes;
  LONG x, y;
  BOOL fora_da_area_cliente;
  BOOL nomes_utf16;
};
static_assert(sizeof(CabecaDaListaDeArquivos) == 20);

}  // namespace

bool PlataformaWindows::copiar_texto(const std::string& texto) {
  return por_na_area({{CF_UNICODETEXT, bytes_de(utf16(texto))}});
}

bool PlataformaWindows::copiar_arquivo(const std::filesystem::path& arquivo) {
  // The head, then each name ending in a zero and one more zero after the last.
  const CabecaDaListaDeArquivos cabeca{sizeof(CabecaDaListaDeArquivos), 0, 0, FALSE, TRUE};
  std::string lista(reinterpret_cast<const char*>(&cabeca), sizeof cabeca);
  lista += bytes_de(std::filesystem::absolute(arquivo).wstring());
  lista.append(sizeof(wchar_t), '\0');
  // Pasted as a copy, never as a move of our file (DROPEFFECT_COPY is 1).
  const DWORD copiar = 1;
  const UINT efeito = RegisterClipboardFormatW(L"Preferred DropEffect");
  std::vector<Formato> formatos{{CF_HDROP, lista}};
  if (efeito) formatos.push_back({efeito, std::string(reinterpret_cast<const char*>(&copiar), sizeof copiar)});
  return por_na_area(formatos);
}

bool PlataformaWindows::abre_aplicativo_whatsapp() {
  // A handler for the scheme, a desktop program or a Store application.
  wchar_t programa[MAX_PATH * 2];
  DWORD tamanho = static_cast<DWORD>(std::size(programa));
  return SUCCEEDED(AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_EXECUTABLE, L"whatsapp", L"open", programa, &tamanho));
}

// Only asks: wmain starts the new process after the server has stopped and the database and lock
// are released.
void PlataformaWindows::reiniciar() { pedir_reinicio(); }

}  // namespace vencora
