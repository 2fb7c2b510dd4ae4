/*
 * Checks the Pix code for a client's fee, from the stored company data to the reminder text that
 * includes it. Each test saves a company, adds a client and calls the operations, taking the
 * expected code from codigo_pix instead of a fixed string. The company must be saved before a code
 * is requested, since a missing key or city is refused.
 */
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"
#include "rules/pix.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

// The Pix of a client's fee and the reminder that carries it, as the bridge calls them.
struct PixOperacoes : ::testing::Test, AmbienteOperacoes {
  // Replaces the company data on each call, so one test can step through several setups. The
  // accented name is deliberate input for the code, which carries it without accents.
  void empresa(const std::string& pix, const std::string& cidade) {
    salvar_empresa(banco, {{"nome", "Padaria São João"}, {"pix", pix}, {"cidade", cidade}});
  }
  long long cliente(double valor, const std::string& vencimento = "2025-03-12") {
    return *banco
                .executar(
                    "INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base, "
                    "situacao) VALUES ('Maria Souza', '(44) 99999-1111', $1, 10, 'mensal', 1, $2, 12, 'ativo')",
                    Json::array({valor, vencimento}))
                .ultimo_id;
  }
};

}  // namespace

TEST_F(PixOperacoes, CodigoValorEQrDoCliente) {
  empresa("(44) 99999-0000", "Maringá");
  const long long id = cliente(49.9);
  const Json r = chamar("pix_cliente", {{"id", id}});
  const std::string esperado =
      codigo_pix("+5544999990000", "Padaria Sao Joao", "Maringa", 49.9, referencia_pix(id, "2025-03-12"));
  EXPECT_EQ(r["codigo"], esperado);
  // Field 54, length 05, value 49.90: the amount always needs its two decimals.
  EXPECT_NE(esperado.find("540549.90"), std::string::npos);
  // The reference is C, the id padded to six digits, V and the due date: 1 + 6 + 1 + 8 = 16
  // characters, hence the length 16. The five literal zeros fit a one-digit id.
  EXPECT_NE(esperado.find("0516C00000" + std::to_string(id) + "V20250312"), std::string::npos);
  EXPECT_DOUBLE_EQ(r["valor"].get<double>(), 49.9);
  EXPECT_EQ(r["svg"].get<std::string>().rfind("<svg ", 0), 0u);
}

TEST_F(PixOperacoes, RecusasEmPortugues) {
  const long long id = cliente(35);
  EXPECT_EQ(erro("pix_cliente", {{"id", id}}), "Cadastre sua chave Pix em Configurações para gerar o código Pix.");
  empresa("(44) 99999-0000", "");
  EXPECT_EQ(erro("pix_cliente", {{"id", id}}),
            "Cadastre a cidade do seu negócio em Configurações: sem ela o código Pix não pode ser gerado.");
  // The check digits for 123456789 are 09, so 00 fails on the second one.
  empresa("123.456.789-00", "Maringá");
  EXPECT_EQ(erro("pix_cliente", {{"id", id}}), "O CPF da chave Pix não é válido: confira os dígitos.");
  EXPECT_NE(erro("pix_cliente", {{"id", id + 1}}), "(sem erro)");
}

TEST_F(PixOperacoes, ConferirAChaveNasConfiguracoes) {
  // The values come as arguments, so nothing has to be saved first. A null cidade means there is
  // nothing to warn about.
  EXPECT_EQ(chamar("conferir_pix", {{"pix", "(44) 99999-0000"}, {"cidade", "Maringá"}}),
            (Json{{"ok", true}, {"texto", "Chave Pix do tipo telefone: +5544999990000"}, {"cidade", nullptr}}));
  // A city of only spaces counts as missing, and both problems come back in one answer.
  EXPECT_EQ(chamar("conferir_pix", {{"pix", "ana@"}, {"cidade", " "}}),
            (Json{{"ok", false},
                  {"texto", "A chave Pix parece um e-mail, mas não é um endereço válido."},
                  {"cidade", "Sem a cidade, o código Pix não pode ser gerado: preencha o campo Cidade."}}));
}

TEST_F(PixOperacoes, PreferenciaLigaOCodigoNaLinhaDoPix) {
  empresa("(44) 99999-0000", "Maringá");
  const long long id = cliente(35, "2025-03-10");
  const std::string codigo = chamar("pix_cliente", {{"id", id}})["codigo"];
  // Kept as the baseline for switching the preference off again. The amount has a non-breaking
  // space after R$, so a plain space in the expected text would not match.
  const std::string sem = chamar("mensagem_aviso", {{"id", id}})["texto"];
  // The seeded template keeps its CR LF line ends, and {pix_linha} ends its lines the same way.
  EXPECT_EQ(sem,
            "Olá, Maria Souza! Sua mensalidade vence hoje (10/03/2025).\r\n\r\nPlano: Mensalidade\r\nValor: "
            "R$\u00A035,00\r\nChave Pix: (44) 99999-0000\r\n\r\nAssim que pagar, me envie o comprovante, por favor.");
  chamar("gravar_configuracao", {{"chave", "pix_copia_e_cola"}, {"valor", "1"}});
  EXPECT_EQ(chamar("mensagem_aviso", {{"id", id}})["texto"],
            "Olá, Maria Souza! Sua mensalidade vence hoje (10/03/2025).\r\n\r\nPlano: Mensalidade\r\nValor: "
            "R$\u00A035,00\r\nChave Pix: (44) 99999-0000\r\n" +
                codigo + "\r\n\r\nAssim que pagar, me envie o comprovante, por favor.");
  // The editor's preview speaks of the fictitious client at R$ 35,00 without a client reference.
  const std::string previa = chamar("previa_mensagem", {{"modelo", "{pix_linha}"}, {"dias", 0}});
  // This template has no CR LF of its own, so the code is joined with a bare LF.
  EXPECT_EQ(previa, "Chave Pix: (44) 99999-0000\n" +
                        codigo_pix("(44) 99999-0000", "Padaria São João", "Maringá", 35, ""));
  chamar("gravar_configuracao", {{"chave", "pix_copia_e_cola"}, {"valor", "0"}});
  EXPECT_EQ(chamar("mensagem_aviso", {{"id", id}})["texto"], sem);
}
