// The client list as the page shows it: the clients passing the page's choices, in
// the chosen order, with the counts of every status filter and the footer's sums.
#include <algorithm>

#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/lista_clientes.h"
#include "rules/whatsapp.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
EscolhasLista ler_escolhas(const Argumentos& a, const Json& cfg) {
  EscolhasLista e;
  if (const auto filtro = a.texto_opcional("filtro")) {
    if (!filtro_conhecido(*filtro)) throw ErroOperacao("Filtro de situação desconhecido: \"" + *filtro + "\".");
    e.filtro = *filtro;
  }
  e.plano_id = a.inteiro_opcional("plano_id");
  e.fornecedor_id = a.inteiro_opcional("fornecedor_id");
  e.busca = a.texto_opcional("busca").value_or("");
  // Without an order of its own the list opens in the stored one.
  if (const auto ordem = a.texto_opcional("ordem")) {
    if (!ordem_conhecida(*ordem)) throw ErroOperacao("Ordem da lista desconhecida: \"" + *ordem + "\".");
    e.ordem = *ordem;
  } else {
    e.ordem = ordem_ou_padrao(configuracao(cfg, "ordem_clientes"));
  }
  return e;
}
}  // namespace

void registrar_lista_clientes(Operacoes& ops) {
  // Takes filtro, plano_id, fornecedor_id, busca, ordem and limite, all optional. Gives
  // {linhas, quantidade, contagens, total, soma_valor, soma_lucro, ordem}: `linhas` are the
  // first `limite` of the `quantidade` rows that pass (the page draws long lists in parts),
  // the sums are over all of them, and `ordem` is the order applied.
  ops.registrar("lista_clientes", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json cfg = ler_configuracoes(ctx.banco);
    const EscolhasLista escolhas = ler_escolhas(a, cfg);
    const std::string hoje = hoje_de(ctx);
    const std::string modo = configuracao(cfg, "whatsapp_modo", "web");
    std::shared_ptr<const TextosDeBusca> textos;
    const auto clientes = ctx.vista_clientes->atual(ctx.banco, &textos);
    const long long alerta = dias_de_alerta(cfg);
    const ListaMontada r = montar_lista(*clientes, escolhas, alerta, hoje,
                                        limite_da_lista(a, clientes->size()), textos.get());

    // Only what a row shows and its actions need: the page asks again at every keystroke.
    const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
    Json linhas = Json::array();
    for (const size_t p : r.mostrados) {
      const ClienteLista& c = (*clientes)[p];
      linhas.push_back(Json{{"id", c.id},
                            {"nome", c.nome},
                            {"telefone", c.telefone},
                            {"plano", c.plano},
                            {"fornecedor", c.fornecedor},
                            {"rotulo_ciclo", rotulo_ciclo(c.ciclo_tipo, quantidade_de(c.ciclo_qtd))},
                            {"valor", c.valor},
                            {"custo", c.custo},
                            {"vencimento", c.vencimento},
                            {"situacao", c.situacao},
                            {"situacao_vencimento", situacao_na_lista(c, alerta, dia_hoje)},
                            {"pode_avisar", pode_avisar(c.telefone, modo)},
                            {"avisado_hoje", !c.ultimo_aviso.empty() && c.ultimo_aviso == hoje}});
    }
    return Json{{"linhas", std::move(linhas)},
                {"quantidade", r.quantidade},
                {"contagens", r.contagens},
                {"total", clientes->size()},
                {"soma_valor", r.soma_valor},
                {"soma_lucro", r.soma_lucro},
                {"ordem", escolhas.ordem}};
  });
}

}  // namespace vencora
