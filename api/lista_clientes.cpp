// The client list as the page shows it: the clients passing the page's choices, in
// the chosen order, with the counts of every status filter and the footer's sums.
#include <algorithm>
#include <charconv>

#include "api/escolhas_lista.h"
#include "api/lista_em_partes.h"
#include "api/regras_comum.h"
#include "api/texto_json.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/lista_clientes.h"
#include "rules/regua.h"
#include "rules/testes.h"
#include "rules/whatsapp.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {
// What a row shows beside the row itself.
struct Hoje {
  const std::string& hoje;
  std::optional<long long> dia_hoje;
  long long alerta;
  const std::string& modo;
};

// Only what a row shows and its actions need; keys in the order a JSON object keeps them.
// What follows from the row alone is written once and kept by the view beside the row
// (VistaClientes::Textos); only what follows today, the alert window or the WhatsApp mode
// is written at each call.
TextoDaLinha texto_da_linha(const ClienteLista& c) {
  TextoDaLinha t;
  std::string& s = t.texto;
  TextoJson j(s);
  j.chave("custo").valor(c.custo)
      .chave("fornecedor").valor(c.fornecedor)
      .chave("id").valor(c.id)
      .chave("nome").texto(c.nome);
  // Only a client with a fee waiting for its next renewal carries it.
  if (!c.nova_mensalidade.is_null()) j.chave("nova_mensalidade").valor(c.nova_mensalidade);
  j.chave("plano").valor(c.plano)
      .chave("pode_avisar");
  t.cortes[0] = static_cast<uint32_t>(s.size());
  s += ',';
  TextoJson(s).chave("rotulo_ciclo").texto(rotulo_ciclo(c.ciclo_tipo, quantidade_de(c.ciclo_qtd)));
  t.cortes[1] = static_cast<uint32_t>(s.size());
  s += ',';
  TextoJson(s).chave("situacao").texto(c.situacao).chave("situacao_vencimento").abrir_objeto().chave("dias");
  t.cortes[2] = static_cast<uint32_t>(s.size());
  s += ',';
  TextoJson(s).chave("telefone").texto(c.telefone)
      .chave("valor").valor(c.valor)
      .chave("vencimento").texto(c.vencimento);
  s += '}';
  s.shrink_to_fit();
  t.telefone_completo = telefone_completo(c.telefone);
  return t;
}

// The row's opening up to its cycle label: what follows today and the WhatsApp mode around
// the row's own text.
void escrever_inicio(std::string& s, const ClienteLista& c, const TextoDaLinha& t, const Hoje& h) {
  const std::string_view fixo = t.texto;
  s += R"({"avisado_hoje":)";
  s += !c.ultimo_aviso.empty() && c.ultimo_aviso == h.hoje ? "true," : "false,";
  s += fixo.substr(0, t.cortes[0]);
  s += pode_avisar(t.telefone_completo, h.modo) ? "true" : "false";
  s += fixo.substr(t.cortes[0], t.cortes[1] - t.cortes[0]);
}

// `guardado`: the row's kept text, written here the first time the row is shown.
void escrever_linha(std::string& s, const ClienteLista& c, const Guardado<TextoDaLinha>& guardado, const Hoje& h) {
  const TextoDaLinha& t = guardado.obter([&] { return texto_da_linha(c); });
  const std::string_view fixo = t.texto;
  escrever_inicio(s, c, t, h);
  // Only a client with a promise carries its tag.
  if (!c.promessa.empty())
    if (const std::string promessa = rotulo_promessa(c.promessa, h.hoje); !promessa.empty()) {
      s += ',';
      TextoJson(s).chave("rotulo_promessa").texto(promessa);
    }
  s += fixo.substr(t.cortes[1], t.cortes[2] - t.cortes[1]);
  const long long dias = dias_na_lista(c, h.dia_hoje);
  const Estado e = estado_na_lista(c, h.alerta, h.dia_hoje);
  char b[24];
  s.append(b, std::to_chars(b, b + sizeof b, dias).ptr);
  s += R"(,"estado":")";
  s += nome_do_estado(e);
  s += R"(","rotulo":")";
  acrescentar_rotulo(s, e, dias);  // plain text: nothing to escape
  s += "\"}";
  s += fixo.substr(t.cortes[2]);
}
// A trial's row: a client's, with the trial's state and end in place of the due date's.
void escrever_linha_de_teste(std::string& s, const ClienteLista& c, const std::string& teste_ate,
                             const std::string& agora, const Hoje& h) {
  const TextoDaLinha t = texto_da_linha(c);
  const std::string_view fixo = t.texto;
  escrever_inicio(s, c, t, h);
  s += fixo.substr(t.cortes[1], t.cortes[2] - t.cortes[1]);
  TextoJson(s).inteiro(dias_na_lista(c, h.dia_hoje))
      .chave("estado").texto(nome_do_estado_teste(estado_do_teste(teste_ate, agora)))
      .chave("rotulo").texto(rotulo_do_teste(teste_ate, agora));
  s += '}';
  s += fixo.substr(t.cortes[2], fixo.size() - 1 - t.cortes[2]);
  s += ',';
  TextoJson(s).chave("teste_ate").texto(teste_ate);
  s += '}';
}

}  // namespace

