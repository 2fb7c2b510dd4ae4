/*
 * Turns the first kept positions into full client rows through one read by ids, and turns the
 * call's optional "limite" into the row count to use.
 */
#include "api/lista_em_partes.h"

#include <algorithm>
#include <unordered_map>

#include "api/regras_comum.h"
#include "storage/repositorios.h"

namespace vencora {

size_t limite_da_lista(const Argumentos& a, size_t padrao) {
  const auto limite = a.inteiro_opcional("limite");
  if (!limite) return padrao;
  if (*limite < 1) throw ErroOperacao("O limite de linhas da lista deve ser pelo menos 1.");
  return static_cast<size_t>(*limite);
}

Json linhas_completas(Banco& b, const VistaClientes::Linhas& clientes, const std::vector<size_t>& posicoes,
                      size_t limite, const Json& configuracoes, const std::string& hoje) {
  const size_t n = std::min(limite, posicoes.size());
  Json ids = Json::array();
  for (size_t k = 0; k < n; ++k) ids.push_back(clientes[posicoes[k]].numero_id);
  Json lidas = n ? buscar_clientes(b, ids) : Json::array();
  std::unordered_map<long long, Json*> por_id;
  // The map puts the rows back in the order of `ids`, whatever order the read gave; its pointers
  // hold only while `lidas` is left unchanged.
  for (auto& c : lidas) por_id[c.value("id", 0LL)] = &c;
  Json r = Json::array();
  for (const auto& id : ids) {
    const auto it = por_id.find(id.get<long long>());
    // The row is moved out, so `posicoes` must not repeat a client.
    if (it != por_id.end()) r.push_back(cliente_com_situacao(std::move(*it->second), configuracoes, hoje));
  }
  return r;
}

}  // namespace vencora
