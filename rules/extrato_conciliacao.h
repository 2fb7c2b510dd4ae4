#pragma once
// Which client paid each credit of a statement: the candidates are the active clients
// whose charge is open at the credit's date (overdue, due, or due within the alert
// window after it); amount, payer's name, a remembered payer, CPF digits and the
// nearness of the date are the evidence. Pure: clients and keys come from the caller.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/encargos.h"
#include "rules/extrato.h"

namespace vencora {

struct ClienteConciliacao {
  long long id = 0;
  std::string nome;
  std::string cpf;          // digits only
  long long centavos = 0;   // the fee
  std::string vencimento;   // AAAA-MM-DD
  bool ativo = true;
};

// A line conciliated before, of the same bank and account.
struct LinhaLancada {
  std::string fitid;
  bool fitid_repetido = false;
  std::string data;
  long long centavos = 0;
  std::string descricao;
  long long ordem = 1;
};
// The same line again: the same FITID with its date and amount, or where a FITID
// repeats (or is missing), the same date, amount, description and place among equals.
bool mesma_linha(const Lancamento& l, const LinhaLancada& antes);

struct Sugestao {
  long long cliente = 0;
  std::string nome;
  std::string motivo;   // "valor e nome", "valor com multa e juros · nome", "2 mensalidades · pagador lembrado", …
  long long ciclos = 1;  // whole cycles the amount pays
  bool confere = false;  // amount and name (or remembered payer, or CPF) agree
};

struct ResultadoLancamento {
  std::string estado;  // certo, conferir, sem_cliente, ja_lancado, debito
  bool futuro = false;  // dated after today: shown, never matched
  std::optional<Sugestao> sugestao;
  std::vector<Sugestao> candidatos;  // the others, best first
};

constexpr size_t kCandidatosMostrados = 8;
constexpr long long kCiclosDeUmaVez = 12;

// The clients indexed once for every credit of a statement.
class IndiceConciliacao {
 public:
  // `lembrados`: (client id, chave_de_nome of a payer's name the user confirmed).
  IndiceConciliacao(std::vector<ClienteConciliacao> clientes,
                    const std::vector<std::pair<long long, std::string>>& lembrados);
  const std::vector<ClienteConciliacao>& clientes() const { return clientes_; }

  struct Interno;
  const Interno& interno() const { return *interno_; }
  ~IndiceConciliacao();
  IndiceConciliacao(IndiceConciliacao&&) noexcept;

 private:
  std::vector<ClienteConciliacao> clientes_;
  Interno* interno_;
};

struct RegrasConciliacao {
  Encargos encargos;
  long long alerta = 5;
  std::string hoje;
};

std::vector<ResultadoLancamento> conciliar(const Extrato& extrato, const IndiceConciliacao& indice,
                                           const std::vector<LinhaLancada>& lancadas, const RegrasConciliacao& regras);

// Whole cycles of a fee of `taxa` cents that a credit pays (1 unless it is 2 to 12 of them).
long long ciclos_pagos(long long centavos, long long taxa);

}  // namespace vencora
