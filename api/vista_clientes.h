#pragma once
// The clients as the list works on them, read once and kept until a table they come from
// changes (our own writes say which; another program's change reads them again).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "api/argumentos.h"
#include "rules/lista_clientes.h"
#include "storage/banco.h"

namespace vencora {

// A due date's place in the file's order: its kind (NULL, number, text, blob), and a
// number's value (texts and blobs compare by their bytes).
struct OrdemDoVencimento {
  int classe = 0;
  double numero = 0;
};

class VistaClientes {
 public:
  using Linhas = std::vector<ClienteLista>;
  // The kept rows, in listar_clientes' order; read again when their tables changed.
  // `indice`, when given, gets the index of those same rows; `configuracoes`, the
  // settings read with them.
  std::shared_ptr<const Linhas> atual(Banco& b, std::shared_ptr<const IndiceDaLista>* indice = nullptr,
                                      std::shared_ptr<const Json>* configuracoes = nullptr);
  // `linhas`' states for a day and alert window, and the counts and sums that follow
  // from them alone (dia_da_lista), worked out once for those rows.
  std::shared_ptr<const DiaDaLista> dia(const std::shared_ptr<const Linhas>& linhas,
                                        const std::optional<long long>& dia_hoje, long long alerta);
  // How many times the rows were read, and of those how many read every client (for
  // tests of the work done).
  int leituras() const { return leituras_; }
  int leituras_inteiras() const { return leituras_inteiras_; }
  // More changed clients than this read every client again.
  static constexpr size_t kRelidas = 1000;

 private:
  // With m_ held. `so_estes`: the ids of the only clients that changed, when known.
  void ler(Banco& b, const std::vector<int64_t>* so_estes = nullptr);

  std::mutex m_;
  uint64_t desde_ = 0;  // the database's step the rows have reached
  std::shared_ptr<const Linhas> linhas_;
  std::shared_ptr<const IndiceDaLista> indice_;
  std::vector<size_t> por_id_;  // positions in linhas_, in id order
  std::vector<long long> ids_;  // their ids (the walk beside a new reading stays in one small array)
  std::vector<OrdemDoVencimento> ordem_;  // of each kept row
  std::shared_ptr<const Json> configuracoes_;
  struct Dia {
    std::shared_ptr<const Linhas> linhas;
    std::optional<long long> dia_hoje;
    long long alerta = 0;
    std::shared_ptr<const DiaDaLista> dia;
  } dia_;
  int leituras_ = 0;
  int leituras_inteiras_ = 0;
};

// Long lists go to the page in parts: `limite` rows at most (`padrao` without it).
constexpr size_t kParteDaLista = 50;
size_t limite_da_lista(const Argumentos& a, size_t padrao);

// The whole rows (as buscar_cliente gives them, with their status for today) of the
// first `limite` kept rows at `posicoes`, in that order. A client deleted since the
// rows were kept is left out.
Json linhas_completas(Banco& b, const VistaClientes::Linhas& clientes, const std::vector<size_t>& posicoes,
                      size_t limite, const Json& configuracoes, const std::string& hoje);

}  // namespace vencora
