/*
 * Turns paths and system errors into text, retries renames and removals that fail for a moment,
 * and writes files so that the final name appears only at the end. ArquivoEmEscrita carries the
 * writing: open a partial file, write pieces, then close, sync and rename. Failures inside are
 * error codes until a public operation turns them into an ErroArquivo with a finished sentence.
 */
#include "storage/arquivos.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>

#include "storage/falhas.h"
#include "storage/sistema.h"

namespace vencora {

namespace fs = std::filesystem;

// The UTF-8 bytes are copied one by one with no conversion, because u8string() may hold char8_t
// rather than char.
std::string texto_do_caminho(const fs::path& caminho) {
  const auto u8 = caminho.u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path caminho_do_texto(const std::string& texto) { return fs::path(std::u8string(texto.begin(), texto.end())); }

std::string descricao_do_erro(const std::error_code& ec) {
  if (const auto d = descricao_do_codigo(ec)) return *d;
  return ec.message() + " (" + std::to_string(ec.value()) + ")";
}

std::error_code com_novas_tentativas(const std::function<std::error_code()>& passo) {
  // As the database engine does on Windows: a few waits growing to about a second in all.
  constexpr int esperas_ms[] = {10, 20, 40, 80, 150, 250, 450};
  // The step runs once, then at most once after each of the seven waits (1000 ms in total), so up
  // to eight times. It must therefore be fit to run again from its start.
  std::error_code ec = codigo_comum(passo());
  for (const int espera : esperas_ms) {
    if (!ec || !falha_passageira(ec)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(espera));
    ec = codigo_comum(passo());
  }
  return ec;
}

std::error_code renomear(const fs::path& de, const fs::path& para) {
  return com_novas_tentativas([&] { return renomear_no_sistema(de, para); });
}

std::error_code remover_arquivo(const fs::path& arquivo) {
  return com_novas_tentativas([&] {
    std::error_code ec;
    fs::remove(arquivo, ec);
    // Cleared inside the step, so a file that vanishes between two tries also counts as removed.
    if (ec == std::errc::no_such_file_or_directory) ec.clear();
    return ec;
  });
}

std::string descricao_do_erro(const std::error_code& ec, const fs::path& caminho) {
  std::string texto = descricao_do_erro(ec);
  // The added hint ends without a period because falha_ao_salvar puts its own after the
  // description.
  if (codigo_comum(ec) == std::errc::permission_denied && em_pasta_protegida(caminho))
    texto += ". Se a “Proteção contra ransomware” do Windows estiver ligada, ela impede programas que não conhece de "
             "gravar em Documentos, Imagens e Área de Trabalho. Para permitir o Vencora Pro: Segurança do Windows › "
             "Proteção contra vírus e ameaças › Gerenciar proteção contra ransomware › Permitir um aplicativo pelo "
             "Acesso controlado a pastas › Adicionar um aplicativo permitido, e escolha o Vencora Pro";
  return texto;
}

void liberar_destino(const fs::path& destino) {
  const std::string prefixo = "Não foi possível substituir o arquivo: ";
  std::error_code ec;
  // fs::remove would also take an empty folder away.
  if (fs::is_directory(destino, ec))
    throw ErroArquivo(prefixo + descricao_do_erro(std::make_error_code(std::errc::is_a_directory)));
  // This replaces whatever is_directory left in `ec`, which may be an error merely because no file
  // is there.
  ec = remover_arquivo(destino);
  if (ec) throw ErroArquivo(prefixo + descricao_do_erro(ec, destino));
}

void criar_pasta_privada(const fs::path& pasta) {
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec) throw ErroArquivo(descricao_do_erro(ec, pasta));
  // An existing folder passes create_directories too, so its permissions are narrowed on every
  // call. Only a failure to create the folder throws.
  fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace, ec);
}

