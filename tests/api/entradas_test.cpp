// Input the rules must refuse or keep as the user meant it: amounts out of range,
// settings values, the preview's day count, texts with NUL, an edit that leaves
// fields out and phones typed with the country code.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

// Writes go through the operations, but the helpers that check them read the tables directly, so a
// test sees what was stored and not what an operation chooses to show.
struct Entradas : ::testing::Test, AmbienteOperacoes {
  // A complete and valid set of arguments, with extra replacing fields by name. It only builds
  // them, so tests can also spoil one field or reuse the set for an edit.
  static Json novo_cliente(Json extra = Json::object()) {
    Json d{{"nome", "Ana Lima"},     {"telefone", "(44) 99999-0000"}, {"email", "ana@exemplo.com"},
           {"cpf_cnpj", "123.456.789-01"}, {"plano_id", nullptr},     {"fornecedor_id", nullptr},
           {"valor", 35},            {"custo", 10},                   {"ciclo_tipo", "mensal"},
           {"ciclo_qtd", 1},         {"vencimento", "2025-04-10"},    {"observacao", "cliente antiga"}};
    d.update(extra);
    return d;
  }
  long long cadastrar(Json extra = Json::object()) { return chamar("cadastrar_cliente", novo_cliente(extra))["id"]; }
  Json cliente(long long id) { return banco.consultar_um("SELECT * FROM clientes WHERE id = $1", Json::array({id})); }
  // "(ausente)" keeps a setting with no row apart from one stored as empty text.
  std::string config(const std::string& chave) {
    const Json r = banco.consultar_um("SELECT valor FROM configuracoes WHERE chave = $1", Json::array({chave}));
    return r.is_null() ? "(ausente)" : r["valor"].get<std::string>();
  }
  // A table's name can't be a bound parameter, so it is joined to the SQL. Pass only literals.
  long long contar(const char* tabela) {
    return banco.consultar_um(std::string("SELECT COUNT(*) AS n FROM ") + tabela)["n"].get<long long>();
  }
};

// A non-breaking space stands between R$ and the number. With a common space the comparisons would
// fail while looking equal in the output.
const std::string kMaximo = "pode ser de no máximo R$\u00a01.000.000,00.";

}  // namespace

TEST_F(Entradas, ValoresForaDoLimiteSaoRecusadosEmCadaOperacao) {
  // The renewals need a client that exists, and this one is the single client counted after the
  // refusals.
  const long long id = cadastrar();
  const Json plano{{"nome", "Mensal"}, {"valor", 35}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}};
  const Json fornecedor{{"nome", "Distribuidora"}, {"custo", 10}};
  const Json renovacao{{"cliente", id}, {"valor", 35},         {"custo", 10},
                       {"forma", "pix"}, {"data", "2025-03-10"}, {"vencimentoNovo", "2025-05-10"}};
  // campo is the argument to spoil and rotulo the start of the message expected for it. The end
  // comes from the bad value, so each pair is checked without writing out thirty messages.
  struct Alvo {
    const char* op;
    Json base;
    const char* campo;
    std::string rotulo;
  };
  const Alvo alvos[] = {
      {"cadastrar_cliente", novo_cliente(), "valor", "O valor da mensalidade"},
      {"cadastrar_cliente", novo_cliente(), "custo", "O custo por renovação"},
      {"criar_plano", plano, "valor", "O valor do plano"},
      {"criar_fornecedor", fornecedor, "custo", "O custo"},
      {"registrar_renovacao", renovacao, "valor", "O valor recebido"},
      {"registrar_renovacao", renovacao, "custo", "O custo do fornecedor"},
  };
  // -0.01 and 1000000.01 are one cent outside the limits. The larger ones check that a huge but
  // finite number gets the same refusal.
  const struct {
    double valor;
    std::string fim;
  } ruins[] = {{-50, " não pode ser negativo."},
               {-0.01, " não pode ser negativo."},
               {1000000.01, " " + kMaximo},
               {1e308, " " + kMaximo},
               {99999999999999.0, " " + kMaximo}};
  for (const auto& a : alvos) {
    for (const auto& r : ruins) {
      // A copy, so that one bad value doesn't carry over to the next call.
      Json args = a.base;
      args[a.campo] = r.valor;
      EXPECT_EQ(erro(a.op, args), a.rotulo + r.fim) << a.op << " " << a.campo << " " << r.valor;
    }
  }
  // Counted before the accepted calls below, which do add rows.
  EXPECT_EQ(contar("clientes"), 1);
  EXPECT_EQ(contar("planos"), 0);
  EXPECT_EQ(contar("fornecedores"), 0);
  EXPECT_EQ(contar("pagamentos"), 0);

  // The limit itself and zero are amounts like any other.
  for (const auto& a : alvos) {
    Json args = a.base;
    args[a.campo] = 1000000;
    // "(sem erro)" is what erro gives when the operation goes through.
    EXPECT_EQ(erro(a.op, args), "(sem erro)") << a.op << " " << a.campo;
  }
  // The renewal with the changed valor stored the limit exactly; the one that changed custo kept
  // 35.
  EXPECT_EQ(banco.consultar_um("SELECT MAX(valor) AS v FROM pagamentos")["v"], 1000000.0);
}

