#include "host/servidor.h"

#include "api/identificador.h"
#include "host/conexoes.h"
#include "host/memoria.h"
#include "storage/cripto.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vencora {

std::string novo_token() { return identificador_aleatorio(32); }

namespace {

// The page's arguments are a flat object or two levels of it; deeper nesting is
// only a way to make the parser build millions of nodes.
constexpr int kProfundidadeMaxima = 32;

void responder_erro(httplib::Response& res, int status, const std::string& texto) {
  res.status = status;
  res.set_content(Json{{"erro", texto}}.dump(), "application/json; charset=utf-8");
}

// Whether arrays and objects nest deeper than `maximo`: one pass over the text,
// strings skipped, before anything is built.
bool fundo_demais(std::string_view texto, int maximo) {
  int nivel = 0;
  bool em_texto = false, escapado = false;
  for (const char c : texto) {
    if (em_texto) {
      if (escapado)
        escapado = false;
      else if (c == '\\')
        escapado = true;
      else if (c == '"')
        em_texto = false;
    } else if (c == '"') {
      em_texto = true;
    } else if (c == '[' || c == '{') {
      if (++nivel > maximo) return true;
    } else if (c == ']' || c == '}') {
      --nivel;
    }
  }
  return false;
}

// Whether Accept-Encoding admits gzip ("gzip", "x-gzip" or "*", without q=0).
bool aceita_gzip(const std::string& cabecalho) {
  size_t inicio = 0;
  while (inicio <= cabecalho.size()) {
    size_t fim = cabecalho.find(',', inicio);
    if (fim == std::string::npos) fim = cabecalho.size();
    std::string item;
    for (size_t i = inicio; i < fim; ++i)
      if (!std::isspace(static_cast<unsigned char>(cabecalho[i])))
        item += static_cast<char>(std::tolower(static_cast<unsigned char>(cabecalho[i])));
    const size_t pv = item.find(';');
    const std::string nome = item.substr(0, pv);
    const std::string parametros = pv == std::string::npos ? "" : item.substr(pv);
    const bool recusado = parametros.rfind(";q=0", 0) == 0 && parametros.find_first_not_of("0.", 4) == std::string::npos;
    if ((nome == "gzip" || nome == "x-gzip" || nome == "*") && !recusado) return true;
    inicio = fim + 1;
  }
  return false;
}

// The plain bytes of an embedded file, for a client that takes no gzip.
std::string descomprimir(std::string_view gzip) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("zlib");
  std::string saida;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  z.avail_in = static_cast<uInt>(gzip.size());
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    saida.append(buf, sizeof buf - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("arquivo embutido corrompido");
  return saida;
}

// Methods whose body the library reads before any handler runs.
bool corpo_lido_antes(std::string_view metodo) {
  return metodo == "POST" || metodo == "PUT" || metodo == "PATCH" || metodo == "DELETE";
}

// Content-Length as a number; nothing when it is not plain digits.
std::optional<unsigned long long> tamanho_declarado(std::string_view texto) {
  if (texto.empty() || texto.size() > 18 || texto.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::stoull(std::string(texto));
}

}  // namespace

// Refusals before any work, from the headers alone (no byte of the body is read
// first): a repeated Host or Origin, a page of another site, a rebound host name, a
// caller without the token, anything but POST on the bridge, and a body that is
// compressed, without a length or larger than any call of the page's.
std::optional<std::pair<int, std::string>> Servidor::recusa(const CabecalhosDoPedido& p) const {
  // With two, the check would read one and something else might act on the other.
  if (p.host_repetido) return std::make_pair(400, "Pedido recusado: mais de um cabeçalho Host.");
  if (p.origem_repetida) return std::make_pair(400, "Pedido recusado: mais de um cabeçalho Origin.");
  if (p.host != host_) return std::make_pair(403, "Acesso recusado: endereço de origem não permitido.");
  if (p.origem && *p.origem != origem_) return std::make_pair(403, "Acesso recusado: origem não permitida.");
  if (p.caminho.rfind("/api/", 0) == 0) {
    if (p.metodo != "POST") return std::make_pair(405, "Método não permitido: use POST.");
    if (!iguais_em_tempo_constante(p.token, token_))
      return std::make_pair(403, "Acesso recusado: token ausente ou inválido.");
  } else if (p.metodo != "GET" && p.metodo != "HEAD") {
    return std::make_pair(405, "Método não permitido.");
  }
  if (!corpo_lido_antes(p.metodo)) {
    // A body the library would not read would be taken for the next request.
    if (p.em_partes || (p.tamanho && *p.tamanho != "0")) return std::make_pair(400, "Pedido com corpo onde não cabe um.");
    return std::nullopt;
  }
  if (p.em_partes || !p.tamanho) return std::make_pair(411, "Pedido sem o tamanho do corpo (Content-Length).");
  if (p.comprimido) return std::make_pair(415, "Pedido comprimido não é aceito.");
  const auto tamanho = tamanho_declarado(*p.tamanho);
  if (!tamanho) return std::make_pair(400, "Tamanho do corpo inválido (Content-Length).");
  if (*tamanho > kMaximoDoCorpo) return std::make_pair(413, "Pedido grande demais: o limite é de 2 MB.");
  return std::nullopt;
}

bool Servidor::aceita_direto(const ChamadaDireta& c) const {
  // The direct reader takes only a plain Content-Length, neither Transfer-Encoding
  // nor Content-Encoding, and each of its headers once (a repeated one goes to the
  // library, and is refused there).
  const std::string tamanho = std::to_string(c.corpo);
  CabecalhosDoPedido p;
  p.metodo = "POST";
  p.caminho = "/api/";
  p.host = c.host;
  p.token = c.token;
  if (c.tem_origem) p.origem = c.origem;
  p.tamanho = tamanho;
  return !recusa(p);
}

int Servidor::responder_chamada(const std::string& nome, const std::string& corpo, std::string& resposta) const {
  const auto erro = [&](int status, const std::string& texto) {
    resposta = Json{{"erro", texto}}.dump();
    return status;
  };
  Json args;
  if (corpo.empty()) {
    args = Json::object();
  } else {
    if (fundo_demais(corpo, kProfundidadeMaxima))
      return erro(400, "O pedido tem níveis demais (listas ou objetos dentro de outros).");
    try {
      args = Json::parse(corpo);
    } catch (const std::exception&) {
      return erro(400, "O pedido não é um JSON válido.");
    }
  }
  if (!args.is_object()) return erro(400, "Os argumentos devem ser um objeto JSON.");
  try {
    resposta = operacoes_.chamar_em_texto(ctx_, nome, args);
    devolver_memoria_livre();
    return 200;
  } catch (const ErroOperacao& e) {
    return erro(e.status(), e.what());
  } catch (const std::exception& e) {
    return erro(500, e.what());
  } catch (...) {
    return erro(500, "Erro inesperado.");
  }
}

bool Servidor::recusar(const httplib::Request& req, httplib::Response& res) const {
  // The library's headers live as long as `req`; the views below only during the policy.
  const std::string host = req.get_header_value("Host"), token = req.get_header_value("X-Vencora-Token");
  const std::string origem = req.get_header_value("Origin"), tamanho = req.get_header_value("Content-Length");
  CabecalhosDoPedido p;
  p.metodo = req.method;
  p.caminho = req.path;
  p.host = host;
  p.token = token;
  if (req.has_header("Origin")) p.origem = origem;
  p.host_repetido = req.get_header_value_count("Host") > 1;
  p.origem_repetida = req.get_header_value_count("Origin") > 1;
  if (req.has_header("Content-Length")) p.tamanho = tamanho;
  p.em_partes = req.has_header("Transfer-Encoding");
  p.comprimido = req.has_header("Content-Encoding");
  const auto r = recusa(p);
  if (!r) return false;
  if (r->first == 405) res.set_header("Allow", req.path.rfind("/api/", 0) == 0 ? "POST" : "GET, HEAD");
  // The body, if any, is never read: the connection cannot serve another request.
  res.set_header("Connection", "close");
  ServidorHttp::fechar_depois_desta();
  responder_erro(res, r->first, r->second);
  return true;
}

Servidor::Servidor(const Operacoes& operacoes, Contexto& ctx, const std::vector<Recurso>& recursos)
    : operacoes_(operacoes), ctx_(ctx), recursos_(recursos), http_(std::make_unique<ServidorHttp>(8)),
      token_(novo_token()) {}

Servidor::~Servidor() { parar(); }

std::string Servidor::endereco() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/"; }
std::string Servidor::endereco_com_token() const { return endereco() + "#" + token_; }

void Servidor::iniciar(int porta) {
  auto& s = *http_;
  s.set_tcp_nodelay(true);
  // Workers only ever see a whole header block (host/conexoes.h); an authorised
  // caller's body gets ordinary waits.
  s.set_keep_alive_timeout(5);
  // The library closed a kept-open connection after 5 requests, so every fifth call paid
  // for a new one.
  s.set_keep_alive_max_count(1000);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_payload_max_length(kMaximoDoCorpo);

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return recusar(req, res) ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled;
  });

  // Plain calls skip the library's request objects; the rest come by the route below.
  s.chamadas_diretas([this](const ChamadaDireta& c) { return aceita_direto(c); },
                     [this](std::string_view nome, const std::string& corpo, std::string& resposta) {
                       return responder_chamada(std::string(nome), corpo, resposta);
                     });
  s.Post(R"(/api/([A-Za-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
    // Into the body, not through set_content, which copies the whole answer.
    res.status = responder_chamada(req.matches[1], req.body, res.body);
    res.set_header("Content-Type", "application/json; charset=utf-8");
  });
  s.Post(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) { responder_erro(res, 404, "Operação desconhecida."); });

  s.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string caminho = req.path == "/" ? "/index.html" : req.path;
    for (const auto& r : recursos_) {
      if (r.caminho != caminho) continue;
      res.set_header("Cache-Control", caminho == "/index.html" ? "no-cache" : "max-age=31536000, immutable");
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Vary", "Accept-Encoding");
      // A sized provider is sent as is; set_content would be compressed a second time.
      std::string_view corpo = r.gzip;
      std::shared_ptr<const std::string> plano;
      if (aceita_gzip(req.get_header_value("Accept-Encoding"))) {
        res.set_header("Content-Encoding", "gzip");
      } else {
        plano = std::make_shared<const std::string>(descomprimir(r.gzip));
        corpo = *plano;
      }
      res.set_content_provider(corpo.size(), std::string(r.tipo),
                               [corpo, plano](size_t inicio, size_t tamanho, httplib::DataSink& saida) {
                                 return saida.write(corpo.data() + inicio, std::min(tamanho, corpo.size() - inicio));
                               });
      return;
    }
    res.status = 404;
    res.set_content("Não encontrado.", "text/plain; charset=utf-8");
  });

  porta_ = porta > 0 ? (s.bind_to_port("127.0.0.1", porta) ? porta : -1) : s.bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("não foi possível abrir a porta local do Vencora Pro");
  host_ = "127.0.0.1:" + std::to_string(porta_);
  origem_ = "http://" + host_;
  // The library listens with a queue of 5 connections not yet accepted: a page's burst of
  // calls overflowed it, and each dropped connection waited a second for its retry.
  http_->ampliar_fila();
  escuta_ = std::thread([this] { http_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Servidor::parar() {
  if (!http_) return;
  http_->stop();
  if (escuta_.joinable()) escuta_.join();
  http_->encerrar();
}

}  // namespace vencora
