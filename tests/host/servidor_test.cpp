#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>
#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <fstream>
#include <thread>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "host/conexoes.h"
#include "host/servidor.h"
#include "pasta_temporaria.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// The order of bases and members matters: AmbienteOperacoes is built first, so ops and ctx exist
// when servidor takes them, and recursos comes before servidor because it is passed to its
// constructor. Destruction runs backwards, so the client goes first, and the server goes before
// the resources and the environment.
struct Ponte : ::testing::Test, AmbienteOperacoes {
  Ponte() : AmbienteOperacoes(std::nullopt) {}

  std::vector<Recurso> recursos{{"/index.html", "text/html; charset=utf-8", "conteudo"}};
  Servidor servidor{ops, ctx, recursos};
  std::unique_ptr<httplib::Client> cliente;

  void SetUp() override {
    servidor.iniciar();
    cliente = std::make_unique<httplib::Client>("127.0.0.1", servidor.porta());
  }

  // Headers is a multimap, so emplace adds the token beside whatever the caller passed and
  // replaces nothing. A Host passed here is sent in place of the one the client would fill in,
  // which is how the foreign Host cases work.
  httplib::Headers com_token(httplib::Headers h = {}) {
    h.emplace("X-Vencora-Token", servidor.token());
    return h;
  }
  httplib::Result post(const std::string& op, const std::string& corpo, const httplib::Headers& h) {
    return cliente->Post(("/api/" + op).c_str(), h, corpo, "application/json");
  }
  static std::string erro(const httplib::Result& r) { return Json::parse(r->body).at("erro").get<std::string>(); }
};

}  // namespace

TEST_F(Ponte, RespondeComTokenCerto) {
  auto r = post("versao", "{}", com_token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(Json::parse(r->body), "1.0.1");
  EXPECT_EQ(servidor.token().size(), 64u);
}

TEST_F(Ponte, RecusasAntesDeQualquerTrabalho) {
  struct Caso {
    const char* nome;
    httplib::Headers cabecalhos;
    int status;
    const char* trecho;
  };
  const std::string proprio = "127.0.0.1:" + std::to_string(servidor.porta());
  std::vector<Caso> casos = {
      {"sem token", {}, 403, "token"},
      {"token errado", {{"X-Vencora-Token", std::string(64, 'a')}}, 403, "token"},
      {"Host de fora", com_token({{"Host", "exemplo.com:" + std::to_string(servidor.porta())}}), 403, "endereço"},
      {"Host localhost", com_token({{"Host", "localhost:" + std::to_string(servidor.porta())}}), 403, "endereço"},
      {"Origin de fora", com_token({{"Origin", "http://exemplo.com"}}), 403, "origem"},
      {"Origin de outra porta", com_token({{"Origin", "http://127.0.0.1:1"}}), 403, "origem"},
  };
  for (const auto& c : casos) {
    auto r = post("registrar_log", R"({"texto":"não devia"})", c.cabecalhos);
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->status, c.status) << c.nome;
    EXPECT_NE(erro(r).find(c.trecho), std::string::npos) << c.nome << ": " << erro(r);
  }
  // registrar_log would have left this file behind, so its absence shows that no refused call
  // reached the operation.
  EXPECT_FALSE(std::filesystem::exists(pasta / "diagnostico.log"));
  auto ok = post("versao", "{}", com_token({{"Origin", "http://" + proprio}}));
  EXPECT_EQ(ok->status, 200);
}

TEST_F(Ponte, SoPostNaApi) {
  auto r = cliente->Get("/api/versao", com_token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 405);
  EXPECT_EQ(erro(r), "Método não permitido: use POST.");
  r = cliente->Put("/api/versao", com_token(), "{}", "application/json");
  EXPECT_EQ(r->status, 405);
}

TEST_F(Ponte, ErrosDeOperacaoEArgumentosEmPortugues) {
  struct Caso {
    const char* op;
    const char* corpo;
    int status;
    const char* texto;
  };
  // Each row is sent with a valid token, so the refusal comes from the operation's name, the JSON
  // or an argument: 404 for an unknown operation, 400 for the rest. In the first salvar_empresa
  // row the name is three spaces, which must count as empty.
  for (const Caso& c : std::initializer_list<Caso>{
           {"nao_existe", "{}", 404, "Operação desconhecida: nao_existe."},
           {"registrar_log", "{}", 400, "Falta o argumento \"texto\"."},
           {"registrar_log", R"({"texto": 5})", 400, "O argumento \"texto\" deve ser um texto."},
           {"registrar_log", "[1,2]", 400, "Os argumentos devem ser um objeto JSON."},
           {"registrar_log", "{texto", 400, "O pedido não é um JSON válido."},
           {"gravar_configuracao", R"({"chave": "dias_alerta", "valor": 3})", 400,
            "O argumento \"valor\" deve ser um texto."},
           {"gravar_configuracao", R"({"chave": "senha_hash", "valor": ""})", 400,
            "A senha de acesso só pode ser mudada na seção Senha de acesso."},
           {"gravar_configuracao", R"({"chave": "inventada", "valor": "1"})", 400, "Configuração desconhecida: inventada."},
           {"salvar_empresa", R"({"nome": "   "})", 400, "Informe o nome do negócio."},
           {"salvar_empresa", R"({"nome": "Loja", "pix": 12})", 400, "O argumento \"pix\" deve ser um texto."},
       }) {
    auto r = post(c.op, c.corpo, com_token());
    ASSERT_TRUE(r) << c.op;
    EXPECT_EQ(r->status, c.status) << c.op << " " << c.corpo;
    EXPECT_EQ(erro(r), c.texto) << c.op << " " << c.corpo;
  }
  // Nothing was stored by the refused calls.
  EXPECT_TRUE(banco.consultar_um("SELECT * FROM empresa").is_null());
  EXPECT_EQ(banco.consultar_um("SELECT valor FROM configuracoes WHERE chave = 'dias_alerta'")["valor"], "5");
}

