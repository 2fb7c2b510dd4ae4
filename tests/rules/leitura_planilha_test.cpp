#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/importacao_clientes.h"
#include "rules/leitura_planilha.h"
#include "rules/planilha.h"

using namespace vencora;

namespace {

// The table as one line per row, cells joined by "|".
std::vector<std::string> linhas(const TabelaPlanilha& t) {
  std::vector<std::string> r;
  const auto juntar = [](const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "|" : "") + v[i];
    return s;
  };
  r.push_back(juntar(t.cabecalho));
  for (size_t i = 0; i < t.linhas.size(); ++i) r.push_back(std::to_string(t.numeros[i]) + ":" + juntar(t.linhas[i]));
  return r;
}

}  // namespace

TEST(LeituraPlanilha, FormasDeArquivo) {
  struct Caso {
    std::string bytes;
    std::string codificacao;
    std::vector<std::string> esperado;
  };
  const std::vector<Caso> casos = {
      // Line ends of every kind; a blank row keeps its number.
      {"a;b\rx;y\r\n\r\nz;w\n", "UTF-8", {"a|b", "2:x|y", "4:z|w"}},
      // Quote inside an unquoted field kept; text after a closing quote joins the field.
      {"a,b\nx\"y,\"q\"r\n", "UTF-8", {"a|b", "2:x\"y|qr"}},
      // Short rows padded, long rows give the extra column a name.
      {"Nome;\nAna\nBia;1;2\n", "UTF-8", {"Nome|Coluna 2|Coluna 3", "2:Ana||", "3:Bia|1|2"}},
      // A quoted separator in the header does not count when guessing the separator.
      {"\"a;b\",c,d\n1,2,3", "UTF-8", {"a;b|c|d", "2:1|2|3"}},
      // UTF-16 with its byte order mark.
      {std::string("\xFF\xFE" "N\0o\0m\0e\0\n\0J\0\xE3\0o\0", 18), "UTF-16", {"Nome", "2:Jão"}},
      // Windows-1252 bytes that UTF-8 cannot be.
      {"Nome\n\x80 \x93" "a\x94 S\xE3o\n", "Windows-1252", {"Nome", "2:€ “a” São"}},
  };
  for (const auto& c : casos) {
    const TabelaPlanilha t = ler_planilha(c.bytes);
    EXPECT_EQ(t.codificacao, c.codificacao);
    EXPECT_EQ(linhas(t), c.esperado);
  }
}

// A quote opened and never closed would swallow every row after it into one cell: the
// sheet is refused, naming the row where the quote opened (as the rows are numbered
// everywhere else, so a real cell with line breaks before it counts as one row).
TEST(LeituraPlanilha, AspaSemFechamento) {
  std::string cem = "Nome;Telefone;Valor\r\n";
  for (int i = 1; i <= 99; ++i) {
    const std::string n = (i < 10 ? "00" : "0") + std::to_string(i);
    cem += (i == 2 ? "\"Cli " + n + " sem fim" : "Cli " + n) + ";4499999" + n + ";35,00\r\n";
  }
  std::string longa = "Nome;Obs\nAna;\"";
  for (int i = 0; i < 2000; ++i) longa += "linha\n";
  longa += "\"\nBia;x\n";
  std::string acentos = "a";
  for (int i = 0; i < 50; ++i) acentos += "ã";
  const std::string fim = ". Corrija essa linha e escolha o arquivo de novo.";
  struct Caso {
    std::string bytes;
    std::string erro;
  };
  const std::vector<Caso> casos = {
      {cem,
       "A aspa aberta na linha 3 da planilha não foi fechada: o campo “Cli 002 sem fim;4499999002;35,00…” vai até o "
       "fim do arquivo" + fim},
      // A real cell with a line break before it; the quote opens on the last row.
      {"Nome;Obs\nAna;\"primeira\nsegunda\"\nBia;ok\nCaio;\"sem fim\n",
       "A aspa aberta na linha 4 da planilha não foi fechada: o campo “sem fim…” vai até o fim do arquivo" + fim},
      // Closed at last, far too late to be a real cell.
      {longa, "A aspa aberta na linha 2 da planilha não foi fechada: o campo “linha…” passa de 10.000 caracteres" + fim},
      // The start shown is cut at 40 characters, never inside one.
      {"Nome\nAna\n\"" + acentos + "\nBia\n",
       "A aspa aberta na linha 3 da planilha não foi fechada: o campo “" + acentos.substr(0, 1 + 39 * 2) +
           "…” vai até o fim do arquivo" + fim},
      // Windows-1252 is read first; the row is the same.
      {"Nome;Obs\r\nJo\xE3o;\"sem fim\r\nBia;x\r\n",
       "A aspa aberta na linha 2 da planilha não foi fechada: o campo “sem fim…” vai até o fim do arquivo" + fim},
  };
  for (const auto& c : casos) {
    try {
      ler_planilha(c.bytes);
      ADD_FAILURE() << "aceitou: " << c.erro;
    } catch (const ErroPlanilha& e) {
      EXPECT_EQ(e.what(), c.erro);
    }
  }

  // Still read: a quote left open on the last line, which swallows nothing, and a real
  // cell with line breaks just under the limit.
  EXPECT_EQ(linhas(ler_planilha("Nome;Obs\nAna;\"sem fim")), (std::vector<std::string>{"Nome|Obs", "2:Ana|sem fim"}));
  std::string grande(9990, 'a');
  grande[100] = '\n';
  EXPECT_EQ(linhas(ler_planilha("Nome;Obs\nAna;\"" + grande + "\"\nBia;x")),
            (std::vector<std::string>{"Nome|Obs", "2:Ana|" + grande, "3:Bia|x"}));
}

