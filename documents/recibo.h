#pragma once
// The one-page A4 receipt of a payment, headed with the business's data and logo.
#include <string>

#include "storage/banco.h"

namespace vencora {

// The amount in Portuguese words: 1250 → "mil duzentos e cinquenta reais".
std::string valor_por_extenso(double valor);

// The client's name as a file-name fragment: ASCII letters, digits, "_" and "-",
// white space runs as "_", at most 40 characters ("José da Silva" → "Jose_da_Silva").
std::string nome_para_arquivo(const std::string& nome);

// The payment number: the id with zeros on the left up to 6 digits.
std::string numero_do_recibo(long long id);

// "recibo_000042_Jose_da_Silva.pdf" for a payment row.
std::string nome_do_arquivo_do_recibo(const Json& pagamento);

struct Recibo {
  std::string pdf;          // the document's bytes
  std::string logo_ignorado;  // why the stored logo was left out; empty when it was not
};

// Draws the receipt of a `pagamentos` row; `empresa` is the business row or null.
Recibo desenhar_recibo(const Json& pagamento, const Json& empresa);

}  // namespace vencora
