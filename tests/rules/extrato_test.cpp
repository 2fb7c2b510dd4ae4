/*
 * Builds bank statements in memory with ofx and csv, hands the bytes to ler_extrato and compares
 * the bank, dates, signed cents and payers that come back. One list of movements goes through each
 * bank's layout and one list of expected rows judges them all, with upper case and cut names as
 * the permitted differences. The remaining tests call the smaller readers for payer, amount and
 * date directly, check the wording of refusals, and send a table of cells to
 * ler_extrato_de_celulas, which returns the same Extrato.
 */
#include "rules/extrato.h"

#include <gtest/gtest.h>

#include "rules/extrato_pagador.h"
#include "rules/gerador_extratos.h"

using namespace vencora;
using namespace vencora::teste;

namespace {

// Accents in names are what tells a decoding gone wrong.
const std::vector<Movimento> kMovimentos = {
    {"2025-11-03", 3500, "João da Conceição"},
    {"2025-11-05", -4990, "Fornecedor Ltda"},
    {"2025-11-18", 116394 * 100 + 88, "Maria Aparecida Souza"},
    {"2025-11-18", 7000, "Ana Luíza Prado"},
};

struct Esperado {
  std::string data;
  long long centavos;
  std::string pagador;  // of credits
};
// Keep the order and size of kMovimentos, since conferir pairs rows by index. The debit expects an
// empty payer although its movement names one.
const std::vector<Esperado> kEsperados = {
    {"2025-11-03", 3500, "João da Conceição"},
    {"2025-11-05", -4990, ""},
    {"2025-11-18", 11639488, "Maria Aparecida Souza"},
    {"2025-11-18", 7000, "Ana Luíza Prado"},
};

void conferir(const Extrato& e, const std::string& caso, const std::string& banco, bool maiusculas,
              bool cortado = false) {
  // A fatal assertion returns from this helper alone: a wrong size keeps the loop from indexing
  // past lancamentos, and the caller still goes on to the next bank.
  ASSERT_EQ(e.lancamentos.size(), kEsperados.size()) << caso;
  EXPECT_EQ(e.banco, banco) << caso;
  for (size_t i = 0; i < kEsperados.size(); ++i) {
    const auto& l = e.lancamentos[i];
    const auto& x = kEsperados[i];
    EXPECT_EQ(l.data, x.data) << caso << " linha " << i;
    EXPECT_EQ(l.centavos, x.centavos) << caso << " linha " << i;
    std::string pagador = x.pagador;
    // The key folds case and accents, so "João da Conceição" is compared as "JOAO DA CONCEICAO"
    // whether the bank kept its accents or not.
    if (maiusculas) pagador = chave_de_nome(pagador);
    // Cutting by bytes equals cutting by characters here, because cortado comes only with
    // maiusculas and the key is already plain ASCII. "MARIA APARECIDA SOUZA" becomes "MARIA
    // APARECID"; a cut that ends on a blank loses it, as in the generator.
    if (cortado && pagador.size() > 14) {
      pagador = pagador.substr(0, 14);
      while (pagador.back() == ' ') pagador.pop_back();
    }
    // Upper-case banks drop accents only when they write ASCII; compare as written.
    EXPECT_EQ(maiusculas ? chave_de_nome(l.pagador) : l.pagador, pagador) << caso << " linha " << i;
  }
}

}  // namespace

