#pragma once
// A real database file in a temporary folder, migrated on first use, with a few
// helpers to put clients, plans and suppliers in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/banco.h"

namespace vencora {

class BancoTemporario : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    pasta_ = std::filesystem::temp_directory_path() /
             ("vencora_regras_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(pasta_);
    banco_ = std::make_unique<Banco>(pasta_ / "vencora.db", [this](const std::string& l) { log_.push_back(l); });
  }
  void TearDown() override {
    banco_.reset();
    std::filesystem::remove_all(pasta_);
  }

  Banco& b() { return *banco_; }

  long long inserir(const std::string& sql, const Json& valores) { return *b().executar(sql, valores).ultimo_id; }

  long long novo_plano(const std::string& nome, long long fornecedor = 0) {
    return inserir("INSERT INTO planos (nome, valor, fornecedor_id) VALUES ($1, 35, $2)",
                   Json::array({nome, fornecedor ? Json(fornecedor) : Json(nullptr)}));
  }
  long long novo_fornecedor(const std::string& nome) {
    return inserir("INSERT INTO fornecedores (nome, custo) VALUES ($1, 10)", Json::array({nome}));
  }
  // A monthly client; `extra` overrides any column.
  long long novo_cliente(const std::string& nome, const std::string& vencimento, Json extra = Json::object()) {
    Json c{{"nome", nome},        {"telefone", "(44) 99999-0000"}, {"valor", 35},      {"custo", 10},
           {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},              {"vencimento", vencimento},
           {"dia_base", std::stoi(vencimento.substr(8, 2))},       {"situacao", "ativo"}, {"plano_id", nullptr},
           {"fornecedor_id", nullptr}, {"pausado_em", nullptr}};
    c.update(extra);
    std::string colunas, marcas;
    Json valores = Json::array();
    for (const auto& [k, v] : c.items()) {
      colunas += (colunas.empty() ? "" : ", ") + k;
      valores.push_back(v);
      marcas += (marcas.empty() ? "$" : ", $") + std::to_string(valores.size());
    }
    return inserir("INSERT INTO clientes (" + colunas + ") VALUES (" + marcas + ")", valores);
  }

  Json cliente(long long id) { return b().consultar_um("SELECT * FROM clientes WHERE id = $1", Json::array({id})); }
  Json pagamentos() { return b().consultar("SELECT * FROM pagamentos ORDER BY id"); }

  std::filesystem::path pasta_;
  std::unique_ptr<Banco> banco_;
  std::vector<std::string> log_;
};

}  // namespace vencora
