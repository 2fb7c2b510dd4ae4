#include "api/escolhas_lista.h"

#include "api/operacoes.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

EscolhasLista ler_escolhas_da_lista(const Argumentos& a, const Json& cfg) {
  EscolhasLista e;
  if (const auto filtro = a.texto_opcional("filtro")) {
    if (!filtro_conhecido(*filtro)) throw ErroOperacao("Filtro de situação desconhecido: \"" + *filtro + "\".");
    e.filtro = *filtro;
  }
  e.plano_id = a.inteiro_opcional("plano_id");
  e.fornecedor_id = a.inteiro_opcional("fornecedor_id");
  if (const auto origem = a.texto_opcional("origem")) e.origem = aparar(*origem);
  e.indicado_por = a.inteiro_opcional("indicado_por");
  e.busca = a.texto_opcional("busca").value_or("");
  e.busca_exata = configuracao(cfg, "busca_exata", "0") == "1";
  // Without an order of its own the list opens in the stored one.
  if (const auto ordem = a.texto_opcional("ordem")) {
    if (!ordem_conhecida(*ordem)) throw ErroOperacao("Ordem da lista desconhecida: \"" + *ordem + "\".");
    e.ordem = *ordem;
  } else {
    e.ordem = ordem_ou_padrao(configuracao(cfg, "ordem_clientes"));
  }
  return e;
}

}  // namespace vencora
