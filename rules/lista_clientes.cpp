#include "rules/lista_clientes.h"

#include <algorithm>
#include <string_view>

#include "rules/formatos.h"
#include "rules/indice_de_texto.h"

namespace vencora {

// Positions matter: the totals per filter in DiaDaLista and the table of filtros_por_estado are
// indexed by them, and SomasDosFiltros::somar is written for nine.
const std::array<const char*, 9> filtros_clientes = {"ativos", "atencao", "vencido", "hoje",     "proximo",
                                                      "em_dia", "pausado", "cancelado", "todos"};
// na_ordem numbers its kept orders by these positions and its switch names them, so a change here
// must be made there too. The first entry also serves for unknown names.
const std::array<const char*, 9> ordens_clientes = {"vencimento_asc", "vencimento_desc", "nome_asc",
                                                     "nome_desc",      "valor_desc",      "valor_asc",
                                                     "plano_asc",      "cadastro_desc",   "cadastro_asc"};

namespace {
const std::string kVazio;

template <size_t N>
bool contem(const std::array<const char*, N>& lista, const std::string& chave) {
  return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return chave == c; });
}

const std::string& texto_de(const Json& linha, const char* campo) {
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get_ref<const std::string&>() : kVazio;
}

bool so_ascii(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char minuscula_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `procurado` is already lower-cased; plain ASCII fields are compared in place.
bool contem_texto(const std::string& campo, const std::string& procurado) {
  // An empty field never matches. An ASCII field cannot hold an accented search, so comparing it
  // byte by byte misses nothing; any other field is lower-cased and composed by minusculas, as the
  // search text was.
  if (campo.empty()) return false;
  if (so_ascii(campo))
    return std::search(campo.begin(), campo.end(), procurado.begin(), procurado.end(),
                       [](char a, char b) { return minuscula_ascii(a) == b; }) != campo.end();
  return minusculas(campo).find(procurado) != std::string::npos;
}

template <class T>
int tres(T x, T y) {
  return x < y ? -1 : y < x ? 1 : 0;
}

// The keys of the orders for two positions: the index's ranks when there is one, else
// the rows' own keys (the same answers).
struct Chaves {
  const std::vector<ClienteLista>& c;
  const IndiceDaLista* indice;
  int nome(size_t a, size_t b) const {
    return indice ? tres(indice->posto_nome(a), indice->posto_nome(b)) : por_nome(c[a], c[b]);
  }
  int plano(size_t a, size_t b) const {
    return indice ? tres(indice->posto_plano(a), indice->posto_plano(b)) : por_plano(c[a], c[b]);
  }
  int vencimento(size_t a, size_t b) const {
    return indice ? tres(indice->posto_vencimento(a), indice->posto_vencimento(b)) : por_vencimento(c[a], c[b]);
  }
  double valor(size_t i) const { return indice ? indice->valor(i) : c[i].numero_valor; }
  long long id(size_t i) const { return indice ? indice->id(i) : c[i].numero_id; }
};

// Sorts by `chave`, then the input's order, so that a partial sort gives the same first
// rows as a stable sort of all of them. Only the first `limite` positions end up in order.
template <class F>
void ordenar_por(std::vector<size_t>& posicoes, size_t limite, F chave) {
  const auto menor = [&chave](size_t a, size_t b) {
    const int r = chave(a, b);
    // The position as last key leaves no two rows equal; without it std::sort and
    // std::partial_sort could put ties in any order.
    return r != 0 ? r < 0 : a < b;
  };
  // A smaller `limite` cuts the vector itself, so a caller that needs counts or sums over all the
  // rows must take them before this.
  if (limite < posicoes.size()) {
    std::partial_sort(posicoes.begin(), posicoes.begin() + static_cast<std::ptrdiff_t>(limite), posicoes.end(), menor);
    posicoes.resize(limite);
  } else {
    std::sort(posicoes.begin(), posicoes.end(), menor);
  }
}

void ordenar_posicoes(const std::vector<ClienteLista>& c, std::vector<size_t>& posicoes, const std::string& ordem,
                      size_t limite, const IndiceDaLista* indice = nullptr) {
  const Chaves k{c, indice};
  const auto por = [&](auto chave) { ordenar_por(posicoes, limite, chave); };
  if (ordem == "vencimento_desc")
    return por([&](size_t a, size_t b) {
      const int v = k.vencimento(a, b);
      return v != 0 ? -v : k.nome(a, b);
    });
  if (ordem == "nome_asc") return por([&](size_t a, size_t b) { return k.nome(a, b); });
  if (ordem == "nome_desc") return por([&](size_t a, size_t b) { return k.nome(b, a); });
  if (ordem == "valor_desc")
    return por([&](size_t a, size_t b) {
      const int v = tres(k.valor(b), k.valor(a));
      return v != 0 ? v : k.nome(a, b);
    });
  if (ordem == "valor_asc")
    return por([&](size_t a, size_t b) {
      const int v = tres(k.valor(a), k.valor(b));
      return v != 0 ? v : k.nome(a, b);
    });
  if (ordem == "plano_asc")
    return por([&](size_t a, size_t b) {
      const int p = k.plano(a, b);
      return p != 0 ? p : k.vencimento(a, b);
    });
  if (ordem == "cadastro_desc") return por([&](size_t a, size_t b) { return tres(k.id(b), k.id(a)); });
  if (ordem == "cadastro_asc") return por([&](size_t a, size_t b) { return tres(k.id(a), k.id(b)); });
  por([&](size_t a, size_t b) {
    const int v = k.vencimento(a, b);
    return v != 0 ? v : k.nome(a, b);
  });
}
}  // namespace