TEST(Extrato, CadaBancoPorSeuConteudo) {
  struct Caso {
    std::string nome, bytes, banco;
    // These must follow the generator: maiusculas where its branch calls maiusculo, cortado where
    // it cuts the name at 14 characters.
    bool maiusculas, cortado;
  };
  const std::vector<Caso> casos = {
      {"Bradesco OFX (vírgula decimal, REM:)", ofx(BancoOfx::bradesco, kMovimentos), "Bradesco", true, false},
      {"Caixa OFX (sem sinal, data com fuso)", ofx(BancoOfx::caixa, kMovimentos), "Caixa", true, false},
      {"Inter OFX (NAME e Cp :)", ofx(BancoOfx::inter, kMovimentos), "Inter", false, false},
      {"Banco do Brasil OFX (FITID repetido)", ofx(BancoOfx::banco_do_brasil, kMovimentos), "Banco do Brasil", true,
       false},
      {"Itaú OFX (nome cortado com a data colada)", ofx(BancoOfx::itau, kMovimentos), "Itaú", true, true},
      {"OFX 2 em XML", ofx(BancoOfx::inter, kMovimentos, true), "Inter", false, false},
      {"OFX em Latin-1 declarando UTF-8",
       [] {
         // The body becomes Latin-1 while the header is changed to claim UTF-8, so a reader that
         // believes the header garbles the accents. The header is ASCII and survives latin1, so
         // the find succeeds; 12 is the length of "CHARSET:1252".
         std::string s = latin1(ofx(BancoOfx::inter, kMovimentos));
         const auto p = s.find("CHARSET:1252");
         return s.replace(p, 12, "CHARSET:UTF-8");
       }(),
       "Inter", false, false},
      {"Nubank CSV", csv(BancoCsv::nubank, kMovimentos), "Nubank", false, false},
      {"Inter CSV (preâmbulo, ; e Latin-1)", csv(BancoCsv::inter, kMovimentos), "Inter", false, false},
      {"Banco do Brasil CSV (linhas de saldo)", csv(BancoCsv::banco_do_brasil, kMovimentos), "Banco do Brasil", false,
       false},
      {"C6 CSV (entrada e saída)", csv(BancoCsv::c6, kMovimentos), "C6", false, false},
      {"PagBank CSV", csv(BancoCsv::pagbank, kMovimentos), "PagBank", false, false},
      {"Mercado Pago CSV (resumo antes do cabeçalho)", csv(BancoCsv::mercado_pago, kMovimentos), "Mercado Pago", false,
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    conferir(ler_extrato(c.bytes), c.nome, c.banco, c.maiusculas, c.cortado);
  }
}

TEST(Extrato, ContaPeriodoEChavesDasLinhas) {
  const Extrato bb = ler_extrato(ofx(BancoOfx::banco_do_brasil, kMovimentos, false, "2025-11-01", "2025-11-30"));
  // Branch and account arrive in two tags, 1234 and 56789-0, and are joined with a slash.
  EXPECT_EQ(bb.conta, "1234/56789-0");
  EXPECT_EQ(bb.inicio, "2025-11-01");
  EXPECT_EQ(bb.fim, "2025-11-30");
  // The movements carry no id, so the generator gives each of these lines the same FITID and all
  // of them must be flagged. Bradesco's ids below run N10001, N10002 and so on, and none is.
  for (const auto& l : bb.lancamentos) EXPECT_TRUE(l.fitid_repetido) << l.numero;

  const Extrato brad = ler_extrato(ofx(BancoOfx::bradesco, kMovimentos));
  for (const auto& l : brad.lancamentos) EXPECT_FALSE(l.fitid_repetido) << l.numero;
  EXPECT_EQ(brad.inicio, "2025-11-03");  // no DTSTART: the first line's date
  EXPECT_EQ(brad.fim, "2025-11-18");

  const Extrato inter = ler_extrato(csv(BancoCsv::inter, kMovimentos));
  // Account and period come from the preamble. Its period runs from the 1st to the 30th, wider
  // than the movements' 3rd to 18th, which shows that the lines' dates did not set it.
  EXPECT_EQ(inter.conta, "12345678");
  EXPECT_EQ(inter.inicio, "2025-11-01");
  EXPECT_EQ(inter.fim, "2025-11-30");

  // Two equal lines of one day are told apart by their place.
  const Extrato dois = ler_extrato(csv(BancoCsv::inter, {{"2025-11-03", 3500, "Ana"}, {"2025-11-03", 3500, "Ana"}}));
  EXPECT_EQ(dois.lancamentos[0].ordem, 1);
  EXPECT_EQ(dois.lancamentos[1].ordem, 2);

  const Extrato nubank = ler_extrato(csv(BancoCsv::nubank, kMovimentos));
  // The layout writes •••.425.936-••: punctuation goes and each hidden digit becomes a question
  // mark, keeping eleven positions. The debit line has a masked number too, but it belongs to the
  // one paid and is left out.
  EXPECT_EQ(nubank.lancamentos[0].cpf, "???425936??");
  EXPECT_EQ(nubank.lancamentos[1].cpf, "");
}

TEST(Extrato, PagadorDeCadaDescricao) {
  struct Caso {
    const char* descricao;
    // Stands for a statement's separate name field; when empty, the description is the only
    // source.
    const char* nome;
    const char* pagador;
    bool cortado;
  };
  // A date glued to the name marks it as cut ("APARECI18/11"), while a blank before the date means
  // a whole name ("LIMA 18/11"). An outgoing DES: yields no payer, and a description without a
  // name falls back on the name field, as "Depósito" does.
  const Caso casos[] = {
      {"TRANSFERENCIA PIX REM: JOSE CARLOS SILVA  01/04", "", "JOSE CARLOS SILVA", false},
      {"PIX RECEBIDO REM: CONCEIÇÃO LIMA 18/11", "", "CONCEIÇÃO LIMA", false},
      {"TRANSFERENCIA PIX DES: LOJA X 01/04", "", "", false},
      {"PIX RECEBIDO CP :12345678-JOAO DA SILVA", "", "JOAO DA SILVA", false},
      {"Pix recebido: \"Cp :00000000-Ana Paula\"", "Ana Paula", "Ana Paula", false},
      {"Pix - Recebido 18/11 14:32 00012345678 PEDRO ALVES", "", "PEDRO ALVES", false},
      {"18/11 14:32 João da Silva", "", "João da Silva", false},
      {"PIX TRANSF MARIA APARECI18/11", "", "MARIA APARECI", true},
      {"Pix recebido de Carla Dias", "", "Carla Dias", false},
      {"Pix recebido - Bruno Reis", "Bruno Reis", "Bruno Reis", false},
      {"Transferência recebida pelo Pix - JOSÉ DA SILVA - •••.425.936-•• - NU PAGAMENTOS", "", "JOSÉ DA SILVA", false},
      {"Tarifa bancária", "", "", false},
      {"Depósito", "Padaria Estrela Ltda", "Padaria Estrela Ltda", false},
  };
  for (const auto& c : casos) {
    const Pagador p = pagador_da_descricao(c.descricao, c.nome);
    EXPECT_EQ(p.nome, c.pagador) << c.descricao;
    EXPECT_EQ(p.cortado, c.cortado) << c.descricao;
  }
  EXPECT_EQ(chave_de_nome("  João  da Conceição-Ávila "), "JOAO DA CONCEICAO AVILA");
  // Connecting words such as "das" and "e" are dropped, so they cannot count as a match between
  // two names.
  EXPECT_EQ(palavras_do_nome("Maria das Dores e Silva"), (std::vector<std::string>{"MARIA", "DORES", "SILVA"}));
  // Only the visible digits are compared: positions four to nine of 12342593601 are 425936, while
  // the second number has 425937 there.
  EXPECT_TRUE(cpf_confere("???425936??", "12342593601"));
  EXPECT_FALSE(cpf_confere("???425936??", "12342593701"));
}

TEST(Extrato, ValoresEDatas) {
  struct V {
    const char* texto;
    bool ok;
    long long centavos;
  };
  // With both separators present the last one is the decimal, so "1.234,56" and "1,234.56" agree.
  // A lone dot before three digits groups thousands, making "1.234" 123400 cents, and "7,5" means
  // 7,50. A minus may lead or trail.
  for (const V& v : {V{"116394,88", true, 11639488}, V{"-12.50", true, -1250}, V{"1.234,56", true, 123456},
                     V{"1,234.56", true, 123456}, V{"R$ 50,00", true, 5000}, V{"50,00-", true, -5000},
                     V{"-R$ 7,5", true, -750}, V{"1.234", true, 123400}, V{"12a", false, 0}, V{"", false, 0},
                     V{"1,2,3,4", false, 0}}) {
    long long c = 0;
    EXPECT_EQ(ler_centavos(v.texto, c), v.ok) << v.texto;
    if (v.ok) {
      EXPECT_EQ(c, v.centavos) << v.texto;
    }
  }
  // The day is kept as written, with no shift for the zone. Impossible dates, such as month 13 or
  // 31 February below, give an empty string.
  EXPECT_EQ(ler_data_extrato("20251118120000[-03:EST]"), "2025-11-18");
  EXPECT_EQ(ler_data_extrato("20251118"), "2025-11-18");
  EXPECT_EQ(ler_data_extrato("18/11/2025"), "2025-11-18");
  EXPECT_EQ(ler_data_extrato("18-11-2025 10:00"), "2025-11-18");
  EXPECT_EQ(ler_data_extrato("2025-11-18T10:00:00.000-03:00"), "2025-11-18");
  EXPECT_EQ(ler_data_extrato("20251318"), "");
  EXPECT_EQ(ler_data_extrato("31/02/2025"), "");
}

TEST(Extrato, RecusasNomeiamALinha) {
  struct Caso {
    std::string nome, bytes, trecho;
  };
  // Caixa's amounts have no sign, so the first movement reads "<TRNAMT>35.00", 13 characters to
  // replace.
  std::string sem_valor = ofx(BancoOfx::caixa, kMovimentos);
  sem_valor.replace(sem_valor.find("<TRNAMT>35.00"), 13, "<TRNAMT>trinta");
  std::string data_ruim = csv(BancoCsv::pagbank, kMovimentos);
  data_ruim.replace(data_ruim.find("05/11/2025"), 10, "05/13/2025");
  // The binary case passes its length, 6, because its first byte is zero and would otherwise end
  // the string at once.
  const Caso casos[] = {
      {"texto qualquer", "Lista de compras\narroz\nfeijão\n", "não é um extrato conhecido"},
      {"planilha de clientes", "Nome;Telefone\nAna;11999999999\n", "não é um extrato conhecido"},
      {"binário", std::string("\x00\x01\x02OFX", 6), "não é um arquivo de texto"},
      {"xlsx", "PK\x03\x04resto", ".xlsx"},
      {"valor ilegível", sem_valor, "linha "},
      {"data ilegível", data_ruim, "A linha 3 do extrato tem uma data que não se lê: “05/13/2025”."},
      {"OFX sem a tag", "OFXHEADER:100\nDATA:OFXSGML\n<BANKTRANLIST>", "não tem a tag <OFX>"},
  };
  for (const auto& c : casos) {
    try {
      ler_extrato(c.bytes);
      ADD_FAILURE() << c.nome << ": aceito";
    } catch (const ErroExtrato& e) {
      // Only ErroExtrato counts as a refusal; another exception type leaves the loop and fails the
      // test.
      EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << c.nome << ": " << e.what();
    }
  }
}

TEST(Extrato, CelulasDeUmaPlanilhaEntramPeloMesmoLeitor) {
  TabelaDeCelulas t;
  t.origem = "XLSX";
  // A title row stands before the header and must be skipped. The unused amount column holds
  // "0,00" in one row and nothing in the other, and both must leave the other column to decide the
  // sign.
  t.linhas = {{"Extrato"}, {"Data Lançamento", "Tipo", "Detalhe", "Entrada(R$)", "Saída(R$)"},
              {"03/11/2025", "Pix recebido", "Pix recebido de João da Conceição", "35,00", "0,00"},
              {"05/11/2025", "Pix enviado", "Pix enviado para Loja", "", "49,90"}};
  // Sheet row numbers, one for each entry of linhas; the first movement therefore reports linha 3,
  // not its place among the movements.
  t.numeros = {1, 2, 3, 4};
  const Extrato e = ler_extrato_de_celulas(t);
  EXPECT_EQ(e.formato, "XLSX");
  EXPECT_EQ(e.banco, "C6");
  ASSERT_EQ(e.lancamentos.size(), 2u);
  EXPECT_EQ(e.lancamentos[0].pagador, "João da Conceição");
  EXPECT_EQ(e.lancamentos[0].linha, 3);
  EXPECT_EQ(e.lancamentos[1].centavos, -4990);
}
