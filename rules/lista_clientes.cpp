#include "rules/lista_clientes.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/ordenacao.h"

namespace vencora {

const std::array<const char*, 9> filtros_clientes = {"ativos", "atencao", "vencido", "hoje",     "proximo",
                                                      "em_dia", "pausado", "cancelado", "todos"};
const std::array<const char*, 9> ordens_clientes = {"vencimento_asc", "vencimento_desc", "nome_asc",
                                                     "nome_desc",      "valor_desc",      "valor_asc",
                                                     "plano_asc",      "cadastro_desc",   "cadastro_asc"};

namespace {
const std::string kVazio;
const std::string kSemPlano = "~";

template <size_t N>
bool contem(const std::array<const char*, N>& lista, const std::string& chave) {
  return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return chave == c; });
}

const std::string& texto_de(const Json& linha, const char* campo) {
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get_ref<const std::string&>() : kVazio;
}

std::optional<long long> id_de(const Json& linha, const char* campo) {
  const auto it = linha.find(campo);
  if (it == linha.end() || !it->is_number()) return std::nullopt;
  return it->get<long long>();
}

bool so_ascii(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char minuscula_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `procurado` is already lower-cased; plain ASCII fields are compared in place.
bool contem_texto(const std::string& campo, const std::string& procurado) {
  if (campo.empty()) return false;
  if (so_ascii(campo))
    return std::search(campo.begin(), campo.end(), procurado.begin(), procurado.end(),
                       [](char a, char b) { return minuscula_ascii(a) == b; }) != campo.end();
  return minusculas(campo).find(procurado) != std::string::npos;
}

// A plain due date "AAAA-MM-DD" as the number AAAAMMDD: these order the same as under
// the collation. Anything else is -1 and goes through the collation.
long long numero_da_data(const std::string& t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return -1;
  long long n = 0;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (t[i] < '0' || t[i] > '9') return -1;
    n = n * 10 + (t[i] - '0');
  }
  return n;
}

struct Item {
  size_t pos;
  long long id;
  double valor;
  long long data;
  const std::string* vencimento;
  std::string nome;   // collation key
  std::string plano;  // collation key
};

int por_nome(const Item& a, const Item& b) { return a.nome.compare(b.nome); }
int por_vencimento(const Item& a, const Item& b) {
  if (a.data >= 0 && b.data >= 0) return a.data < b.data ? -1 : a.data > b.data ? 1 : 0;
  return comparar_textos(*a.vencimento, *b.vencimento);
}

template <class Menor>
void ordenar(std::vector<Item>& itens, Menor menor) {
  std::stable_sort(itens.begin(), itens.end(), menor);
}

void ordenar_itens(std::vector<Item>& itens, const std::string& ordem) {
  if (ordem == "vencimento_desc")
    return ordenar(itens, [](const Item& a, const Item& b) {
      const int v = por_vencimento(a, b);
      return v != 0 ? v > 0 : por_nome(a, b) < 0;
    });
  if (ordem == "nome_asc") return ordenar(itens, [](const Item& a, const Item& b) { return por_nome(a, b) < 0; });
  if (ordem == "nome_desc") return ordenar(itens, [](const Item& a, const Item& b) { return por_nome(a, b) > 0; });
  if (ordem == "valor_desc")
    return ordenar(itens, [](const Item& a, const Item& b) {
      return a.valor != b.valor ? a.valor > b.valor : por_nome(a, b) < 0;
    });
  if (ordem == "valor_asc")
    return ordenar(itens, [](const Item& a, const Item& b) {
      return a.valor != b.valor ? a.valor < b.valor : por_nome(a, b) < 0;
    });
  if (ordem == "plano_asc")
    return ordenar(itens, [](const Item& a, const Item& b) {
      const int p = a.plano.compare(b.plano);
      return p != 0 ? p < 0 : por_vencimento(a, b) < 0;
    });
  if (ordem == "cadastro_desc") return ordenar(itens, [](const Item& a, const Item& b) { return a.id > b.id; });
  if (ordem == "cadastro_asc") return ordenar(itens, [](const Item& a, const Item& b) { return a.id < b.id; });
  ordenar(itens, [](const Item& a, const Item& b) {
    const int v = por_vencimento(a, b);
    return v != 0 ? v < 0 : por_nome(a, b) < 0;
  });
}

// The states of situacao_vencimento; the last index stands for any other text.
const std::array<const char*, 6> kEstados = {"vencido", "hoje", "proximo", "em_dia", "pausado", "cancelado"};
size_t indice_estado(const std::string& estado) {
  for (size_t i = 0; i < kEstados.size(); ++i)
    if (estado == kEstados[i]) return i;
  return kEstados.size();
}
}  // namespace

bool filtro_conhecido(const std::string& filtro) { return contem(filtros_clientes, filtro); }
bool ordem_conhecida(const std::string& ordem) { return contem(ordens_clientes, ordem); }
std::string ordem_ou_padrao(const std::string& guardada) {
  return ordem_conhecida(guardada) ? guardada : "vencimento_asc";
}