bool filtro_conhecido(const std::string& filtro) { return contem(filtros_clientes, filtro); }
bool ordem_conhecida(const std::string& ordem) { return contem(ordens_clientes, ordem); }
std::string ordem_ou_padrao(const std::string& guardada) {
  return ordem_conhecida(guardada) ? guardada : "vencimento_asc";
}

// The filters not named below carry the name of the one state they show, so an unknown filter
// passes nothing unless it equals a state's name.
bool passa_filtro(const std::string& filtro, const std::string& estado) {
  if (filtro == "todos") return true;
  if (filtro == "ativos") return estado != "pausado" && estado != "cancelado";
  if (filtro == "atencao") return precisa_de_atencao(estado);
  return filtro == estado;
}

Busca preparar_busca(const std::string& digitada, bool exata) {
  Busca b;
  b.texto = minusculas(aparar(digitada));
  b.digitos = digitos_do_telefone(b.texto);
  b.sem_acentos = sem_acentos(b.texto) == b.texto;
  b.exata = exata;
  return b;
}

bool passa_busca(const Json& c, const Busca& b) {
  if (b.texto.empty()) return true;
  if (contem_texto(texto_de(c, "nome"), b.texto) || contem_texto(texto_de(c, "email"), b.texto) ||
      contem_texto(texto_de(c, "observacao"), b.texto))
    return true;
  if (b.tambem_sem_acentos())
    for (const char* campo : {"nome", "email", "observacao"})
      if (sem_acentos(minusculas(texto_de(c, campo))).find(b.texto) != std::string::npos) return true;
  return b.digitos.size() >= 3 && digitos_do_telefone(texto_de(c, "telefone")).find(b.digitos) != std::string::npos;
}

void ordenar_clientes(const Json& clientes, std::vector<size_t>& posicoes, const std::string& ordem) {
  // The limit is the number of positions given, so nothing is cut. Each call builds the keys of
  // the whole list, even to sort a few positions.
  ordenar_posicoes(clientes_da_lista(clientes), posicoes, ordem, posicoes.size());
}

