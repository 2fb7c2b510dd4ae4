/*
 * Answers platform calls from scripted values and logs what was asked, so tests can drive dialogs
 * and openings without a desktop. Dialogs take their answers in order from one queue, while the
 * fixar_ methods set values that last until changed. The base class checks a path or address
 * before it calls the protected openers here, so a request it refuses leaves no log entry. One
 * non-recursive mutex guards the queue, the fixed values and the log, and a method must release it
 * before calling another that locks it.
 */
#include "api/plataforma_teste.h"

#include "storage/arquivos.h"
#include "storage/sistema.h"

namespace vencora {

namespace {
Json filtros_json(const std::vector<FiltroArquivo>& filtros) {
  Json r = Json::array();
  for (const auto& f : filtros) r.push_back({{"nome", f.nome}, {"extensoes", f.extensoes}});
  return r;
}
}  // namespace

void PlataformaTeste::anotar(const std::string& tipo, const Json& detalhe) {
  std::lock_guard t(m_);
  registro_.push_back({{"tipo", tipo}, {"detalhe", detalhe}});
}

std::optional<std::filesystem::path> PlataformaTeste::proxima(const std::string& tipo, const Json& detalhe) {
  // Logged before the queue is read, so a cancelled dialog is recorded too, and before the lock
  // below, because anotar takes m_ itself. All three dialogs share the queue: after a path and
  // then a cancel are queued, the first dialog of whatever kind gets the path and the second is
  // cancelled.
  anotar(tipo, detalhe);
  std::lock_guard t(m_);
  if (respostas_.empty()) return std::nullopt;  // nothing scripted: the user cancelled
  auto r = respostas_.front();
  respostas_.pop_front();
  return r;
}

std::optional<std::filesystem::path> PlataformaTeste::dialogo_salvar(const std::string& nome_sugerido,
                                                                      const std::vector<FiltroArquivo>& filtros) {
  return proxima("dialogo_salvar", {{"nome", nome_sugerido}, {"filtros", filtros_json(filtros)}});
}

std::optional<std::filesystem::path> PlataformaTeste::dialogo_abrir(const std::vector<FiltroArquivo>& filtros) {
  return proxima("dialogo_abrir", {{"filtros", filtros_json(filtros)}});
}

std::optional<std::filesystem::path> PlataformaTeste::dialogo_pasta() { return proxima("dialogo_pasta", nullptr); }

void PlataformaTeste::abrir_endereco(const std::string& endereco) {
  {
    // The inner block releases m_ before anotar locks it again. A scripted failure throws first,
    // so the log holds only addresses that were opened.
    std::lock_guard t(m_);
    if (abridor_falha_) throw ErroPlataforma("Não foi possível abrir o endereço.");
  }
  anotar("abrir_endereco", endereco);
}
void PlataformaTeste::abrir_arquivo(const std::filesystem::path& arquivo) { anotar("abrir_arquivo", arquivo.string()); }
void PlataformaTeste::mostrar_na_pasta(const std::filesystem::path& arquivo) {
  anotar("mostrar_na_pasta", arquivo.string());
}

bool PlataformaTeste::copiar_texto(const std::string& texto) {
  // Unless scripted otherwise, like the real application without a window: the page
  // copies through its own clipboard.
  anotar("copiar_texto", texto);
  std::lock_guard t(m_);
  return area_de_transferencia_;
}

bool PlataformaTeste::copiar_arquivo(const std::filesystem::path& arquivo) {
  anotar("copiar_arquivo", texto_do_caminho(arquivo));
  std::lock_guard t(m_);
  return area_de_arquivos_;
}

void PlataformaTeste::reiniciar() {
  anotar("reiniciar", nullptr);
  // Called without holding m_, so the callback may use this object. The default empty function is
  // skipped.
  if (ao_reiniciar_) ao_reiniciar_();
}

std::string PlataformaTeste::hoje() {
  std::lock_guard t(m_);
  return hoje_fixo_ ? *hoje_fixo_ : hoje_do_relogio();
}

int64_t PlataformaTeste::agora_em_segundos() {
  std::lock_guard t(m_);
  // The qualified call reaches the base clock directly; an unqualified one would dispatch back
  // here and lock m_ twice.
  return agora_fixo_ ? *agora_fixo_ : Plataforma::agora_em_segundos();
}

void PlataformaTeste::fixar_agora(std::optional<int64_t> segundos) {
  std::lock_guard t(m_);
  agora_fixo_ = segundos;
}

void PlataformaTeste::fixar_area_de_transferencia(bool ligada) {
  std::lock_guard t(m_);
  area_de_transferencia_ = ligada;
}

void PlataformaTeste::fixar_area_de_arquivos(bool ligada) {
  std::lock_guard t(m_);
  area_de_arquivos_ = ligada;
}

void PlataformaTeste::fixar_falha_do_abridor(bool falha) {
  std::lock_guard t(m_);
  abridor_falha_ = falha;
}

void PlataformaTeste::fixar_aplicativo_whatsapp(bool instalado) {
  std::lock_guard t(m_);
  aplicativo_whatsapp_ = instalado;
}

bool PlataformaTeste::abre_aplicativo_whatsapp() {
  std::lock_guard t(m_);
  return aplicativo_whatsapp_;
}

// An empty optional queues an explicit cancel, which is needed when a later dialog must still
// receive a path.
void PlataformaTeste::responder(std::optional<std::filesystem::path> resposta) {
  std::lock_guard t(m_);
  respostas_.push_back(std::move(resposta));
}

void PlataformaTeste::fixar_hoje(std::optional<std::string> data) {
  std::lock_guard t(m_);
  hoje_fixo_ = std::move(data);
}

Json PlataformaTeste::registro() const {
  std::lock_guard t(m_);
  // Returns a copy made under the lock, so callers can read it while logging goes on.
  return registro_;
}

// The lambdas keep p by reference, so the platform must outlive the operations registered here.
void registrar_operacoes_de_teste(Operacoes& ops, PlataformaTeste& p) {
  ops.registrar(
      "teste_responder_dialogo",
      [&p](Contexto&, const Argumentos& a) -> Json {
        const auto caminho = a.texto_opcional("caminho");
        // UTF-8 from the page: the C locale's conversion would mangle accents on Windows.
        p.responder(caminho ? std::optional<std::filesystem::path>(caminho_do_texto(*caminho)) : std::nullopt);
        return nullptr;
      },
      true);
  ops.registrar(
      "teste_registro", [&p](Contexto&, const Argumentos&) -> Json { return p.registro(); }, true);
  // The application's own table, for the page's operation map to be checked against.
  ops.registrar(
      "teste_operacoes", [](Contexto&, const Argumentos&) -> Json { return todas_as_operacoes().nomes(); }, true);
  ops.registrar(
      "teste_fixar_area_de_arquivos",
      [&p](Contexto&, const Argumentos& a) -> Json {
        p.fixar_area_de_arquivos(a.logico("ligada"));
        return nullptr;
      },
      true);
  ops.registrar(
      "teste_fixar_hoje",
      [&p](Contexto&, const Argumentos& a) -> Json {
        // Without a date the fixed one is cleared, and hoje goes back to the clock.
        p.fixar_hoje(a.texto_opcional("data"));
        return nullptr;
      },
      true);
}

}  // namespace vencora
