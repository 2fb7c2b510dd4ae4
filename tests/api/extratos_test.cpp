/*
 * Runs the statement operations end to end: a generated CSV or OFX file is picked, its lines get a
 * state and perhaps a suggested client, and confirmed lines become payments that move due dates.
 * Choosing comes first, since its answer carries the `escolha` token and the line ids that
 * conciliation asks for; conciliation in turn returns the statement id that undoing takes. The
 * tests share four clients and check database rows as well as answers, because a refused call must
 * leave no trace.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ambiente_operacoes.h"
#include "rules/gerador_extratos.h"

using namespace vencora;
using namespace vencora::teste;

namespace {

struct Extratos : ::testing::Test, AmbienteOperacoes {
  long long ana = 0, bruno = 0, carla = 0, davi = 0;

  // Insertion order fixes the ids: Ana gets 1 and Carla 3, which the literal JSON in the first
  // test relies on. Bruno and Carla share the fee of 40 so that an amount alone can't tell them
  // apart.
  void SetUp() override {
    ana = cliente("Ana Souza", 35, 12, "2025-03-08");
    bruno = cliente("Bruno Lima", 40, 0, "2025-03-09");
    carla = cliente("Carla Dias", 40, 0, "2025-03-12");
    davi = cliente("Davi Rocha", 50, 20, "2025-03-05");
  }
  long long cliente(const std::string& nome, double valor, double custo, const std::string& vencimento) {
    // The base day is cut from the date: "2025-03-08" gives "08", so 8. No cycle is given, and the
    // tests count on the column defaults being monthly.
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, vencimento, dia_base) "
                          "VALUES ($1, '(44) 99999-0000', $2, $3, $4, $5)",
                          Json::array({nome, valor, custo, vencimento, std::stoi(vencimento.substr(8))}))
                .ultimo_id;
  }
  std::filesystem::path escrever(const std::string& nome, const std::string& bytes) {
    const auto p = pasta / nome;
    // The unnamed stream closes at the end of this statement, so the file is complete before an
    // operation opens it.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  Json escolher(const std::filesystem::path& p) {
    plataforma.responder(p);
    return chamar("escolher_extrato");
  }
  // The line's state and suggested client by payer.
  std::map<std::string, std::pair<std::string, long long>> estados(const Json& r) {
    // Keys read like "2025-03-09 Bruno Lima 80". A debit's payer comes back empty, hence the two
    // spaces in "2025-03-09  -15". Client 0 stands for no suggestion.
    std::map<std::string, std::pair<std::string, long long>> m;
    for (const auto& l : r["lancamentos"])
      m[l["data"].get<std::string>() + " " + l["pagador"].get<std::string>() + " " +
        std::to_string(std::lround(l["valor"].get<double>()))] = {
          l["estado"].get<std::string>(), l["sugestao"].is_null() ? 0 : l["sugestao"]["cliente"].get<long long>()};
    return m;
  }
  Json confirmar_certos(const Json& r) {
    Json c = Json::array();
    for (const auto& l : r["lancamentos"])
      if (l["estado"] == "certo") c.push_back({{"lancamento", l["id"]}, {"cliente", l["sugestao"]["cliente"]}});
    return c;
  }
  long long quantos(const std::string& tabela) {
    // The table name is joined into the SQL because a bound parameter can't stand for a table.
    return banco.consultar_um("SELECT count(*) AS n FROM " + tabela)["n"].get<long long>();
  }
  std::string vencimento(long long id) {
    return banco.consultar_um("SELECT vencimento FROM clientes WHERE id = $1", Json::array({id}))["vencimento"];
  }
};

// Amounts are in cents, so 3500 is a fee of 35. Order matters: line ids count from 1 in this
// order, so Loja is 4 and Davi 5, while the CSV line numbers in error messages are one higher
// because of the header.
const std::vector<Movimento> kMarco = {
    {"2025-03-08", 3500, "Ana Souza"},
    {"2025-03-09", 8000, "Bruno Lima"},       // two months at once
    {"2025-03-09", 4000, "Roberto Dias"},     // Carla's husband: amount only, two with that fee
    {"2025-03-09", -1500, "Loja"},
    {"2025-03-15", 5000, "Davi Rocha"},       // future
};

}  // namespace

TEST_F(Extratos, RevisaoRenovaOsCertosEUmaLinhaNuncaDuasVezes) {
  const Json r = escolher(escrever("marco.csv", csv(BancoCsv::nubank, kMarco)));
  EXPECT_EQ(r["banco"], "Nubank");
  EXPECT_EQ(r["arquivo"], "marco.csv");
  EXPECT_EQ(r["creditos"], 4);
  EXPECT_EQ(r["debitos"], 1);
  // Davi's future credit is counted too: 35 + 80 + 40 + 50 = 205, with the debit kept apart.
  EXPECT_DOUBLE_EQ(r["soma_creditos"].get<double>(), 205);
  auto e = estados(r);
  EXPECT_EQ(e["2025-03-08 Ana Souza 35"], std::make_pair(std::string("certo"), ana));
  EXPECT_EQ(e["2025-03-09 Bruno Lima 80"], std::make_pair(std::string("certo"), bruno));
  EXPECT_EQ(e["2025-03-09 Roberto Dias 40"].first, "conferir");
  EXPECT_EQ(e["2025-03-09  -15"].first, "debito");
  EXPECT_EQ(e["2025-03-15 Davi Rocha 50"].first, "sem_cliente");
  EXPECT_TRUE(r["lancamentos"][4]["futuro"].get<bool>());

  // Carla is confirmed by hand for her husband's credit; Ana's line is sent twice.
  Json confirmar = confirmar_certos(r);
  confirmar.push_back({{"lancamento", 3}, {"cliente", carla}});
  confirmar.push_back({{"lancamento", 1}, {"cliente", ana}});
  // Four entries go in: Ana, Bruno, Carla and Ana again. The repeat is counted as already booked
  // and doesn't fail the call.
  const Json feito = chamar("conciliar_extrato", {{"escolha", r["escolha"]}, {"confirmar", confirmar}});
  EXPECT_EQ(feito["renovados"], 3);
  EXPECT_EQ(feito["ja_lancados"], 1);

  const Json p = banco.consultar(
      "SELECT cliente_id, data, valor, custo, forma, vencimento_anterior, vencimento_novo, observacao FROM pagamentos "
      "ORDER BY id");
  ASSERT_EQ(p.size(), 3u);
  // The j delimiter is needed because the text has a parenthesis and a quote right after Nubank,
  // which would end a plain raw string.
  EXPECT_EQ(p[0], Json::parse(R"j({"cliente_id":1,"data":"2025-03-08","valor":35.0,"custo":12.0,"forma":"pix",
      "vencimento_anterior":"2025-03-08","vencimento_novo":"2025-04-08","observacao":"Extrato marco.csv (Nubank)"})j"));
  EXPECT_EQ(p[1]["vencimento_novo"], "2025-05-09");  // two cycles
  EXPECT_EQ(p[2]["cliente_id"], carla);
  EXPECT_EQ(vencimento(carla), "2025-04-12");
  // The husband is remembered for Carla; Ana paid under her own name.
  EXPECT_EQ(banco.consultar("SELECT cliente_id, nome FROM pagadores_lembrados"),
            Json::parse(R"([{"cliente_id":3,"nome":"Roberto Dias"}])"));

  // The same file again, or a later export overlapping it: nothing renews twice.
  std::vector<Movimento> depois = kMarco;
  // Same payer and amount as on 9 March; the date alone makes it a new movement.
  depois.push_back({"2025-03-10", 4000, "Roberto Dias"});
  const Json de_novo = escolher(escrever("marco_2.csv", csv(BancoCsv::nubank, depois)));
  auto e2 = estados(de_novo);
  EXPECT_EQ(e2["2025-03-08 Ana Souza 35"].first, "ja_lancado");
  EXPECT_EQ(e2["2025-03-09 Bruno Lima 80"].first, "ja_lancado");
  EXPECT_EQ(e2["2025-03-09 Roberto Dias 40"].first, "ja_lancado");
  EXPECT_EQ(e2["2025-03-10 Roberto Dias 40"].first, "sem_cliente");  // Carla renewed: no charge open
  // The four past credits all go to Ana, even those first booked for Bruno and Carla: being booked
  // belongs to the line, not to the client it is sent with.
  Json tudo = Json::array();
  for (const auto& l : de_novo["lancamentos"])
    if (l["valor"].get<double>() > 0 && !l["futuro"].get<bool>()) tudo.push_back({{"lancamento", l["id"]}, {"cliente", ana}});
  const Json segunda = chamar("conciliar_extrato", {{"escolha", de_novo["escolha"]}, {"confirmar", tudo}});
  EXPECT_EQ(segunda["ja_lancados"], 3);
  EXPECT_EQ(segunda["renovados"], 1);  // only the new line
  EXPECT_EQ(quantos("pagamentos"), 4);
  // Only lines already conciliated: nothing renews and no statement enters the history.
  const Json terceira = chamar("conciliar_extrato", {{"escolha", de_novo["escolha"]}, {"confirmar", tudo}});
  EXPECT_EQ(terceira["renovados"], 0);
  EXPECT_EQ(terceira["ja_lancados"], 4);
  EXPECT_TRUE(terceira["extrato"].is_null());
  EXPECT_EQ(quantos("extratos"), 2);
}

TEST_F(Extratos, PagadorLembradoCasaNaProximaVez) {
  // Without this row the line would stay at "conferir", as in the first test, because two clients
  // pay 40.
  banco.executar("INSERT INTO pagadores_lembrados (cliente_id, nome, chave) VALUES ($1, 'Roberto Dias', 'ROBERTO DIAS')",
                 Json::array({carla}));
  const Json r = escolher(escrever("m.csv", csv(BancoCsv::inter, {{"2025-03-09", 4000, "Roberto Dias"}})));
  ASSERT_EQ(r["lancamentos"].size(), 1u);
  EXPECT_EQ(r["lancamentos"][0]["estado"], "certo");
  EXPECT_EQ(r["lancamentos"][0]["sugestao"]["cliente"], carla);
  EXPECT_EQ(r["lancamentos"][0]["sugestao"]["motivo"], "pagador lembrado");
}

TEST_F(Extratos, DesfazerVoltaOsVencimentosELiberaAsLinhas) {
  const Json r = escolher(escrever("marco.ofx", ofx(BancoOfx::bradesco, kMarco)));
  EXPECT_EQ(r["banco"], "Bradesco");
  const Json feito = chamar("conciliar_extrato", {{"escolha", r["escolha"]}, {"confirmar", confirmar_certos(r)}});
  // Ana and Bruno are the certain ones; Carla's line isn't confirmed, so the undo doesn't concern
  // her.
  ASSERT_EQ(feito["renovados"], 2);
  EXPECT_EQ(vencimento(bruno), "2025-05-09");
  Json lista = chamar("listar_extratos");
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]["arquivo"], "marco.ofx");
  EXPECT_EQ(lista[0]["banco"], "Bradesco");
  EXPECT_EQ(lista[0]["inicio"], "2025-03-08");
  // The period spans the whole file, down to Davi's future line, not just the renewed lines.
  EXPECT_EQ(lista[0]["fim"], "2025-03-15");
  EXPECT_EQ(lista[0]["renovados"], 2);

  // A later renewal of Ana by hand stays: undo moves only due dates still set by the statement.
  const Json depois = chamar("registrar_renovacao", {{"cliente", ana}, {"valor", 35}, {"custo", 12}, {"forma", "pix"},
                                                     {"data", "2025-03-10"}, {"vencimentoNovo", "2025-05-08"}});
  const Json desfeito = chamar("desfazer_conciliacao", {{"extrato", feito["extrato"]}});
  EXPECT_EQ(desfeito["desfeitos"], 2);
  EXPECT_EQ(vencimento(bruno), "2025-03-09");
  // Ana's date is now 8 May and no longer the 8 April set by the statement, so it stays, although
  // her statement payment is deleted. The one payment left is the renewal made by hand.
  EXPECT_EQ(vencimento(ana), "2025-05-08");
  EXPECT_EQ(quantos("pagamentos"), 1);
  lista = chamar("listar_extratos");
  // The undone statement stays in the history, marked as undone and with a count of 0.
  EXPECT_EQ(lista[0]["renovados"], 0);
  EXPECT_FALSE(lista[0]["desfeito_em"].is_null());
  // Undone, its lines can be conciliated again.
  const Json outra = escolher(escrever("marco.ofx", ofx(BancoOfx::bradesco, kMarco)));
  // Index 1 is Bruno, whose due date is back at 9 March, so the line matches him again.
  EXPECT_EQ(outra["lancamentos"][1]["estado"], "certo");
}

TEST_F(Extratos, RecusasNaoMudamNada) {
  plataforma.responder(std::nullopt);
  EXPECT_TRUE(chamar("escolher_extrato").is_null());
  plataforma.responder(escrever("lista.csv", "Nome;Telefone\nAna;4499\n"));
  EXPECT_NE(erro("escolher_extrato", Json::object()).find("não é um extrato conhecido"), std::string::npos);
  std::string ruim = csv(BancoCsv::pagbank, kMarco);
  ruim.replace(ruim.find("09/03/2025"), 10, "09/13/2025");
  plataforma.responder(escrever("ruim.csv", ruim));
  EXPECT_EQ(erro("escolher_extrato", Json::object()), "A linha 3 do extrato tem uma data que não se lê: “09/13/2025”.");

  const Json r = escolher(escrever("marco.csv", csv(BancoCsv::nubank, kMarco)));
  const std::string esc = r["escolha"];
  // A debit or a future line renews nobody; the whole call is refused.
  EXPECT_EQ(erro("conciliar_extrato", {{"escolha", esc},
                                       {"confirmar", {{{"lancamento", 1}, {"cliente", ana}},
                                                      {{"lancamento", 4}, {"cliente", ana}}}}}),
            "O lançamento da linha 5 é uma saída e não renova ninguém.");
  // The same token still works after the refusal above: a refused call doesn't use up the choice.
  EXPECT_EQ(erro("conciliar_extrato",
                 {{"escolha", esc}, {"confirmar", {{{"lancamento", 5}, {"cliente", davi}}}}}),
            "O lançamento da linha 6 ainda é futuro e não pode renovar ninguém.");
  EXPECT_EQ(erro("conciliar_extrato", {{"escolha", esc}, {"confirmar", {{{"lancamento", 9}, {"cliente", ana}}}}}),
            "O extrato não tem o lançamento 9.");
  EXPECT_NE(erro("conciliar_extrato", {{"escolha", esc}, {"confirmar", {{{"lancamento", 1}, {"cliente", 999}}}}}),
            "(sem erro)");
  EXPECT_EQ(erro("conciliar_extrato", {{"escolha", "outra"}, {"confirmar", Json::array()}}),
            "O extrato escolhido não está mais disponível. Clique em “Conciliar extrato” de novo.");
  EXPECT_EQ(quantos("pagamentos"), 0);
  EXPECT_EQ(quantos("extratos"), 0);
  EXPECT_EQ(quantos("extrato_linhas"), 0);
  EXPECT_EQ(vencimento(ana), "2025-03-08");
}
