#pragma once
// The operation table of the bridge: operation name → handler. Handlers get their
// named arguments already parsed and answer with JSON; failures are Portuguese texts.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/argumentos.h"
#include "api/escolhas.h"
#include "api/lotes.h"
#include "storage/banco.h"

namespace vencora {

class Plataforma;
struct Vistas;  // vistas/vistas.h

// The kept views of a new core (the report's rows written as the bridge sends them).
std::shared_ptr<Vistas> novas_vistas();

// A refusal of the operation itself (bad input, nothing to do): answered as 400/403.
class ErroOperacao : public std::runtime_error {
 public:
  explicit ErroOperacao(const std::string& texto, int status = 400) : std::runtime_error(texto), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// Process-wide state of the page's session.
struct Sessao {
  bool liberada = false;  // the access password was typed (or there is none)
  // Last call let through, for the lock after minutes without use; the clock is
  // a member so tests can move it.
  std::chrono::steady_clock::time_point ultimo_uso{};
  std::function<std::chrono::steady_clock::time_point()> relogio = [] { return std::chrono::steady_clock::now(); };
  // The key of the clients' sealed access values, opened by the password typed in this
  // run; empty while locked or when nothing is sealed.
  std::string chave_acessos;
};

struct Contexto {
  Banco& banco;
  Plataforma& plataforma;
  Registrador log;
  std::filesystem::path pasta_dados;
  std::function<std::filesystem::path(const std::string& sub)> pasta_documentos;  // creates it
  std::string versao;
  Sessao& sessao;
  std::shared_ptr<Vistas> vistas = novas_vistas();
  // Throws when this process no longer holds the data folder's instance lock (its lock
  // file was removed or replaced): a second instance may be using the folder.
  std::function<void()> conferir_trava = nullptr;
  // What the dialogs picked, until the page's next step.
  std::shared_ptr<Escolhas> escolhas = std::make_shared<Escolhas>();
  // What the latest changes of many clients did, for their undo.
  std::shared_ptr<Lotes> lotes = std::make_shared<Lotes>();
};

using Manipulador = std::function<Json(Contexto&, const Argumentos&)>;
// An answer already written as JSON text, as the bridge sends it (kept answers are sent
// as they were written, without building them again).
using ManipuladorEmTexto = std::function<std::string(Contexto&, const Argumentos&)>;

struct Operacao {
  Manipulador fazer;            // one of the two
  ManipuladorEmTexto em_texto;
  // Reachable before the access password is typed.
  bool antes_da_senha = false;
};

class Operacoes {
 public:
  void registrar(const std::string& nome, Manipulador fazer, bool antes_da_senha = false);
  void registrar_em_texto(const std::string& nome, ManipuladorEmTexto fazer);
  bool existe(const std::string& nome) const { return tabela_.count(nome) > 0; }
  std::vector<std::string> nomes() const;

  // Runs one call; throws ErroOperacao for refusals and passes other failures on.
  Json chamar(Contexto& ctx, const std::string& nome, const Json& args) const;
  // The same answer as the JSON text the bridge sends.
  std::string chamar_em_texto(Contexto& ctx, const std::string& nome, const Json& args) const;

 private:
  template <class F>
  auto executar(Contexto& ctx, const std::string& nome, const Json& args, F&& f) const;

  std::map<std::string, Operacao> tabela_;
};

// An answer as the bridge sends it: invalid UTF-8 from a file becomes U+FFFD.
std::string texto_da_resposta(const Json& resposta);

// Every operation of the application.
Operacoes todas_as_operacoes();

// Each area adds its operations.
void registrar_sistema(Operacoes&);
void registrar_empresa(Operacoes&);
void registrar_configuracoes(Operacoes&);
void registrar_cadastros(Operacoes&);
void registrar_acesso(Operacoes&);
void registrar_regras(Operacoes&);
void registrar_recibo(Operacoes&);
void registrar_backup(Operacoes&);
void registrar_configuracoes_pagina(Operacoes&);
void registrar_planos(Operacoes&);
void registrar_fornecedores(Operacoes&);
void registrar_creditos(Operacoes&);
void registrar_painel_fornecedor(Operacoes&);
void registrar_cliente_form(Operacoes&);
void registrar_faturamento(Operacoes&);
void registrar_lista_clientes(Operacoes&);
void registrar_lote_clientes(Operacoes&);
void registrar_meus_filtros(Operacoes&);
void registrar_painel(Operacoes&);
void registrar_cobrancas(Operacoes&);
void registrar_planilha_clientes(Operacoes&);
void registrar_pix(Operacoes&);
void registrar_promessas(Operacoes&);
void registrar_extratos(Operacoes&);
void registrar_indicadores(Operacoes&);
void registrar_dados_acesso(Operacoes&);

}  // namespace vencora
