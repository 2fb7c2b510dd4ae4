/*
 * Reads and writes the rows of clients' access data, storing the value and its `cifrado` mark
 * together and leaving the sealing to the caller. A change that seals or opens values keeps an
 * ApagandoAoGravar alive around its writes and empties the journal after its transaction has
 * ended.
 */
#include "storage/acessos.h"

namespace vencora {

Json acessos_do_cliente(Banco& b, long long cliente_id) {
  return b.consultar("SELECT id, campo, valor, cifrado FROM acessos_clientes WHERE cliente_id = $1 ORDER BY id",
                     Json::array({cliente_id}));
}

Json todos_os_acessos(Banco& b) {
  return b.consultar("SELECT id, cliente_id, campo, valor, cifrado FROM acessos_clientes ORDER BY id");
}

void gravar_acesso_do_cliente(Banco& b, long long cliente_id, const std::string& campo, const std::string& valor,
                              bool cifrado) {
  if (valor.empty()) {
    b.executar("DELETE FROM acessos_clientes WHERE cliente_id = $1 AND campo = $2", Json::array({cliente_id, campo}));
    return;
  }
  // The conflict clause needs a unique key on (cliente_id, campo); an update keeps the row's id,
  // and so its place in the id order.
  b.executar(
      "INSERT INTO acessos_clientes (cliente_id, campo, valor, cifrado) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT(cliente_id, campo) DO UPDATE SET valor = excluded.valor, cifrado = excluded.cifrado",
      Json::array({cliente_id, campo, valor, cifrado ? 1 : 0}));
}

void trocar_valor_de_acesso(Banco& b, long long id, const std::string& valor, bool cifrado) {
  b.executar("UPDATE acessos_clientes SET valor = $2, cifrado = $3 WHERE id = $1", Json::array({id, valor, cifrado ? 1 : 0}));
}

void apagar_rastros_de_acesso(Banco& b) { b.executar("PRAGMA wal_checkpoint(TRUNCATE)"); }

ApagandoAoGravar::ApagandoAoGravar(Banco& b) : b_(b) { b_.executar("PRAGMA secure_delete = ON"); }
ApagandoAoGravar::~ApagandoAoGravar() {
  try {
    // An exception leaving a destructor could end the program, so a failure is dropped.
    b_.executar("PRAGMA secure_delete = OFF");
  } catch (...) {
  }
}

}  // namespace vencora
