#pragma once
// The revenue report's data kept in memory: each period's payments in date order, with
// only what the figures need, and a month's clients due in it. Our own writes reach them
// row by row (the database says which rows changed); anything it cannot tell row by row
// reads the periods again. Going back and forth between periods, reopening the page or
// recording a renewal then costs no pass over a period. A period not kept yet is read,
// and its figures worked out, without the lock, so the kept ones answer meanwhile.
//
// Invariants, with m_ held between two calls:
//  1. A kept period's `pagamentos` are the file's payments with chave <= data < fim at step
//     `desde_`, oldest first (by date, equal dates by id); `ids` are their ids, sorted.
//  2. A month's `clientes`, when kept, are the file's clients due in it at step `desde_`, in
//     due-date order (equal dates by id).
//  3. `soma`, when kept, is the figures of `pagamentos` added in the table's order (newest
//     first); a change to any payment of the period drops it.
//  4. `respostas` are answers written from the period as it is now, by part size and day: a
//     change to one of its payments or clients drops them all.
//  5. `primeiros` hold the wire text of payments as they are now, each under its id: a row
//     changed is taken out everywhere and, while in the period, written again.
//  6. A payment is its id and two places: its date in `dic_.datas`, its value, cost and
//     names in `dic_.tipos` (names in `dic_.nomes`); the places only grow while any period is
//     kept, and every place a kept payment holds is in them.
//  7. Each kept period is a part of `orcamento_` under its key with its bytes as of the end
//     of the last call, and the places of 6 a fixed part: past the budget the least used part
//     of any view goes first, never the period being asked for.
//  8. A period read without m_ is kept only once the rows our writes changed meanwhile are
//     read again (or, when those cannot be told, once it is read again under m_).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rules/faturamento.h"
#include "storage/banco.h"
#include "storage/leitura_faturamento.h"
#include "vistas/orcamento.h"

namespace vencora {

class SomasFaturamento : public Orcamento::Dono {
 public:
  // The JSON text a payment row is sent as in the report's table (the bridge's writing of
  // linha_do_relatorio): the rows kept as text are written by it.
  using EscreverLinha = std::function<std::string(Json pagamento)>;
  // Without `orcamento` it keeps within a budget of its own (Orcamento::kPadrao).
  explicit SomasFaturamento(EscreverLinha escrever_linha, Orcamento* orcamento = nullptr);
  ~SomasFaturamento();
  SomasFaturamento(const SomasFaturamento&) = delete;
  SomasFaturamento& operator=(const SomasFaturamento&) = delete;

  // Writes the answer from the period's figures, its table's first rows (as the text of
  // their JSON list) and, for a month, its cards.
  using Escrever = std::function<std::string(const SomaFaturamento&, std::string_view primeiros,
                                             const std::optional<Pendencias>&)>;
  // The report of `p` with `limite` first rows on day `hoje`: kept whole as the text sent
  // until a row it depends on changes.
  std::string relatorio(Banco& b, const Periodo& p, long long limite, const std::string& hoje,
                        const Escrever& escrever);

  // The month's payments (month `chave`, AAAA-MM), their cost and how many: the
  // dashboard's figures, added from the kept rows in date order, as the engine's SUM
  // over the date index adds them, so the cost follows the month, not the file.
  struct TotaisDoMes {
    double recebido = 0, custo = 0;
    long long qtd = 0;
  };
  TotaisDoMes totais_do_mes(Banco& b, const std::string& chave);

  // For tests: runs once a period not kept yet has been read and its figures worked out,
  // before the lock is taken back.
  std::function<void()> ao_ler_sem_trava;

  // For tests of the work done: figures worked out, periods read whole from the file.
  int calculos() const { return calculos_.load(); }
  int leituras() const { return leituras_.load(); }
  // Periods read by scanning the whole table (a large share of it) rather than by date.
  int varreduras() const { return varreduras_.load(); }

  // The periods kept now, and the bytes they and their places hold (for tests of the budget).
  size_t periodos_guardados();
  size_t bytes_guardados();

  void largar(const std::string& chave, uint64_t uso) override;

  // More changed rows than this read the periods again instead of row by row.
  static constexpr size_t kRelidas = 500;

