/*
 * Recognises a plain API call in raw bytes and writes the head of its answer. ler_chamada_direta
 * checks the request line, then each header in turn, and gives nullopt at the first thing outside
 * the plain form. It consumes nothing, so the caller can still hand the same bytes to the library.
 * The body is only measured: the caller cuts it out by the two sizes returned, then passes the
 * answer's own size to cabecalho_da_resposta.
 */
#include "host/chamada_direta.h"

namespace vencora {

namespace {

// A header block larger than this is no call of the page's: the library's own limits apply.
constexpr size_t kMaximoDoCabecalho = 8 * 1024;

// With "/", "%" and "?" refused, a deeper path, an encoded one or a query string goes to the
// library.
bool nome_valido(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool token_http(std::string_view s) {
  if (s.empty()) return false;
  for (const unsigned char c : s)
    if (c <= ' ' || c >= 127 || c == ':' || c == '(' || c == ')' || c == ',' || c == '/' || c == ';' || c == '<' ||
        c == '=' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '{' || c == '}' ||
        c == '"')
      return false;
  return true;
}

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `a` is folded, so `b` must be given in lower case; "Host" matches "host", but nothing would
// match "Host" as `b`.
bool iguais_sem_caixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (minuscula(a[i]) != b[i]) return false;
  return true;
}

bool comeca_sem_caixa(std::string_view s, std::string_view prefixo) {
  return s.size() >= prefixo.size() && iguais_sem_caixa(s.substr(0, prefixo.size()), prefixo);
}

// A status without a case of its own, 500 included, reads "Internal Server Error".
std::string_view motivo(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 503: return "Service Unavailable";
    default: return "Internal Server Error";
  }
}

}  // namespace

std::optional<ChamadaDireta> ler_chamada_direta(std::string_view lido) {
  const size_t fim = lido.find("\r\n\r\n");
  if (fim == std::string_view::npos || fim + 4 > kMaximoDoCabecalho) return std::nullopt;
  // Keeping the last CRLF means the searches for a line's end below always find one.
  const std::string_view bloco = lido.substr(0, fim + 2);  // every line with its CRLF
  // Lines end in CRLF only: a bare LF is read otherwise by the library.
  for (size_t i = bloco.find('\n'); i != std::string_view::npos; i = bloco.find('\n', i + 1))
    if (i == 0 || bloco[i - 1] != '\r') return std::nullopt;

  ChamadaDireta c;
  size_t linha_fim = bloco.find("\r\n");
  const std::string_view linha = bloco.substr(0, linha_fim);
  constexpr std::string_view inicio = "POST /api/", versao = " HTTP/1.1";
  // The size test leaves at least one character for the name and keeps prefix and suffix from
  // overlapping. "POST /api/abc HTTP/1.1" has 22 characters; less 10 and 9, the name is the 3 in
  // between.
  if (linha.size() <= inicio.size() + versao.size() || linha.substr(0, inicio.size()) != inicio ||
      linha.substr(linha.size() - versao.size()) != versao)
    return std::nullopt;
  c.nome = linha.substr(inicio.size(), linha.size() - inicio.size() - versao.size());
  if (!nome_valido(c.nome)) return std::nullopt;

  bool tem_host = false, tem_token = false, tem_tamanho = false, tem_conexao = false, tem_tipo = false;
  std::string_view tamanho;
  for (size_t pos = linha_fim + 2; pos < bloco.size();) {
    const size_t fim_da_linha = bloco.find("\r\n", pos);
    const std::string_view l = bloco.substr(pos, fim_da_linha - pos);
    pos = fim_da_linha + 2;
    const size_t dois_pontos = l.find(':');
    if (dois_pontos == std::string_view::npos) return std::nullopt;
    const std::string_view nome = l.substr(0, dois_pontos);
    if (!token_http(nome)) return std::nullopt;  // also a folded line, which starts with a space
    std::string_view valor = l.substr(dois_pontos + 1);
    while (!valor.empty() && (valor.front() == ' ' || valor.front() == '\t')) valor.remove_prefix(1);
    if (!valor.empty() && (valor.back() == ' ' || valor.back() == '\t')) return std::nullopt;

    // The library decodes %XX in header values: such a value is left to it.
    const auto guardar = [&](bool& visto, std::string_view& onde) {
      // A second header of the same name stops the reading here, so no value silently replaces
      // another.
      if (visto || valor.find('%') != std::string_view::npos) return false;
      visto = true;
      onde = valor;
      return true;
    };
    // Takes the values that are checked but not kept, those of Connection and Content-Type.
    std::string_view ignorado;
    if (iguais_sem_caixa(nome, "host")) {
      if (!guardar(tem_host, c.host)) return std::nullopt;
    } else if (iguais_sem_caixa(nome, "origin")) {
      // Origin may be missing; tem_origem tells that apart from an empty value.
      if (!guardar(c.tem_origem, c.origem)) return std::nullopt;
    } else if (iguais_sem_caixa(nome, "x-vencora-token")) {
      if (!guardar(tem_token, c.token)) return std::nullopt;
    } else if (iguais_sem_caixa(nome, "content-length")) {
      if (!guardar(tem_tamanho, tamanho)) return std::nullopt;
    } else if (iguais_sem_caixa(nome, "connection")) {
      // The header may be absent, but "close" or a list such as "keep-alive, Upgrade" is left to
      // the library.
      if (!guardar(tem_conexao, ignorado) || !iguais_sem_caixa(valor, "keep-alive")) return std::nullopt;
    } else if (iguais_sem_caixa(nome, "content-type")) {
      if (!guardar(tem_tipo, ignorado) || comeca_sem_caixa(valor, "multipart/")) return std::nullopt;
    } else if (iguais_sem_caixa(nome, "transfer-encoding") || iguais_sem_caixa(nome, "content-encoding") ||
               iguais_sem_caixa(nome, "expect") || iguais_sem_caixa(nome, "range")) {
      // Headers not named in this chain are passed over, even when repeated.
      return std::nullopt;
    }
  }
  // Eighteen digits stay below 2^63, so the sum below cannot overflow a 64-bit size_t.
  if (!tem_host || !tem_token || !tem_tamanho || tamanho.empty() || tamanho.size() > 18) return std::nullopt;
  for (const char d : tamanho) {
    if (d < '0' || d > '9') return std::nullopt;
    // "42" goes 0, 4, 42; leading zeros change nothing.
    c.corpo = c.corpo * 10 + static_cast<size_t>(d - '0');
  }
  // The four bytes are the last header's CRLF and the blank line, so the body starts at exactly
  // this offset in `lido`.
  c.cabecalho = fim + 4;
  return c;
}

// `tamanho` must be the exact byte count of the body sent right after: on a connection kept open,
// it alone tells the client where the answer ends. With 5 and 100 for the last two, the header
// reads "Keep-Alive: timeout=5, max=100".
std::string cabecalho_da_resposta(int status, size_t tamanho, long espera_s, size_t maximo) {
  std::string r = "HTTP/1.1 ";
  r += std::to_string(status);
  r += ' ';
  r += motivo(status);
  r += "\r\nContent-Length: ";
  r += std::to_string(tamanho);
  r += "\r\nContent-Type: application/json; charset=utf-8\r\nKeep-Alive: timeout=";
  r += std::to_string(espera_s);
  r += ", max=";
  r += std::to_string(maximo);
  r += "\r\n\r\n";
  return r;
}

}  // namespace vencora