// Edits are checked apart from creation. The other arguments are valid, so only the amount can be
// what is refused, and the stored 35 and 10 must survive.
TEST_F(Entradas, EdicaoDePlanoEFornecedorTambemLimitaOsValores) {
  const long long plano =
      chamar("criar_plano", {{"nome", "Mensal"}, {"valor", 35}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}})["id"];
  const long long forn = chamar("criar_fornecedor", {{"nome", "Distribuidora"}, {"custo", 10}})["id"];
  EXPECT_EQ(erro("editar_plano", {{"id", plano}, {"nome", "Mensal"}, {"valor", -1}, {"ciclo_tipo", "mensal"},
                                  {"ciclo_qtd", 1}, {"aplicar_aos_clientes", false}}),
            "O valor do plano não pode ser negativo.");
  EXPECT_EQ(erro("editar_fornecedor", {{"id", forn}, {"nome", "Distribuidora"}, {"custo", 2e6},
                                       {"aplicar_aos_clientes", false}}),
            "O custo " + kMaximo);
  EXPECT_EQ(banco.consultar_um("SELECT valor FROM planos")["valor"], 35.0);
  EXPECT_EQ(banco.consultar_um("SELECT custo FROM fornecedores")["custo"], 10.0);
}

TEST_F(Entradas, ConfiguracoesSoGuardamValoresDoCatalogo) {
  struct Caso {
    const char* chave;
    const char* valor;
    std::string guardado;  // or the refusal
  };
  // dias_alerta brings a number outside 0 to 60 to the nearest limit: 75 becomes 60 and -3 becomes
  // 0. It keeps a fraction, takes empty text as 0 and refuses what isn't a number. The settings
  // with a fixed list of values refuse anything else instead of choosing a near one.
  const Caso casos[] = {
      {"dias_alerta", "10", "10"},
      {"dias_alerta", "7.5", "7.5"},
      {"dias_alerta", "75", "60"},
      {"dias_alerta", "-3", "0"},
      {"dias_alerta", "", "0"},
      {"dias_alerta", "1e308", "60"},
      {"dias_alerta", "abc", "Os dias de alerta devem ser um número de 0 a 60."},
      {"whatsapp_modo", "copiar", "copiar"},
      {"whatsapp_modo", "telegram", "Valor inválido para a configuração whatsapp_modo: use web, app ou copiar."},
      {"renovar_base", "hoje", "hoje"},
      {"renovar_base", "ontem", "Valor inválido para a configuração renovar_base: use vencimento ou hoje."},
      {"usar_recibo", "0", "0"},
      {"usar_cobranca", "sim", "Valor inválido para a configuração usar_cobranca: use 1 ou 0."},
      {"agradecer_ao_renovar", "", "Valor inválido para a configuração agradecer_ao_renovar: use 1 ou 0."},
      {"pix_copia_e_cola", "1", "1"},
      {"pix_copia_e_cola", "sim", "Valor inválido para a configuração pix_copia_e_cola: use 1 ou 0."},
      {"forma_padrao", "boleto", "boleto"},
      {"forma_padrao", "cheque",
       "Valor inválido para a configuração forma_padrao: use pix, dinheiro, cartao_credito, cartao_debito, "
       "transferencia, boleto ou outro."},
      {"ordem_clientes", "nome_desc", "nome_desc"},
      {"ordem_clientes", "nome", "Valor inválido para a configuração ordem_clientes: use vencimento_asc, "
                                 "vencimento_desc, nome_asc, nome_desc, valor_desc, valor_asc, plano_asc, "
                                 "cadastro_desc ou cadastro_asc."},
      {"msg_antes", "Olá {nome}!", "Olá {nome}!"},
  };
  for (const auto& c : casos) {
    // Cases on the same key build on each other: "abc" comes after "1e308", so the value it must
    // leave in place is the 60 stored by that case.
    const std::string antes = config(c.chave);
    const std::string e = erro("gravar_configuracao", {{"chave", c.chave}, {"valor", c.valor}});
    // guardado has two meanings, and the outcome picks one. A wrong outcome still fails: an
    // unexpected refusal doesn't match the stored value, nor an unexpected success the message.
    if (e == "(sem erro)") {
      EXPECT_EQ(config(c.chave), c.guardado) << c.chave << " = " << c.valor;
    } else {
      EXPECT_EQ(e, c.guardado) << c.chave << " = " << c.valor;
      EXPECT_EQ(config(c.chave), antes) << c.chave << " = " << c.valor;
    }
  }
}

