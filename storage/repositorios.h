#pragma once
// Reads and writes shared by several screens, with their exact statements.
#include <string>

#include "storage/banco.h"

namespace vencora {

Json ler_empresa(Banco& b);  // row or null
// `e` holds the nine text fields of the business row.
void salvar_empresa(Banco& b, const Json& e);

Json ler_configuracoes(Banco& b);  // object chave → valor
void gravar_configuracao(Banco& b, const std::string& chave, const std::string& valor);

Json listar_planos(Banco& b);
Json listar_fornecedores(Banco& b);
Json listar_clientes(Banco& b);                // client rows with `plano` and `fornecedor`
Json listar_testes(Banco& b);                  // the same of the trials only, by their end
long long contar_testes(Banco& b);
bool algum_teste_dado(Banco& b);  // a trial was ever registered (converted ones too)
// Trials given (by their start) and turned into clients from the day `de` to the day before
// `antes_de` (AAAA-MM-DD), through their partial indexes.
struct TestesDoPeriodo {
  long long dados = 0, convertidos = 0;
};
TestesDoPeriodo testes_do_periodo(Banco& b, const std::string& de, const std::string& antes_de);
// The same rows, one by one, without building them (long reads), in id order: a plain
// pass over the table, where the due-date index would fetch each row from a page of its own.
void percorrer_clientes_por_id(Banco& b, const std::function<void(const Linha&)>& f);
// The same rows, only those of `ids` (those still in the file).
void percorrer_clientes_dos_ids(Banco& b, const std::vector<int64_t>& ids, const std::function<void(const Linha&)>& f);
Json buscar_cliente(Banco& b, long long id);   // row or null
Json buscar_clientes(Banco& b, const Json& ids);  // rows of those ids, any order
Json quem_indicou(Banco& b, long long id);         // {id, nome} of the client who referred `id`, or null
long long indicacoes_de(Banco& b, long long id);   // how many clients `id` referred
void registrar_aviso(Banco& b, long long id, const std::string& data);
// Newest payment date first; within a date, the last recorded first. At most `limite` (-1: all).
Json listar_pagamentos_do_cliente(Banco& b, long long id, long long limite = -1);
Json buscar_pagamento(Banco& b, long long id);  // row or null

}  // namespace vencora
