/*
 * Runs the receipt operation end to end on payments put in a database, then reads the PDF back
 * with poppler's command-line tools to check its text, the place of words on the page, its fonts
 * and its bytes. A test saves the business data if it needs any, inserts a payment and generates
 * the receipt, in that order, since the receipt is drawn from what is stored when the operation
 * runs. The fixture also keeps the log lines and the requests made to the platform, so tests can
 * check what was opened or reported. Positions are absolute millimetres, so a change of layout has
 * to be matched here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <vector>

#include "caminhos.h"
#include "ambiente_operacoes.h"
#include "api/operacoes.h"
#include "api/plataforma_teste.h"
#include "documents/pdf_documento.h"
#include "documents/pdf_imagem.h"
#include "documents/recibo.h"
#include "storage/arquivos.h"
#include "ferramenta.h"
#include "logos.h"
#include "pasta_temporaria.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {



// The text of a PDF as poppler reads it, no-break spaces as plain ones.
std::string texto_do_pdf(const std::filesystem::path& pdf) {
  // With -raw the text comes in the order it was drawn, not in a rebuilt page layout, and "-"
  // sends it to standard output. Tests that look for one line right after another depend on this
  // order.
  std::string t = rodar_ferramenta("pdftotext", {"-raw", texto_do_caminho(pdf), "-"});
  // A no-break space is the two bytes C2 A0 in UTF-8. The index gets its value in the condition
  // before it is used, and each pass removes one match, so the loop ends.
  for (size_t i; (i = t.find("\xC2\xA0")) != std::string::npos;) t.replace(i, 2, " ");
  return t;
}

// One word on the page, in millimetres from the top-left corner: left and right
// edges and its baseline.
struct Palavra {
  std::string texto;
  double x, fim, base;
};

// Asks poppler for the box of each word and turns it into edges and a baseline. The words keep the
// order of poppler's output, which is what the occurrence number in achar counts.
std::vector<Palavra> palavras_do_pdf(const std::filesystem::path& pdf) {
  const std::string html = rodar_ferramenta("pdftotext", {"-bbox", texto_do_caminho(pdf), "-"});
  // Groups 1 to 4 are the left, top, right and bottom edges in points, and group 5 is the text.
  // The pattern depends on poppler's attribute order, and being static it is compiled once for the
  // whole run.
  static const std::regex re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  // Points per millimetre: an inch is 72 points or 25.4 mm, so dividing by about 2.835 turns
  // points into millimetres.
  const double mm = 72.0 / 25.4;
  std::vector<Palavra> r;
  for (std::sregex_iterator it(html.begin(), html.end(), re), fim; it != fim; ++it) {
    const double y0 = std::stod((*it)[2]), y1 = std::stod((*it)[4]);
    std::string t = (*it)[5];
    // The output is HTML, so an ampersand in a word arrives escaped. Other entities stay as they
    // are.
    for (size_t i; (i = t.find("&amp;")) != std::string::npos;) t.replace(i, 5, "&");
    // poppler's box runs from the ascent to the descent of the embedded Liberation Sans
    // (1854 and 434 of its 2048 units).
    r.push_back({t, std::stod((*it)[1]) / mm, std::stod((*it)[3]) / mm, (y1 - (y1 - y0) * 434.0 / 2288.0) / mm});
  }
  return r;
}

// Finds a word by its exact text, with ocorrencia counting from 0: "Loja" with 1 is the second
// match, which is the name under the signature. The counter goes down only on a match, because the
// text is compared first. A missing word records a failure and gives -1 for the positions, so the
// test goes on and its position checks fail too instead of reading a word that is not there.
Palavra achar(const std::vector<Palavra>& ps, const std::string& texto, int ocorrencia = 0) {
  for (const auto& p : ps)
    if (p.texto == texto && ocorrencia-- == 0) return p;
  ADD_FAILURE() << "palavra ausente no PDF: " << texto;
  return {texto, -1, -1, -1};
}

// Tolerance in millimetres for positions. It is far below the 4.2 mm between two header lines, so
// a word on the wrong line cannot pass.
constexpr double kTol = 0.15;

// GoogleTest builds a new fixture for each test, so log lines and platform requests never carry
// over from one test to the next.
struct Recibos : ::testing::Test, AmbienteOperacoes {
  // The machine's clock, the diagnostic log kept, the receipts in a Documents folder.
  Recibos() : AmbienteOperacoes(std::nullopt) {
    // Both callbacks capture this, so ctx must not be used after the fixture is gone.
    ctx.log = [this](const std::string& l) { log.push_back(l); };
    ctx.pasta_documentos = [this](const std::string& s) { return pasta_documentos(pasta / "Documentos", s); };
  }

  // The folder is spelled out here and not asked of the code under test, so a change in where
  // receipts are saved makes the tests fail.
  std::filesystem::path recibos() const { return pasta / "Documentos" / "Vencora Pro" / "Recibos"; }

  // Returned by value, so a test can change a field, such as the logo or the footer, before saving
  // it without touching the others.
  Json empresa_completa() {
    return {{"nome", "Loja do Zé Telecom"},        {"cpf_cnpj", "12.345.678/0001-90"},
            {"cidade", "Maringá"},                 {"estado", "PR"},
            {"telefone", "(44) 99999-0000"},       {"email", "contato@lojadoze.com.br"},
            {"pix", ""},                           {"logo", data_url_png("logo.png")},
            {"rodape", "Obrigado pela preferência!"}};
  }

  // Inserts a payment straight into the table, without going through a renewal, and returns its
  // id. Fields in extra replace the defaults: {"id", 7} gives payment 7 with the rest unchanged. A
  // test that needs several payments passes a different id for each.
  long long pagamento(Json extra = Json::object()) {
    Json p{{"id", 42},
           {"cliente_nome", "José da Silva"},
           {"plano_nome", "Premium 2 telas"},
           {"data", "2025-03-07"},
           {"valor", 1250.5},
           {"custo", 10},
           {"forma", "pix"},
           {"vencimento_anterior", "2025-03-05"},
           {"vencimento_novo", "2025-04-05"},
           {"observacao", "Pagou adiantado."}};
    // Replaces matching keys and adds new ones, but a key that the INSERT below does not list has
    // no effect.
    p.update(extra);
    // Values are bound by position, so the array must follow the order of the column list.
    banco.executar(
        "INSERT INTO pagamentos (id, cliente_nome, plano_nome, data, valor, custo, forma, vencimento_anterior, "
        "vencimento_novo, observacao) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
        Json::array({p["id"], p["cliente_nome"], p["plano_nome"], p["data"], p["valor"], p["custo"], p["forma"],
                     p["vencimento_anterior"], p["vencimento_novo"], p["observacao"]}));
    return p["id"];
  }

  // Goes through the same named operation and JSON answer that a caller of the bridge gets. A
  // refusal comes out as an exception, which lets tests catch it around this call.
  std::filesystem::path gerar(long long id) {
    const Json r = ops.chamar(ctx, "gerar_recibo", {{"id", id}});
    return r.at("caminho").get<std::string>();
  }
};

}  // namespace

TEST_F(Recibos, ReciboCompletoNaPastaDeRecibosEAberto) {
  salvar_empresa(banco, empresa_completa());
  const auto caminho = gerar(pagamento());

  // The name joins the id padded to six digits and the client's name without accents, spaces
  // turned into underscores: 42 and "José da Silva" give 000042_Jose_da_Silva.
  EXPECT_EQ(caminho, recibos() / "recibo_000042_Jose_da_Silva.pdf");
  ASSERT_TRUE(std::filesystem::exists(caminho));
  EXPECT_EQ(ler_arquivo(caminho).substr(0, 5), "%PDF-");
  const Json registro = plataforma.registro();
  // Exactly one request: the finished file is opened once and nothing else is asked of the
  // platform.
  ASSERT_EQ(registro.size(), 1u);
  EXPECT_EQ(registro[0], Json({{"tipo", "abrir_arquivo"}, {"detalhe", caminho.string()}}));

  const std::string texto = texto_do_pdf(caminho);
  for (const char* linha : {
           "Loja do Zé Telecom\n", "CPF/CNPJ: 12.345.678/0001-90\n", "Maringá/PR\n",
           "(44) 99999-0000 · contato@lojadoze.com.br\n", "RECIBO\n", "Nº 000042\n", "R$ 1.250,50\n",
           "Recebi(emos) de José da Silva a importância de R$ 1.250,50 (mil duzentos e cinquenta reais e\n"
           "cinquenta centavos), referente à mensalidade do plano Premium 2 telas.\n",
           "Data do pagamento 07/03/2025\n", "Forma de pagamento Pix\n", "Período 05/03/2025 a 05/04/2025\n",
           "Próximo vencimento 05/04/2025\n", "Obs.: Pagou adiantado.\n", "Obrigado pela preferência!\n"})
    EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n--- no PDF ---\n" << texto;
  // The name directly before the footer is the signature, not the header, since the header's name
  // is followed by the CPF/CNPJ line.
  EXPECT_NE(texto.find("Loja do Zé Telecom\nObrigado"), std::string::npos) << "assinatura antes do rodapé";

  // With the logo the header text starts at 39 mm; details 4.2 mm apart from 23.5.
  const auto ps = palavras_do_pdf(caminho);
  EXPECT_NEAR(achar(ps, "Loja").x, 39, kTol);
  EXPECT_NEAR(achar(ps, "Loja").base, 18, kTol);
  EXPECT_NEAR(achar(ps, "CPF/CNPJ:").x, 39, kTol);
  EXPECT_NEAR(achar(ps, "CPF/CNPJ:").base, 23.5, kTol);
  EXPECT_NEAR(achar(ps, "Maringá/PR").base, 27.7, kTol);
  EXPECT_NEAR(achar(ps, "contato@lojadoze.com.br").base, 31.9, kTol);
  // Right-aligned text ends at 195 mm, which is the 210 mm page width less a 15 mm margin. The end
  // of the word is checked, because its start moves with its length.
  EXPECT_NEAR(achar(ps, "RECIBO").fim, 195, kTol);
  EXPECT_NEAR(achar(ps, "000042").fim, 195, kTol);
  EXPECT_NEAR(achar(ps, "000042").base, 23.5, kTol);
  EXPECT_NEAR(achar(ps, "1.250,50").fim, 195, kTol);
  EXPECT_NEAR(achar(ps, "1.250,50").base, 31, kTol);
  // Two body lines: the box starts at 52 + 14 + 6 = 72, its rows at 81, 89, 97, 105.
  EXPECT_NEAR(achar(ps, "Recebi(emos)").base, 52, kTol);
  EXPECT_NEAR(achar(ps, "Data").base, 81, kTol);
  EXPECT_NEAR(achar(ps, "Data").x, 20, kTol);
  EXPECT_NEAR(achar(ps, "07/03/2025").x, 75, kTol);
  EXPECT_NEAR(achar(ps, "Próximo").base, 105, kTol);
  // The observation sits 15 mm under the last row of the box, 105 + 15 = 120, so it moves along
  // with the box.
  EXPECT_NEAR(achar(ps, "Obs.:").base, 120, kTol);
  // Signature at 150 (120 + 10 + 20 is less), name under it; footer at 285.
  EXPECT_NEAR(achar(ps, "Loja", 1).base, 155, kTol);
  EXPECT_NEAR(achar(ps, "Obrigado").base, 285, kTol);
  // A logo that was left out is logged with a line starting "recibo sem logo", so a last line that
  // mentions "recibo" would mean the good logo was refused.
  EXPECT_TRUE(log.empty() || log.back().find("recibo") == std::string::npos);
}

// Covers the optional parts: without a plan the sentence ends at "mensalidade", a whole amount has
// no cents in words, and a payment form the receipt has no label for is printed as stored.
TEST_F(Recibos, SemLogoSemPlanoEFormaDesconhecida) {
  salvar_empresa(banco, {{"nome", "Ana"}, {"telefone", "(44) 3333-2222"}, {"email", "ana@x.com"}});
  const auto caminho = gerar(pagamento({{"id", 7},
                                         {"cliente_nome", "Maria"},
                                         {"plano_nome", ""},
                                         {"valor", 35},
                                         {"forma", "cheque"},
                                         {"observacao", ""}}));
  EXPECT_EQ(caminho.filename(), "recibo_000007_Maria.pdf");
  const std::string texto = texto_do_pdf(caminho);
  EXPECT_NE(texto.find("Recebi(emos) de Maria a importância de R$ 35,00 (trinta e cinco reais), referente à "
                       "mensalidade.\n"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("Nº 000007\n"), std::string::npos);
  EXPECT_NE(texto.find("Forma de pagamento cheque\n"), std::string::npos);
  // An empty field takes its label away too, so no bare "Obs.:" or "CPF/CNPJ" is left on the page.
  EXPECT_EQ(texto.find("Obs.:"), std::string::npos);
  EXPECT_EQ(texto.find("CPF/CNPJ"), std::string::npos);

  const auto ps = palavras_do_pdf(caminho);
  // Without a logo the header text starts at the 15 mm margin instead of 39.
  EXPECT_NEAR(achar(ps, "Ana").x, 15, kTol);
  // No CPF/CNPJ, city or state: the phone and e-mail line moves up to 23.5.
  EXPECT_NEAR(achar(ps, "3333-2222").base, 23.5, kTol);
  EXPECT_NEAR(achar(ps, "ana@x.com").base, 23.5, kTol);
  // One body line: box at 65, first row at 74; signature never above 150.
  EXPECT_NEAR(achar(ps, "Data").base, 74, kTol);
  EXPECT_NEAR(achar(ps, "Ana", 1).base, 155, kTol);
}

// With no business data saved, the title must be the first thing drawn, with no blank name or
// details before it.
TEST_F(Recibos, SemEmpresaOReciboSaiAssimMesmo) {
  const auto caminho = gerar(pagamento());
  const std::string texto = texto_do_pdf(caminho);
  EXPECT_EQ(texto.substr(0, 7), "RECIBO\n") << texto;
  EXPECT_NE(texto.find("Recebi(emos) de José da Silva"), std::string::npos);
}

TEST_F(Recibos, LogoRuimFicaDeForaSemDerrubarNada) {
  // Each entry is refused for a different reason: damaged image data, invalid Base64, text that is
  // not a data URL, and an image type other than PNG. The first member only names the case in
  // failure messages.
  const std::vector<std::pair<std::string, std::string>> logos = {
      {"PNG com dados corrompidos", data_url_png("logo_corrompido.png")},
      {"Base64 quebrado", "data:image/png;base64,iVBORw0K%%%"},
      {"não é data URL", "C:\\logo.png"},
      {"outro formato", "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ=="},
  };
  long long id = 100;
  for (const auto& [nome, logo] : logos) {
    Json e = empresa_completa();
    e["logo"] = logo;
    salvar_empresa(banco, e);
    // Cleared on each pass so that the line checked at the end comes from this receipt and not
    // from the previous logo.
    log.clear();
    // Ids run from 101 to 104, so each pass has its own row and its own file, and the existence
    // check cannot be met by an earlier receipt.
    const auto caminho = gerar(pagamento({{"id", ++id}}));
    ASSERT_TRUE(std::filesystem::exists(caminho)) << nome;
    const auto ps = palavras_do_pdf(caminho);
    EXPECT_NEAR(achar(ps, "Loja").x, 15, kTol) << nome;
    EXPECT_NEAR(achar(ps, "CPF/CNPJ:").x, 15, kTol) << nome;
    ASSERT_FALSE(log.empty()) << nome;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the line, which gives the reason, is left free.
    EXPECT_EQ(log.back().rfind("recibo sem logo: ", 0), 0u) << log.back();
  }
}

TEST_F(Recibos, NomesLongosQuebramEEmpurramOQuadro) {
  Json e = empresa_completa();
  e["nome"] = "Comércio de Serviços Digitais e Assinaturas Fulano de Tal Ltda ME";
  e["rodape"] =
      "Este recibo vale como comprovante de pagamento da mensalidade indicada acima. Guarde-o até o fim do período "
      "contratado. Em caso de dúvidas, fale conosco pelo WhatsApp ou pelo e-mail informado no cabeçalho.";
  salvar_empresa(banco, e);
  const std::string cliente =
      "Maria Aparecida dos Santos Oliveira de Albuquerque Cavalcanti Pereira da Conceição Bragança";
  const auto caminho = gerar(pagamento({{"id", 1234567}, {"cliente_nome", cliente}, {"valor", 150000.99}}));
  // The client's part of the name is cut at 40 characters, here in the middle of "Albuquerque".
  // The six digits are a minimum width, so a seven-digit id is kept whole.
  EXPECT_EQ(caminho.filename(), "recibo_1234567_Maria_Aparecida_dos_Santos_Oliveira_de_A.pdf");

  const std::string texto = texto_do_pdf(caminho);
  EXPECT_NE(texto.find("Nº 1234567\n"), std::string::npos);
  // Line breaks become spaces so the sentence can be compared in full, wherever the wrapping
  // happened to split it.
  std::string corrido = texto;
  for (char& c : corrido)
    if (c == '\n') c = ' ';
  EXPECT_NE(corrido.find("Recebi(emos) de " + cliente +
                         " a importância de R$ 150.000,99 (cento e cinquenta mil reais e noventa e nove centavos), "
                         "referente à mensalidade do plano Premium 2 telas."),
            std::string::npos)
      << texto;

  const auto ps = palavras_do_pdf(caminho);
  // The business name wraps at 110 mm (13 pt × 1.15 apart) and pushes its details
  // and, past the usual header height, the rest of the page down by the same amount.
  const double linha_nome = 1.15 * 13 * 25.4 / 72;
  EXPECT_NEAR(achar(ps, "Comércio").base, 18, kTol);
  // One extra name line is 1.15 × 13 pt = 14.95 pt, about 5.27 mm, so the second line falls near
  // 23.27 and the CPF/CNPJ line near 28.77.
  EXPECT_NEAR(achar(ps, "Fulano").base, 18 + linha_nome, kTol);
  EXPECT_NEAR(achar(ps, "CPF/CNPJ:").base, 23.5 + linha_nome, kTol);
  // The name's column starts at 39 mm, after the logo, and is 110 mm wide, so its last word must
  // end by 149.
  EXPECT_LT(achar(ps, "ME").fim, 39 + 110 + kTol);
  // Three body lines 11 pt × 1.6 apart: the box rows follow 7 mm per line lower.
  const auto recebi = achar(ps, "Recebi(emos)");
  EXPECT_NEAR(recebi.base, 52 + linha_nome, kTol);
  // Body lines are drawn 17.6 pt apart, about 6.21 mm, while the box below allows 7 mm for each,
  // so the two numbers are not interchangeable.
  EXPECT_NEAR(achar(ps, "importância").base, 52 + linha_nome + 1.6 * 11 * 25.4 / 72, kTol);
  // Start of the body, 7 mm for each of the three lines, 6 mm down to the box and 9 mm to its
  // first row: 52 + 5.27 + 21 + 6 + 9 = 93.27.
  EXPECT_NEAR(achar(ps, "Data").base, 52 + linha_nome + 7 * 3 + 6 + 9, kTol);
  // The footer wraps, centred, from 285.
  const auto este = achar(ps, "Este");
  const auto cabecalho = achar(ps, "cabeçalho.");
  EXPECT_NEAR(este.base, 285, kTol);
  EXPECT_NEAR(cabecalho.base, 285 + 1.15 * 8 * 25.4 / 72, kTol);
  // Starting from the opposite edges of the 210 mm page, the loop narrows down to the leftmost and
  // rightmost points of the footer's first line.
  double inicio = 210, fim = 0;
  for (const auto& p : ps)
    if (std::abs(p.base - 285) < kTol) inicio = std::min(inicio, p.x), fim = std::max(fim, p.fim);
  // Centred text has its middle at half the page width, 105 mm. The wider tolerance applies to
  // this check alone.
  EXPECT_NEAR((inicio + fim) / 2, 105, 0.5);
  EXPECT_GT(inicio, 15 - kTol);
  EXPECT_LT(fim, 195 + kTol);
}

// Fills the observation and the footer with far more text than usual, to check that the signature
// moves down and the footer moves up instead of running into other text or off the page.
TEST_F(Recibos, TextosGrandesNaoSeSobrepoem) {
  Json e = empresa_completa();
  std::string rodape;
  for (int i = 0; i < 12; ++i) rodape += "Cláusula " + std::to_string(i + 1) + " do contrato de prestação de serviços. ";
  e["rodape"] = rodape;
  salvar_empresa(banco, e);
  std::string obs;
  for (int i = 0; i < 30; ++i) obs += "Observação longa número " + std::to_string(i + 1) + " sobre o pagamento. ";
  const auto caminho = gerar(pagamento({{"observacao", obs}}));
  const auto ps = palavras_do_pdf(caminho);
  double ultima_obs = 0, ultimo_rodape = 0;
  for (const auto& p : ps) {
    // Each observation sentence ends in "pagamento." and each footer clause in "serviços.", so the
    // lowest baseline of each word is the last line of its block.
    if (p.texto == "pagamento." && p.base > 100) ultima_obs = std::max(ultima_obs, p.base);
    if (p.texto == "serviços.") ultimo_rodape = std::max(ultimo_rodape, p.base);
  }
  const auto assinatura = achar(ps, "Loja", 1);
  // The signature line (5 mm above the name) stays clear of the observation.
  EXPECT_GT(assinatura.base - 5, ultima_obs + 5);
  // A footer of many lines grows upwards and stays on the page.
  EXPECT_LE(ultimo_rodape, 295 + kTol);
  // The last line must also reach below 290, so a long footer uses the space under its usual 285
  // baseline and does not just move up as a whole.
  EXPECT_GT(ultimo_rodape, 290);
}

TEST_F(Recibos, AcentosESimbolosForaDoConjunto) {
  Json e = empresa_completa();
  e["nome"] = "Café “Ação” — Ñandú & Cia";
  e["rodape"] = "Preço → justo ✓ − sempre · 50% € … Œuvre";
  e["logo"] = "";
  salvar_empresa(banco, e);
  const auto caminho = gerar(
      pagamento({{"id", 9}, {"cliente_nome", "Иван 李雷 😀 Ação"}, {"valor", 0.01}, {"observacao", "Łukasz Żółć, Ἀθηνᾶ."}}));
  // File names follow a stricter rule than the page: Cyrillic, Han and emoji are dropped and
  // accents removed, leaving "Acao", while the page still prints the Cyrillic.
  EXPECT_EQ(caminho.filename(), "recibo_000009_Acao.pdf");
  const std::string texto = texto_do_pdf(caminho);
  // The fonts travel inside the file: no name depends on what the reader's machine has.
  const std::string fontes = rodar_ferramenta("pdffonts", {texto_do_caminho(caminho)});
  EXPECT_NE(fontes.find("LiberationSans-Bold"), std::string::npos) << fontes;
  // Helvetica is one of the standard fonts a PDF may name without carrying it, so finding it would
  // mean some text depends on the reader's machine.
  EXPECT_EQ(fontes.find("Helvetica"), std::string::npos) << fontes;
  EXPECT_EQ(fontes.find(" no  "), std::string::npos) << fontes;  // every font embedded
  // Every letter the embedded font has prints as written; only what it lacks (Han, emoji,
  // the check mark) falls back to its nearest Latin spelling.
  for (const char* linha :
       {"Café “Ação” — Ñandú & Cia\n", "Recebi(emos) de Иван li lei ? Ação a importância de R$ 0,01 (um centavo),",
        "Obs.: Łukasz Żółć, Ἀθηνᾶ.\n", "Preço → justo v − sempre · 50% € … Œuvre\n"})
    EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n--- no PDF ---\n" << texto;
}

// Anything that differs from one run to the next, such as a creation time or a random identifier,
// must stay out of the PDF for the two files to match byte for byte.
TEST_F(Recibos, MesmoPagamentoMesmoArquivoMesmosBytes) {
  salvar_empresa(banco, empresa_completa());
  const long long id = pagamento();
  const auto primeiro = gerar(id);
  const std::string bytes = ler_arquivo(primeiro);
  escrever_arquivo(primeiro, std::string(bytes.size() * 2, 'x'));  // a longer file is replaced whole
  const auto segundo = gerar(id);
  EXPECT_EQ(segundo, primeiro);
  EXPECT_EQ(ler_arquivo(segundo), bytes);
  // Both calls ask for the file to be opened, also when the second writes the same content again.
  EXPECT_EQ(plataforma.registro().size(), 2u);
#ifndef _WIN32
  // Names and documents: the owner's only, also in place of an earlier file readable by all.
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(segundo).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// Failures raised before and during the save must reach the caller with a message fit for the
// user.
TEST_F(Recibos, PagamentoInexistenteOuArquivoImpossivel) {
  try {
    ops.chamar(ctx, "gerar_recibo", {{"id", 404}});
    // FAIL leaves the test at once, so a call that did not throw cannot slip past the catch block.
    FAIL() << "gerou recibo de um pagamento que não existe";
  } catch (const ErroOperacao& e) {
    EXPECT_STREQ(e.what(), "Pagamento não encontrado. Ele pode ter sido excluído.");
  }
  EXPECT_THROW(ops.chamar(ctx, "gerar_recibo", Json::object()), ErroOperacao);
  // An id sent as text is refused, not converted, even when it holds a valid number.
  EXPECT_THROW(ops.chamar(ctx, "gerar_recibo", {{"id", "42"}}), ErroOperacao);

  // A folder where the file should go: the failure reaches the caller and nothing opens.
  pagamento();
  // The folder must bear exactly the name the receipt would get for payment 42, otherwise the save
  // would succeed beside it.
  std::filesystem::create_directories(recibos() / "recibo_000042_Jose_da_Silva.pdf");
  try {
    gerar(42);
    FAIL() << "gravou por cima de uma pasta";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível salvar o arquivo: existe uma pasta com esse nome.");
  }
  // Covers the whole test: neither the refused calls nor the failed save may open anything, so
  // opening has to come after a successful write.
  EXPECT_TRUE(plataforma.registro().empty());
}

// Undoing a renewal keeps the receipt on disk under a new name, so a file already handed out stays
// traceable but cannot pass for a valid one.
TEST_F(Recibos, DesfazerARenovacaoMarcaOReciboComoCancelado) {
  salvar_empresa(banco, empresa_completa());
  const long long id = pagamento();
  const auto recibo = gerar(id);
  ASSERT_TRUE(std::filesystem::exists(recibo));
  const Json r = ops.chamar(ctx, "desfazer_renovacao", {{"id", id}});
  // Gives "recibo_000042_Jose_da_Silva (cancelado).pdf". The answer carries the file name alone,
  // which is why the folder is added again below.
  const std::string cancelado = texto_do_caminho(recibo.stem()) + " (cancelado).pdf";
  EXPECT_EQ(r, (Json{{"recibo_cancelado", cancelado}}));
  EXPECT_FALSE(std::filesystem::exists(recibo));
  EXPECT_TRUE(std::filesystem::exists(recibos() / caminho_do_texto(cancelado)));
  // Without a saved receipt there is nothing to mark.
  EXPECT_TRUE(ops.chamar(ctx, "desfazer_renovacao", {{"id", pagamento({{"id", 43}})}}).is_null());
}
