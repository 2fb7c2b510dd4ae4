#pragma once
// Each client's access data as stored: one row per client and field, the value in the
// clear or sealed (`cifrado`), as the layer above decides.
#include <string>

#include "storage/banco.h"

namespace vencora {

// The client's rows: [{id, campo, valor, cifrado}].
Json acessos_do_cliente(Banco& b, long long cliente_id);
// Every row of every client, in id order: [{id, cliente_id, campo, valor, cifrado}].
Json todos_os_acessos(Banco& b);
// Writes one field of a client; an empty value removes the row.
void gravar_acesso_do_cliente(Banco& b, long long cliente_id, const std::string& campo, const std::string& valor,
                              bool cifrado);
// Replaces one row's value (the same field of the same client), sealed or not.
void trocar_valor_de_acesso(Banco& b, long long id, const std::string& valor, bool cifrado);

// Run by a change that sealed or opened values, outside any transaction: the file is
// checkpointed and its journal emptied, so a value that was in the clear stays in no
// old page of either.
void apagar_rastros_de_acesso(Banco& b);

// Inside the writes that seal or open values: the space the old values held is zeroed.
class ApagandoAoGravar {
 public:
  explicit ApagandoAoGravar(Banco& b);
  ~ApagandoAoGravar();
  ApagandoAoGravar(const ApagandoAoGravar&) = delete;
  ApagandoAoGravar& operator=(const ApagandoAoGravar&) = delete;

 private:
  Banco& b_;
};

}  // namespace vencora