void registrar_lista_clientes(Operacoes& ops) {
  // Takes filtro, plano_id, fornecedor_id, origem, indicado_por, grupo with mes, busca, ordem and limite, all
  // optional. Gives {linhas, quantidade, contagens, total, soma_valor, soma_lucro, ordem,
  // com_origem}: `linhas` are the first `limite` of the `quantidade` rows that pass (the page
  // draws long lists in parts), the sums are over all of them, and `ordem` is the order
  // applied. Asked at every keystroke, so the answer is written as text straight from the
  // kept rows.
  ops.registrar_em_texto("lista_clientes", [](Contexto& ctx, const Argumentos& a) -> std::string {
    std::shared_ptr<const IndiceDaLista> indice;
    std::shared_ptr<const Json> configuracoes;
    std::shared_ptr<const VistaClientes::Textos> textos;
    VistaClientes& vista = ctx.vistas->clientes;
    const auto clientes = vista.atual(ctx.banco, &indice, &configuracoes, &textos);
    const Json& cfg = *configuracoes;
    EscolhasLista escolhas = ler_escolhas_da_lista(ctx, a, cfg);
    // "testes" is not a state of the kept rows: the other chips' counts come from them as ever.
    const bool testes = escolhas.filtro == kFiltroTestes;
    if (testes) escolhas.filtro = "ativos";
    const std::string hoje = hoje_de(ctx);
    const std::string modo = configuracao(cfg, "whatsapp_modo", "web");
    const long long alerta = dias_de_alerta(cfg);
    const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
    const auto dia = vista.dia(clientes, dia_hoje, alerta);
    ListaMontada r = montar_lista(*clientes, escolhas, alerta, hoje, limite_da_lista(a, clientes->size()),
                                  indice.get(), dia.get());
    // Only a business with trials sees their chip's count.
    std::optional<ListaDeTestes> t;
    if (testes) {
      t = lista_de_testes(ctx, escolhas, alerta, hoje, limite_da_lista(a, kParteDaLista));
      r.mostrados = t->lista.mostrados;
      r.quantidade = t->lista.quantidade;
      r.soma_valor = t->lista.soma_valor;
      r.soma_lucro = t->lista.soma_lucro;
    }
    if (const long long n = t ? static_cast<long long>(t->lidas.size()) : contar_testes(ctx.banco); n > 0 || testes)
      r.contagens["testes"] = n;

    std::string saida;
    saida.reserve(512 + r.mostrados.size() * 400);
    TextoJson j(saida);
    // Whether any client has an origin: the page offers that choice only then.
    const bool com_origem = std::any_of(clientes->begin(), clientes->end(), [](const ClienteLista& c) {
      return !c.origem.empty();
    });
    j.abrir_objeto()
        .chave("com_origem").valor(Json(com_origem))
        .chave("contagens").valor(r.contagens)
        .chave("linhas").abrir_lista();
    // Each row goes whole between the list's brackets.
    const Hoje h{hoje, dia_hoje, alerta, modo};
    const std::string agora = t ? agora_de(ctx) : "";
    for (size_t k = 0; k < r.mostrados.size(); ++k) {
      if (k) saida += ',';
      const size_t i = r.mostrados[k];
      if (t)
        escrever_linha_de_teste(saida, t->linhas[i], texto_do_campo(t->lidas[i], "teste_ate"), agora, h);
      else
        escrever_linha(saida, (*clientes)[i], (*textos)[i], h);
    }
    j.fechar_lista()
        .chave("ordem").texto(escolhas.ordem)
        .chave("quantidade").inteiro(static_cast<long long>(r.quantidade))
        .chave("soma_lucro").valor(r.soma_lucro)
        .chave("soma_valor").valor(r.soma_valor)
        .chave("total").inteiro(static_cast<long long>(clientes->size()))
        .fechar_objeto();
    return saida;
  });
}

}  // namespace vencora
