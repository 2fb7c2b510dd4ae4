#include "api/vista_clientes.h"

#include "storage/repositorios.h"

namespace vencora {

std::shared_ptr<const VistaClientes::Linhas> VistaClientes::atual(Banco& b) {
  std::lock_guard trava(m_);
  // The version is taken before the rows: a change committed meanwhile reads them again next time.
  const uint64_t versao = b.versao_dos_dados();
  if (linhas_ && versao_ == versao) return linhas_;
  auto linhas = std::make_shared<Linhas>();
  const Json clientes = listar_clientes(b);
  linhas->reserve(clientes.size());
  for (const auto& c : clientes) linhas->push_back(cliente_da_lista(c));
  linhas_ = std::move(linhas);
  versao_ = versao;
  ++leituras_;
  return linhas_;
}

}  // namespace vencora
