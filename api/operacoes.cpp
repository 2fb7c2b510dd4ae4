#include "api/operacoes.h"

#include "api/acesso.h"

namespace vencora {

void Operacoes::registrar(const std::string& nome, Manipulador fazer, bool antes_da_senha) {
  tabela_[nome] = Operacao{std::move(fazer), antes_da_senha};
}

Json Operacoes::chamar(Contexto& ctx, const std::string& nome, const Json& args) const {
  const auto it = tabela_.find(nome);
  if (it == tabela_.end()) throw ErroOperacao("Operação desconhecida: " + nome + ".", 404);
  if (!it->second.antes_da_senha) exigir_acesso(ctx);
  if (!args.is_object()) throw ErroOperacao("Os argumentos devem ser um objeto JSON.");
  return it->second.fazer(ctx, Argumentos(args));
}

Operacoes todas_as_operacoes() {
  Operacoes ops;
  registrar_sistema(ops);
  registrar_empresa(ops);
  registrar_configuracoes(ops);
  registrar_cadastros(ops);
  registrar_acesso(ops);
  registrar_regras(ops);
  registrar_recibo(ops);
  registrar_backup(ops);
  registrar_configuracoes_pagina(ops);
  registrar_planos(ops);
  registrar_fornecedores(ops);
  registrar_cliente_form(ops);
  registrar_faturamento(ops);
  registrar_lista_clientes(ops);
  registrar_painel(ops);
  registrar_cobrancas(ops);
  registrar_planilha_clientes(ops);
  registrar_pix(ops);
  return ops;
}

}  // namespace vencora

