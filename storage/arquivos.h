#pragma once
// File and folder work the core does for the page, always on paths the host chose.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace vencora {

// A file failure with a finished text; shared by every file operation.
class ErroArquivo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Paths as UTF-8 text (the database, JSON and the engine's file names), and back;
// path::string() would use the Windows code page instead.
std::string texto_do_caminho(const std::filesystem::path& caminho);
std::filesystem::path caminho_do_texto(const std::string& texto);

// The common failures in Portuguese ("sem permissão para usar o arquivo ou a pasta");
// "message (number)" for any other error code.
std::string descricao_do_erro(const std::error_code& ec);
// The same for a failure on `caminho`: a permission refused in a folder the system
// protects from unknown programs also says how to allow the program there.
std::string descricao_do_erro(const std::error_code& ec, const std::filesystem::path& caminho);

// Runs `passo` (a rename, a removal) again while it fails because another program holds
// the file for a moment (antivirus, backup and sync programs on Windows), for about a
// second; its last result. Other failures come back at once.
std::error_code com_novas_tentativas(const std::function<std::error_code()>& passo);

// Renames `de` to `para`, replacing a file there in one step, with com_novas_tentativas.
std::error_code renomear(const std::filesystem::path& de, const std::filesystem::path& para);

// Removes a file, with com_novas_tentativas; no file there is no failure.
std::error_code remover_arquivo(const std::filesystem::path& arquivo);

// Removes the file at `destino` so a copy can be written there; no file is fine.
// Any other failure: "Não foi possível substituir o arquivo: " + the system's text.
void liberar_destino(const std::filesystem::path& destino);


// The data folder and the files holding the user's data are readable by the owner
// only (0700 folder, 0600 files); on systems without such permissions, as close as
// they allow. Creating the folder creates its missing parents with the usual ones.
void criar_pasta_privada(const std::filesystem::path& pasta);  // throws ErroArquivo
void tornar_privado(const std::filesystem::path& arquivo);     // a failure is ignored

// fopen for a path: path::c_str() is wide on Windows, where fopen wants the code page.
std::FILE* abrir_arquivo_c(const std::filesystem::path& caminho, const char* modo);

// Writes `dados` as the whole content of `caminho` (see ArquivoEmEscrita).
void salvar_binario(const std::filesystem::path& caminho, std::string_view dados);

// A file written for the user (an export, a receipt), in pieces. It is written under
// a temporary name beside it ("<nome>.parcial", readable by the owner only, as it holds
// names, phones and documents) and takes its own name only once whole and on the
// disk: a full disk or a failure mid-way leaves an earlier file of that name as it was.
// Missing folders are created. Failures throw ErroArquivo ("Não foi possível salvar o
// arquivo: …"); a file dropped before fechar() leaves nothing behind.
class ArquivoEmEscrita {
 public:
  explicit ArquivoEmEscrita(const std::filesystem::path& destino);
  ~ArquivoEmEscrita();
  ArquivoEmEscrita(const ArquivoEmEscrita&) = delete;
  ArquivoEmEscrita& operator=(const ArquivoEmEscrita&) = delete;
  void escrever(std::string_view dados);
  void fechar();

 private:
  std::filesystem::path destino_, parcial_;
  std::FILE* f_ = nullptr;
  bool pronto_ = false;
};

// Documents + "Vencora Pro" + sub, created with every missing folder; its path. The
// program's two folders are the owner's only, like the data folder.
std::filesystem::path pasta_documentos(const std::filesystem::path& documentos, const std::string& sub);

}  // namespace vencora
