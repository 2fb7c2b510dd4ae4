#pragma once
// The bridge's one kind of call, POST /api/<nome> with a JSON body, read straight from
// the received bytes: the HTTP library's request objects (headers in a case-insensitive
// multimap, a regex per route, the header block read one byte at a time) cost more than
// a small call itself. Only the plain form is taken; anything the library would treat
// in a way of its own (a refusal, an encoded path or value, a repeated header, Expect,
// Range, chunks, a closing connection…) is left to it, unchanged.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vencora {

struct ChamadaDireta {
  std::string_view nome;                // the operation, [A-Za-z0-9_]+
  std::string_view host, origem, token;
  bool tem_origem = false;
  size_t cabecalho = 0;                 // bytes of the request line and headers, blank line included
  size_t corpo = 0;                     // Content-Length
};

// The call at the start of `lido`, if it is one of the plain form and its header block
// is whole; the views point into `lido`.
std::optional<ChamadaDireta> ler_chamada_direta(std::string_view lido);

// The answer as the library writes it on a connection kept open.
std::string cabecalho_da_resposta(int status, size_t tamanho, long espera_s, size_t maximo);

}  // namespace vencora
