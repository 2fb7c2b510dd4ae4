// Access data: the engine keeps one row per client and field, gone with the client (every
// earlier version upgrades to it: migracao_test.cpp).
#include <gtest/gtest.h>

#include "pasta_temporaria.h"
#include "storage/banco.h"

using namespace vencora;

// A single client with one access field is enough to see the schema refuse four bad rows and then
// drop the field when the client is deleted.
TEST(MigracaoAcessos, UmaLinhaPorCampoQueSaiComOCliente) {
  PastaTemporaria d;
  Banco b(d / "vencora.db", [](const std::string&) {});
  const auto ana = *b.executar("INSERT INTO clientes (nome, vencimento) VALUES ('Ana', '2025-03-10')").ultimo_id;
  b.executar("INSERT INTO acessos_clientes (cliente_id, campo, valor) VALUES ($1, 'Senha', 'x')", Json::array({ana}));
  // Each statement breaks one rule: a field name repeated for the same client, an empty field
  // name, a cifrado value of 2, and a client that does not exist, since Ana is the only one and $1
  // + 1 points past her.
  for (const char* sql : {"INSERT INTO acessos_clientes (cliente_id, campo, valor) VALUES ($1, 'Senha', 'y')",
                          "INSERT INTO acessos_clientes (cliente_id, campo, valor) VALUES ($1, '', 'y')",
                          "INSERT INTO acessos_clientes (cliente_id, campo, valor, cifrado) VALUES ($1, 'PIN', 'y', 2)",
                          "INSERT INTO acessos_clientes (cliente_id, campo, valor) VALUES ($1 + 1, 'PIN', 'y')"})
    EXPECT_THROW(b.executar(sql, Json::array({ana})), ErroBanco) << sql;
  b.executar("DELETE FROM clientes WHERE id = $1", Json::array({ana}));
  EXPECT_EQ(b.consultar_um("SELECT COUNT(*) AS n FROM acessos_clientes")["n"], 0);
}
