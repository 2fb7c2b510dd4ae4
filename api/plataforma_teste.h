#pragma once
// The test platform: file dialogs answer from a queue the test fills, the opener
// records what it was asked to open, the date can be fixed. Everything else is the
// real application.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "api/operacoes.h"
#include "api/plataforma.h"

namespace vencora {

class PlataformaTeste : public Plataforma {
 public:
  // `ao_reiniciar`: what a restart asks of the host (nothing in the C++ tests).
  explicit PlataformaTeste(std::optional<std::string> hoje_fixo, std::function<void()> ao_reiniciar = {})
      : hoje_fixo_(std::move(hoje_fixo)), ao_reiniciar_(std::move(ao_reiniciar)) {}

  std::optional<std::filesystem::path> dialogo_salvar(const std::string& nome_sugerido,
                                                      const std::vector<FiltroArquivo>& filtros) override;
  std::optional<std::filesystem::path> dialogo_abrir(const std::vector<FiltroArquivo>& filtros) override;
  std::optional<std::filesystem::path> dialogo_pasta() override;
  void mostrar_na_pasta(const std::filesystem::path& arquivo) override;
  bool copiar_texto(const std::string& texto) override;
  void reiniciar() override;
  std::string hoje() override;
  int64_t agora_em_segundos() override;

  void responder(std::optional<std::filesystem::path> resposta);
  void fixar_hoje(std::optional<std::string> data);
  void fixar_agora(std::optional<int64_t> segundos);
  // A system clipboard that takes the text (off: a browser's, the page copies).
  void fixar_area_de_transferencia(bool ligada);
  // A system clipboard that takes files (off: the receipt is shown in its folder).
  void fixar_area_de_arquivos(bool ligada);
  // The opener refuses every address, as a system without a handler does.
  void fixar_falha_do_abridor(bool falha);
  // Whether the WhatsApp application "is installed" (by default it is).
  void fixar_aplicativo_whatsapp(bool instalado);
  bool abre_aplicativo_whatsapp() override;
  Json registro() const;  // dialogs asked and things opened, in order

 protected:
  void abrir_endereco(const std::string& endereco) override;
  void abrir_arquivo(const std::filesystem::path& arquivo) override;
  bool copiar_arquivo(const std::filesystem::path& arquivo) override;

 private:
  std::optional<std::filesystem::path> proxima(const std::string& tipo, const Json& detalhe);
  void anotar(const std::string& tipo, const Json& detalhe);

  mutable std::mutex m_;
  std::deque<std::optional<std::filesystem::path>> respostas_;
  Json registro_ = Json::array();
  std::optional<std::string> hoje_fixo_;
  std::optional<int64_t> agora_fixo_;
  bool area_de_transferencia_ = false;
  bool area_de_arquivos_ = false;
  bool abridor_falha_ = false;
  bool aplicativo_whatsapp_ = true;
  std::function<void()> ao_reiniciar_;
};

// Operations for the tests to script the platform: teste_responder_dialogo,
// teste_registro, teste_fixar_hoje, teste_operacoes, teste_fixar_area_de_arquivos.
void registrar_operacoes_de_teste(Operacoes& ops, PlataformaTeste& plataforma);

}  // namespace vencora
