/*
 * Tests a fast reader for the simplest bridge calls, POST /api/name with a few plain headers, and
 * the header text of the reply. The reader works on raw bytes and yields either the call's fields
 * or nothing, in which case the library handles the request. Most cases therefore start from one
 * valid request and change a single thing, so a refusal can be traced to that change.
 */
#include "host/chamada_direta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vencora;

namespace {

const std::string kToken(64, 'a');

// Extra headers must bring their own CRLF, since the length header follows them directly. With the
// default body the length is 2, a text that later cases search for and replace.
std::string pedido(const std::string& linha, const std::string& cabecalhos, const std::string& corpo = "{}") {
  return linha + "\r\nHost: 127.0.0.1:9\r\nX-Vencora-Token: " + kToken + "\r\n" + cabecalhos +
         "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

const std::string kLinha = "POST /api/ler_empresa HTTP/1.1";

}  // namespace

TEST(ChamadaDireta, LeOsCamposDaChamadaSimples) {
  // Lower-case names, a tab after the colon and "Keep-Alive" in mixed case are all still simple:
  // names and this value are compared without regard to case, and leading blanks are skipped.
  const std::string bytes = pedido(kLinha, "origin:\t http://127.0.0.1:9\r\nconnection: Keep-Alive\r\n"
                                           "Content-Type: application/json\r\nAccept-Encoding: gzip, br\r\n",
                                   R"({"a":1})") +
                            "POST /api/outra";  // the next request, pipelined
  const auto c = ler_chamada_direta(bytes);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->nome, "ler_empresa");
  EXPECT_EQ(c->host, "127.0.0.1:9");
  EXPECT_EQ(c->token, kToken);
  EXPECT_TRUE(c->tem_origem);
  EXPECT_EQ(c->origem, "http://127.0.0.1:9");
  EXPECT_EQ(c->corpo, 7u);
  // cabecalho is the offset where the body starts and corpo its length, 7 bytes here, so the cut
  // ends before the pipelined request.
  EXPECT_EQ(bytes.substr(c->cabecalho, c->corpo), R"({"a":1})");

  const auto sem_origem = ler_chamada_direta(pedido(kLinha, "", ""));
  ASSERT_TRUE(sem_origem);
  // A separate flag is needed because an empty origem alone would not tell a missing header from
  // an empty one.
  EXPECT_FALSE(sem_origem->tem_origem);
  EXPECT_EQ(sem_origem->corpo, 0u);
}

// Everything the library reads in a way of its own, or refuses, stays with it.
TEST(ChamadaDireta, DeixaParaABibliotecaOQueNaoESimples) {
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  // Removes one whole header line: from its name up to the next CRLF, plus 2 to take the CRLF too.
  // Otherwise an empty line would remain and end the headers early.
  const auto sem = [](const std::string& cabecalho) {
    std::string b = pedido(kLinha, "");
    b.erase(b.find(cabecalho), b.find("\r\n", b.find(cabecalho)) + 2 - b.find(cabecalho));
    return b;
  };
  // The first case stops at 60 bytes, inside the token header's name, so the blank line is never
  // reached. In the length cases, 9 is the size of "Length: 2". Nineteen ones still fit in 64
  // bits, so that refusal cannot be left to overflow.
  const std::vector<Caso> casos = {
      {"cabeçalho pela metade", pedido(kLinha, "").substr(0, 60)},
      {"GET", pedido("GET /api/ler_empresa HTTP/1.1", "")},
      {"método em minúsculas", pedido("post /api/ler_empresa HTTP/1.1", "")},
      {"sem nome", pedido("POST /api/ HTTP/1.1", "")},
      {"nome codificado", pedido("POST /api/ler%5Fempresa HTTP/1.1", "")},
      {"com parâmetros", pedido("POST /api/ler_empresa?x=1 HTTP/1.1", "")},
      {"caminho mais fundo", pedido("POST /api/a/b HTTP/1.1", "")},
      {"fora da ponte", pedido("POST /ler_empresa HTTP/1.1", "")},
      {"HTTP/1.0", pedido("POST /api/ler_empresa HTTP/1.0", "")},
      {"espaço a mais", pedido("POST  /api/ler_empresa HTTP/1.1", "")},
      {"linha só com LF", pedido(kLinha, "Accept: */*\n")},
      {"linha dobrada", pedido(kLinha, "Accept: a\r\n b\r\n")},
      {"linha sem dois-pontos", pedido(kLinha, "Accept\r\n")},
      {"espaço antes dos dois-pontos", pedido(kLinha, "Origin : http://127.0.0.1:9\r\n")},
      {"Host repetido", pedido(kLinha, "host: outro\r\n")},
      {"token repetido", pedido(kLinha, "X-Vencora-Token: " + kToken + "\r\n")},
      {"tamanho repetido", pedido(kLinha, "Content-Length: 2\r\n")},
      {"Origin repetido", pedido(kLinha, "Origin: a\r\nOrigin: a\r\n")},
      {"valor com %", pedido(kLinha, "Origin: http://127.0.0.1%3A9\r\n")},
      {"valor com espaço no fim", pedido(kLinha, "Origin: http://127.0.0.1:9 \r\n")},
      {"Connection: close", pedido(kLinha, "Connection: close\r\n")},
      {"Connection: Upgrade", pedido(kLinha, "Connection: Upgrade\r\n")},
      {"em pedaços", pedido(kLinha, "Transfer-Encoding: chunked\r\n")},
      {"comprimido", pedido(kLinha, "Content-Encoding: gzip\r\n")},
      {"Expect", pedido(kLinha, "Expect: 100-continue\r\n")},
      {"Range", pedido(kLinha, "Range: bytes=0-1\r\n")},
      {"multipart", pedido(kLinha, "Content-Type: Multipart/form-data; boundary=x\r\n")},
      {"sem Host", sem("Host:")},
      {"sem token", sem("X-Vencora-Token:")},
      {"sem tamanho", sem("Content-Length:")},
      {"tamanho com letra", pedido(kLinha, "").replace(pedido(kLinha, "").find("Length: 2"), 9, "Length: 2a")},
      {"tamanho negativo", pedido(kLinha, "").replace(pedido(kLinha, "").find("Length: 2"), 9, "Length: -2")},
      {"tamanho vazio", pedido(kLinha, "").replace(pedido(kLinha, "").find("Length: 2"), 9, "Length:")},
      {"tamanho com 19 dígitos", pedido(kLinha, "").replace(pedido(kLinha, "").find("Length: 2"), 9,
                                                            "Length: " + std::string(19, '1'))},
      {"cabeçalho grande demais", pedido(kLinha, "Cookie: " + std::string(9000, 'c') + "\r\n")},
  };
  for (const auto& c : casos) EXPECT_FALSE(ler_chamada_direta(c.bytes)) << c.nome;
}

TEST(ChamadaDireta, CabecalhoDaRespostaComoODaBiblioteca) {
  // The arguments are status, body length, timeout in seconds and remaining requests, as 200, 182,
  // 5 and 1000 show. The whole text is compared, so header order and the closing blank line count
  // too.
  EXPECT_EQ(cabecalho_da_resposta(200, 182, 5, 1000),
            "HTTP/1.1 200 OK\r\nContent-Length: 182\r\nContent-Type: application/json; charset=utf-8\r\n"
            "Keep-Alive: timeout=5, max=1000\r\n\r\n");
  EXPECT_EQ(cabecalho_da_resposta(404, 0, 2, 7),
            "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nContent-Type: application/json; charset=utf-8\r\n"
            "Keep-Alive: timeout=2, max=7\r\n\r\n");
}