namespace {
// The first `limite` rows `passa` keeps, walking a kept order: the same rows, in the same
// order, as a partial sort of those rows gives.
template <class F>
std::vector<size_t> primeiras_na_ordem(const std::vector<uint32_t>& ordem, size_t limite, F passa) {
  std::vector<size_t> r;
  r.reserve(std::min(limite, ordem.size()));
  for (const uint32_t i : ordem) {
    if (r.size() >= limite) break;
    if (passa(i)) r.push_back(i);
  }
  return r;
}

// What every way of building the list shares: the choices, read once.
struct Montagem {
  const std::vector<ClienteLista>& clientes;
  const EscolhasLista& e;
  size_t limite;
  const IndiceDaLista* indice;
  const DiaDaLista* dia;
  size_t n = clientes.size();
  std::array<bool, kEstados> escolhido{};  // states the status filter keeps
  Busca busca = preparar_busca(e.busca, e.busca_exata);
  // An exact search without accents looks at the texts as written only (one with accents
  // never matches their accentless form anyway).
  bool so_exatos = busca.exata && busca.sem_acentos;
  size_t k = filtros_clientes.size();  // the filter's place in filtros_clientes
  // Both the index and the day's figures are of these rows.
  bool pelo_dia = dia && indice && dia->estados.size() == n && indice->tamanho() == n;

  Montagem(const std::vector<ClienteLista>& c, const EscolhasLista& escolhas, size_t lim, const IndiceDaLista* i,
           const DiaDaLista* d)
      : clientes(c), e(escolhas), limite(lim), indice(i), dia(d) {
    for (size_t s = 0; s < kEstados; ++s) escolhido[s] = passa_filtro(e.filtro, nome_do_estado(static_cast<Estado>(s)));
    k = static_cast<size_t>(std::find_if(filtros_clientes.begin(), filtros_clientes.end(),
                                         [&](const char* x) { return e.filtro == x; }) -
                            filtros_clientes.begin());
  }

  // A status filter alone picks the rows: the day's figures answer for it.
  bool so_a_situacao() const {
    return pelo_dia && !e.plano_id && !e.fornecedor_id && !e.origem && !e.indicado_por && !e.so_estes && !e.mais.algum() &&
           k < filtros_clientes.size();
  }

  void escrever_contagens(ListaMontada& r, const std::array<long long, kEstados>& por_estado) const {
    const FiltrosPorEstado& passa = filtros_por_estado();
    for (size_t f = 0; f < filtros_clientes.size(); ++f) {
      long long q = 0;
      for (size_t s = 0; s < kEstados; ++s) q += passa[s][f] ? por_estado[s] : 0;
      r.contagens[filtros_clientes[f]] = q;
    }
  }

  // The first `limite` of `quantos` rows passing: from the kept order when many pass, else
  // the few sorted.
  template <class Passa, class Juntar>
  void mostrar(ListaMontada& r, size_t quantos, Passa passa, Juntar juntar) const {
    if (quantos * 32 >= n) {
      r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite, passa);
    } else {
      r.mostrados.reserve(quantos);
      juntar(r.mostrados);
      ordenar_posicoes(clientes, r.mostrados, e.ordem, limite, indice);
    }
  }

  ListaMontada so_pela_situacao() const;
  ListaMontada pela_situacao_e_um_byte() const;
  ListaMontada pela_situacao_e_busca() const;
  ListaMontada por_cada_linha(long long dias_alerta, const std::string& hoje) const;
};

// A status filter alone: its count and sums are the day's, its rows the first of the kept order.
ListaMontada Montagem::so_pela_situacao() const {
  ListaMontada r;
  r.contagens = Json::object();
  const uint8_t* estados = dia->estados.data();
  r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite, [&](uint32_t i) { return escolhido[estados[i]]; });
  r.quantidade = dia->quantos[k];
  r.soma_valor = arredondar(dia->valor[k]);
  r.soma_lucro = arredondar(dia->lucro[k]);
  escrever_contagens(r, dia->por_estado);
  return r;
}