 private:
  // What the figures add for a payment, besides its date: kept once for every payment alike.
  struct Tipo {
    double valor = 0, custo = 0;
    uint32_t plano = 0, fornecedor = 0, forma = 0;  // in nomes
    bool operator==(const Tipo& o) const;
  };
  struct HashTipo {
    size_t operator()(const Tipo& t) const;
  };
  // Looked up by a row's text as it is, with no copy of it.
  struct HashTexto {
    using is_transparent = void;
    size_t operator()(std::string_view t) const { return std::hash<std::string_view>()(t); }
  };
  using IndiceTextos = std::unordered_map<std::string, uint32_t, HashTexto, std::equal_to<>>;
  // The texts and figures payments share, each kept once and named by its place.
  struct Dicionario {
    std::vector<std::string> nomes, datas;
    std::vector<Tipo> tipos;
    IndiceTextos indice_nomes, indice_datas;
    std::unordered_map<Tipo, uint32_t, HashTipo> indice_tipos;
    uint32_t nome(std::string_view n);
    uint32_t data(std::string_view d);
    uint32_t tipo(const Tipo& t);
    size_t bytes() const;
  };
  struct Pagamento {
    int64_t id = 0;
    uint32_t data = 0, tipo = 0;  // in the Dicionario
  };
  struct Cliente {
    std::string vencimento;
    int64_t id = 0;
    std::string situacao;
    double valor = 0, custo = 0;
  };
  struct LinhaEmTexto {
    int64_t id = 0;
    std::string texto;  // the row of the report's table as JSON
  };
  struct Guardado {
    std::string fim;                             // fim_da_chave of its key
    std::vector<Pagamento> pagamentos;           // oldest first: the table's order backwards
    std::vector<int64_t> ids;                    // of those payments, in order
    std::optional<std::vector<Cliente>> clientes;  // a month's, in due-date order
    std::optional<SomaFaturamento> soma;
    std::map<long long, std::vector<LinhaEmTexto>> primeiros;  // by part size
    std::map<std::string, std::string> respostas;  // by part size and day
    uint64_t uso = 0;
  };

  // A period as read from the file, its names numbered on their own, with its payments'
  // ids in order and its figures: all worked out with no lock held.
  struct Lido {
    std::vector<Pagamento> pagamentos;
    std::vector<int64_t> ids;
    Dicionario dic;
    std::vector<Cliente> clientes;  // a month's
    SomaFaturamento soma;
  };
  Lido ler(Banco& b, const std::string& chave, const std::string& fim);
  // Payments read by id put in date order (equal dates keep theirs): one pass, no sort.
  static void em_ordem_de_data(std::vector<Pagamento>& pagamentos, const Dicionario& dic);
  // The figures of `pagamentos` (oldest first), added in the table's order.
  static SomaFaturamento somar(const std::vector<Pagamento>& pagamentos, const Dicionario& dic);
  // The period `chave`, read first when not kept: `t` (holding m_) is let go meanwhile,
  // and the rows our writes changed during the reading are read again once it is back.
  Guardado& periodo(Banco& b, const std::string& chave, std::unique_lock<std::mutex>& t);
  Guardado guardar(Lido lido, const std::string& chave);

  // All with m_ held.
  std::string relatorio(Banco& b, const Periodo& p, const std::string& chave, long long limite,
                        const std::string& hoje, const Escrever& escrever, std::unique_lock<std::mutex>& t);
  void atualizar(Banco& b);
  void reler_pagamentos(Banco& b, const std::vector<int64_t>& ids);
  static bool tirar_pagamentos(Guardado& g, const std::vector<int64_t>& ids);
  void reler_clientes(Banco& b, const std::vector<int64_t>& ids);
  const std::vector<Cliente>& clientes(Banco& b, const std::string& chave, Guardado& g);
  std::string primeiros(Banco& b, const std::string& chave, Guardado& g, long long limite);
  static Pagamento pagamento(const Linha& l, const ColunasPagamento& c, Dicionario& dic);
  // A reading's kinds by the bytes of the row's value, cost and names: one lookup a row for
  // its kind instead of one per name and the kind's own.
  struct TiposLidos {
    IndiceTextos indice;
    std::string bruto;  // the row's key, its room reused
  };
  static Pagamento pagamento(const Linha& l, const ColunasPagamento& c, Dicionario& dic, TiposLidos& lidos);
  static Cliente cliente(const Linha& l);
  static size_t bytes(const Guardado& g);
  void contar();  // tells the budget what each period holds now

  const EscreverLinha escrever_linha_;
  std::mutex m_;
  uint64_t desde_ = 0;  // the database's step the kept rows have reached
  std::map<std::string, Guardado> periodos_;
  Dicionario dic_;
  std::unique_ptr<Orcamento> proprio_;  // when not given one
  Orcamento* const orcamento_;
  std::atomic<int> calculos_ = 0;
  std::atomic<int> leituras_ = 0;
  std::atomic<int> varreduras_ = 0;
};

}  // namespace vencora