void tornar_privado(const fs::path& arquivo) {
  std::error_code ec;
  fs::permissions(arquivo, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

namespace {
std::error_code erro_atual() { return std::error_code(errno, std::generic_category()); }

ErroArquivo falha_ao_salvar(const std::error_code& ec, const fs::path& caminho = {}) {
  return ErroArquivo("Não foi possível salvar o arquivo: " + descricao_do_erro(ec, caminho) + ".");
}
}  // namespace

ArquivoEmEscrita::ArquivoEmEscrita(const fs::path& destino)
    : destino_(destino), parcial_(fs::path(destino).concat(".parcial")) {
  std::error_code ec;
  // A folder under the name would only fail the rename, after the whole file was written.
  if (fs::is_directory(destino_, ec)) throw falha_ao_salvar(std::make_error_code(std::errc::is_a_directory));
  const auto pai = destino_.parent_path();
  if (!pai.empty()) {
    fs::create_directories(pai, ec);
    if (ec) throw falha_ao_salvar(ec, pai);
  }
  f_ = abrir_arquivo_c(parcial_, "wb");
  if (!f_) {
    // errno is read at once, since the is_directory call below may change it.
    const std::error_code erro = erro_atual();
    // Windows says "access denied" for a folder; the user is told what is in the way.
    if (fs::is_directory(parcial_, ec)) throw falha_ao_salvar(std::make_error_code(std::errc::is_a_directory));
    throw falha_ao_salvar(erro, parcial_);
  }
  // Before the first byte, so no one else can read it even for a moment.
  tornar_privado(parcial_);
}

// Closes before removing, as Windows refuses to remove a file that is still open this way. Once
// `pronto_` is set, the partial name has already become the final one and there is nothing to
// remove.
ArquivoEmEscrita::~ArquivoEmEscrita() {
  if (f_) std::fclose(f_);
  if (pronto_) return;
  std::error_code ignorado;
  fs::remove(parcial_, ignorado);
}

void ArquivoEmEscrita::escrever(std::string_view dados) {
  if (dados.empty()) return;
  if (std::fwrite(dados.data(), 1, dados.size(), f_) != dados.size()) throw falha_ao_salvar(erro_atual());
}

void ArquivoEmEscrita::fechar() {
  std::FILE* f = f_;
  // Cleared before fclose, which ends the stream even when it fails; otherwise the destructor
  // would close it a second time. Nothing may be written, and fechar() not called again, after
  // this point.
  f_ = nullptr;
  // Buffered bytes may reach the system only here, so a full disk can show up now although every
  // fwrite succeeded.
  if (std::fclose(f) != 0) throw falha_ao_salvar(erro_atual());
  // The content goes to the disk before the rename; in the other order a power cut could leave the
  // final name on an incomplete file, with the earlier one gone.
  std::error_code ec = sincronizar(parcial_);
  if (!ec) ec = renomear(parcial_, destino_);
  if (ec) throw falha_ao_salvar(ec, destino_);
  pronto_ = true;
}

std::FILE* abrir_arquivo_c(const fs::path& caminho, const char* modo) {
#ifdef _WIN32
  // Mode strings such as "wb" are plain ASCII, so widening them character by character is enough.
  const std::wstring m(modo, modo + std::strlen(modo));
  return ::_wfopen(caminho.c_str(), m.c_str());
#else
  return std::fopen(caminho.c_str(), modo);
#endif
}

void salvar_binario(const std::filesystem::path& caminho, std::string_view dados) {
  // If a step throws, the destructor removes the partial file.
  ArquivoEmEscrita arquivo(caminho);
  arquivo.escrever(dados);
  arquivo.fechar();
}

std::filesystem::path pasta_documentos(const std::filesystem::path& documentos, const std::string& sub) {
  if (documentos.empty()) throw ErroArquivo("Pasta Documentos não encontrada.");
  // Only a single folder name: the page never chooses where files go.
  if (sub.empty() || sub == "." || sub == ".." || sub.find('/') != std::string::npos ||
      sub.find('\\') != std::string::npos)
    throw ErroArquivo("Nome de pasta inválido: " + sub);
  const auto raiz = documentos / "Vencora Pro";
  const auto pasta = raiz / sub;
  try {
    // The root is created on its own first: creating only `pasta` would make the root as a missing
    // parent, with the usual permissions instead of the owner's only.
    criar_pasta_privada(raiz);
    criar_pasta_privada(pasta);
  } catch (const ErroArquivo& e) {
    throw ErroArquivo("Não foi possível criar a pasta: " + std::string(e.what()) + ".");
  }
  return pasta;
}

}  // namespace vencora
