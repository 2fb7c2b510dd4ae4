#pragma once
// A client row as the client list works on it: what a row shows, as stored, and what the
// filters, the search and the orders need of it, worked out once when the row is read.
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/ordenacao.h"

namespace vencora {

// Unicode lower case (as a browser's toLowerCase), composed (NFC).
std::string minusculas(const std::string& texto);
// The same text without its accents (marks taken off the letters: "joão" → "joao").
std::string sem_acentos(const std::string& texto);

// The derived fields: lower-cased texts, phone digits, the due date's day, pt-BR collation
// keys. Kept until the data changes.
struct ClienteLista {
  Json id, valor, custo, ciclo_qtd, plano, fornecedor;  // as stored
  Json nova_mensalidade;  // as stored: null unless a fee waits for the next renewal
  std::string nome, telefone, vencimento, situacao, ciclo_tipo, ultimo_aviso, email, observacao;
  std::string promessa;  // `promessa_pagamento`, empty without one
  std::string origem;
  std::optional<long long> indicado_por;
  long long numero_id = 0;
  std::optional<long long> plano_id, fornecedor_id;
  double numero_valor = 0, numero_custo = 0;
  std::string nome_min, email_min, observacao_min, digitos;
  // The three lower-cased texts without accents, NUL after each; empty when none has one.
  std::string textos_sem_acentos;
  long long data = -1;             // AAAAMMDD of a plain due date, else -1
  std::optional<long long> dia;    // day number of the due date, when it reads as one
  std::string chave_nome, chave_plano;
  bool pausado = false, cancelado = false;  // of `situacao`
  bool telefone_suspeito = false;  // rules/filtros_da_lista.h
};

ClienteLista cliente_da_lista(const Json& linha);
// Works out the derived fields of a row whose stored ones are filled in. `anterior`, the
// same client as kept before, lends what comes from an unchanged name or plan: their
// collation keys and lower case cost most of the reading.
void completar_cliente_da_lista(ClienteLista& c, const ClienteLista* anterior = nullptr);
std::vector<ClienteLista> clientes_da_lista(const Json& linhas);

// The day number of a date text, when it reads as one.
std::optional<long long> numero_do_dia_de(const std::string& data);
// Days from today to a kept row's due date; 0 when either does not read as a date.
long long dias_na_lista(const ClienteLista& c, const std::optional<long long>& dia_hoje);
// The state of a kept row for a day (`dia_hoje`: its day number, when `hoje` reads as one).
Estado estado_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje);
// The status of a kept row for today.
Situacao situacao_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje);

// The orders' keys of two rows, three-way. Inline: a sort calls them at every comparison.
inline int por_nome(const ClienteLista& a, const ClienteLista& b) { return a.chave_nome.compare(b.chave_nome); }
inline int por_plano(const ClienteLista& a, const ClienteLista& b) { return a.chave_plano.compare(b.chave_plano); }
inline int por_vencimento(const ClienteLista& a, const ClienteLista& b) {
  if (a.data >= 0 && b.data >= 0) return a.data < b.data ? -1 : a.data > b.data ? 1 : 0;
  return comparar_textos(a.vencimento, b.vencimento);
}

}  // namespace vencora
