#pragma once
// The loopback bridge: serves the embedded page and answers POST /api/<operação>
// for the holder of the session token only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "api/operacoes.h"
#include "host/recursos.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace vencora {

class ServidorHttp;
struct ChamadaDireta;

// The largest body a call may carry: the largest real one is the business data with
// its logo (a PNG of at most 400 px as a data URL), well under 1 MiB.
constexpr size_t kMaximoDoCorpo = 2 * 1024 * 1024;

// What the refusal policy reads of a request, whichever reader took it: its headers
// alone, before a byte of the body.
struct CabecalhosDoPedido {
  std::string_view metodo, caminho, host, token;
  std::optional<std::string_view> origem;   // Origin, when sent
  std::optional<std::string_view> tamanho;  // Content-Length, when sent
  bool em_partes = false;                   // Transfer-Encoding sent
  bool comprimido = false;                  // Content-Encoding sent
  bool host_repetido = false;               // more than one Host
  bool origem_repetida = false;             // more than one Origin
};

class Servidor {
 public:
  Servidor(const Operacoes& operacoes, Contexto& ctx, const std::vector<Recurso>& recursos);
  ~Servidor();
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  // Binds 127.0.0.1 (port 0: any free port) and starts answering; throws on failure.
  void iniciar(int porta = 0);
  void parar();

  int porta() const { return porta_; }
  const std::string& token() const { return token_; }
  std::string endereco() const;            // http://127.0.0.1:PORT/
  std::string endereco_com_token() const;  // …/#TOKEN

 private:
  // The one refusal policy of both readers: the status and text a request is refused
  // with, if it is.
  std::optional<std::pair<int, std::string>> recusa(const CabecalhosDoPedido& pedido) const;
  // Answers the library's request with its refusal, if any; true when it did.
  bool recusar(const httplib::Request& req, httplib::Response& res) const;
  // Whether a plain call read straight from the bytes passes the policy (one that does
  // not goes to the library, which answers the refusal).
  bool aceita_direto(const ChamadaDireta& c) const;
  // Runs the operation `nome` with the JSON `corpo`: the answer's status, and its JSON in `resposta`.
  int responder_chamada(const std::string& nome, const std::string& corpo, std::string& resposta) const;

  const Operacoes& operacoes_;
  Contexto& ctx_;
  const std::vector<Recurso>& recursos_;
  std::unique_ptr<ServidorHttp> http_;
  std::thread escuta_;
  std::string token_;
  int porta_ = 0;
  std::string host_, origem_;  // this server's Host and Origin, as the page sends them
};

// 256 random bits from the operating system's secure source, as 64 hex digits.
std::string novo_token();

}  // namespace vencora