TEST_F(Ponte, ServeAPaginaComprimida) {
  // Without this the client would try to inflate the body, and "conteudo" is not gzip data.
  cliente->set_decompress(false);
  auto r = cliente->Get("/", {{"Accept-Encoding", "gzip, deflate"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(r->body, "conteudo");  // sent as stored, never compressed twice
  EXPECT_EQ(cliente->Get("/nada.js")->status, 404);
}

namespace {

// One raw connection to the bridge: what a hostile or careless client sends,
// byte for byte, and the answers read back one by one.
class Conexao {
 public:
  // `recepcao`, when given, is the socket's receive buffer: a small one makes the server's
  // sends of a large answer fill up and wait.
  explicit Conexao(int porta, int recepcao = 0) {
    // The receive buffer is set before connect because TCP settles its window scaling during the
    // handshake. Nothing throws here: a failed connect only leaves ok_ false, which some tests
    // assert through ok().
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (recepcao > 0)
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&recepcao), sizeof recepcao);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only so that a broken server fails the test instead of hanging it.
#ifdef _WIN32
    DWORD espera = 60000;
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&espera), sizeof espera);
#else
    timeval espera{60, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
#endif
    // Each send goes out as it is, so that a drip is a drip.
    int sem_espera = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&sem_espera), sizeof sem_espera);
    ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
#ifdef _WIN32
  ~Conexao() { closesocket(fd_); }
#else
  // The object owns the descriptor and a copy would close it a second time, so lists of
  // connections hold unique_ptr and not Conexao itself.
  ~Conexao() { close(fd_); }
#endif
  bool ok() const { return ok_; }
  // Loops because send may take only part of the bytes; feito marks how far it got. A failed send
  // just returns: some tests write to a connection the server has already closed, and they learn
  // of it from the next ler, which gives status 0.
  void enviar(const std::string& bytes) {
    size_t feito = 0;
    while (feito < bytes.size()) {
#ifdef _WIN32
      const int n = send(fd_, bytes.data() + feito, static_cast<int>(bytes.size() - feito), 0);
#else
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
      // would end the whole test process.
      const ssize_t n = send(fd_, bytes.data() + feito, bytes.size() - feito, MSG_NOSIGNAL);
#endif
      if (n <= 0) return;
      feito += static_cast<size_t>(n);
    }
  }
  struct Resposta {
    int status = 0;
    std::string cabecalhos;
    std::string corpo;
  };
  // One whole answer (its length from Content-Length); status 0 when the connection ended first.
  Resposta ler() {
    // Reads through buffer_, which outlives the call: bytes past the end of this answer stay there
    // for the next ler, so answers sent back to back come out one at a time. If the connection
    // ends inside the body, status and headers are already filled in and only corpo stays empty.
    Resposta r;
    size_t fim;
    while ((fim = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!receber()) return r;
    r.cabecalhos = buffer_.substr(0, fim + 2);
    buffer_.erase(0, fim + 4);
    // In "HTTP/1.1 200 OK" the version and its space take 9 characters, so the three digits start
    // at index 9.
    r.status = std::stoi(r.cabecalhos.substr(9, 3));
    size_t tamanho = 0;
    // The position found in the lowercase copy holds in the original because lowering keeps the
    // length. The 15 skips "content-length:", and stoul passes over the space after it. With no
    // such header the body counts as empty.
    const auto p = minusculas(r.cabecalhos).find("content-length:");
    if (p != std::string::npos) tamanho = std::stoul(r.cabecalhos.substr(p + 15));
    while (buffer_.size() < tamanho)
      if (!receber()) return r;
    r.corpo = buffer_.substr(0, tamanho);
    buffer_.erase(0, tamanho);
    return r;
  }
  static std::string minusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

 private:
  bool receber() {
    char b[65536];
    // Zero means the peer closed, a negative value an error or the 60 second timeout; the caller
    // sees all three as the end of the connection.
    const auto n = recv(fd_, b, sizeof b, 0);
    if (n <= 0) return false;
    buffer_.append(b, static_cast<size_t>(n));
    return true;
  }
#ifdef _WIN32
  SOCKET fd_ = INVALID_SOCKET;
#else
  int fd_ = -1;
#endif
  bool ok_ = false;
  std::string buffer_;
};

std::string gzip(const std::string& texto) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format, as Content-Encoding: gzip calls for.
  deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest size the output can reach, so one deflate call with Z_FINISH
  // completes the stream without a loop. The string is then cut to total_out, the bytes really
  // written.
  std::string saida(deflateBound(&z, texto.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  deflate(&z, Z_FINISH);
  saida.resize(z.total_out);
  deflateEnd(&z);
  return saida;
}

// Peak resident memory of this process, which runs both the test and the server. A peak never
// falls, so memory that pushed it up still shows after being freed. Returns 0 when the figure
// cannot be read.
long pico_de_memoria_kb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return 0;
  return static_cast<long>(c.PeakWorkingSetSize / 1024);
#endif
  std::ifstream f("/proc/self/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind("VmHWM:", 0) == 0) return std::stol(linha.substr(6));
  return 0;
}

}  // namespace

// Builds requests byte by byte on top of Ponte. pedido puts the server's own Host first and counts
// Content-Length from the body, so a case needs to state only what is unusual in it. Extra header
// lines must each end in CRLF, and a Host added that way becomes a second one, not a replacement.
struct PonteCrua : Ponte {
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(servidor.porta()) + "\r\n"; }
  std::string origem() const { return "http://127.0.0.1:" + std::to_string(servidor.porta()); }
  std::string pedido(const std::string& linha, const std::string& cabecalhos, const std::string& corpo) const {
    return linha + "\r\n" + host() + cabecalhos + "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" +
           corpo;
  }
  struct Recusa {
    const char* nome;
    std::string bytes;
    int status;
    const char* texto;
  };
  // Each request's bytes on a connection of its own: the refusal's status and text.
  void conferir_recusas(const std::vector<Recusa>& casos) {
    // A refusal may close the connection, so sharing one would let a case spoil the next. If no
    // answer comes, corpo is empty and parsing it throws, which fails the test.
    for (const auto& c : casos) {
      Conexao con(servidor.porta());
      con.enviar(c.bytes);
      const auto r = con.ler();
      EXPECT_EQ(r.status, c.status) << c.nome;
      EXPECT_EQ(Json::parse(r.corpo).at("erro"), c.texto) << c.nome;
    }
  }
  std::string valido() const { return pedido("POST /api/versao HTTP/1.1", "X-Vencora-Token: " + servidor.token() + "\r\n", "{}"); }
};

