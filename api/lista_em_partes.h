#pragma once
// Long lists go to the page in parts: the first rows of a kept order, read whole from the
// file only for those, and the part's size from the call's arguments.
#include <string>
#include <vector>

#include "api/argumentos.h"
#include "storage/banco.h"
#include "vistas/vista_clientes.h"

namespace vencora {

// `limite` rows at most (`padrao` without it).
constexpr size_t kParteDaLista = 50;
size_t limite_da_lista(const Argumentos& a, size_t padrao);

// The whole rows (as buscar_cliente gives them, with their status for today) of the
// first `limite` kept rows at `posicoes`, in that order. A client deleted since the
// rows were kept is left out.
Json linhas_completas(Banco& b, const VistaClientes::Linhas& clientes, const std::vector<size_t>& posicoes,
                      size_t limite, const Json& configuracoes, const std::string& hoje);

}  // namespace vencora
