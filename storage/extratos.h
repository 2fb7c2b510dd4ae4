#pragma once
// The statements' tables: imported statements, the lines that renewed a client, and the
// payer names remembered for clients.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "storage/banco.h"

namespace vencora {

// Every client as matching reads it, row by row: id, nome, cpf_cnpj, valor, vencimento,
// situacao (in that column order).
void percorrer_clientes_para_conciliar(Banco& b, const std::function<void(const Linha&)>& f);

// (client id, key) of every remembered payer.
std::vector<std::pair<long long, std::string>> pagadores_lembrados(Banco& b);
// Remembers `nome` (its `chave`) for the client; nothing when already remembered.
void lembrar_pagador(Banco& b, long long cliente, const std::string& nome, const std::string& chave);

// The lines already conciliated of a bank and account between two dates (inclusive),
// with fitid, fitid_repetido, data, centavos, descricao, ordem.
Json linhas_conciliadas(Banco& b, const std::string& banco, const std::string& conta, const std::string& inicio,
                        const std::string& fim);

struct NovoExtrato {
  std::string arquivo, banco, conta, inicio, fim;
};
long long gravar_extrato(Banco& b, const NovoExtrato& e);

struct LinhaConciliada {
  long long extrato = 0;
  std::string banco, conta, fitid;
  bool fitid_repetido = false;
  std::string data;
  long long centavos = 0;
  std::string descricao;
  long long ordem = 1;
  std::string pagador;
  long long cliente = 0, pagamento = 0;
};
void gravar_linha_conciliada(Banco& b, const LinhaConciliada& l);

// Newest first: id, arquivo, banco, conta, inicio, fim, importado_em, desfeito_em, renovados.
Json listar_extratos(Banco& b);
Json buscar_extrato(Banco& b, long long id);  // row or null
// The payments a statement recorded that still exist, latest first.
std::vector<long long> pagamentos_do_extrato(Banco& b, long long extrato);
void marcar_extrato_desfeito(Banco& b, long long extrato);

}  // namespace vencora
