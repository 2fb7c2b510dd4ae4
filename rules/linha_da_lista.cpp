/*
 * Turns stored JSON clients into rows ready to filter, search and sort. Each row is filled in two
 * steps: the stored fields are copied out first, then everything derived from them is computed, so
 * that later passes over the list mostly compare ready values. Text goes through ICU for lower
 * case and accent removal, with a shortcut for plain ASCII. The last functions combine a row's day
 * number with today's to give its state and status.
 */
#include "rules/linha_da_lista.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "rules/filtros_da_lista.h"
#include "rules/formatos.h"

namespace vencora {

namespace {
// Has static lifetime because `texto_de` returns a reference to it for a missing or non-string
// field.
const std::string kVazio;
// Collated in place of a plan that is not a string, so all such rows share one key and stay
// together in the plan order.
const std::string kSemPlano = "~";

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

// A plain due date "AAAA-MM-DD" as the number AAAAMMDD: these order the same as under
// the collation. Anything else is -1 and goes through the collation.
long long numero_da_data(const std::string& t) {
  // Only shape and digits are checked, not the calendar: "2024-03-15" gives 20240315, and
  // "2024-02-31" still gives 20240231. The fixed width makes number order equal text order.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return -1;
  long long n = 0;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (t[i] < '0' || t[i] > '9') return -1;
    n = n * 10 + (t[i] - '0');
  }
  return n;
}
}  // namespace

std::string sem_acentos(const std::string& texto) {
  if (so_ascii(texto)) return texto;
  UErrorCode erro = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(erro);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(erro);
  // One check covers both calls, since ICU functions do nothing once the error code holds a
  // failure.
  if (U_FAILURE(erro)) return texto;
  const icu::UnicodeString decomposta = nfd->normalize(icu::UnicodeString::fromUTF8(texto), erro);
  if (U_FAILURE(erro)) return texto;
  icu::UnicodeString u;
  for (int32_t i = 0; i < decomposta.length();) {
    const UChar32 c = decomposta.char32At(i);
    // NFD has split "ã" into "a" plus a combining tilde; dropping the mark leaves "a".
    if (u_charType(c) != U_NON_SPACING_MARK) u.append(c);
    // Advances by 2 for a character outside the BMP, so a surrogate pair is never cut.
    i += U16_LENGTH(c);
  }
  // Recomposes what NFD split without a mark to drop, such as Hangul syllables.
  const icu::UnicodeString composta = nfc->normalize(u, erro);
  if (U_FAILURE(erro)) return texto;
  std::string r;
  composta.toUTF8String(r);
  return r;
}

std::string minusculas(const std::string& texto) {
  if (so_ascii(texto)) {
    std::string r = texto;
    for (char& c : r)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(texto);
  // The root locale keeps the result independent of the machine's language; Turkish rules would
  // turn "I" into a dotless "ı".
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

ClienteLista cliente_da_lista(const Json& c) {
  ClienteLista r;
  const auto campo = [&](const char* nome) {
    const auto it = c.find(nome);
    // An absent field becomes null, the same as one stored as null.
    return it == c.end() ? Json() : *it;
  };
  r.id = campo("id");
  r.valor = campo("valor");
  r.custo = campo("custo");
  r.ciclo_qtd = campo("ciclo_qtd");
  r.plano = campo("plano");
  r.fornecedor = campo("fornecedor");
  r.nova_mensalidade = campo("nova_mensalidade");
  r.nome = texto_de(c, "nome");
  r.telefone = texto_de(c, "telefone");
  r.vencimento = texto_de(c, "vencimento");
  r.situacao = texto_de(c, "situacao");
  r.ciclo_tipo = texto_de(c, "ciclo_tipo");
  r.ultimo_aviso = texto_de(c, "ultimo_aviso");
  r.numero_id = id_de(c, "id").value_or(0);
  r.plano_id = id_de(c, "plano_id");
  r.fornecedor_id = id_de(c, "fornecedor_id");
  r.email = texto_de(c, "email");
  r.observacao = texto_de(c, "observacao");
  r.promessa = texto_de(c, "promessa_pagamento");
  r.origem = texto_de(c, "origem");
  r.indicado_por = id_de(c, "indicado_por");
  // Must come last: it reads the fields copied above.
  completar_cliente_da_lista(r);
  return r;
}

void completar_cliente_da_lista(ClienteLista& r, const ClienteLista* anterior) {
  r.numero_valor = ler_valor(r.valor);
  r.numero_custo = ler_valor(r.custo);
  if (anterior && anterior->nome == r.nome) {
    r.nome_min = anterior->nome_min;
    r.chave_nome = anterior->chave_nome;
  } else {
    r.nome_min = minusculas(r.nome);
    r.chave_nome = chave_de_colacao(r.nome);
  }
  r.email_min = minusculas(r.email);
  r.observacao_min = minusculas(r.observacao);
  r.textos_sem_acentos.clear();
  if (!so_ascii(r.nome_min) || !so_ascii(r.email_min) || !so_ascii(r.observacao_min)) {
    std::string com, sem;
    for (const std::string* t : {&r.nome_min, &r.email_min, &r.observacao_min}) {
      // The NUL after each text keeps a search from matching across two fields: "joão" with no
      // email or note gives "joao" and three NULs.
      com += *t + '\0';
      sem += sem_acentos(*t) + '\0';
    }
    // Non-ASCII text without accents, such as "€", comes out equal, so nothing is kept.
    if (sem != com) r.textos_sem_acentos = std::move(sem);
  }
  r.digitos = so_digitos(r.telefone);
  r.telefone_suspeito = anterior && anterior->telefone == r.telefone ? anterior->telefone_suspeito
                                                                      : telefone_suspeito(r.telefone);
  r.data = numero_da_data(r.vencimento);
  if (const auto d = ler_data(r.vencimento)) r.dia = numero_do_dia(*d);
  if (anterior && anterior->plano == r.plano)
    r.chave_plano = anterior->chave_plano;
  else
    r.chave_plano = chave_de_colacao(r.plano.is_string() ? r.plano.get_ref<const std::string&>() : kSemPlano);
  r.pausado = r.situacao == "pausado";
  r.cancelado = r.situacao == "cancelado";
}

std::vector<ClienteLista> clientes_da_lista(const Json& clientes) {
  std::vector<ClienteLista> r;
  if (!clientes.is_array()) return r;
  r.reserve(clientes.size());
  // Keeps the input's order and count, so a row's position is also its client's position in the
  // array.
  for (const auto& c : clientes) r.push_back(cliente_da_lista(c));
  return r;
}

std::optional<long long> numero_do_dia_de(const std::string& data) {
  const auto d = ler_data(data);
  return d ? std::optional<long long>(numero_do_dia(*d)) : std::nullopt;
}

long long dias_na_lista(const ClienteLista& c, const std::optional<long long>& dia_hoje) {
  // Day 19797 today and 19800 due give 3; an overdue row gives a negative number.
  return c.dia && dia_hoje ? *c.dia - *dia_hoje : 0;
}

Estado estado_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje) {
  return estado_de(c.pausado, c.cancelado, dias_na_lista(c, dia_hoje), dias_alerta);
}

Situacao situacao_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje) {
  return situacao_com_dias(c.situacao, dias_na_lista(c, dia_hoje), dias_alerta);
}

}  // namespace vencora