// A status filter and one byte (a first letter typed): the count and sums kept for that
// byte and day; the rows, the first in the kept order that hold it.
ListaMontada Montagem::pela_situacao_e_um_byte() const {
  ListaMontada r;
  r.contagens = Json::object();
  const auto b = static_cast<unsigned char>(busca.texto[0]);
  // One byte holds no accent: an exact search looks at the texts as written only.
  const DiaDaLista::DoByte& somas = dia->do_byte(b, *indice, busca.exata);
  const uint64_t* bits = indice->textos().com_byte(b, busca.exata);
  const uint8_t* estados = dia->estados.data();
  r.quantidade = somas.quantos[k];
  r.soma_valor = arredondar(somas.valor[k]);
  r.soma_lucro = arredondar(somas.lucro[k]);
  escrever_contagens(r, dia->por_estado);
  mostrar(
      r, r.quantidade,
      [&](uint32_t i) { return escolhido[estados[i]] && (bits[i / 64] >> (i % 64) & 1) != 0; },
      [&](std::vector<size_t>& m) {
        for (size_t w = 0; w * 64 < n; ++w)
          for (uint64_t x = bits[w]; x != 0; x &= x - 1) {
            const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(x));
            if (escolhido[estados[i]]) m.push_back(i);
          }
      });
  return r;
}

// A status filter and a search, over many rows: the texts in one pass, then one pass over
// the side by side arrays picks the rows and adds them up, in the rows' order.
ListaMontada Montagem::pela_situacao_e_busca() const {
  ListaMontada r;
  r.contagens = Json::object();
  std::vector<char> passou(n, 0);
  indice->textos().marcar(busca.texto, passou, so_exatos);
  const bool por_digitos = busca.digitos.size() >= 3;
  const uint8_t* estados = dia->estados.data();
  const double *valores = indice->valores(), *lucros = indice->lucros();
  double valor = 0, lucro = 0;
  size_t quantos = 0;
  // Held here, not read through `this`: the loop's writes to `passou` could alias them.
  const std::array<bool, kEstados> escolhidos = escolhido;
  const std::vector<ClienteLista>& linhas = clientes;
  const std::string& digitos = busca.digitos;
  const size_t total = n;
  for (size_t i = 0; i < total; ++i) {
    const bool p = escolhidos[estados[i]] &&
                   (passou[i] != 0 || (por_digitos && linhas[i].digitos.find(digitos) != std::string::npos));
    passou[i] = p;
    if (p) {
      valor += valores[i];
      lucro += lucros[i];
      ++quantos;
    }
  }
  r.quantidade = quantos;
  r.soma_valor = arredondar(valor);
  r.soma_lucro = arredondar(lucro);
  escrever_contagens(r, dia->por_estado);
  mostrar(
      r, quantos, [&](uint32_t i) { return passou[i] != 0; },
      [&](std::vector<size_t>& m) {
        for (size_t i = 0; i < n; ++i)
          if (passou[i]) m.push_back(i);
      });
  return r;
}

