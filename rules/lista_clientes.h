#pragma once
// The client list: the status filters and their counts, the plan, supplier and text
// choices, and the nine orders. Pure: rows in, the rows to show and the figures out.
#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/ciclo.h"
#include "rules/guardado.h"

namespace vencora {

// Status filter ids, in the order of the chip row.
extern const std::array<const char*, 9> filtros_clientes;
// Order keys, in the order of the order selector.
extern const std::array<const char*, 9> ordens_clientes;

bool filtro_conhecido(const std::string& filtro);
bool ordem_conhecida(const std::string& ordem);
// The stored `ordem_clientes` when it is one of the nine keys, else "vencimento_asc".
std::string ordem_ou_padrao(const std::string& guardada);

// Whether a client in `estado` passes a status filter.
bool passa_filtro(const std::string& filtro, const std::string& estado);

// The search as typed, trimmed and lower-cased, and its digits.
struct Busca {
  std::string texto;
  std::string digitos;
};
Busca preparar_busca(const std::string& digitada);
// Name, e-mail or notes contain the text (case ignored, accents kept), or the phone's
// digits contain at least 3 digits of the search.
bool passa_busca(const nlohmann::json& cliente, const Busca& busca);

// Unicode lower case (as a browser's toLowerCase), composed (NFC).
std::string minusculas(const std::string& texto);

struct EscolhasLista {
  std::string filtro = "ativos";
  std::optional<long long> plano_id;
  std::optional<long long> fornecedor_id;
  std::string busca;
  std::string ordem = "vencimento_asc";
};

// What the list's answer writes of a row from the row alone, in parts (`cortes` end the
// first three), and whether its phone is complete (what pode_avisar asks of it).
struct TextoDaLinha {
  std::string texto;
  std::array<uint32_t, 3> cortes{};
  bool telefone_completo = false;
};

// A client row as the list works on it: what a row shows, as stored, and what the
// filters and orders need, worked out once (lower-cased texts, phone digits, the
// due date's day, pt-BR collation keys). Kept until the data changes.
struct ClienteLista {
  nlohmann::json id, valor, custo, ciclo_qtd, plano, fornecedor;  // as stored
  std::string nome, telefone, vencimento, situacao, ciclo_tipo, ultimo_aviso, email, observacao;
  std::string promessa;  // `promessa_pagamento`, empty without one
  long long numero_id = 0;
  std::optional<long long> plano_id, fornecedor_id;
  double numero_valor = 0, numero_custo = 0;
  std::string nome_min, email_min, observacao_min, digitos;
  long long data = -1;             // AAAAMMDD of a plain due date, else -1
  std::optional<long long> dia;    // day number of the due date, when it reads as one
  std::string chave_nome, chave_plano;
  bool pausado = false, cancelado = false;  // of `situacao`
  Guardado<TextoDaLinha> texto;  // the list's answer's text of this row, once asked for
};
// The state of a kept row for a day (`dia_hoje`: its day number, when `hoje` reads as one).
Estado estado_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje);
ClienteLista cliente_da_lista(const nlohmann::json& linha);
// Works out the derived fields of a row whose stored ones are filled in. `anterior`, the
// same client as kept before, lends what comes from an unchanged name or plan: their
// collation keys and lower case cost most of the reading.
void completar_cliente_da_lista(ClienteLista& c, const ClienteLista* anterior = nullptr);
std::vector<ClienteLista> clientes_da_lista(const nlohmann::json& linhas);

// Where `procurado` first occurs in `texto` at or after `desde` (npos when nowhere), as
// std::string_view::find answers, but 16 places at a time: a search over every client's
// texts meets the first letter of common words at almost every name.
size_t achar_texto(std::string_view texto, std::string_view procurado, size_t desde = 0);