TEST(LeituraPlanilha, CiclosEDatasPorExtenso) {
  const std::vector<std::pair<std::string, std::string>> ciclos = {
      {"Mensal", "mensal:1"}, {"BIMESTRAL", "mensal:2"}, {"Trimestral", "mensal:3"}, {"semestral", "mensal:6"},
      {"Anual", "mensal:12"}, {"2 anos", "mensal:24"}, {"15 dias", "dias:15"}, {"1 dia", "dias:1"},
      {"Diário", "dias:1"}, {"quinzenal", "dias:15"}, {"A cada 45 dias", "dias:45"}, {"4 meses", "mensal:4"},
      {"1 mês", "mensal:1"}, {"a cada 2 meses", "mensal:2"}, {"0 dias", "-"}, {"mensalmente", "-"}, {"3", "-"},
  };
  for (const auto& [texto, esperado] : ciclos) {
    const auto c = ler_ciclo(texto);
    EXPECT_EQ(c ? c->first + ":" + std::to_string(c->second) : "-", esperado) << texto;
  }
  const std::vector<std::pair<std::string, std::string>> datas = {
      {"31/12/2025", "2025-12-31"}, {"1/2/2025", "2025-02-01"}, {"29/02/24", "2024-02-29"},
      {"2025-03-07", "2025-03-07"}, {"07/03/2025 00:00", "2025-03-07"}, {"07.03.2025", "2025-03-07"},
      {"31/02/2026", "-"},           {"29/02/2025", "-"},           {"2025-13-01", "-"},
      {"março", "-"},                {"07/03", "-"},                {"", "-"},
      {"2025/03/07", "-"},           {"00/03/2025", "-"},           {" 2025-03-07 ", "2025-03-07"},
      {"2025-3-07", "2025-03-07"},   {"07-03-2025", "2025-03-07"},  {"07/03/2025 ", "2025-03-07"},
  };
  for (const auto& [texto, esperado] : datas) EXPECT_EQ(ler_data_planilha(texto).value_or("-"), esperado) << texto;
}

TEST(LeituraPlanilha, TitulosReconhecidosSemAcentoNemCaixa) {
  EXPECT_EQ(mapear_colunas({"NOME", "WhatsApp", "E-mail", "CPF / CNPJ", "Preço", "Próximo Vencimento", "Periodicidade",
                            "Obs.", "Cliente", "Idade", "Status", "Custo", "Plano", "Fornecedor"}),
            (std::vector<std::string>{"nome", "telefone", "email", "cpf_cnpj", "valor", "vencimento", "ciclo",
                                      "observacao", "", "", "situacao", "custo", "plano", "fornecedor"}));
  EXPECT_EQ(mapear_colunas({"celular", "fone", "cliente", "mensalidade", "documento", "observações"}),
            (std::vector<std::string>{"telefone", "", "nome", "valor", "cpf_cnpj", "observacao"}));
}

// The refused rows of an import are saved so the user can mend them and import that
// file: our own reading must give back every cell as it was, line breaks of any kind
// and control characters included.
TEST(LeituraPlanilha, LinhasRecusadasVoltamComoForam) {
  const std::vector<std::string> cabecalho = {"Nome", "Observação"};
  std::string controles;
  for (char c = 1; c < 0x20; ++c)
    if (c != '\t' && c != '\n' && c != '\r') controles += c;
  const std::vector<LinhaRecusada> recusadas = {
      {{"Ana", "um\r\r\ndois"}, "motivo 1"},
      {{"Bia", "um\ndois\r\ntrês\rquatro\r"}, "motivo 2"},
      {{"Caio" + controles, controles + controles + "fim"}, "motivo 3"},
      {{"Davi", "aspas \"dentro\"; e separador"}, "motivo 4"},
  };
  const TabelaPlanilha t = ler_planilha(planilha_recusadas(cabecalho, recusadas));
  EXPECT_EQ(t.cabecalho, (std::vector<std::string>{"Nome", "Observação", "Motivo da recusa"}));
  ASSERT_EQ(t.linhas.size(), recusadas.size());
  for (size_t i = 0; i < recusadas.size(); ++i) {
    auto esperado = recusadas[i].celulas;
    esperado.push_back(recusadas[i].motivo);
    EXPECT_EQ(t.linhas[i], esperado) << i;
  }
  // Without the mark of UTF-8 text, so many control characters still say binary.
  EXPECT_THROW(ler_planilha("Nome\n" + controles + controles + "\n"), ErroPlanilha);
}
