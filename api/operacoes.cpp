/*
 * Keeps the table from operation name to handler and runs each call through one path, so a handler
 * starts with access, argument shape and NUL characters already checked. Both public call forms
 * pass `executar` a small function that picks whichever handler the entry holds and converts its
 * answer if the caller wants the other form. Failures leave that path as an ErroOperacao or as the
 * exception first thrown. Calls only read the table, which is filled beforehand by the
 * registration functions.
 */
#include "api/operacoes.h"

#include <algorithm>

#include "api/acesso.h"
#include "rules/faturamento.h"
#include "storage/arquivos.h"
#include "storage/falhas.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {
// A NUL inside a text would be cut short by C code further on (file names, the PDF,
// the log), so what is stored would not be what is shown.
bool tem_nulo(const Json& j) {
  if (j.is_string()) return j.get_ref<const std::string&>().find('\0') != std::string::npos;
  if (j.is_array())
    return std::any_of(j.begin(), j.end(), [](const Json& v) { return tem_nulo(v); });
  // Keys are searched as well as values, at any depth.
  if (j.is_object())
    for (const auto& [chave, valor] : j.items())
      if (chave.find('\0') != std::string::npos || tem_nulo(valor)) return true;
  return false;
}
}  // namespace

void Operacoes::registrar(const std::string& nome, Manipulador fazer, bool antes_da_senha) {
  // A name registered again replaces the earlier entry, so the last registration wins.
  tabela_[nome] = Operacao{std::move(fazer), nullptr, antes_da_senha};
}

std::vector<std::string> Operacoes::nomes() const {
  std::vector<std::string> r;
  for (const auto& [nome, op] : tabela_) r.push_back(nome);
  return r;
}

void Operacoes::registrar_em_texto(const std::string& nome, ManipuladorEmTexto fazer) {
  tabela_[nome] = Operacao{nullptr, std::move(fazer), false};
}

template <class F>
auto Operacoes::executar(Contexto& ctx, const std::string& nome, const Json& args, F&& f) const {
  const auto it = tabela_.find(nome);
  if (it == tabela_.end()) throw ErroOperacao("Operação desconhecida: " + nome + ".", 404);
  // Comes after the lookup, which tells whether the operation may run locked, and before the
  // arguments are examined.
  if (!it->second.antes_da_senha) exigir_acesso(ctx);
  if (!args.is_object()) throw ErroOperacao("Os argumentos devem ser um objeto JSON.");
  if (tem_nulo(args)) throw ErroOperacao("O texto enviado contém um caractere nulo, que não é aceito.");
  try {
    return f(it->second, Argumentos(args));
  } catch (const std::filesystem::filesystem_error& e) {
    // The system's own text goes to the log; the user reads it in Portuguese.
    ctx.log(std::string("ERRO de arquivo: ") + e.what());
    throw ErroOperacao("Não foi possível concluir a operação: " + descricao_do_erro(e.code()) + ".", 500);
  } catch (const ErroOperacao&) {
    // Keeps the refusal's own status: the next clause catches its base class and could turn a 400
    // into a 500.
    throw;
  } catch (const std::exception& e) {
    const std::string texto = traduzir_falha(e.what());
    // Text that comes back unchanged has no translation, so the original exception goes on with
    // its type intact.
    if (texto == e.what()) throw;
    ctx.log(std::string("ERRO: ") + e.what());
    throw ErroOperacao(texto, 500);
  }
}

Json Operacoes::chamar(Contexto& ctx, const std::string& nome, const Json& args) const {
  return executar(ctx, nome, args, [&](const Operacao& op, const Argumentos& a) -> Json {
    // An entry holds one handler and the other is empty; a text answer is parsed back into JSON
    // here.
    return op.fazer ? op.fazer(ctx, a) : Json::parse(op.em_texto(ctx, a));
  });
}

std::string Operacoes::chamar_em_texto(Contexto& ctx, const std::string& nome, const Json& args) const {
  return executar(ctx, nome, args, [&](const Operacao& op, const Argumentos& a) -> std::string {
    return op.em_texto ? op.em_texto(ctx, a) : texto_da_resposta(op.fazer(ctx, a));
  });
}

std::string texto_da_resposta(const Json& resposta) {
  // Without the replace handler, one invalid UTF-8 byte would make `dump` throw and lose the whole
  // answer.
  return resposta.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::shared_ptr<Vistas> novas_vistas() {
  return std::make_shared<Vistas>(
      [](Json pagamento) { return texto_da_resposta(linha_do_relatorio(std::move(pagamento))); });
}

Operacoes todas_as_operacoes() {
  Operacoes ops;
  // An area whose function is not called here answers 404 for its operations.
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
  registrar_creditos(ops);
  registrar_painel_fornecedor(ops);
  registrar_cliente_form(ops);
  registrar_faturamento(ops);
  registrar_lista_clientes(ops);
  registrar_lote_clientes(ops);
  registrar_meus_filtros(ops);
  registrar_painel(ops);
  registrar_cobrancas(ops);
  registrar_planilha_clientes(ops);
  registrar_pix(ops);
  registrar_promessas(ops);
  registrar_extratos(ops);
  registrar_indicadores(ops);
  registrar_dados_acesso(ops);
  return ops;
}

}  // namespace vencora