TEST_F(PonteCrua, RecusaComCorpoNaoDessincronizaAConexao) {
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  // In this raw string the backslashes are plain characters, so the body is valid JSON that
  // contains what looks like a request line. A server that left the body unread and kept the
  // connection could take part of it for the next request.
  const std::string corpo = R"({"texto":"GET / HTTP/1.1\r\n\r\n"})";
  // A refusal from the headers leaves the body unread and closes the connection; a
  // refusal after an authorised body was read keeps it.
  const struct {
    const char* nome;
    std::string bytes;
    int status;
    bool fecha;
  } recusas[] = {
      {"sem token", pedido("POST /api/registrar_log HTTP/1.1", "", corpo), 403, true},
      {"token errado", pedido("POST /api/registrar_log HTTP/1.1", "X-Vencora-Token: x\r\n", corpo), 403, true},
      {"origem de fora", pedido("POST /api/registrar_log HTTP/1.1", token + "Origin: http://exemplo.com\r\n", corpo), 403, true},
      {"Host repetido", pedido("POST /api/registrar_log HTTP/1.1", token + "Host: exemplo.com\r\n", corpo), 400, true},
      {"Origin repetido", pedido("POST /api/registrar_log HTTP/1.1", token + "Origin: " + origem() + "\r\nOrigin: http://exemplo.com\r\n", corpo), 400, true},
      {"Host repetido na página", pedido("GET /index.html HTTP/1.1", "Host: exemplo.com\r\n", ""), 400, true},
      {"PUT na api", pedido("PUT /api/versao HTTP/1.1", token, corpo), 405, true},
      {"DELETE na api", pedido("DELETE /api/versao HTTP/1.1", token, corpo), 405, true},
      {"POST na página", pedido("POST /index.html HTTP/1.1", token, corpo), 405, true},
      {"GET com corpo", pedido("GET /index.html HTTP/1.1", "", corpo), 400, true},
      {"comprimido", pedido("POST /api/registrar_log HTTP/1.1", token + "Content-Encoding: gzip\r\n", corpo), 415, true},
      {"operação desconhecida", pedido("POST /api/nao-existe HTTP/1.1", token, corpo), 404, false},
      {"JSON inválido", pedido("POST /api/versao HTTP/1.1", token, "{" + corpo), 400, false},
  };
  for (int volta = 0; volta < 5; ++volta) {
    for (const auto& r : recusas) {
      Conexao c(servidor.porta());
      ASSERT_TRUE(c.ok());
      c.enviar(r.bytes);
      const auto recusa = c.ler();
      EXPECT_EQ(recusa.status, r.status) << r.nome;
      EXPECT_TRUE(Json::parse(recusa.corpo).contains("erro")) << r.nome << ": " << recusa.corpo;
      EXPECT_EQ(Conexao::minusculas(recusa.cabecalhos).find("connection: close") != std::string::npos, r.fecha)
          << r.nome << ": " << recusa.cabecalhos;
      // A correct call on the same connection tells the two outcomes apart. If the connection was
      // closed, ler returns status 0. If it was kept, the refused body must have been consumed to
      // its last byte, or this call would be misread.
      c.enviar(valido());
      const auto seguinte = c.ler();
      if (r.fecha) {
        // Closed: the body's smuggled "GET /" was never taken for a request.
        EXPECT_EQ(seguinte.status, 0) << "depois de " << r.nome << ": " << seguinte.cabecalhos;
      } else {
        ASSERT_EQ(seguinte.status, 200) << "depois de " << r.nome << ": " << seguinte.corpo;
        EXPECT_EQ(seguinte.corpo, "\"1.0.1\"") << r.nome;
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(pasta / "diagnostico.log"));
}

TEST_F(PonteCrua, PostSemTamanhoERecusadoNaHora) {
  Conexao c(servidor.porta());
  ASSERT_TRUE(c.ok());
  // The connection stays open: a server waiting for the body's end would not answer.
  c.enviar("POST /api/versao HTTP/1.1\r\n" + host() + "X-Vencora-Token: " + servidor.token() + "\r\n\r\n{}");
  const auto r = c.ler();
  EXPECT_EQ(r.status, 411);
  EXPECT_EQ(Json::parse(r.corpo).at("erro"), "Pedido sem o tamanho do corpo (Content-Length).");
  EXPECT_NE(Conexao::minusculas(r.cabecalhos).find("connection: close"), std::string::npos) << r.cabecalhos;
}

TEST_F(PonteCrua, CorpoAninhadoDemaisERecusadoSemGastarMemoria) {
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  const long antes = pico_de_memoria_kb();
  // The first body opens 2,000,000 lists and never closes them; the second opens and closes
  // 1,000,000 and so is well-formed JSON. Both must be refused for depth, not for size or syntax.
  for (const std::string& corpo : {R"({"a":)" + std::string(2'000'000, '[') + "}",
                                   std::string(1'000'000, '[') + std::string(1'000'000, ']')}) {
    Conexao c(servidor.porta());
    c.enviar(pedido("POST /api/registrar_log HTTP/1.1", token, corpo));
    const auto r = c.ler();
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(Json::parse(r.corpo).at("erro"), "O pedido tem níveis demais (listas ou objetos dentro de outros).");
  }
  // The body itself (2 MB here and in the client's copy) is all it may cost.
  EXPECT_LT(pico_de_memoria_kb() - antes, 40 * 1024);
  // Brackets inside texts are text, and an ordinary depth passes.
  auto r = post("registrar_log", R"({"texto": ")" + std::string(100, '[') + R"(", "x": [[[{"y": [1]}]]]})", com_token());
  // The accepted body nests six levels: the outer object, three lists, an object and a list. A
  // count that included the brackets in texto would pass 100.
  EXPECT_EQ(r->status, 200) << r->body;
}

TEST_F(PonteCrua, PaginaComprimidaSoParaQuemAceita) {
  const std::string pagina = "<!doctype html><title>Vencora</title>" + std::string(500, 'x');
  const std::string comprimida = gzip(pagina);
  // The list is changed while the server runs, and the requests below must see it, so the server
  // has to read the fixture's own recursos. The data is real gzip because a client that does not
  // accept it must get pagina back, decompressed.
  recursos[0].gzip = comprimida;
  // nullptr sends no Accept-Encoding at all. The name is matched without regard to case, "*"
  // covers gzip too, and a weight of zero refuses it, written as 0 or 0.000, while 0.5 accepts it.
  const struct {
    const char* aceita;
    bool gzip;
  } casos[] = {{nullptr, false},
               {"gzip", true},
               {"gzip, deflate, br", true},
               {"deflate, GZIP;q=0.5", true},
               {"*", true},
               {"gzip;q=0", false},
               {"gzip; q=0.000", false},
               {"br", false},
               {"identity", false}};
  for (const auto& caso : casos) {
    Conexao c(servidor.porta());
    c.enviar("GET / HTTP/1.1\r\n" + host() + (caso.aceita ? std::string("Accept-Encoding: ") + caso.aceita + "\r\n" : "") +
             "\r\n");
    const auto r = c.ler();
    ASSERT_EQ(r.status, 200) << (caso.aceita ? caso.aceita : "(nenhum)");
    const bool veio_gzip = Conexao::minusculas(r.cabecalhos).find("content-encoding: gzip") != std::string::npos;
    EXPECT_EQ(veio_gzip, caso.gzip) << (caso.aceita ? caso.aceita : "(nenhum)");
    EXPECT_EQ(r.corpo, caso.gzip ? comprimida : pagina) << (caso.aceita ? caso.aceita : "(nenhum)");
    // Expected on the plain answer as well: a cache that stored either form must know that the
    // choice depended on Accept-Encoding.
    EXPECT_NE(Conexao::minusculas(r.cabecalhos).find("vary: accept-encoding"), std::string::npos);
  }
}

TEST_F(PonteCrua, ConexoesLentasNaoTravamAPonte) {
  // More stalled clients than workers: each sends part of its headers and waits.
  std::vector<std::unique_ptr<Conexao>> lentas;
  for (int i = 0; i < 60; ++i) {
    lentas.push_back(std::make_unique<Conexao>(servidor.porta()));
    // Odd connections stop in the middle of the word Host and even ones send nothing, since an
    // empty string never enters the loop in enviar. Both kinds of silence are covered: before the
    // request line and inside the headers.
    lentas.back()->enviar(i % 2 ? "POST /api/versao HTTP/1.1\r\nHos" : "");
  }
  cliente->set_read_timeout(60, 0);
  auto r = post("versao", "{}", com_token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(PonteCrua, DecideSoPelosCabecalhosAntesDeLerOCorpo) {
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  // Announces tamanho bytes and sends none of them. The cases also fix the order of the checks: 60
  // MB or gzip without a token gives 403, so the token is judged before size and encoding, and the
  // same requests with a valid token give 413 and 415.
  const auto cabecalhos = [&](const std::string& linha, const std::string& extra, size_t tamanho) {
    return linha + "\r\n" + host() + extra + "Content-Length: " + std::to_string(tamanho) + "\r\n\r\n";
  };
  // Only the headers are sent: an answer proves that the body was not waited for.
  conferir_recusas({
      {"60 MB sem token", cabecalhos("POST /api/ler_empresa HTTP/1.1", "", 60'000'000), 403,
       "Acesso recusado: token ausente ou inválido."},
      {"60 MB com token", cabecalhos("POST /api/ler_empresa HTTP/1.1", token, 60'000'000), 413,
       "Pedido grande demais: o limite é de 2 MB."},
      {"um byte acima do limite", cabecalhos("POST /api/ler_empresa HTTP/1.1", token, kMaximoDoCorpo + 1), 413,
       "Pedido grande demais: o limite é de 2 MB."},
      {"gzip sem token", cabecalhos("POST /api/ler_empresa HTTP/1.1", "Content-Encoding: gzip\r\n", 3'000'000), 403,
       "Acesso recusado: token ausente ou inválido."},
      {"gzip com token", cabecalhos("POST /api/ler_empresa HTTP/1.1", token + "Content-Encoding: gzip\r\n", 100), 415,
       "Pedido comprimido não é aceito."},
      {"identity também", cabecalhos("POST /api/ler_empresa HTTP/1.1", token + "Content-Encoding: identity\r\n", 2), 415,
       "Pedido comprimido não é aceito."},
      {"tamanho inválido", "POST /api/versao HTTP/1.1\r\n" + host() + token + "Content-Length: -1\r\n\r\n", 400,
       "Tamanho do corpo inválido (Content-Length)."},
      {"em pedaços", "POST /api/versao HTTP/1.1\r\n" + host() + token + "Transfer-Encoding: chunked\r\n\r\n", 411,
       "Pedido sem o tamanho do corpo (Content-Length)."},
  });
  // The limit itself passes to the operation.
  Conexao con(servidor.porta());
  con.enviar(pedido("POST /api/registrar_log HTTP/1.1", token,
                    R"({"texto": ")" + std::string(kMaximoDoCorpo - 14, 'a') + R"("})"));
  EXPECT_EQ(con.ler().status, 200);
}

// A plain call with its whole body sent is read straight from the bytes: the same
// refusals hold there as on the library's path.
TEST_F(PonteCrua, ChamadaSimplesPassaPelasMesmasRecusas) {
  const std::string porta = std::to_string(servidor.porta());
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  const auto chamada = [](const std::string& cabecalhos) {
    return "POST /api/versao HTTP/1.1\r\n" + cabecalhos + "Content-Length: 2\r\n\r\n{}";
  };
  conferir_recusas({
      {"Host de fora", chamada("Host: exemplo.com:" + porta + "\r\n" + token), 403,
       "Acesso recusado: endereço de origem não permitido."},
      {"Origin de fora", chamada(host() + "Origin: http://exemplo.com\r\n" + token), 403,
       "Acesso recusado: origem não permitida."},
      {"sem token", chamada(host()), 403, "Acesso recusado: token ausente ou inválido."},
      {"token errado", chamada(host() + "X-Vencora-Token: " + std::string(64, '0') + "\r\n"), 403,
       "Acesso recusado: token ausente ou inválido."},
  });
  // The same call with the server's own Origin and the token is answered.
  Conexao con(servidor.porta());
  con.enviar(chamada(host() + "Origin: http://127.0.0.1:" + porta + "\r\n" + token));
  EXPECT_EQ(con.ler().status, 200);
}

TEST_F(PonteCrua, CorpoComprimidoNuncaEDescomprimido) {
  const std::string bomba = gzip(std::string(200'000'000, '\0'));  // ~200 kB that inflate to 200 MB
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  const long antes = pico_de_memoria_kb();
  // The same body is refused for two reasons: without the token by 403, before its encoding
  // matters, and with the token by 415.
  for (const auto& [extra, status] : {std::pair<std::string, int>{"", 403}, {token, 415}}) {
    Conexao c(servidor.porta());
    c.enviar(pedido("POST /api/ler_empresa HTTP/1.1", extra + "Content-Encoding: gzip\r\n", bomba));
    EXPECT_EQ(c.ler().status, status);
  }
  EXPECT_LT(pico_de_memoria_kb() - antes, 20 * 1024);
}

TEST_F(PonteCrua, MilConexoesParadasETrintaGotejandoNaoCalamAPagina) {
  std::vector<std::unique_ptr<Conexao>> paradas, gotejando;
  for (int i = 0; i < 1000; ++i) paradas.push_back(std::make_unique<Conexao>(servidor.porta()));
  for (int i = 0; i < 30; ++i) gotejando.push_back(std::make_unique<Conexao>(servidor.porta()));
  // Headers that never end, a byte at a time on every dripping connection, until the
  // page's calls are answered.
  std::atomic<bool> fim{false};
  // Every round sends one byte to each of the 30 connections: first the characters of inicio, then
  // "a" without end, so the X-Lento value keeps growing and the blank line that ends the headers
  // never comes. Only this thread uses gotejando while it runs, so no lock is needed.
  std::thread gota([&] {
    const std::string inicio = "POST /api/versao HTTP/1.1\r\n" + host() + "X-Lento: ";
    for (size_t i = 0; !fim; ++i) {
      for (auto& c : gotejando) c->enviar(std::string(1, i < inicio.size() ? inicio[i] : 'a'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  cliente->set_read_timeout(60, 0);
  for (int i = 0; i < 3; ++i) {
    auto r = post("versao", "{}", com_token());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
  fim = true;
  gota.join();
}

TEST_F(PonteCrua, PedidosSeguidosNaMesmaConexaoRespondidosEmOrdem) {
  // A page larger than the piece an answer is gathered in before it is sent.
  std::string pagina(100'000, '\0');
  // The letters run from a to z over and over, so a piece lost, repeated or out of place shows in
  // the comparison. Losing 65536 bytes, for example, would shift the letters by 16, the remainder
  // of 65536 divided by 26.
  for (size_t i = 0; i < pagina.size(); ++i) pagina[i] = static_cast<char>('a' + i % 26);
  recursos[0].gzip = pagina;
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  const std::string pagina_gzip = "GET / HTTP/1.1\r\n" + host() + "Accept-Encoding: gzip\r\n\r\n";
  // The 404 and the 400 stand between good calls and must keep the connection open; a refusal that
  // closed it would lose every request queued behind it.
  const struct {
    std::string bytes;
    int status;
    std::string corpo;
  } pedidos[] = {
      {valido(), 200, "\"1.0.1\""},
      {pedido("POST /api/nao_existe HTTP/1.1", token, "{}"), 404, R"({"erro":"Operação desconhecida: nao_existe."})"},
      {pagina_gzip, 200, pagina},
      {pedido("POST /api/versao HTTP/1.1", token, "{"), 400, R"({"erro":"O pedido não é um JSON válido."})"},
      {valido(), 200, "\"1.0.1\""},
  };
  std::string juntos;
  for (const auto& p : pedidos) juntos += p.bytes;
  // All of them in one piece, and the first half of one more whose rest comes only after
  // the answers: each answer in its request's order, none mixed with the next.
  const std::string ultimo = valido();
  Conexao c(servidor.porta());
  ASSERT_TRUE(c.ok());
  // The server receives five whole requests and a fragment. The fragment must be kept while the
  // five are answered and then joined to the bytes sent later, or the sixth call would be read
  // from its middle.
  c.enviar(juntos + ultimo.substr(0, ultimo.size() / 2));
  for (size_t i = 0; i < std::size(pedidos); ++i) {
    const auto r = c.ler();
    EXPECT_EQ(r.status, pedidos[i].status) << "pedido " << i;
    EXPECT_EQ(r.corpo, pedidos[i].corpo) << "pedido " << i;
  }
  c.enviar(ultimo.substr(ultimo.size() / 2));
  const auto r = c.ler();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.corpo, "\"1.0.1\"");
}

// A plain call is answered without the library's request objects; the same call with
// its name percent-encoded goes the library's way (which decodes it). Both answers must
// be the same bytes, headers included, on one kept-open connection.
TEST_F(PonteCrua, ChamadaSimplesRespondidaComoPelaBiblioteca) {
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  // Answers larger than the send buffer, and (6 MB, read through a small receive buffer)
  // larger than what the socket takes before the reader catches up.
  const auto gravar_grande = [](const std::string& chave, size_t n) {
    // The setting's value is n letters v. With 1500 * 1024 in each of four settings, the last
    // ler_configuracoes answer passes 6,000,000 bytes, which an 8 KB receive buffer can take only
    // in many rounds.
    return R"({"chave": ")" + chave + R"(", "valor": ")" + std::string(n, 'v') + "\"}";
  };
  // Each row runs under both names: %61 is a, %5F is _, %63 is c and %65 is e, so vers%61o decodes
  // to versao. Row order matters, because ler_configuracoes returns what the gravar_configuracao
  // rows before it stored: first one value of 40 KB, later four of 1500 KB. Each write is made
  // twice with the same value, so both paths leave the same state.
  const struct {
    std::string nome, codificado, corpo;
  } casos[] = {
      {"versao", "vers%61o", "{}"},
      {"versao", "vers%61o", ""},
      {"ler_empresa", "ler%5Fempresa", "{}"},
      {"nao_existe", "nao_exist%65", "{}"},
      {"versao", "vers%61o", "{"},
      {"versao", "vers%61o", "[1]"},
      {"registrar_log", "registrar%5Flog", "{}"},
      {"gravar_configuracao", "gravar_configura%63ao", R"({"chave": "inventada", "valor": "1"})"},
      {"ler_configuracoes", "ler_configura%63oes", "{}"},
      {"gravar_configuracao", "gravar_configura%63ao", gravar_grande("msg_antes", 40 * 1024)},
      {"ler_configuracoes", "ler_configura%63oes", "{}"},
      {"gravar_configuracao", "gravar_configura%63ao", gravar_grande("msg_antes", 1500 * 1024)},
      {"gravar_configuracao", "gravar_configura%63ao", gravar_grande("msg_hoje", 1500 * 1024)},
      {"gravar_configuracao", "gravar_configura%63ao", gravar_grande("msg_vencido", 1500 * 1024)},
      {"gravar_configuracao", "gravar_configura%63ao", gravar_grande("msg_agradecimento", 1500 * 1024)},
      {"ler_configuracoes", "ler_configura%63oes", "{}"},
  };
  Conexao c(servidor.porta(), 8 * 1024);
  ASSERT_TRUE(c.ok());
  for (const auto& caso : casos) {
    c.enviar(pedido("POST /api/" + caso.nome + " HTTP/1.1", token + "Connection: keep-alive\r\n", caso.corpo));
    const auto direta = c.ler();
    c.enviar(pedido("POST /api/" + caso.codificado + " HTTP/1.1", token + "Connection: keep-alive\r\n", caso.corpo));
    const auto pela_biblioteca = c.ler();
    ASSERT_NE(direta.status, 0) << caso.nome;
    // The header bytes are compared as they came, with their order and case, so a header added or
    // renamed on one path fails here.
    EXPECT_EQ(direta.cabecalhos, pela_biblioteca.cabecalhos) << caso.nome << " " << caso.corpo;
    EXPECT_EQ(direta.corpo, pela_biblioteca.corpo) << caso.nome << " " << caso.corpo;
  }
  // And a session locked by its password answers the same way on both.
  gravar_configuracao(banco, "senha_hash", "x");
  // The hash was written straight to the database because the API refuses that key. Both requests
  // use the same connection and both must answer 403, so this refusal, unlike one for a bad token,
  // leaves the connection open.
  sessao.liberada = false;
  c.enviar(pedido("POST /api/ler_empresa HTTP/1.1", token, "{}"));
  const auto direta = c.ler();
  c.enviar(pedido("POST /api/ler%5Fempresa HTTP/1.1", token, "{}"));
  const auto pela_biblioteca = c.ler();
  EXPECT_EQ(direta.status, 403);
  EXPECT_EQ(direta.cabecalhos, pela_biblioteca.cabecalhos);
  EXPECT_EQ(direta.corpo, pela_biblioteca.corpo);
}

// Many clients send a call's headers and its body apart. Whether the body follows at once
// or only after a pause (then the library reads it), the answer is the same.
TEST_F(PonteCrua, CorpoQueChegaDepoisDoCabecalho) {
  const std::string corpo = R"({"chave": "dias_alerta", "valor": "7"})";
  const std::string bytes =
      pedido("POST /api/gravar_configuracao HTTP/1.1", "X-Vencora-Token: " + servidor.token() + "\r\n", corpo);
  // corte is where the body starts. Each request goes out in three sends: the headers, the first
  // five bytes of the body, and the rest.
  const size_t corte = bytes.size() - corpo.size();
  Conexao c(servidor.porta());
  ASSERT_TRUE(c.ok());
  std::vector<Conexao::Resposta> respostas;
  // The paused call sits between quick ones on the same connection: after the library has read it,
  // the next request must still start at the right byte.
  for (const int pausa_ms : {0, 0, 60, 0}) {
    c.enviar(bytes.substr(0, corte));
    if (pausa_ms) std::this_thread::sleep_for(std::chrono::milliseconds(pausa_ms));
    c.enviar(bytes.substr(corte, 5));
    c.enviar(bytes.substr(corte + 5));
    respostas.push_back(c.ler());
  }
  for (const auto& r : respostas) {
    EXPECT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.cabecalhos, respostas[0].cabecalhos);
    EXPECT_EQ(r.corpo, respostas[0].corpo);
  }
  EXPECT_EQ(banco.consultar_um("SELECT valor FROM configuracoes WHERE chave = 'dias_alerta'")["valor"], "7");
}

// The refusals of a call in the plain form (kept-open connection, nothing unusual) are
// those of any other: the checks hold whichever way the call is read.
TEST_F(PonteCrua, ChamadaSimplesRecusadaPelosMesmosMotivos) {
  const std::string porta = std::to_string(servidor.porta());
  const std::string token = "X-Vencora-Token: " + servidor.token() + "\r\n";
  const std::string corpo = R"({"texto":"não devia"})";
  // host goes in raw, so a value with its own line break adds a second Host line. tamanho is
  // separate from the body so that the size case can announce kMaximoDoCorpo + 1 bytes while
  // sending the short corpo.
  const auto bruto = [&](const std::string& host, const std::string& cabecalhos, const std::string& tamanho) {
    return "POST /api/registrar_log HTTP/1.1\r\nHost: " + host + "\r\nConnection: keep-alive\r\n" + cabecalhos +
           "Content-Length: " + tamanho + "\r\n\r\n";
  };
  const std::string proprio = "127.0.0.1:" + porta, tamanho = std::to_string(corpo.size());
  // The short token is the real one without its first character, 63 of its 64. A repeated Host is
  // tried in both orders because a check of only the first or only the last would let one of them
  // through, and a repeated Origin is refused even when both values are equal.
  const struct {
    const char* nome;
    std::string cabecalho;
    int status;
    const char* erro;
  } casos[] = {
      {"token errado", bruto(proprio, "X-Vencora-Token: " + std::string(64, 'a') + "\r\n", tamanho), 403,
       "Acesso recusado: token ausente ou inválido."},
      {"token curto", bruto(proprio, "X-Vencora-Token: " + servidor.token().substr(1) + "\r\n", tamanho), 403,
       "Acesso recusado: token ausente ou inválido."},
      {"Host de fora", bruto("localhost:" + porta, token, tamanho), 403,
       "Acesso recusado: endereço de origem não permitido."},
      {"Origin de fora", bruto(proprio, token + "Origin: http://exemplo.com\r\n", tamanho), 403,
       "Acesso recusado: origem não permitida."},
      // The first one is the program's own: the second must not ride along.
      {"Host próprio e depois outro", bruto(proprio + "\r\nHost: exemplo.com", token, tamanho), 400,
       "Pedido recusado: mais de um cabeçalho Host."},
      {"outro Host e depois o próprio", bruto("exemplo.com\r\nHost: " + proprio, token, tamanho), 400,
       "Pedido recusado: mais de um cabeçalho Host."},
      {"Origin próprio duas vezes", bruto(proprio, token + "Origin: http://" + proprio + "\r\nOrigin: http://" + proprio + "\r\n", tamanho), 400,
       "Pedido recusado: mais de um cabeçalho Origin."},
      {"Origin próprio e depois outro", bruto(proprio, token + "Origin: http://" + proprio + "\r\nOrigin: http://exemplo.com\r\n", tamanho), 400,
       "Pedido recusado: mais de um cabeçalho Origin."},
      {"corpo grande demais", bruto(proprio, token, std::to_string(kMaximoDoCorpo + 1)), 413,
       "Pedido grande demais: o limite é de 2 MB."},
  };
  for (const auto& caso : casos) {
    Conexao c(servidor.porta());
    ASSERT_TRUE(c.ok());
    c.enviar(caso.cabecalho + corpo);
    const auto r = c.ler();
    EXPECT_EQ(r.status, caso.status) << caso.nome;
    EXPECT_EQ(Json::parse(r.corpo)["erro"], caso.erro) << caso.nome;
    EXPECT_NE(Conexao::minusculas(r.cabecalhos).find("connection: close"), std::string::npos) << caso.nome;
  }
  EXPECT_FALSE(std::filesystem::exists(pasta / "diagnostico.log"));
}

TEST(Conexoes, TrabalhadoresNaoFicamComConexoesCaladasOuGotejando) {
  // Two workers that may wait up to a second for a next request (long beside the drip
  // below), and kept-open connections that no deadline closes: only handing them back to
  // the waiting room frees a worker for the next caller.
  ServidorHttp s(2, 256, std::chrono::seconds(1));
  s.set_keep_alive_timeout(3600);
  s.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  const int porta = s.bind_to_any_port("127.0.0.1");
  ASSERT_GT(porta, 0);
  // The listening loop blocks, so it has a thread of its own, and the test connects only once the
  // server reports that it is running.
  std::thread escuta([&] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::yield();
  const std::string pedido = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // Each answered once; then half of them say nothing more and half, from right after the
  // answer, send a request line a byte at a time that never ends.
  std::vector<std::unique_ptr<Conexao>> caladas, gotejando;
  std::mutex m;
  size_t a_gotejar = 0;  // the first ones of `gotejando`, answered already
  std::atomic<bool> fim{false};
  std::thread gota([&] {
    while (!fim) {
      {
        // The lock covers the vector as well as the count: push_back may move the elements while
        // this loop walks them.
        std::lock_guard<std::mutex> l(m);
        for (size_t k = 0; k < a_gotejar; ++k) gotejando[k]->enviar("G");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // The answer is read before the connection joins either list, so each one is already a kept-open
  // connection. Even numbers go to caladas and odd ones to gotejando, three of each, so either
  // group alone outnumbers the two workers.
  for (int i = 0; i < 6; ++i) {
    auto c = std::make_unique<Conexao>(porta);
    c->enviar(pedido);
    EXPECT_EQ(c->ler().corpo, "ok") << "conexão " << i;
    std::lock_guard<std::mutex> l(m);
    if (i % 2) {
      gotejando.push_back(std::move(c));
      ++a_gotejar;
    } else {
      caladas.push_back(std::move(c));
    }
  }
  // If idle or dripping connections held both workers, these calls would get no answer, and ler
  // would come back empty after its 60 second timeout.
  for (int i = 0; i < 3; ++i) {
    Conexao nova(porta);
    nova.enviar(pedido);
    EXPECT_EQ(nova.ler().corpo, "ok") << "chamada " << i;
  }
  // The silent ones were kept, not dropped: each still answers.
  for (auto& c : caladas) {
    c->enviar(pedido);
    EXPECT_EQ(c->ler().corpo, "ok");
  }
  // The drip thread stops first, while the server and the connections still exist. stop then ends
  // the loop in listen_after_bind, without which the join on escuta would not return.
  fim = true;
  gota.join();
  s.stop();
  escuta.join();
  s.encerrar();
}
