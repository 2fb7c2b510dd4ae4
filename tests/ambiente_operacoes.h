#pragma once
// The tests' one core: a fresh database, the test platform and the whole operation
// table; the operations are called exactly as the bridge calls them.
#include <optional>
#include <string>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "banco_temporario.h"

struct AmbienteOperacoes : vencora::BancoNaPasta {
  vencora::PlataformaTeste plataforma;
  vencora::Sessao sessao;
  vencora::Contexto ctx{banco, plataforma, [](const std::string&) {}, pasta_dados,
                        [this](const std::string& s) { return pasta / s; }, "1.0.1", sessao};
  vencora::Operacoes ops = vencora::todas_as_operacoes();

  // `hoje`: the platform's fixed date; nothing for the machine's clock. `subpasta`: see
  // BancoNaPasta.
  explicit AmbienteOperacoes(std::optional<std::string> hoje = std::string("2025-03-10"),
                             const std::string& subpasta = "")
      : BancoNaPasta(subpasta), plataforma(hoje) {}

  vencora::Json chamar(const std::string& op, const vencora::Json& args = vencora::Json::object()) {
    return ops.chamar(ctx, op, args);
  }
  // The refusal's text, or "(sem erro)".
  std::string erro(const std::string& op, const vencora::Json& args) {
    try {
      chamar(op, args);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(sem erro)";
  }
};
