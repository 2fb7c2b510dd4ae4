/*
 * Turns the page's arguments into the choices the client list is filtered and ordered by, refusing
 * malformed ones, and resolves those same choices to client ids. The overload that takes a
 * Contexto calls the plain one first and then adds the clients of a chart's group. ids_da_lista
 * takes rows, index and settings together from the kept view, reads the choices with those
 * settings, and branches to lista_de_testes for trials. montar_lista answers with positions, not
 * ids, so its result is only meaningful against the very rows it was given.
 */
#include "api/escolhas_lista.h"

#include <cmath>
#include <limits>

#include "api/clientes_dos_graficos.h"
#include "api/operacoes.h"
#include "api/regras_comum.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/linha_da_lista.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {
// A blank or all-space text means no bound, just like an absent argument, so clearing a date field
// is not an error. The date becomes a day number, which lets both ends be compared as integers.
std::optional<long long> dia_escolhido(const Argumentos& a, const char* nome, const char* rotulo) {
  const auto t = a.texto_opcional(nome);
  if (!t || aparar(*t).empty()) return std::nullopt;
  if (!data_valida(aparar(*t))) throw ErroOperacao(std::string(rotulo) + " não é uma data válida.");
  return numero_do_dia_de(aparar(*t));
}

std::optional<double> valor_escolhido(const Argumentos& a, const char* nome, const char* rotulo) {
  const auto v = a.numero_opcional(nome);
  // NaN has to be refused here: it compares false with everything, so it would slip through the
  // minimum and maximum check later. Zero is accepted.
  if (v && (!std::isfinite(*v) || *v < 0)) throw ErroOperacao(std::string(rotulo) + " deve ser um valor a partir de zero.");
  return v;
}

// An absent switch is off; logico is only asked when the argument was sent.
bool ligado(const Argumentos& a, const char* nome) { return a.tem(nome) && a.logico(nome); }

FiltrosDaLista ler_filtros_da_lista(const Argumentos& a) {
  FiltrosDaLista f;
  f.vencimento_de = dia_escolhido(a, "vencimento_de", "O início do vencimento");
  f.vencimento_ate = dia_escolhido(a, "vencimento_ate", "O fim do vencimento");
  // Checked only when both ends are given. Equal ends are fine and select a single day.
  if (f.vencimento_de && f.vencimento_ate && *f.vencimento_de > *f.vencimento_ate)
    throw ErroOperacao("O início do vencimento é depois do fim.");
  f.valor_min = valor_escolhido(a, "valor_min", "O valor mínimo");
  f.valor_max = valor_escolhido(a, "valor_max", "O valor máximo");
  if (f.valor_min && f.valor_max && *f.valor_min > *f.valor_max)
    throw ErroOperacao("O valor mínimo é maior que o máximo.");
  f.sem_telefone = ligado(a, "sem_telefone");
  f.telefone_suspeito = ligado(a, "telefone_suspeito");
  f.com_promessa = ligado(a, "com_promessa");
  return f;
}
}  // namespace

EscolhasLista ler_escolhas_da_lista(const Argumentos& a, const Json& cfg) {
  EscolhasLista e;
  if (const auto filtro = a.texto_opcional("filtro")) {
    if (!filtro_conhecido(*filtro) && *filtro != kFiltroTestes)
      throw ErroOperacao("Filtro de situação desconhecido: \"" + *filtro + "\".");
    e.filtro = *filtro;
  }
  e.plano_id = a.inteiro_opcional("plano_id");
  e.fornecedor_id = a.inteiro_opcional("fornecedor_id");
  if (const auto origem = a.texto_opcional("origem")) e.origem = aparar(*origem);
  e.indicado_por = a.inteiro_opcional("indicado_por");
  e.busca = a.texto_opcional("busca").value_or("");
  e.mais = ler_filtros_da_lista(a);
  // Only the stored text "1" turns exact search on.
  e.busca_exata = configuracao(cfg, "busca_exata", "0") == "1";
  // Without an order of its own the list opens in the stored one.
  if (const auto ordem = a.texto_opcional("ordem")) {
    // An unknown order sent by the page is an error, while the stored setting goes through
    // ordem_ou_padrao instead of being refused here.
    if (!ordem_conhecida(*ordem)) throw ErroOperacao("Ordem da lista desconhecida: \"" + *ordem + "\".");
    e.ordem = *ordem;
  } else {
    e.ordem = ordem_ou_padrao(configuracao(cfg, "ordem_clientes"));
  }
  return e;
}

EscolhasLista ler_escolhas_da_lista(Contexto& ctx, const Argumentos& a, const Json& cfg) {
  EscolhasLista e = ler_escolhas_da_lista(a, cfg);
  // A group needs its month, and a month sent without a group is ignored.
  if (const auto grupo = a.texto_opcional("grupo")) {
    const auto mes = a.texto_opcional("mes");
    if (!mes) throw ErroOperacao("Informe o mês do grupo de clientes.");
    e.so_estes = clientes_do_grafico(ctx, *grupo, *mes);
  }
  return e;
}

ListaDeTestes lista_de_testes(Contexto& ctx, const EscolhasLista& escolhas, long long dias_alerta,
                              const std::string& hoje, size_t limite) {
  ListaDeTestes t;
  t.lidas = listar_testes(ctx.banco);
  t.linhas = clientes_da_lista(t.lidas);
  EscolhasLista todos = escolhas;
  todos.filtro = "todos";
  t.lista = montar_lista(t.linhas, todos, dias_alerta, hoje, limite);
  return t;
}

std::vector<long long> ids_da_lista(Contexto& ctx, const Argumentos& a) {
  std::shared_ptr<const IndiceDaLista> indice;
  std::shared_ptr<const Json> configuracoes;
  VistaClientes& vista = ctx.vistas->clientes;
  // The shared pointers keep these rows, their index and settings alive until the ids are
  // collected, even if the view moves on to newer ones meanwhile.
  const auto clientes = vista.atual(ctx.banco, &indice, &configuracoes);
  const Json& cfg = *configuracoes;
  const EscolhasLista escolhas = ler_escolhas_da_lista(ctx, a, cfg);
  const std::string hoje = hoje_de(ctx);
  const long long alerta = dias_de_alerta(cfg);
  if (escolhas.filtro == kFiltroTestes) {
    // The largest size_t means no limit: an action on a whole filter must reach the rows a page
    // would not show.
    const ListaDeTestes t = lista_de_testes(ctx, escolhas, alerta, hoje, std::numeric_limits<size_t>::max());
    std::vector<long long> ids;
    for (size_t k : t.lista.mostrados) ids.push_back(t.linhas[k].numero_id);
    return ids;
  }
  // The day's data is asked for with the same rows, date and alert days that montar_lista gets
  // next; the three must match.
  const auto dia = vista.dia(clientes, numero_do_dia_de(hoje), alerta);
  const ListaMontada r = montar_lista(*clientes, escolhas, alerta, hoje, clientes->size(), indice.get(), dia.get());
  std::vector<long long> ids;
  ids.reserve(r.mostrados.size());
  for (size_t k : r.mostrados) ids.push_back((*clientes)[k].numero_id);
  return ids;
}

}  // namespace vencora
