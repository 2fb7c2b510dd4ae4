/*
 * Uses Edge as the application's window and binds its processes to this one with a job object.
 * abrir starts Edge suspended, places it in the job and lets it run, then leaves a thread waiting
 * for that process to end. Edge gives no window handle back, so the other methods enumerate the
 * top-level windows and recognise ours by the job of the owning process. The command line saved at
 * the start reopens the window on the same profile.
 */
#include "host/windows/janela.h"

#include <windows.h>
#include <commctrl.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <thread>

#include "api/plataforma.h"
#include "host/pastas.h"
#include "host/windows/texto.h"

namespace vencora {

namespace {

std::wstring entre_aspas(const std::wstring& s) { return L"\"" + s + L"\""; }

// Carries the job in and the window found out through the single LPARAM of EnumWindows.
struct Busca {
  HANDLE trabalho;
  HWND achada = nullptr;
};

BOOL CALLBACK olhar_janela(HWND janela, LPARAM dados) {
  auto* busca = reinterpret_cast<Busca*>(dados);
  // TRUE goes on to the next window and FALSE ends the search. Hidden windows and owned ones, such
  // as dialogs, are passed over.
  if (!IsWindowVisible(janela) || GetWindow(janela, GW_OWNER)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(janela, &pid);
  // The limited query right is enough for IsProcessInJob; a process that cannot be opened is taken
  // as not ours.
  HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return TRUE;
  BOOL no_trabalho = FALSE;
  IsProcessInJob(p, busca->trabalho, &no_trabalho);
  CloseHandle(p);
  if (!no_trabalho) return TRUE;
  busca->achada = janela;
  return FALSE;
}

}  // namespace

std::filesystem::path caminho_do_edge() {
  const wchar_t* chave = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";
  // The user's own entry is tried before the machine's, and an entry whose file no longer exists
  // falls through to the next.
  for (HKEY raiz : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t valor[MAX_PATH * 2];
    DWORD tamanho = sizeof valor;
    if (RegGetValueW(raiz, chave, nullptr, RRF_RT_REG_SZ, nullptr, valor, &tamanho) == ERROR_SUCCESS) {
      std::filesystem::path p(valor);
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return {};
}

std::unique_ptr<JanelaEdge> JanelaEdge::abrir(const std::string& endereco_com_token,
                                              const std::filesystem::path& pasta_dados, void (*ao_fechar)()) {
  const auto edge = caminho_do_edge();
  if (edge.empty()) throw ErroPlataforma("O Microsoft Edge não foi encontrado.");

  HANDLE trabalho = CreateJobObjectW(nullptr, nullptr);
  if (!trabalho) throw ErroPlataforma("Não foi possível abrir a janela: " + texto_do_erro_windows(GetLastError()));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
  // The system closes a dead process's handles, so Edge ends with this process even when the
  // destructor never runs.
  limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(trabalho, JobObjectExtendedLimitInformation, &limites, sizeof limites);

  // A profile of our own: no first-run pages, no other Edge window to hand the page to,
  // no sign-in sync of a profile that only shows our page.
  std::wstring linha = entre_aspas(edge.wstring()) + L" --app=" + entre_aspas(utf16(endereco_com_token)) +
                       L" --user-data-dir=" + entre_aspas(pasta_do_perfil_do_edge(pasta_dados).wstring()) +
                       L" --no-first-run --no-default-browser-check --disable-sync --start-maximized";
  // CreateProcessW may write into the command line it receives, so an intact copy is kept for
  // reopening.
  const std::wstring linha_original = linha;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Started suspended so that Edge enters the job before it runs: the processes it creates then
  // belong to the job by inheritance.
  if (!CreateProcessW(edge.wstring().c_str(), linha.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      nullptr, &si, &pi)) {
    // Read before CloseHandle, which may replace the last error.
    const auto erro = GetLastError();
    CloseHandle(trabalho);
    throw ErroPlataforma("O Microsoft Edge não pôde ser iniciado: " + texto_do_erro_windows(erro));
  }
  AssignProcessToJobObject(trabalho, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);

  // An Edge that ends at once (policy, broken install) refused the window.
  if (WaitForSingleObject(pi.hProcess, 3000) == WAIT_OBJECT_0) {
    CloseHandle(pi.hProcess);
    CloseHandle(trabalho);
    throw ErroPlataforma("O Microsoft Edge fechou ao abrir a janela.");
  }
  std::unique_ptr<JanelaEdge> janela(new JanelaEdge(trabalho, pi.hProcess, edge.wstring(), linha_original));
  // The thread captures the handle, not the object, so it does not depend on the JanelaEdge
  // staying alive. ao_fechar follows any end of this process, including one brought about by
  // fechar.
  HANDLE processo = pi.hProcess;
  std::thread([processo, ao_fechar] {
    WaitForSingleObject(processo, INFINITE);
    ao_fechar();
  }).detach();
  return janela;
}

JanelaEdge::~JanelaEdge() {
  // Closing the job's last handle ends whatever of Edge is left.
  CloseHandle(static_cast<HANDLE>(trabalho_));
}

namespace {
BOOL CALLBACK pedir_para_fechar(HWND janela, LPARAM trabalho) {
  DWORD pid = 0;
  GetWindowThreadProcessId(janela, &pid);
  HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return TRUE;
  BOOL no_trabalho = FALSE;
  IsProcessInJob(p, reinterpret_cast<HANDLE>(trabalho), &no_trabalho);
  CloseHandle(p);
  // The message is posted, not sent, so a window that has stopped responding cannot block the
  // enumeration, which goes on after a match to reach further windows.
  if (no_trabalho && IsWindowVisible(janela) && !GetWindow(janela, GW_OWNER)) PostMessageW(janela, WM_CLOSE, 0, 0);
  return TRUE;
}
}  // namespace

void JanelaEdge::fechar() {
  // Asked first, as the user closing it would: Edge killed outright says "closed
  // unexpectedly" at its next start. Whatever is left after a while is ended.
  EnumWindows(pedir_para_fechar, reinterpret_cast<LPARAM>(trabalho_));
  // Edge has three seconds to leave by itself; after the job is terminated, up to five more pass
  // for the process to be really gone.
  if (WaitForSingleObject(static_cast<HANDLE>(processo_), 3000) != WAIT_OBJECT_0) {
    TerminateJobObject(static_cast<HANDLE>(trabalho_), 0);
    WaitForSingleObject(static_cast<HANDLE>(processo_), 5000);
  }
}

void* JanelaEdge::janela_visivel() const {
  // Searched anew on each call, because the window can be closed and opened again while Edge keeps
  // running; null when there is none.
  Busca busca{static_cast<HANDLE>(trabalho_)};
  EnumWindows(olhar_janela, reinterpret_cast<LPARAM>(&busca));
  return busca.achada;
}

void JanelaEdge::trazer_para_frente() {
  if (HWND achada = static_cast<HWND>(janela_visivel())) {
    // SetForegroundWindow alone would leave a minimized window minimized.
    if (IsIconic(achada)) ShowWindow(achada, SW_RESTORE);
    SetForegroundWindow(achada);
    return;
  }
  // Edge hands the new window to its process on the same profile, in our job.
  std::wstring linha = linha_;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(programa_.c_str(), linha.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                      &pi))
    return;
  // The new process joins the job as well, so a window it shows itself is still found by
  // olhar_janela and closed with the rest.
  AssignProcessToJobObject(static_cast<HANDLE>(trabalho_), pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  // Closing the handle does not end the process; processo_ still refers to the one started by
  // abrir.
  CloseHandle(pi.hProcess);
}

std::filesystem::path pasta_do_perfil_do_edge(const std::filesystem::path& pasta_dados) {
  std::error_code ec;
  // equivalent compares the folders themselves, so another spelling of the usual path matches too.
  // An error gives false and leaves the profile beside the data.
  if (!pasta_dados.empty() && std::filesystem::equivalent(pasta_dados, pasta_de_dados_padrao(), ec)) {
    wchar_t* local = nullptr;
    std::filesystem::path base;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local)) && local) base = local;
    CoTaskMemFree(local);
    // When Local AppData cannot be found, the usual folder also keeps its profile beside the data.
    if (!base.empty()) return base / kIdentificador / "edge";
  }
  return pasta_dados / "edge";
}

void mostrar_aviso(const std::string& texto) {
  MessageBoxW(nullptr, utf16(texto).c_str(), L"Vencora Pro", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void mostrar_aviso_com_fechar(const std::string& texto, void (*fechar)()) {
  // The dialog's configuration points into this string, which has to live until the dialog
  // returns. The call blocks its thread until then.
  const std::wstring conteudo = utf16(texto);
  TASKDIALOG_BUTTON botao{100, L"Fechar o Vencora Pro"};
  TASKDIALOGCONFIG c{};
  c.cbSize = sizeof c;
  c.dwFlags = TDF_SIZE_TO_CONTENT;
  c.pszWindowTitle = L"Vencora Pro";
  c.pszMainIcon = TD_INFORMATION_ICON;
  c.pszContent = conteudo.c_str();
  c.cButtons = 1;
  c.pButtons = &botao;
  int escolhido = 0;
  // Without the system's task dialog, the plain notice; the browser tab still works.
  if (FAILED(TaskDialogIndirect(&c, &escolhido, nullptr, nullptr))) {
    mostrar_aviso(texto);
    return;
  }
  // 100 is the id given to the button above; no other result calls fechar.
  if (escolhido == 100) fechar();
}

}  // namespace vencora