// What the list reads of every kept row, laid out for a pass over thousands of them
// (built once with the rows): the searchable texts (lower-cased name, e-mail and notes)
// in one buffer, so a search is one pass over it rather than three small ones per
// client; the plan and supplier side by side, so a choice does not walk the whole rows;
// and each row's rank by name, plan and due date, so the orders compare two numbers.
// `poucas` (sorted) placed among `muitas` (sorted), each by a binary search: a few changed
// rows among many that kept their order, without sorting them all again.
template <class T, class Menor>
std::vector<T> colocar_entre(const std::vector<T>& muitas, const std::vector<T>& poucas, Menor menor) {
  std::vector<T> r;
  r.reserve(muitas.size() + poucas.size());
  auto de = muitas.begin();
  for (const T& x : poucas) {
    const auto ate = std::lower_bound(de, muitas.end(), x, menor);
    r.insert(r.end(), de, ate);
    r.push_back(x);
    de = ate;
  }
  r.insert(r.end(), de, muitas.end());
  return r;
}

class IndiceDaLista {
 public:
  explicit IndiceDaLista(const std::vector<ClienteLista>& clientes);
  // The same, for rows most of which `anterior` was built for: `de_onde[i]` is row i's
  // place in those rows when it is unchanged, else kNova. The names of the unchanged
  // rows keep their order, so only the others are ranked among them.
  static constexpr size_t kNova = static_cast<size_t>(-1);
  IndiceDaLista(const std::vector<ClienteLista>& clientes, const IndiceDaLista& anterior,
                const std::vector<size_t>& de_onde);
  // Sets achados[i] for each client i whose texts contain `texto` (lower-cased, without NUL).
  void marcar(std::string_view texto, std::vector<char>& achados) const;
  // Whether the texts of client i contain `texto` (the same conditions).
  bool contem(size_t i, std::string_view texto) const;
  const std::optional<long long>& plano_id(size_t i) const { return planos_[i]; }
  const std::optional<long long>& fornecedor_id(size_t i) const { return fornecedores_[i]; }
  // Equal keys share a rank, so the order between them is left to the caller.
  uint32_t posto_nome(size_t i) const { return postos_nome_[i]; }
  uint32_t posto_plano(size_t i) const { return postos_plano_[i]; }
  uint32_t posto_vencimento(size_t i) const { return postos_vencimento_[i]; }
  // What the footer adds and the orders by value and by id compare, side by side.
  double valor(size_t i) const { return valores_[i]; }
  double lucro(size_t i) const { return lucros_[i]; }  // valor − custo
  const double* valores() const { return valores_.data(); }
  const double* lucros() const { return lucros_.data(); }
  long long id(size_t i) const { return ids_[i]; }
  // Every row in the order `ordem` (equal keys by position, as the list sorts them),
  // sorted on first use and kept with the index: the first rows of a list are then the
  // first of these that pass, with no sort at each call.
  const std::vector<uint32_t>& na_ordem(const std::string& ordem) const;
  // The clients whose texts hold byte `b`, one bit each (bit i%64 of word i/64); made on first use.
  const uint64_t* com_byte(unsigned char b) const;
  size_t tamanho() const { return ids_.size(); }

 private:
  void ler_textos(const std::vector<ClienteLista>& clientes);

  std::string texto_;          // each client's texts, NUL after each, in the rows' order
  std::vector<size_t> inicio_;  // where each client's part begins, then the end
  std::vector<std::optional<long long>> planos_, fornecedores_;
  std::vector<uint32_t> postos_nome_, postos_plano_, postos_vencimento_;
  std::vector<double> valores_, lucros_;
  std::vector<long long> ids_;
  mutable std::array<std::once_flag, 9> ordenada_;  // of ordens_clientes
  mutable std::array<std::vector<uint32_t>, 9> ordens_;
  // For a search of one byte (a first letter typed): the clients whose texts hold each byte,
  // one bit a client, 256 rows of them; made on first use. Most clients hold the common
  // letters, so walking the texts costs about one search a client.
  mutable std::once_flag com_byte_feito_;
  mutable std::vector<uint64_t> com_byte_;
  // For a search of two bytes, the same for each pair of bytes side by side in a text: one bit
  // a client when many hold the pair (a 32nd of them or more), else their positions.
  void ler_pares() const;
  void marcar_pelos_textos(std::string_view texto, std::vector<char>& achados) const;
  mutable std::once_flag com_par_feito_;
  mutable std::array<uint16_t, 256> byte_{};  // each byte's number among those the texts hold, from 1
  mutable size_t bytes_ = 0;                  // how many the texts hold, plus one
  mutable std::vector<uint32_t> quantos_par_, desde_par_;  // by the pair's numbers: clients, where they are
  mutable std::vector<uint64_t> bits_par_;
  mutable std::vector<uint32_t> clientes_par_;
};