// Any other choice: one pass over the rows (or the index's side by side arrays).
ListaMontada Montagem::por_cada_linha(long long dias_alerta, const std::string& hoje) const {
  ListaMontada r;
  r.contagens = Json::object();
  const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
  std::array<long long, kEstados> por_estado{};
  std::vector<size_t> candidatos;  // passing every choice but the search
  candidatos.reserve(n);
  const bool com_mais = e.mais.algum();
  for (size_t i = 0; i < n; ++i) {
    size_t s;
    if (pelo_dia) {
      s = dia->estados[i];
    } else {
      s = static_cast<size_t>(estado_na_lista(clientes[i], dias_alerta, dia_hoje));
      por_estado[s] += 1;
    }
    if (!escolhido[s]) continue;
    if (e.plano_id && (indice ? indice->plano_id(i) : clientes[i].plano_id) != e.plano_id) continue;
    if (e.fornecedor_id && (indice ? indice->fornecedor_id(i) : clientes[i].fornecedor_id) != e.fornecedor_id)
      continue;
    if (e.origem && clientes[i].origem != *e.origem) continue;
    if (e.indicado_por && clientes[i].indicado_por != e.indicado_por) continue;
    if (com_mais && !passa_filtros_da_lista(clientes[i], e.mais, hoje)) continue;
    if (e.so_estes && !std::binary_search(e.so_estes->begin(), e.so_estes->end(), clientes[i].numero_id)) continue;
    candidatos.push_back(i);
  }
  if (pelo_dia) por_estado = dia->por_estado;

  if (busca.texto.empty()) {
    r.mostrados = std::move(candidatos);
  } else {
    // Few candidates are searched one by one; many, in one pass over every client's texts.
    std::vector<char> achados;
    const bool de_uma_vez = indice && candidatos.size() * 4 >= n;
    if (de_uma_vez) {
      achados.assign(n, 0);
      indice->textos().marcar(busca.texto, achados, so_exatos);
    }
    const bool com_nul = busca.texto.find('\0') != std::string::npos;  // as the index: never found
    const auto contem = [&](size_t i) {
      if (indice) return indice->textos().contem(i, busca.texto, so_exatos);
      const ClienteLista& c = clientes[i];
      const auto tem = [&](const std::string& t) { return t.find(busca.texto) != std::string::npos; };
      return !com_nul && (tem(c.nome_min) || tem(c.email_min) || tem(c.observacao_min) ||
                          (!so_exatos && tem(c.textos_sem_acentos)));
    };
    for (const size_t i : candidatos) {
      const bool achou = de_uma_vez ? achados[i] != 0 : contem(i);
      // The phone's digits count when the search has at least 3.
      if (achou || (busca.digitos.size() >= 3 && clientes[i].digitos.find(busca.digitos) != std::string::npos))
        r.mostrados.push_back(i);
    }
  }
  double valor = 0, lucro = 0;
  if (indice) {
    for (const size_t i : r.mostrados) {
      valor += indice->valor(i);
      lucro += indice->lucro(i);
    }
  } else {
    for (const size_t i : r.mostrados) {
      valor += clientes[i].numero_valor;
      lucro += clientes[i].numero_valor - clientes[i].numero_custo;
    }
  }
  escrever_contagens(r, por_estado);
  r.quantidade = r.mostrados.size();
  r.soma_valor = arredondar(valor);
  r.soma_lucro = arredondar(lucro);
  if (pelo_dia && r.quantidade * 32 >= n) {
    // Many rows pass: the first of them in the kept order cost less than sorting them.
    std::vector<char> passou(n, 0);
    for (const size_t i : r.mostrados) passou[i] = 1;
    r.mostrados = primeiras_na_ordem(indice->na_ordem(e.ordem), limite, [&](uint32_t i) { return passou[i] != 0; });
  } else {
    ordenar_posicoes(clientes, r.mostrados, e.ordem, limite, indice);
  }
  return r;
}

}  // namespace

ListaMontada montar_lista(const std::vector<ClienteLista>& clientes, const EscolhasLista& e, long long dias_alerta,
                          const std::string& hoje, size_t limite, const IndiceDaLista* indice, const DiaDaLista* dia) {
  const Montagem m(clientes, e, limite, indice, dia);
  if (m.so_a_situacao() && m.busca.texto.empty()) return m.so_pela_situacao();
  // A first letter's kept figures, of both forms or (exact) of the texts as written.
  if (m.so_a_situacao() && m.busca.texto.size() == 1 && m.busca.texto[0] != '\0')
    return m.pela_situacao_e_um_byte();
  if (m.so_a_situacao() && m.dia->quantos[m.k] * 4 >= m.n) return m.pela_situacao_e_busca();
  return m.por_cada_linha(dias_alerta, hoje);
}

ResultadoLista montar_lista(const Json& clientes, const EscolhasLista& e, long long dias_alerta,
                            const std::string& hoje) {
  const std::vector<ClienteLista> lista = clientes_da_lista(clientes);
  // With no index or day, and a limit equal to the list's size, each row is examined and none is
  // cut.
  ListaMontada m = montar_lista(lista, e, dias_alerta, hoje, lista.size());
  ResultadoLista r;
  r.contagens = std::move(m.contagens);
  r.mostrados = std::move(m.mostrados);
  r.soma_valor = m.soma_valor;
  r.soma_lucro = m.soma_lucro;
  const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
  // One situation per client, in the input's order and not the shown one; `mostrados` holds
  // positions into it.
  for (const auto& c : lista) r.situacoes.push_back(situacao_na_lista(c, dias_alerta, dia_hoje));
  return r;
}

}  // namespace vencora
