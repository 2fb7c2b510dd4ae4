#pragma once
// A fresh database, the test platform and the whole operation table: the
// operations are called exactly as the bridge calls them.
#include <optional>
#include <string>
#include <vector>

#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "pasta_temporaria.h"

struct AmbienteOperacoes {
  PastaTemporaria pasta;
  std::vector<std::string> log;  // what the database wrote to the diagnostic log
  vencora::Banco banco{pasta / "vencora.db", [this](const std::string& l) { log.push_back(l); }};
  vencora::PlataformaTeste plataforma;
  vencora::Sessao sessao;
  vencora::Contexto ctx{banco, plataforma, [](const std::string&) {}, pasta.caminho,
                        [this](const std::string& s) { return pasta / s; }, "1.0.1", sessao};
  vencora::Operacoes ops = vencora::todas_as_operacoes();

  explicit AmbienteOperacoes(std::optional<std::string> hoje = std::string("2025-03-10")) : plataforma(hoje) {}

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
