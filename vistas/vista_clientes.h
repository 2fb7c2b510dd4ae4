#pragma once
// The clients as the list, the dashboard and the billing queue work on them, read once and
// kept until a table they come from changes (our own writes say which rows; another
// program's change reads them all again).
//
// Invariants, with m_ held between two calls:
//  1. The kept rows are the file's clients at step `desde_` but the trials (`teste_ate` set: no
//     list, dashboard or queue counts them; their readers leave them out, so a trial that turns
//     into a client comes in as a new row), in listar_clientes' order: by
//     due date as the engine compares it (numbers, then texts, then blobs; equal dates by id).
//  2. `ids_` is sorted, and `ids_[r]` is the id of the row at place `por_id_[r]`: the rows in
//     id order, so a client read again by id finds its kept row by a binary search.
//  3. `ordem_[p]` is the due-date kind and number of the row at place p (what the order of 1
//     compares before the rows' own texts).
//  4. `indice_` was built for exactly the kept rows, in their places; `dia_` was worked out
//     for them (it goes as soon as they are read again).
//  5. A row's kept wire text (`textos`, same places as the rows) is empty or that of the row
//     as it is: a row read again starts without one, a row moved takes it along.
//  6. Kept rows change where they lie only while no call holds them (the view's reference is
//     the only one); the rows a call was given never change under it.
//  7. `configuracoes_` are the settings at step `desde_`.
//  8. `selecao_` and `resumo_`, when kept, are selecionar_vista and resumir_vista of their
//     `linhas` (the kept rows, never changed while they are kept: they go as soon as the rows
//     are read again) for their key: the day and the settings each reads.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rules/cobrancas.h"
#include "rules/guardado.h"
#include "rules/painel.h"
#include "rules/lista_clientes.h"
#include "storage/banco.h"

namespace vencora {

// A due date's place in the file's order: its kind (NULL, number, text, blob), and a
// number's value (texts and blobs compare by their bytes).
struct OrdemDoVencimento {
  int classe = 0;
  double numero = 0;
};

// What the list's answer writes of a row from the row alone, in parts (`cortes` end the
// first three), and whether its phone is complete (what pode_avisar asks of it). Written by
// the operation that sends the list, kept here beside the row it was written from.
struct TextoDaLinha {
  std::string texto;
  std::array<uint32_t, 3> cortes{};
  bool telefone_completo = false;
};

class VistaClientes {
 public:
  using Linhas = std::vector<ClienteLista>;
  using Textos = std::vector<Guardado<TextoDaLinha>>;  // one a row, in the rows' places

  // The kept rows, in listar_clientes' order; read again when their tables changed.
  // `indice`, when given, gets the index of those same rows; `configuracoes`, the settings
  // read with them; `textos`, the rows' kept wire texts.
  std::shared_ptr<const Linhas> atual(Banco& b, std::shared_ptr<const IndiceDaLista>* indice = nullptr,
                                      std::shared_ptr<const Json>* configuracoes = nullptr,
                                      std::shared_ptr<const Textos>* textos = nullptr);
  // `linhas`' states for a day and alert window, and the counts and sums that follow
  // from them alone (dia_da_lista), worked out once for those rows.
  std::shared_ptr<const DiaDaLista> dia(const std::shared_ptr<const Linhas>& linhas,
                                        const std::optional<long long>& dia_hoje, long long alerta);
  // The billing queue's selection of `linhas` (selecionar_vista), worked out once for those
  // rows, the day and the settings it reads.
  std::shared_ptr<const SelecaoVista> selecao(const std::shared_ptr<const Linhas>& linhas, long long alerta,
                                              const std::string& hoje, const std::string& modo, const Regua& regua);
  // The dashboard's summary of `linhas` (resumir_vista), the same way.
  std::shared_ptr<const ResumoVista> resumo(const std::shared_ptr<const Linhas>& linhas, long long alerta,
                                            const std::string& hoje);
  // Worked out so far (for tests of the work done).
  int selecoes() const { return selecoes_; }
  int resumos() const { return resumos_; }
  // How many times the rows were read, and of those how many read every client (for
  // tests of the work done).
  int leituras() const { return leituras_; }
  int leituras_inteiras() const { return leituras_inteiras_; }
  // More changed clients than this read every client again.
  static constexpr size_t kRelidas = 1000;

 private:
  // The rows and their texts: given out together, freed together.
  struct Lidas {
    Linhas linhas;
    Textos textos;
  };
  struct Leitura;  // one reading under way

  // With m_ held. `so_estes`: the ids of the only clients that changed, when known.
  void ler(Banco& b, const std::vector<int64_t>* so_estes = nullptr);
  // The steps of ler.
  Leitura comecar(const std::vector<int64_t>* so_estes);
  void ler_os_alterados(Banco& b, const std::vector<int64_t>& so_estes, Leitura& l);
  void ler_todos(Banco& b, Leitura& l);
  void guardar(Banco& b, Leitura& l);

  std::mutex m_;
  uint64_t desde_ = 0;  // the database's step the rows have reached
  std::shared_ptr<Lidas> lidas_;
  std::shared_ptr<const IndiceDaLista> indice_;
  std::vector<size_t> por_id_;  // positions in the rows, in id order
  std::vector<long long> ids_;  // their ids (the walk beside a new reading stays in one small array)
  std::vector<OrdemDoVencimento> ordem_;  // of each kept row
  std::shared_ptr<const Json> configuracoes_;
  struct Dia {
    std::shared_ptr<const Linhas> linhas;
    std::optional<long long> dia_hoje;
    long long alerta = 0;
    std::shared_ptr<const DiaDaLista> dia;
  } dia_;
  // A figure of the kept rows for a key, worked out once (with m_ held).
  template <class T>
  struct DasLinhas {
    std::shared_ptr<const Linhas> linhas;
    std::string chave;
    std::shared_ptr<const T> valor;
  };
  template <class T, class Calcular>
  std::shared_ptr<const T> das_linhas(DasLinhas<T>& d, const std::shared_ptr<const Linhas>& linhas,
                                      std::string chave, int& contagem, const Calcular& calcular);
  DasLinhas<SelecaoVista> selecao_;
  DasLinhas<ResumoVista> resumo_;
  int selecoes_ = 0;
  int resumos_ = 0;
  int leituras_ = 0;
  int leituras_inteiras_ = 0;
};

}  // namespace vencora