// How many rows each filter of filtros_clientes keeps, and their sums, added in the rows'
// order (as a list of that filter adds them), not rounded.
struct SomasDosFiltros {
  std::array<size_t, 9> quantos{};
  std::array<double, 9> valor{}, lucro{};
  // Adds one row to every filter its state passes (`passa`, by filter).
  void somar(const std::array<bool, 9>& passa, double valor_da_linha, double lucro_da_linha);
};

// The kept rows' states for one day and alert window, with what a list without plan,
// supplier or search counts and adds up for each status filter, worked out once for them.
struct DiaDaLista : SomasDosFiltros {
  std::vector<uint8_t> estados;            // the Estado of each row
  std::array<long long, 6> por_estado{};  // rows in each Estado

  // The same for only the rows whose texts hold one byte (a first letter typed), worked out
  // for that byte on first use; `indice` is that of the same rows.
  using DoByte = SomasDosFiltros;
  const DoByte& do_byte(unsigned char b, const IndiceDaLista& indice) const;

 private:
  std::array<Guardado<DoByte>, 256> bytes_;
};
DiaDaLista dia_da_lista(const std::vector<ClienteLista>& clientes, long long dias_alerta,
                        const std::optional<long long>& dia_hoje);

// The list over the kept rows. `mostrados` holds only the first `limite` positions in
// the chosen order (the rest are counted, summed, never sorted).
struct ListaMontada {
  std::vector<size_t> mostrados;
  size_t quantidade = 0;       // rows passing every choice
  nlohmann::json contagens;  // filter id → clients passing it, before the other choices
  double soma_valor = 0;       // of every row passing
  double soma_lucro = 0;
};
// `indice`: that of `clientes`, when kept with them (else the rows are read as they are);
// `dia`: what dia_da_lista gives for them, `hoje` and `dias_alerta`, when kept. With both,
// the rows shown come from the index's kept order and a list without plan, supplier or
// search takes its counts and sums from `dia`: no pass over every row.
ListaMontada montar_lista(const std::vector<ClienteLista>& clientes, const EscolhasLista& escolhas,
                          long long dias_alerta, const std::string& hoje, size_t limite,
                          const IndiceDaLista* indice = nullptr, const DiaDaLista* dia = nullptr);
// The day number of a date text, when it reads as one.
std::optional<long long> numero_do_dia_de(const std::string& data);
// Days from today to a kept row's due date; 0 when either does not read as a date.
long long dias_na_lista(const ClienteLista& c, const std::optional<long long>& dia_hoje);
// The status of a kept row for today.
Situacao situacao_na_lista(const ClienteLista& c, long long dias_alerta, const std::optional<long long>& dia_hoje);

struct ResultadoLista {
  std::vector<Situacao> situacoes;  // of every client, in the input's order
  std::vector<size_t> mostrados;    // positions in the input, in the chosen order
  nlohmann::json contagens;       // filter id → clients passing it, before the other choices
  double soma_valor = 0;          // of the rows shown
  double soma_lucro = 0;          // valor − custo of the rows shown
};

// `clientes`: the rows of listar_clientes in their due-date order; their status is
// taken for `hoje` and the alert window. Clients the order finds equal keep that order.
ResultadoLista montar_lista(const nlohmann::json& clientes, const EscolhasLista& escolhas, long long dias_alerta,
                            const std::string& hoje);

// Stable sort of positions into `clientes` by an order key (an unknown one sorts as vencimento_asc).
void ordenar_clientes(const nlohmann::json& clientes, std::vector<size_t>& posicoes, const std::string& ordem);

}  // namespace vencora
