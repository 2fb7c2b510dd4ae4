#include "host/servidor.h"

#include "api/identificador.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace vencora {

std::string novo_token() { return identificador_aleatorio(32); }

namespace {

void responder_erro(httplib::Response& res, int status, const std::string& texto) {
  res.status = status;
  res.set_content(Json{{"erro", texto}}.dump(), "application/json; charset=utf-8");
}

bool iguais_em_tempo_constante(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Servidor::Servidor(const Operacoes& operacoes, Contexto& ctx, const std::vector<Recurso>& recursos)
    : operacoes_(operacoes), ctx_(ctx), recursos_(recursos), http_(std::make_unique<httplib::Server>()),
      token_(novo_token()) {}

Servidor::~Servidor() { parar(); }

std::string Servidor::endereco() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/"; }
std::string Servidor::endereco_com_token() const { return endereco() + "#" + token_; }

void Servidor::iniciar(int porta) {
  auto& s = *http_;
  s.set_tcp_nodelay(true);
  s.set_keep_alive_timeout(2);
  s.set_payload_max_length(64 * 1024 * 1024);
  s.new_task_queue = [] { return new httplib::ThreadPool(24); };

  // Refusals before any work: a page of another site, a rebound host name, a
  // caller without the token, or anything but POST on the bridge.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string proprio = "127.0.0.1:" + std::to_string(porta_);
    if (req.get_header_value("Host") != proprio) {
      responder_erro(res, 403, "Acesso recusado: endereço de origem não permitido.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.has_header("Origin") && req.get_header_value("Origin") != "http://" + proprio) {
      responder_erro(res, 403, "Acesso recusado: origem não permitida.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path.rfind("/api/", 0) == 0) {
      if (req.method != "POST") {
        res.set_header("Allow", "POST");
        responder_erro(res, 405, "Método não permitido: use POST.");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!iguais_em_tempo_constante(req.get_header_value("X-Vencora-Token"), token_)) {
        responder_erro(res, 403, "Acesso recusado: token ausente ou inválido.");
        return httplib::Server::HandlerResponse::Handled;
      }
    } else if (req.method != "GET" && req.method != "HEAD") {
      responder_erro(res, 405, "Método não permitido.");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Post(R"(/api/([A-Za-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string nome = req.matches[1];
    Json args;
    if (req.body.empty()) {
      args = Json::object();
    } else {
      try {
        args = Json::parse(req.body);
      } catch (const std::exception&) {
        return responder_erro(res, 400, "O pedido não é um JSON válido.");
      }
    }
    if (!args.is_object()) return responder_erro(res, 400, "Os argumentos devem ser um objeto JSON.");
    try {
      const Json r = operacoes_.chamar(ctx_, nome, args);
      res.set_content(r.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
    } catch (const ErroOperacao& e) {
      responder_erro(res, e.status(), e.what());
    } catch (const std::exception& e) {
      responder_erro(res, 500, e.what());
    } catch (...) {
      responder_erro(res, 500, "Erro inesperado.");
    }
  });
  s.Post(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
    responder_erro(res, 404, "Operação desconhecida.");
  });

  s.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string caminho = req.path == "/" ? "/index.html" : req.path;
    for (const auto& r : recursos_) {
      if (r.caminho != caminho) continue;
      res.set_header("Content-Encoding", "gzip");
      res.set_header("Cache-Control", caminho == "/index.html" ? "no-cache" : "max-age=31536000, immutable");
      res.set_header("X-Content-Type-Options", "nosniff");
      // A sized provider is sent as is; set_content would be compressed a second time.
      const std::string_view corpo = r.gzip;
      res.set_content_provider(corpo.size(), std::string(r.tipo),
                               [corpo](size_t inicio, size_t tamanho, httplib::DataSink& saida) {
                                 return saida.write(corpo.data() + inicio, std::min(tamanho, corpo.size() - inicio));
                               });
      return;
    }
    res.status = 404;
    res.set_content("Não encontrado.", "text/plain; charset=utf-8");
  });

  porta_ = porta > 0 ? (s.bind_to_port("127.0.0.1", porta) ? porta : -1) : s.bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("não foi possível abrir a porta local do Vencora Pro");
  escuta_ = std::thread([this] { http_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Servidor::parar() {
  if (http_) http_->stop();
  if (escuta_.joinable()) escuta_.join();
}

}  // namespace vencora
