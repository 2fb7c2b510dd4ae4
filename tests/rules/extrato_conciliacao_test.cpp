/*
 * Checks how the lines of a bank statement are matched to the clients whose fees they pay. An
 * IndiceConciliacao is built from the clients and the remembered payers, then conciliar takes it
 * with the statement, the lines already posted and the rules, and gives one result per line, in
 * the same order: a state, perhaps a suggestion, and the candidates. Most statements are put
 * together by hand; the overlap test writes OFX text and reads it back with ler_extrato. Amounts
 * are whole centavos.
 */
#include "rules/extrato_conciliacao.h"

#include <gtest/gtest.h>

#include "rules/extrato_pagador.h"
#include "rules/gerador_extratos.h"

using namespace vencora;
using namespace vencora::teste;

namespace {

// The date is today for these tests: a credit of the 25th counts as future.
const RegrasConciliacao kRegras{Encargos{2, 1, 0}, 5, "2025-11-20"};

// Several clients tie on purpose: 3 and 4 share a fee, 5 and 6 also a name, 7 and 8 a payer, 9 and
// 10 a surname and fee. Helena's 8000 is also twice Pedro's 4000, so there the name has to decide.
// A changed fee or due date can undo a case far below.
std::vector<ClienteConciliacao> clientes() {
  return {
      {1, "João da Conceição", "", 3500, "2025-11-15"},
      {2, "Maria Aparecida Souza", "", 5000, "2025-11-10"},   // 10 days late on the 20th
      {3, "Pedro Alves", "", 4000, "2025-11-18"},
      {4, "Carla Dias", "", 4000, "2025-11-19"},               // same fee as Pedro
      {5, "Ana Paula Reis", "", 3000, "2025-11-17"},
      {6, "Ana Paula Reis", "", 3000, "2025-11-19"},            // same fee and same name
      {7, "Lucas Mendes", "", 2500, "2025-11-18"},
      {8, "Beatriz Mendes", "", 2500, "2025-11-18"},           // both paid for by their mother
      {9, "Roberto Nunes", "12342593601", 6000, "2025-11-16"},
      {10, "Rita Nunes", "99999999999", 6000, "2025-11-16"},
      {11, "Fernando Lima", "", 4500, "2025-12-30"},           // due long after the credit
      {12, "Gustavo Pausado", "", 4600, "2025-11-10", false},
      {13, "Helena Costa Barbosa", "", 8000, "2025-11-15"},
  };
}

// Stored as keys from chave_de_nome, so that "Rosa Conceição" meets the bank's "ROSA CONCEICAO".
// Sandra is remembered for two clients, which leaves her credit undecided.
const std::vector<std::pair<long long, std::string>> kLembrados = {
    {1, chave_de_nome("Rosa Conceição")},  // João's wife
    {7, chave_de_nome("Sandra Mendes")},
    {8, chave_de_nome("Sandra Mendes")},
};

// The bank id and the order stay at their defaults; a test that needs them sets them on the
// result.
Lancamento credito(const std::string& data, long long centavos, const std::string& pagador, bool cortado = false,
                   const std::string& cpf = "") {
  Lancamento l;
  l.data = data;
  l.centavos = centavos;
  l.pagador = pagador;
  l.descricao = "Pix recebido " + pagador;
  l.nome_cortado = cortado;
  l.cpf = cpf;
  return l;
}

}  // namespace