TEST_F(Entradas, PreviaDaMensagemSoComDiasRazoaveis) {
  const std::string modelo = "Vence {vencimento}.";
  // Counted from 2025-03-10: 21 days reach the end of March and 9 more give 9 April.
  EXPECT_EQ(chamar("previa_mensagem", {{"modelo", modelo}, {"dias", 30}}), "Vence 09/04/2025.");
  // Ten years back are 3653 days, with the leap days of 2016, 2020 and 2024. The other 7 go from
  // 10 to 3 March.
  EXPECT_EQ(chamar("previa_mensagem", {{"modelo", modelo}, {"dias", -3660}}), "Vence 03/03/2015.");
  // One day past each limit, then the largest 64-bit integer and a huge whole number held as a
  // double. These must be refused before any date is computed, where they could overflow.
  for (const Json& dias : {Json(3661), Json(-3661), Json(9223372036854775807LL), Json(-8e15)})
    EXPECT_EQ(erro("previa_mensagem", {{"modelo", modelo}, {"dias", dias}}),
              "Os dias da prévia devem estar entre -3660 e 3660.")
        << dias;
}

TEST_F(Entradas, TextoComCaractereNuloERecusadoEmQualquerLugar) {
  // The length is needed: 3 letters, the NUL and 4 letters make 8. Without it the string would end
  // at the NUL and hold only "Ana".
  const std::string nulo("Ana\0Lima", 8);
  const std::string recusa = "O texto enviado contém um caractere nulo, que não é aceito.";
  EXPECT_EQ(erro("cadastrar_cliente", novo_cliente({{"nome", nulo}})), recusa);
  EXPECT_EQ(erro("cadastrar_cliente", novo_cliente({{"observacao", nulo}})), recusa);
  EXPECT_EQ(erro("salvar_empresa", {{"nome", "Loja"}, {"rodape", nulo}}), recusa);
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "msg_antes"}, {"valor", nulo}}), recusa);
  // From here the NUL sits deeper: inside a nested object, in an array after a valid number, and
  // last in a key instead of a value.
  EXPECT_EQ(erro("montar_mensagem", {{"modelo", "x"}, {"dados", {{"nome", nulo}}}}), recusa);
  EXPECT_EQ(erro("registrar_log", {{"texto", "ok"}, {"lista", Json::array({1, nulo})}}), recusa);
  Json chave_nula = Json::object();
  chave_nula[nulo] = 1;
  EXPECT_EQ(erro("versao", chave_nula), recusa);
  EXPECT_EQ(contar("clientes"), 0);
  EXPECT_TRUE(banco.consultar_um("SELECT * FROM empresa").is_null());
}

