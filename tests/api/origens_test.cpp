// Where a client came from: the list of channels in the settings, the origin and the
// referrer kept by the form, shown by the panel and chosen in the client list.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"
#include "api/operacoes.h"

using namespace vencora;

namespace {

struct Origens : ::testing::Test, AmbienteOperacoes {
  // The extra fields are laid over a complete valid form, so a case names only what it changes.
  long long cadastrar(const std::string& nome, Json extra = Json::object()) {
    Json d{{"nome", nome},         {"valor", 35},        {"custo", 10},         {"ciclo_tipo", "mensal"},
           {"ciclo_qtd", 1},       {"vencimento", "2025-04-10"}, {"primeiro_pagamento", false}};
    d.update(extra);
    return chamar("cadastrar_cliente", d)["id"];
  }
  Json guardado(long long id) {
    return banco.consultar_um("SELECT origem, indicado_por FROM clientes WHERE id = $1", Json::array({id}));
  }
  // Takes the choices by value because it adds the filter to them. Names come back in the list's
  // own order, so a caller expecting several also passes ordem.
  std::vector<std::string> nomes_da_lista(Json escolhas) {
    escolhas["filtro"] = "todos";
    std::vector<std::string> r;
    const Json lista = chamar("lista_clientes", escolhas);
    for (const auto& l : lista["linhas"]) r.push_back(l["nome"]);
    return r;
  }
};

}  // namespace

TEST_F(Origens, ListaDasConfiguracoesComPadraoEVerificada) {
  // With nothing stored yet, the form offers the default list.
  EXPECT_EQ(chamar("formulario_cliente")["origens"],
            Json::parse(R"(["Indicação","Instagram","Facebook","WhatsApp","Google","Outro"])"));
  struct Caso {
    // An empty guardado means no row may be stored, and an empty erro that the value is accepted.
    std::string valor, guardado, erro;
  };
  // The first value shows the tidying: spaces around TikTok are trimmed, "indicação" is dropped as
  // a repeat of "Indicação" in another case, and the empty text goes too. An empty list is valid
  // and stored as such. The last name has 41 characters, one over the limit.
  const Caso casos[] = {
      {R"([" TikTok ","Indicação","indicação",""])", R"(["TikTok","Indicação"])", ""},
      {"[]", "[]", ""},
      {"Instagram", "", "A lista de origens deve ser uma lista de textos, como [\"Indicação\",\"Instagram\"]."},
      {"[1]", "", "A lista de origens deve ser uma lista de textos, como [\"Indicação\",\"Instagram\"]."},
      {"[\"" + std::string(41, 'x') + "\"]", "", "A origem \"" + std::string(41, 'x') + "\" tem mais de 40 caracteres."},
  };
  for (const auto& c : casos) {
    // Removing the setting first means that a row found afterwards was written by this case, so a
    // refused value can be seen to store nothing.
    banco.executar("DELETE FROM configuracoes WHERE chave = 'origens'");
    EXPECT_EQ(erro("gravar_configuracao", {{"chave", "origens"}, {"valor", c.valor}}), c.erro.empty() ? "(sem erro)" : c.erro)
        << c.valor;
    const Json g = banco.consultar_um("SELECT valor FROM configuracoes WHERE chave = 'origens'");
    EXPECT_EQ(g.is_null() ? "" : g["valor"].get<std::string>(), c.guardado) << c.valor;
  }
  // Written straight to the table, because the operation refuses text that is not a JSON list.
  banco.executar("UPDATE configuracoes SET valor = 'estragado' WHERE chave = 'origens'");
  EXPECT_EQ(chamar("formulario_cliente")["origens"].size(), 6u);  // unreadable: the default list
}

TEST_F(Origens, FormularioGuardaOrigemEIndicacaoEOPainelMostra) {
  const long long ana = cadastrar("Ana");
  const long long bia = cadastrar("Bia", {{"origem", " Indicação "}, {"indicado_por", ana}});
  EXPECT_EQ(guardado(bia), Json::parse(R"({"origem":"Indicação","indicado_por":)" + std::to_string(ana) + "}"));
  // A client registered without either field has an empty origin, not a null one, while the
  // missing referrer is null.
  EXPECT_EQ(guardado(ana), Json::parse(R"({"origem":"","indicado_por":null})"));

  const Json painel = chamar("painel_cliente", {{"id", bia}});
  EXPECT_EQ(painel["indicado_por"], Json({{"id", ana}, {"nome", "Ana"}}));
  // The panel works in both directions: Bia's names who referred her, and Ana's counts the clients
  // she referred.
  EXPECT_EQ(chamar("painel_cliente", {{"id", ana}})["indicacoes"], 1);
  EXPECT_EQ(chamar("formulario_cliente", {{"id", bia}})["indicado_por"], Json({{"id", ana}, {"nome", "Ana"}}));

  // An edit that leaves both out keeps them; an explicit empty origin and null clear them.
  Json edicao{{"id", bia},          {"nome", "Bia"},         {"valor", 35},        {"custo", 10},
              {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},    {"vencimento", "2025-04-10"}, {"situacao", "ativo"}};
  chamar("atualizar_cliente", edicao);
  EXPECT_EQ(guardado(bia)["origem"], "Indicação");
  // Here the keys are present, which is what separates clearing the fields from leaving them out.
  edicao["origem"] = "";
  edicao["indicado_por"] = nullptr;
  chamar("atualizar_cliente", edicao);
  EXPECT_EQ(guardado(bia), Json::parse(R"({"origem":"","indicado_por":null})"));
}