TEST(Conciliacao, CasosDeCadaCredito) {
  struct Caso {
    std::string nome;
    Lancamento l;
    std::string estado;
    // 0 is free to mean none because client ids start at 1.
    long long sugerido;  // 0: none
    std::string motivo;
    long long ciclos;
  };
  // The checks after the loop pick results by position (6, 7 and 8), so a new case belongs at the
  // end.
  const std::vector<Caso> casos = {
      {"mensalidade exata e nome", credito("2025-11-15", 3500, "JOAO DA CONCEICAO"), "certo", 1, "valor e nome", 1},
      // 50 + 2% + 1% × 10/30 = 51,17
      {"com multa e juros", credito("2025-11-20", 5117, "Maria A Souza"), "certo", 2,
       "valor com multa e juros · nome", 1},
      {"duas mensalidades", credito("2025-11-18", 8000, "Pedro Alves"), "certo", 3, "2 mensalidades · nome", 2},
      {"pagador lembrado", credito("2025-11-14", 3500, "ROSA CONCEICAO"), "certo", 1, "pagador lembrado", 1},
      {"nome cortado pelo banco", credito("2025-11-15", 8000, "HELENA COSTA BA", true), "certo", 13, "valor e nome", 1},
      {"mesma mensalidade, o nome decide", credito("2025-11-18", 4000, "Carla Dias"), "certo", 4, "valor e nome", 1},
      {"mesma mensalidade e mesmo nome", credito("2025-11-18", 3000, "Ana Paula Reis"), "conferir", 0, "", 1},
      {"um pagador para dois clientes", credito("2025-11-18", 2500, "Sandra Mendes"), "conferir", 0, "", 1},
      {"CPF confere e desempata", credito("2025-11-16", 6000, "NUNES", false, "???425936??"), "certo", 9,
       "valor e CPF", 1},
      {"só o valor", credito("2025-11-15", 3500, "Fulano de Tal"), "conferir", 1, "só o valor", 1},
      {"só o nome", credito("2025-11-18", 1234, "Pedro Alves"), "conferir", 3, "só o nome", 1},
      {"ninguém", credito("2025-11-18", 9999, "Desconhecido Silva"), "sem_cliente", 0, "", 1},
      {"vence depois da janela", credito("2025-11-18", 4500, "Fernando Lima"), "sem_cliente", 0, "", 1},
      {"pausado não é candidato", credito("2025-11-18", 4600, "Gustavo Pausado"), "sem_cliente", 0, "", 1},
      {"débito", credito("2025-11-18", -3500, ""), "debito", 0, "", 1},
  };
  Extrato e;
  for (const auto& c : casos) e.lancamentos.push_back(c.l);
  const IndiceConciliacao indice(clientes(), kLembrados);
  const auto r = conciliar(e, indice, {}, kRegras);
  // The loop below pairs result i with case i, which needs equal sizes.
  ASSERT_EQ(r.size(), casos.size());
  for (size_t i = 0; i < casos.size(); ++i) {
    const auto& c = casos[i];
    EXPECT_EQ(r[i].estado, c.estado) << c.nome;
    EXPECT_EQ(r[i].sugestao ? r[i].sugestao->cliente : 0, c.sugerido) << c.nome;
    // Reason and cycles are compared only where there is a suggestion; in the other rows those two
    // columns have no effect.
    if (r[i].sugestao) {
      EXPECT_EQ(r[i].sugestao->motivo, c.motivo) << c.nome;
      EXPECT_EQ(r[i].sugestao->ciclos, c.ciclos) << c.nome;
    }
  }
  // A tie lists both, for the user to choose.
  ASSERT_EQ(r[6].candidatos.size(), 2u);
  EXPECT_EQ(r[6].candidatos[0].cliente, 5);  // nearer due date first
  EXPECT_EQ(r[7].candidatos.size(), 2u);
  // The CPF that disagrees keeps Rita out of the agreement.
  bool rita = false;
  for (const auto& c : r[8].candidatos)
    if (c.cliente == 10) {
      rita = true;
      EXPECT_FALSE(c.confere);
    }
  EXPECT_TRUE(rita);
}

TEST(Conciliacao, FuturoNuncaCasa) {
  Extrato e;
  // Name and amount are exactly those of client 1, so only the date, five days after today, can
  // keep this credit unmatched.
  e.lancamentos.push_back(credito("2025-11-25", 3500, "Joao da Conceicao"));
  const auto r = conciliar(e, IndiceConciliacao(clientes(), {}), {}, kRegras);
  EXPECT_EQ(r[0].estado, "sem_cliente");
  EXPECT_TRUE(r[0].futuro);
  EXPECT_FALSE(r[0].sugestao);
}