TEST_F(Entradas, EdicaoSemCamposOpcionaisMantemOQueEstaGuardado) {
  const long long plano =
      chamar("criar_plano", {{"nome", "Mensal"}, {"valor", 35}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}})["id"];
  const long long id = cadastrar({{"plano_id", plano}});
  // Read back from the table, so the comparison is with the stored form of each field and not with
  // the text typed.
  const Json antes = cliente(id);
  // Only the required fields, and a new fee.
  chamar("atualizar_cliente", {{"id", id},
                               {"nome", "Ana Lima"},
                               {"valor", 40},
                               {"custo", 10},
                               {"ciclo_tipo", "mensal"},
                               {"ciclo_qtd", 1},
                               {"vencimento", "2025-04-10"},
                               {"situacao", "ativo"}});
  const Json depois = cliente(id);
  EXPECT_EQ(depois["valor"], 40.0);
  for (const char* campo : {"telefone", "email", "cpf_cnpj", "observacao", "plano_id", "fornecedor_id"})
    EXPECT_EQ(depois[campo], antes[campo]) << campo;
  // Sent empty or null, a field is cleared: that is what the user asked for.
  Json edicao = novo_cliente({{"id", id}, {"situacao", "ativo"}, {"email", ""}, {"plano_id", nullptr}});
  // The same edit leaves the phone out and sends the e-mail empty, so the two meanings are told
  // apart within one call.
  edicao.erase("telefone");
  chamar("atualizar_cliente", edicao);
  EXPECT_EQ(cliente(id)["email"], "");
  EXPECT_TRUE(cliente(id)["plano_id"].is_null());
  EXPECT_EQ(cliente(id)["telefone"], antes["telefone"]);
}

TEST_F(Entradas, TelefoneComCodigoDoPaisEGuardadoSemEle) {
  const long long a = cadastrar({{"telefone", "+55 44 99999-0000"}});
  // Twelve digits: 55, the area code and an eight-digit number. The mobile above has thirteen.
  const long long b = cadastrar({{"nome", "Bia"}, {"telefone", "554433334444"}});
  // Only eleven digits, so the leading 55 is the area code. Removing it by its value alone would
  // spoil this number.
  const long long c = cadastrar({{"nome", "Caio"}, {"telefone", "(55) 99999-1234"}});  // area code 55
  EXPECT_EQ(cliente(a)["telefone"], "(44) 99999-0000");
  EXPECT_EQ(cliente(b)["telefone"], "(44) 3333-4444");
  EXPECT_EQ(cliente(c)["telefone"], "(55) 99999-1234");
  chamar("salvar_empresa", {{"nome", "Loja"}, {"telefone", "+55 (11) 98888-7777"}});
  EXPECT_EQ(banco.consultar_um("SELECT telefone FROM empresa")["telefone"], "(11) 98888-7777");

  // The reminder goes to the number itself, and a search with the country code finds it.
  const Json r = chamar("enviar_aviso", {{"id", a}});
  // The 55 left out of the stored phone is put back once. The closing & makes sure that no digit
  // follows the number.
  EXPECT_NE(r["link"].get<std::string>().find("phone=5544999990000&"), std::string::npos) << r.dump();
  const Json achados = chamar("lista_clientes", {{"filtro", "todos"}, {"busca", "+55 44 99999-0000"}});
  // ASSERT stops the test here, since the next check reads the first row.
  ASSERT_EQ(achados["linhas"].size(), 1u) << achados.dump();
  EXPECT_EQ(achados["linhas"][0]["id"], a);
}

TEST_F(Entradas, BuscaSemAcentosAteQueSejaExata) {
  const long long joao = cadastrar({{"nome", "João da Conceição"}});
  // A second client, so that a search that ignored its text and returned everyone would fail.
  cadastrar({{"nome", "Maria"}});
  // Calls the operation anew each time, so the same search can be repeated after the setting
  // changes.
  const auto achados = [&](const char* busca) {
    std::vector<long long> ids;
    const Json r = chamar("lista_clientes", {{"filtro", "todos"}, {"busca", busca}});
    for (const auto& l : r["linhas"]) ids.push_back(l["id"]);
    return ids;
  };
  for (const char* busca : {"joao", "CONCEICAO", "João", "joão da conceição"})
    EXPECT_EQ(achados(busca), std::vector<long long>{joao}) << busca;
  // From here accents count: "joao" no longer finds the client that it found above, while "João"
  // still does.
  chamar("gravar_configuracao", {{"chave", "busca_exata"}, {"valor", "1"}});
  EXPECT_TRUE(achados("joao").empty());
  EXPECT_EQ(achados("João"), std::vector<long long>{joao});
  // chamar throws on a refusal where erro returns its text. Here the kind of the error is enough.
  EXPECT_THROW(chamar("gravar_configuracao", {{"chave", "busca_exata"}, {"valor", "sim"}}), ErroOperacao);
}