TEST_F(Origens, IndicacaoEOrigemRuinsSaoRecusadasSemGravar) {
  const long long ana = cadastrar("Ana", {{"origem", "Instagram"}});
  // A valid edit on its own, so each refusal below is due to the one field the case changes.
  const Json edicao{{"id", ana},          {"nome", "Ana"},         {"valor", 35},        {"custo", 10},
                    {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1},    {"vencimento", "2025-04-10"}, {"situacao", "ativo"}};
  struct Caso {
    Json mudanca;
    std::string erro;
  };
  const Caso casos[] = {
      {{{"indicado_por", ana}}, "Um cliente não pode ser indicado por ele mesmo."},
      {{{"indicado_por", ana + 99}}, "O cliente que indicou não existe mais. Escolha outro cliente."},
      {{{"origem", std::string(41, 'x')}}, "A origem do cliente pode ter no máximo 40 caracteres."},
  };
  for (const auto& c : casos) {
    Json args = edicao;
    args.update(c.mudanca);
    EXPECT_EQ(erro("atualizar_cliente", args), c.erro) << c.mudanca.dump();
    // The refusal must come before any write: Ana keeps her origin and still has no referrer.
    EXPECT_EQ(guardado(ana), Json::parse(R"({"origem":"Instagram","indicado_por":null})")) << c.mudanca.dump();
  }
  EXPECT_EQ(erro("cadastrar_cliente", Json{{"nome", "Bia"}, {"valor", 35}, {"custo", 0}, {"ciclo_tipo", "mensal"},
                                           {"ciclo_qtd", 1}, {"vencimento", "2025-04-10"}, {"indicado_por", ana + 99}}),
            "O cliente que indicou não existe mais. Escolha outro cliente.");
  // Only Ana is left, so the refused registration did not leave Bia behind.
  EXPECT_EQ(banco.consultar_um("SELECT COUNT(*) AS n FROM clientes")["n"], 1);
}

TEST_F(Origens, ListaFiltraPorOrigemEPorQuemIndicou) {
  cadastrar("Zeca");
  // The one client so far has no origin, so there is nothing to choose by.
  EXPECT_EQ(chamar("lista_clientes")["com_origem"], false);  // the page offers no origin choice yet
  banco.executar("DELETE FROM clientes");
  const long long ana = cadastrar("Ana", {{"origem", "Instagram"}});
  EXPECT_EQ(chamar("lista_clientes")["com_origem"], true);
  cadastrar("Bia", {{"origem", "Indicação"}, {"indicado_por", ana}});
  cadastrar("Caio", {{"origem", "Indicação"}});
  cadastrar("Duda");
  using Nomes = std::vector<std::string>;
  EXPECT_EQ(nomes_da_lista(Json{{"origem", "Indicação"}, {"ordem", "nome_asc"}}), (Nomes{"Bia", "Caio"}));
  // An empty origin is a choice of its own and finds the clients without one. Leaving the key out
  // does not filter by origin at all.
  EXPECT_EQ(nomes_da_lista(Json{{"origem", ""}}), Nomes{"Duda"});
  EXPECT_EQ(nomes_da_lista(Json{{"indicado_por", ana}}), Nomes{"Bia"});
  // The origin and the search narrow together: of the two clients with this origin, only Caio
  // matches "cai".
  EXPECT_EQ(nomes_da_lista(Json{{"origem", "Indicação"}, {"busca", "cai"}}), Nomes{"Caio"});
  // A change of origin reaches the kept list.
  banco.executar("UPDATE clientes SET origem = 'Indicação' WHERE id = $1", Json::array({ana}));
  EXPECT_EQ(nomes_da_lista(Json{{"origem", "Indicação"}, {"ordem", "nome_asc"}}), (Nomes{"Ana", "Bia", "Caio"}));
}