TEST(Conciliacao, SegundaExportacaoSobrepostaEFitidRepetido) {
  // The second export repeats these two lines and adds one, so two results must be already posted
  // and only the third a new match.
  const std::vector<Movimento> primeira = {{"2025-11-15", 3500, "Joao da Conceicao"},
                                           {"2025-11-18", 4000, "Carla Dias"}};
  std::vector<Movimento> segunda = primeira;
  segunda.push_back({"2025-11-18", 8000, "Pedro Alves"});
  // Banco do Brasil repeats one FITID on every line: the description tells them apart.
  for (const auto banco : {BancoOfx::banco_do_brasil, BancoOfx::bradesco}) {
    const Extrato a = ler_extrato(ofx(banco, primeira));
    std::vector<LinhaLancada> lancadas;
    // What is posted comes from reading the first export, with the fields by which a later line is
    // recognised.
    for (const auto& l : a.lancamentos) lancadas.push_back({l.fitid, l.fitid_repetido, l.data, l.centavos, l.descricao, l.ordem});
    // A copy, so the ids written for Bradesco stay out of segunda. They follow position, and the
    // shared lines come first: those take N10001 and N10002, the new one N10003.
    std::vector<Movimento> b_movs = segunda;
    if (banco == BancoOfx::bradesco)  // the same bank ids in the overlapping part
      for (size_t i = 0; i < b_movs.size(); ++i) b_movs[i].id = "N" + std::to_string(10001 + i);
    const Extrato b = ler_extrato(ofx(banco, b_movs));
    const auto r = conciliar(b, IndiceConciliacao(clientes(), {}), lancadas, kRegras);
    EXPECT_EQ(r[0].estado, "ja_lancado");
    EXPECT_EQ(r[1].estado, "ja_lancado");
    EXPECT_EQ(r[2].estado, "certo");
  }
  // Same FITID, another amount: not the same line.
  Lancamento l = credito("2025-11-15", 3600, "Joao");
  l.fitid = "X1";
  EXPECT_FALSE(mesma_linha(l, {"X1", false, "2025-11-15", 3500, l.descricao, 1}));
  l.centavos = 3500;
  // With the same FITID, date and amount, a different description doesn't make it another line.
  EXPECT_TRUE(mesma_linha(l, {"X1", false, "2025-11-15", 3500, "outra", 1}));
  // Two equal lines of one day: the second is not the first.
  l.fitid.clear();
  l.ordem = 2;
  // With no FITID, date, amount and description all agree here, and only the order within the day,
  // 2 against 1, tells the lines apart.
  EXPECT_FALSE(mesma_linha(l, {"", false, "2025-11-15", 3500, l.descricao, 1}));
}

// Only an exact multiple counts as several fees: 12000 / 4000 is 3, while 4100 leaves 100 over and
// counts as one. A fee of 0 also gives 1, with no division by zero.
TEST(Conciliacao, CiclosPagos) {
  EXPECT_EQ(ciclos_pagos(8000, 4000), 2);
  EXPECT_EQ(ciclos_pagos(12000, 4000), 3);
  EXPECT_EQ(ciclos_pagos(4100, 4000), 1);
  EXPECT_EQ(ciclos_pagos(4000, 4000), 1);
  EXPECT_EQ(ciclos_pagos(13 * 4000, 4000), 1);  // beyond a year at once: one, the user decides
  EXPECT_EQ(ciclos_pagos(8000, 0), 1);
}

TEST(Conciliacao, MuitosComOMesmoValorMostramOsMaisPertoEONomeAindaDecide) {
  std::vector<ClienteConciliacao> muitos;
  for (long long i = 1; i <= 500; ++i) {
    // Spreads the due dates over days 1 to 28, about 18 clients a day. Days 14 to 16 hold 54 of
    // them, so the distance check below works while kCandidatosMostrados is no larger than that.
    const long long dia = 1 + i % 28;
    muitos.push_back({i, "Cliente Numero " + std::to_string(i), "", 3500,
                      "2025-10-" + std::string(dia < 10 ? "0" : "") + std::to_string(dia)});
  }
  muitos.push_back({501, "Maria Aparecida Souza Lima", "", 3500, "2025-10-02"});
  const IndiceConciliacao indice(muitos, {});
  Extrato e;
  e.lancamentos = {credito("2025-10-15", 3500, "Fulano"),
                   // one word of the payer is not in the client's name
                   credito("2025-10-15", 3500, "MARIA SOUZA PEREIRA LIMA")};
  const auto r = conciliar(e, indice, {}, RegrasConciliacao{Encargos{}, 5, "2025-10-31"});
  EXPECT_EQ(r[0].estado, "conferir");
  EXPECT_FALSE(r[0].sugestao);  // hundreds tie on the amount: nobody is guessed
  ASSERT_EQ(r[0].candidatos.size(), kCandidatosMostrados);
  for (const auto& c : r[0].candidatos) {
    // Ids were given in order from 1, so id − 1 is the position. Comparing the day alone is enough
    // because every date is in October.
    const auto& v = muitos[static_cast<size_t>(c.cliente - 1)].vencimento;
    EXPECT_LE(std::abs(std::stoi(v.substr(8)) - 15), 1) << c.cliente << " " << v;  // the nearest due dates
  }
  // Client 501 is due on the 2nd, 13 days from the credit, and would lose to hundreds by date; the
  // name has to outweigh that.
  EXPECT_EQ(r[1].estado, "certo");
  EXPECT_EQ(r[1].sugestao->cliente, 501);
}
