#pragma once
// The tests' one temporary database: a real file in a fresh folder, migrated on first
// use, with a few helpers to put clients, plans and suppliers in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "storage/banco.h"

namespace vencora {

struct BancoNaPasta {
  PastaTemporaria pasta;
  std::filesystem::path pasta_dados;  // the data folder: the temporary one, or a folder in it
  std::vector<std::string> log;       // what the database wrote to the diagnostic log
  Banco banco{pasta_dados / "vencora.db", [this](const std::string& l) { log.push_back(l); }};

  // `subpasta`: the data folder inside the temporary one, beside what else a test puts there.
  explicit BancoNaPasta(const std::string& subpasta = "")
      : pasta_dados(subpasta.empty() ? pasta.caminho : pasta / subpasta) {}

  long long inserir(const std::string& sql, const Json& valores) { return *banco.executar(sql, valores).ultimo_id; }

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

  Json cliente(long long id) { return banco.consultar_um("SELECT * FROM clientes WHERE id = $1", Json::array({id})); }
  Json pagamentos() { return banco.consultar("SELECT * FROM pagamentos ORDER BY id"); }
};

// The same as a GoogleTest fixture, under the names the storage and list tests use.
class BancoTemporario : public ::testing::Test, public BancoNaPasta {
 public:
  Banco& b() { return banco; }

  const std::filesystem::path& pasta_ = pasta.caminho;
  std::vector<std::string>& log_ = log;
};

}  // namespace vencora