bool passa_filtro(const std::string& filtro, const std::string& estado) {
  if (filtro == "todos") return true;
  if (filtro == "ativos") return estado != "pausado" && estado != "cancelado";
  if (filtro == "atencao") return precisa_de_atencao(estado);
  return filtro == estado;
}

std::string minusculas(const std::string& texto) {
  if (so_ascii(texto)) {
    std::string r = texto;
    for (char& c : r)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(texto);
  u.toLower(icu::Locale::getRoot());
  // The same word typed composed or decomposed must still be found.
  UErrorCode erro = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(erro);
  if (U_SUCCESS(erro)) {
    icu::UnicodeString n = nfc->normalize(u, erro);
    if (U_SUCCESS(erro)) u = n;
  }
  std::string r;
  u.toUTF8String(r);
  return r;
}

Busca preparar_busca(const std::string& digitada) {
  Busca b;
  b.texto = minusculas(aparar(digitada));
  b.digitos = digitos_do_telefone(b.texto);
  return b;
}

bool passa_busca(const Json& c, const Busca& b) {
  if (b.texto.empty()) return true;
  if (contem_texto(texto_de(c, "nome"), b.texto) || contem_texto(texto_de(c, "email"), b.texto) ||
      contem_texto(texto_de(c, "observacao"), b.texto))
    return true;
  return b.digitos.size() >= 3 && digitos_do_telefone(texto_de(c, "telefone")).find(b.digitos) != std::string::npos;
}

void ordenar_clientes(const Json& clientes, std::vector<size_t>& posicoes, const std::string& ordem) {
  const bool por_cadastro = ordem == "cadastro_desc" || ordem == "cadastro_asc";
  std::vector<Item> itens;
  itens.reserve(posicoes.size());
  for (size_t p : posicoes) {
    const Json& c = clientes[p];
    const std::string& vencimento = texto_de(c, "vencimento");
    Item item{p, id_de(c, "id").value_or(0), ler_valor(c.value("valor", Json(0))), numero_da_data(vencimento),
              &vencimento, {}, {}};
    if (!por_cadastro) item.nome = chave_de_colacao(texto_de(c, "nome"));
    if (ordem == "plano_asc") {
      const auto plano = c.find("plano");
      item.plano = chave_de_colacao(plano != c.end() && plano->is_string() ? plano->get_ref<const std::string&>()
                                                                            : kSemPlano);
    }
    itens.push_back(std::move(item));
  }
  ordenar_itens(itens, ordem);
  for (size_t i = 0; i < itens.size(); ++i) posicoes[i] = itens[i].pos;
}

ResultadoLista montar_lista(const Json& clientes, const EscolhasLista& e, long long dias_alerta,
                            const std::string& hoje) {
  ResultadoLista r;
  r.contagens = Json::object();
  for (const char* f : filtros_clientes) r.contagens[f] = 0;
  if (!clientes.is_array()) return r;

  // Which filters each state passes, worked out once.
  std::array<std::array<bool, filtros_clientes.size()>, kEstados.size() + 1> passa{};
  std::array<bool, kEstados.size() + 1> escolhido{};
  for (size_t s = 0; s <= kEstados.size(); ++s) {
    const std::string estado = s < kEstados.size() ? kEstados[s] : "";
    for (size_t f = 0; f < filtros_clientes.size(); ++f) passa[s][f] = passa_filtro(filtros_clientes[f], estado);
    escolhido[s] = passa_filtro(e.filtro, estado);
  }

  std::vector<long long> contagens(filtros_clientes.size(), 0);
  const Busca busca = preparar_busca(e.busca);
  r.situacoes.reserve(clientes.size());
  for (size_t i = 0; i < clientes.size(); ++i) {
    const Json& c = clientes[i];
    const size_t s = indice_estado(r.situacoes.emplace_back(situacao_vencimento(c, dias_alerta, hoje)).estado);
    for (size_t f = 0; f < filtros_clientes.size(); ++f) contagens[f] += passa[s][f];

    if (!escolhido[s]) continue;
    if (e.plano_id && id_de(c, "plano_id") != e.plano_id) continue;
    if (e.fornecedor_id && id_de(c, "fornecedor_id") != e.fornecedor_id) continue;
    if (!passa_busca(c, busca)) continue;
    r.mostrados.push_back(i);
  }
  for (size_t f = 0; f < filtros_clientes.size(); ++f) r.contagens[filtros_clientes[f]] = contagens[f];

  ordenar_clientes(clientes, r.mostrados, e.ordem);
  double valor = 0, lucro = 0;
  for (size_t p : r.mostrados) {
    const double v = ler_valor(clientes[p].value("valor", Json(0)));
    valor += v;
    lucro += v - ler_valor(clientes[p].value("custo", Json(0)));
  }
  r.soma_valor = arredondar(valor);
  r.soma_lucro = arredondar(lucro);
  return r;
}

}  // namespace vencora
