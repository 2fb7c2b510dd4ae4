/*
 * Exercises the import and export of client spreadsheets from the outside, by calling operations
 * by name with Json arguments against a test database. A sheet follows a fixed path: the platform
 * is given the file to answer with, choosing it returns a handle, the preview reads rows and
 * problems through that handle, and the import stores them and uses the handle up. The fixture
 * registers one plan, one supplier and three clients, and many expectations count from those three
 * or match their phone, document or name. Expected dates rest on a current day of 2025-03-10.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "caminhos.h"
#include "ambiente_operacoes.h"
#include "disco_cheio.h"
#include "rules/leitura_planilha.h"
#include "storage/arquivos.h"

using namespace vencora;

namespace {

const std::string kPlanilhas = pasta_de_casos() + "/planilhas/";

// Relies on the stream's default of six significant digits, which drops trailing zeros: 35.0 gives
// "35" and 1234.56 stays whole. A larger amount with cents, such as 12345.67, would come out
// rounded, so keep the expected amounts short.
std::string numero(const Json& v) {
  std::ostringstream s;
  s << v.get<double>();
  return s.str();
}

// One row of the preview, as compact as a table line can be.
std::string resumo(const Json& l) {
  const Json& c = l["cliente"];
  std::string r = "L" + std::to_string(l["linha"].get<long long>()) + " " + c["nome"].get<std::string>() + " | " +
                  c["telefone"].get<std::string>() + " | " + numero(c["valor"]) + " | " +
                  c["vencimento"].get<std::string>() + " | " + c["ciclo_tipo"].get<std::string>() + ":" +
                  std::to_string(c["ciclo_qtd"].get<long long>());
  // Problems, which keep a row out, are marked with "!", and the duplicate reason with "~".
  // Warnings are left out of the summary; the tests that care about them read "avisos" directly.
  for (const auto& p : l["problemas"]) r += " !" + p.get<std::string>();
  if (!l["duplicado"].get<std::string>().empty()) r += " ~" + l["duplicado"].get<std::string>();
  return r;
}

// Fixture for the sheet tests: a fresh environment plus a small set of registered data. The
// members below wrap the operations the dialog calls, so that a test reads as choose, preview,
// import, look up.
struct Planilha : ::testing::Test, AmbienteOperacoes {
  long long distribuidora = 0, basico = 0;

  // The supplier goes in first because the plan refers to its id. Its cost of 12 is what an
  // imported client on the plan Básico is later expected to carry.
  void SetUp() override {
    distribuidora = *banco.executar("INSERT INTO fornecedores (nome, custo) VALUES ('Distribuidora X', 12)").ultimo_id;
    basico = *banco
                  .executar("INSERT INTO planos (nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id) VALUES "
                            "('Básico', 35, 'mensal', 1, $1)",
                            Json::array({distribuidora}))
                  .ultimo_id;
    // Three clients, one for each way a row can match somebody registered: Ana by phone, Beto by
    // CPF and Quiteria by name, written without the accent that the sheets use. They take ids 1 to
    // 3, which the clean-ups with "id > 3" depend on.
    cliente("Ana Souza", "(44) 99999-0000", "");
    cliente("Beto Lima", "", "529.982.247-25");
    cliente("Quiteria", "", "");
  }
  void cliente(const std::string& nome, const std::string& telefone, const std::string& doc) {
    banco.executar("INSERT INTO clientes (nome, telefone, cpf_cnpj, vencimento) VALUES ($1, $2, $3, '2025-03-20')",
                   Json::array({nome, telefone, doc}));
  }
  // The table name is joined into the SQL text, since a bound parameter can hold a value but not a
  // table. The callers pass fixed names.
  long long quantos(const std::string& tabela) {
    return banco.consultar_um("SELECT count(*) AS n FROM " + tabela)["n"].get<long long>();
  }
  // The answer must be in place before the operation runs, because choosing a sheet asks the
  // platform for a file. The returned handle stands for the chosen sheet in the later preview and
  // import calls.
  std::string escolher(const std::filesystem::path& arquivo) {
    plataforma.responder(arquivo);
    const Json r = chamar("escolher_planilha_clientes");
    EXPECT_EQ(r["nome"], arquivo.filename().string());
    return r["escolha"].get<std::string>();
  }
  std::vector<std::string> resumos(const Json& previa) {
    std::vector<std::string> r;
    for (const auto& l : previa["linhas"]) r.push_back(resumo(l));
    return r;
  }
  // A null mapping leaves the columns as the import recognised them. Both flags default to false,
  // so unknown plans are not created and duplicates stay out unless a test asks otherwise.
  Json importar(const std::string& escolha, bool criar_planos = false, bool incluir_duplicados = false,
                Json mapeamento = nullptr) {
    return chamar("importar_clientes", {{"escolha", escolha},
                                        {"mapeamento", mapeamento},
                                        {"criar_planos", criar_planos},
                                        {"incluir_duplicados", incluir_duplicados}});
  }
  // The left joins keep a client that has no plan or supplier, with null in "plano" or
  // "fornecedor". The name must match exactly, accents included; when nobody has it the result is
  // a null Json, which tests use to show that a row was not stored.
  Json guardado(const std::string& nome) {
    return banco.consultar_um(
        "SELECT c.*, p.nome AS plano, f.nome AS fornecedor FROM clientes c LEFT JOIN planos p ON p.id = c.plano_id "
        "LEFT JOIN fornecedores f ON f.id = c.fornecedor_id WHERE c.nome = $1",
        Json::array({nome}));
  }
};

// One sample sheet and what is expected of it: the arguments, what the preview detects, the row
// summaries and the import's totals. The refused count is not stored here but derived as ignorados
// minus duplicados.
struct CasoPlanilha {
  const char* arquivo;
  bool criar_planos;
  const char* codificacao;
  const char* separador;
  std::vector<std::string> linhas;
  long long importados, ignorados;
  long long duplicados = 0;  // of the ignored rows; the others were refused
};

}  // namespace

// Each sample sheet through the preview and the import, as the dialog calls them.
TEST_F(Planilha, AmostrasDePlanilhas) {
  // The L numbers are positions in the sheet, so the first client is L2, after the titles, and a
  // gap such as L3 to L5 is a line that yields no client. A row whose due date is missing or
  // refused still shows one, a cycle after the current day: 2025-03-10 plus one month gives
  // 2025-04-10.
  const std::vector<CasoPlanilha> casos = {
      {"windows1252_ponto_e_virgula.csv", false, "Windows-1252", ";",
       {"L2 João Conceição | (44) 99999-0001 | 35 | 2025-04-15 | mensal:1",
        "L3 Márcia Araújo | (44) 3333-0002 | 35 | 2025-04-20 | mensal:1",
        "L5 Zé Açúcar | (44) 99999-0003 | 1234.56 | 2025-04-10 | mensal:1"},
       3, 0},
      {"utf8_bom_virgula.csv", false, "UTF-8", ",",
       {"L2 Ana Lúcia | (44) 99999-0004 | 50 | 2025-05-10 | mensal:3",
        "L3 Bruno Dias | (44) 98888-0005 | 40.5 | 2025-06-01 | dias:15 !E-mail inválido: bruno@",
        "L4 Carla Melo |  | 1000 | 2026-03-10 | mensal:12"},
       2, 1},
      {"observacoes_multilinha.csv", false, "UTF-8", "\t",
       {"L2 Diego \"Dig\" Souza |  | 30 | 2025-04-10 | mensal:1", "L3 Elisa\tRocha |  | 20 | 2025-04-10 | mensal:1",
        "L4 Fábio |  | 25 | 2025-04-10 | mensal:1"},
       3, 0},
      {"datas_invalidas.csv", false, "UTF-8", ";",
       {"L2 Gabi |  | 10 | 2025-04-10 | mensal:1 !Vencimento inválido: 31/02/2026",
        "L3 Heitor |  | 10 | 2025-04-10 | mensal:1 !Vencimento inválido: 2026-13-01",
        "L4 Iara |  | 10 | 2025-04-10 | mensal:1 !Vencimento inválido: amanhã",
        "L5  |  | 10 | 2025-04-05 | mensal:1 !Sem nome",
        "L6 Jonas |  | 0 | 2025-04-05 | mensal:1 !Valor inválido: abc",
        "L7 Karen |  | 0 | 2025-04-05 | mensal:1 !Valor acima do máximo de R$ 1.000.000,00: 2.000.000,00",
        "L8 Lia |  | 0 | 2025-04-05 | mensal:1 !Valor negativo: -5",
        "L9 Mauro |  | 10 | 2025-04-05 | mensal:1 !Ciclo não reconhecido: de vez em quando",
        "L10 Nina |  | 10 | 2025-04-05 | mensal:1 !Situação não reconhecida: talvez",
        "L11 Otto |  | 10 | 2025-04-05 | mensal:2"},
       1, 9},
      {"duplicados.csv", false, "UTF-8", ";",
       {"L2 Ana S. | (44) 99999-0000 | 0 | 2025-04-10 | mensal:1 ~Já cadastrado: mesmo telefone de Ana Souza",
        "L3 Outra Pessoa |  | 0 | 2025-04-10 | mensal:1 ~Já cadastrado: mesmo CPF/CNPJ de Beto Lima",
        "L4 Pedro | (44) 97777-0001 | 0 | 2025-04-10 | mensal:1",
        "L5 Pedro de novo |  | 0 | 2025-04-10 | mensal:1 ~Repetido na planilha: mesmo e-mail da linha 4",
        "L6 Quitéria |  | 0 | 2025-04-10 | mensal:1 ~Já cadastrado: mesmo nome de Quiteria"},
       1, 4, 4},
      {"telefones.csv", false, "UTF-8", ";",
       {"L2 Ana Longe | (21) 99999-1234 | 0 | 2025-04-10 | mensal:1",
        "L3 Beto Operadora | (11) 91234-5678 | 0 | 2025-04-10 | mensal:1",
        "L4 Caio Xx | (11) 98765-0000 | 0 | 2025-04-10 | mensal:1",
        "L5 Dora Gratuito | 0800 123 4567 | 0 | 2025-04-10 | mensal:1",
        "L6 Edu Exterior | +14155550100 | 0 | 2025-04-10 | mensal:1",
        "L7 Fia Curto | (99) 9900-00 | 0 | 2025-04-10 | mensal:1",
        "L8 Gil Comprido | 449999900001234 | 0 | 2025-04-10 | mensal:1 !Telefone inválido: 449999900001234",
        "L9 Ana de Novo | (44) 99999-0000 | 0 | 2025-04-10 | mensal:1 ~Já cadastrado: mesmo telefone de Ana Souza"},
       6, 2, 1},
      {"planos_desconhecidos.csv", true, "UTF-8", ";",
       {"L2 Rui |  | 35 | 2025-04-10 | mensal:1", "L3 Sara |  | 80 | 2025-04-10 | mensal:1",
        "L4 Téo |  | 80 | 2025-04-10 | mensal:1", "L5 Úrsula |  | 45 | 2025-04-10 | mensal:1"},
       4, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    // Back to the three fixture clients, so that one sheet's rows cannot count as duplicates in
    // the next. Plans and suppliers are not cleaned up, which is why the one case that creates
    // them sits last in the list.
    AmbienteOperacoes::banco.executar("DELETE FROM clientes WHERE id > 3");
    const std::string escolha = escolher(kPlanilhas + c.arquivo);
    // The preview gets the same criar_planos as the import below, because the flag changes the
    // rows: with it, Téo takes the value 80 from the plan about to be created.
    const Json previa = chamar("previa_importacao", {{"escolha", escolha}, {"criar_planos", c.criar_planos}});
    EXPECT_EQ(previa["codificacao"], c.codificacao);
    EXPECT_EQ(previa["separador"], c.separador);
    EXPECT_EQ(previa["falta_nome"], false);
    EXPECT_EQ(resumos(previa), c.linhas);
    const Json r = importar(escolha, c.criar_planos);
    // Compares the whole result at once. For telefones.csv, 8 rows give 6 imported and 2 ignored;
    // 1 of those is a duplicate, so 2 - 1 = 1 was refused.
    EXPECT_EQ(r, (Json{{"importados", c.importados},
                       {"ignorados", c.ignorados},
                       {"duplicados", c.duplicados},
                       {"recusados", c.ignorados - c.duplicados}}));
    EXPECT_EQ(quantos("clientes"), 3 + c.importados);
  }
  // Checked once after the whole list: importing clients records no payment, whatever value or due
  // date their rows had.
  EXPECT_EQ(quantos("pagamentos"), 0);
}

TEST_F(Planilha, LinhasRecusadasSalvasComoVieramEComOMotivo) {
  // Before any import there is nothing to save, so the operation refuses with its message whatever
  // the handle says.
  EXPECT_EQ(erro("salvar_linhas_recusadas", {{"escolha", "x"}}), "Não há linhas recusadas desta importação para salvar.");
  const std::string escolha = escolher(kPlanilhas + "datas_invalidas.csv");
  EXPECT_EQ(importar(escolha)["recusados"], 9);

  // Cancelled: nothing written.
  plataforma.responder(std::nullopt);
  EXPECT_EQ(chamar("salvar_linhas_recusadas", {{"escolha", escolha}}), Json(nullptr));
  const auto destino = pasta / "recusadas.csv";
  plataforma.responder(destino);
  // The same handle works after the cancelled attempt: cancelling does not discard the refused
  // rows, and neither did the import that used the handle up for importing.
  EXPECT_EQ(chamar("salvar_linhas_recusadas", {{"escolha", escolha}})["caminho"], texto_do_caminho(destino));
  std::ifstream f(destino, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  const std::string texto = bytes.str();
  // The inner find gives the end of the header and the outer one the end of the next line; adding
  // 2 each time steps over the CRLF. The text compared is thus the header and the first refused
  // row, with the reason as an added last column.
  EXPECT_EQ(texto.substr(0, texto.find("\r\n", texto.find("\r\n") + 2) + 2),
            "\xEF\xBB\xBF\"Nome\";\"Vencimento\";\"Valor\";\"Ciclo\";\"Situação\";\"Motivo da recusa\"\r\n"
            "\"Gabi\";\"31/02/2026\";\"10\";\"mensal\";\"ativo\";\"Vencimento inválido: 31/02/2026\"\r\n");
  // One line per refused row, after the header; the accepted row is not there.
  size_t linhas = 0;
  // Counts line ends rather than lines: one for the header and one for each of the 9 refused rows
  // make the 10 expected below. The search restarts at i + 2 so that a CRLF is not found twice.
  for (size_t i = texto.find("\r\n"); i != std::string::npos; i = texto.find("\r\n", i + 2)) ++linhas;
  EXPECT_EQ(linhas, 10u);
  EXPECT_EQ(texto.find("Otto"), std::string::npos);
  // The sheet of another import has none to save.
  EXPECT_EQ(erro("salvar_linhas_recusadas", {{"escolha", escolher(kPlanilhas + "duplicados.csv")}}),
            "Não há linhas recusadas desta importação para salvar.");
}

TEST_F(Planilha, ValoresGuardadosComoOsDoFormulario) {
  importar(escolher(kPlanilhas + "windows1252_ponto_e_virgula.csv"));
  const Json joao = guardado("João Conceição");
  EXPECT_EQ(joao["plano"], "Básico");
  EXPECT_EQ(joao["fornecedor"], "Distribuidora X");  // the plan's supplier, with its cost
  EXPECT_EQ(joao["custo"], 12.0);
  // The base day follows the due date of the row, 2025-04-15, and not the day of the import.
  EXPECT_EQ(joao["dia_base"], 15);
  EXPECT_EQ(joao["situacao"], "ativo");
  EXPECT_EQ(joao["observacao"], "Pagou adiantado");
  EXPECT_EQ(guardado("Zé Açúcar")["observacao"], "Usuário: zé");

  importar(escolher(kPlanilhas + "utf8_bom_virgula.csv"));
  EXPECT_EQ(guardado("Ana Lúcia")["email"], "ana@exemplo.com");
  // CPF and CNPJ are stored with their punctuation, the form in which the rest of the program
  // compares and shows them here.
  EXPECT_EQ(guardado("Ana Lúcia")["cpf_cnpj"], "123.456.789-09");
  EXPECT_EQ(guardado("Carla Melo")["cpf_cnpj"], "12.345.678/0001-99");

  importar(escolher(kPlanilhas + "observacoes_multilinha.csv"));
  EXPECT_EQ(guardado("Diego \"Dig\" Souza")["observacao"], "Usuário: diego\nSenha na caixa \"azul\"\nTV da sala");
  // Text that looks like a formula is stored as plain characters, with nothing evaluated or put in
  // front of it.
  EXPECT_EQ(guardado("Elisa\tRocha")["observacao"], "=1+1");
  // The apostrophe our own export puts before formula-like text comes off again.
  EXPECT_EQ(guardado("Fábio")["observacao"], "-começa com hífen");

  importar(escolher(kPlanilhas + "datas_invalidas.csv"));
  const Json otto = guardado("Otto");
  EXPECT_EQ(otto["situacao"], "pausado");
  // A paused client needs the date the pause began. The sheet's row is due on 2025-04-05, so this
  // is the current day of the import and not a date taken from the due date.
  EXPECT_EQ(otto["pausado_em"], "2025-03-10");
  // A refused row leaves no client behind, even though the preview did show it with a fallback due
  // date.
  EXPECT_EQ(guardado("Gabi"), Json(nullptr));
}

TEST_F(Planilha, PlanosDesconhecidosCriadosOuDeixadosVazios) {
  const std::string sem_criar = escolher(kPlanilhas + "planos_desconhecidos.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", sem_criar}});
  EXPECT_EQ(previa["linhas"][1]["avisos"],
            (Json{"Fornecedor não encontrado: Fornecedor Novo (fica sem fornecedor)",
                  "Plano não encontrado: Premium (fica sem plano)"}));
  EXPECT_EQ(importar(sem_criar)["importados"], 4);
  EXPECT_TRUE(guardado("Sara")["plano_id"].is_null());
  EXPECT_EQ(guardado("Sara")["valor"], 80.0);
  // Téo gets 0 because without the plan there is nothing to take a value from, whereas Sara's 80
  // survives above because it is her own.
  EXPECT_EQ(guardado("Téo")["valor"], 0.0);
  EXPECT_EQ(quantos("planos"), 1);
  EXPECT_EQ(quantos("fornecedores"), 1);

  // Without this the second import would find the same four names registered and skip them. The
  // handle was used up as well, so the sheet is chosen again.
  banco.executar("DELETE FROM clientes WHERE id > 3");
  importar(escolher(kPlanilhas + "planos_desconhecidos.csv"), true);
  // Two rows name the unknown plan, yet one is created: the fixture's plus one new plan make 2,
  // and the suppliers below count the same way.
  EXPECT_EQ(quantos("planos"), 2);
  EXPECT_EQ(quantos("fornecedores"), 2);
  const Json premium = banco.consultar_um("SELECT * FROM planos WHERE nome = 'Premium'");
  EXPECT_EQ(premium["valor"], 80.0);
  const Json teo = guardado("Téo");
  // Both rows must point at the same new plan, so Téo is checked by id and not just by the plan's
  // name.
  EXPECT_EQ(teo["plano_id"], premium["id"]);
  EXPECT_EQ(teo["fornecedor"], "Fornecedor Novo");  // from the new plan, with the new supplier's cost
  EXPECT_EQ(teo["custo"], 30.0);
  EXPECT_EQ(guardado("Rui")["plano_id"], basico);
  EXPECT_EQ(guardado("Úrsula")["custo"], 12.0);
}

TEST_F(Planilha, DuplicadosImportadosQuandoPedido) {
  // The same sheet gives 1 imported and 4 duplicates when the last flag is false. With it set the
  // four come in too, and they are no longer counted as duplicates.
  EXPECT_EQ(importar(escolher(kPlanilhas + "duplicados.csv"), false, true),
            (Json{{"importados", 5}, {"ignorados", 0}, {"duplicados", 0}, {"recusados", 0}}));
}

// Sheets that cannot be imported are refused when chosen, each with its own words.
TEST_F(Planilha, RecusasSemGravarNada) {
  // The zero bytes are built with a count, because a literal would end at the first one when
  // turned into a string.
  const std::string binario = "\x89PNG\r\n\x1a\n" + std::string(64, '\0');
  // One byte over the limit, so the check is tested at its very edge.
  std::string grande(kTamanhoMaximoPlanilha + 1, 'a');
  std::string longa = "Nome\n";
  // The loop runs from 0 to 20000 inclusive, which makes 20,001 rows, one more than is accepted.
  for (int i = 0; i <= 20000; ++i) longa += "Cliente " + std::to_string(i) + "\n";
  escrever_arquivo(pasta / "binario.csv", binario);
  escrever_arquivo(pasta / "planilha.csv", std::string("PK\x03\x04", 4) + std::string(100, 'x'));
  escrever_arquivo(pasta / "grande.csv", grande);
  escrever_arquivo(pasta / "longa.csv", longa);
  const std::string salvar_como =
      "No seu programa de planilhas, use “Salvar como” → CSV e escolha o arquivo salvo.";
  const std::vector<std::pair<std::filesystem::path, std::string>> casos = {
      {kPlanilhas + "vazia.csv", "A planilha está vazia."},
      {kPlanilhas + "so_cabecalho.csv", "A planilha só tem a linha de títulos: não há nenhum cliente para importar."},
      {kPlanilhas + "aspa_sem_fim.csv",
       "A aspa aberta na linha 3 da planilha não foi fechada: o campo “Cli 002 sem fim;(44) 99999-0002;35,00…” vai "
       "até o fim do arquivo. Corrija essa linha e escolha o arquivo de novo."},
      {pasta / "binario.csv", "O arquivo escolhido não é uma planilha CSV. " + salvar_como},
      // A zip is read as the workbook it claims to be, whatever its name.
      {pasta / "planilha.csv",
       "A planilha .xlsx está danificada e não pôde ser lida. Abra-a no seu programa de planilhas, salve como .xlsx de "
       "novo e escolha o arquivo salvo."},
      {pasta / "grande.csv", "A planilha tem mais de 10 MB. Divida-a em arquivos menores e importe um de cada vez."},
      {pasta / "longa.csv", "A planilha tem mais de 20.000 linhas. Divida-a em arquivos menores e importe um de cada vez."},
      {pasta / "nao_existe.csv", "Não foi possível ler a planilha: o arquivo ou a pasta não existe"},
  };
  // The whole message is compared, since it is what the user reads. The refusal comes from
  // choosing the sheet, before any handle exists that could be previewed or imported.
  for (const auto& [arquivo, texto] : casos) {
    plataforma.responder(arquivo);
    EXPECT_EQ(erro("escolher_planilha_clientes", Json::object()), texto) << arquivo;
  }
  // Exactly 20,000 rows are fine.
  longa.resize(longa.rfind("Cliente 20000"));
  escrever_arquivo(pasta / "limite.csv", longa);
  // The limit shortens the list of rows sent back, not the reading: 8 rows come back while the
  // counts below cover the full 20,000.
  const Json previa = chamar("previa_importacao", {{"escolha", escolher(pasta / "limite.csv")}, {"limite", 8}});
  EXPECT_EQ(previa["contagens"]["validas"], 20000);
  EXPECT_EQ(previa["linhas"].size(), 8u);
  EXPECT_EQ(quantos("clientes"), 3);

  // Cancelling the file dialog is not an error: the operation returns null and there is no handle.
  plataforma.responder(std::nullopt);
  EXPECT_TRUE(chamar("escolher_planilha_clientes").is_null());
}

// Without a column recognised as the name nothing can come in until the user picks one.
TEST_F(Planilha, MapeamentoEscolhidoNoDialogo) {
  const std::string escolha = escolher(kPlanilhas + "sem_coluna_nome.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}});
  EXPECT_EQ(previa["falta_nome"], true);
  // A column nobody recognised has an empty "campo" and keeps its title, so the dialog can still
  // list it for the user to map. Here Apelido is left open while Telefone is recognised.
  EXPECT_EQ(previa["colunas"], (Json{{{"titulo", "Apelido"}, {"campo", ""}}, {{"titulo", "Telefone"}, {"campo", "telefone"}}}));
  EXPECT_EQ(erro("importar_clientes", {{"escolha", escolha}, {"criar_planos", false}, {"incluir_duplicados", false}}),
            "Escolha a coluna que tem o nome do cliente.");

  // One bad mapping for each rule: an entry for every column, no field used twice, and known field
  // names only. A Json braced around plain strings is an array with one entry per column, in the
  // sheet's order.
  const std::vector<std::pair<Json, std::string>> ruins = {
      {Json{"nome"}, "O mapeamento precisa indicar um campo (ou “Ignorar”) para cada uma das 2 colunas."},
      {Json{"nome", "nome"}, "O campo “Nome” foi escolhido para mais de uma coluna."},
      {Json{"nome", "senha"}, "Campo desconhecido no mapeamento: senha."},
  };
  // The refusals leave the handle usable: the import further down succeeds with the same one.
  for (const auto& [m, texto] : ruins) EXPECT_EQ(erro("previa_importacao", {{"escolha", escolha}, {"mapeamento", m}}), texto);
  EXPECT_EQ(quantos("clientes"), 3);

  // "Ignorar" on the phone; the one row is then not a duplicate of Ana's phone.
  const Json m = Json{"nome", nullptr};
  EXPECT_EQ(importar(escolha, false, false, m), (Json{{"importados", 1}, {"ignorados", 0}, {"duplicados", 0}, {"recusados", 0}}));
  EXPECT_EQ(guardado("Aninha")["telefone"], "");
  // The handle is spent: a second click cannot import the same rows twice.
  EXPECT_EQ(erro("importar_clientes", {{"escolha", escolha}, {"criar_planos", false}, {"incluir_duplicados", false}}),
            "A planilha escolhida não está mais disponível. Clique em “Importar planilha” de novo.");
}

TEST_F(Planilha, ExportarENaoHaClientes) {
  banco.executar("DELETE FROM clientes");
  // A destination is offered although the export should stop before writing; the check on the file
  // then shows that no empty sheet was left there.
  plataforma.responder(pasta / "x.csv");
  EXPECT_EQ(erro("exportar_clientes", Json::object()), "Nenhum cliente cadastrado para exportar.");
  EXPECT_FALSE(std::filesystem::exists(pasta / "x.csv"));
}

// Over an earlier export on a full disk: the Portuguese error, the earlier file whole
// and no part of the new one anywhere; once there is room, the new file in its place.
TEST_F(Planilha, ExportarComDiscoCheioMantemOArquivoAnterior) {
#ifdef _WIN32
  GTEST_SKIP() << "o disco cheio é imitado com um limite de tamanho de arquivo do processo (RLIMIT_FSIZE), que o Windows não tem";
#else
  // One transaction around the thousand inserts spares a commit for each. The padding of 60
  // characters per name puts the export well above 60,000 bytes, so the 32 KB limit below is
  // certain to be hit.
  banco.transacao([&] {
    for (int i = 0; i < 1000; ++i) cliente("Cliente " + std::to_string(i) + " " + std::string(60, 'x'), "", "");
  });
  const auto destino = pasta / "clientes.csv";
  escrever_arquivo(destino, "a lista anterior");
  // The folder's names are noted before the failure and compared afterwards, which catches a
  // half-written or temporary file under whatever name.
  std::set<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta.caminho)) nomes.insert(e.path().filename().string());
  plataforma.responder(destino);
  std::string recusa;
  // The size limit covers just the export inside the lambda. The checks that follow run without
  // it, and so does the second export.
  com_disco_cheio(32 * 1024, [&] { recusa = erro("exportar_clientes", Json::object()); });
  EXPECT_EQ(recusa, "Não foi possível salvar o arquivo: o arquivo ficou maior do que o disco aceita.");
  EXPECT_EQ(ler_arquivo(destino), "a lista anterior");
  std::set<std::string> depois;
  for (const auto& e : std::filesystem::directory_iterator(pasta.caminho)) depois.insert(e.path().filename().string());
  EXPECT_EQ(depois, nomes);

  plataforma.responder(destino);
  // The three fixture clients and the thousand added ones.
  EXPECT_EQ(chamar("exportar_clientes")["quantidade"], 1003);
  const std::string bytes = ler_arquivo(destino);
  // Proves that the file is larger than the limit used above, so the first export really was cut
  // short by it and did not fail for another reason.
  EXPECT_GT(bytes.size(), 64u * 1024);
  EXPECT_NE(bytes.find("\"Cliente 999 x"), std::string::npos);
  namespace fs = std::filesystem;
  // The sheet holds personal data, so its mode must be exactly read and write for the owner.
  // Masking with all compares the full set of bits and would catch access for the group or others.
  EXPECT_EQ(fs::status(destino).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// Export, then import into an empty database: the same clients, plans and suppliers.
TEST_F(Planilha, IdaEVoltaNumBancoVazio) {
  banco.executar("DELETE FROM clientes");
  // Fills in a complete set of fields and lets the caller's values replace the defaults through
  // update, so a call lists just what matters to it. Returns the new id, which the paused and
  // cancelled clients need below.
  const auto cadastrar = [&](Json dados) {
    Json base = {{"telefone", ""}, {"email", ""}, {"cpf_cnpj", ""}, {"plano_id", nullptr}, {"fornecedor_id", nullptr},
                 {"valor", 0}, {"custo", 0}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}, {"vencimento", "2025-04-10"},
                 {"observacao", ""}};
    base.update(dados);
    return chamar("cadastrar_cliente", base)["id"].get<long long>();
  };
  // Gathers the hard cases in one client: a name that starts like a formula and holds quotes and a
  // semicolon, the highest accepted value of 1,000,000, a due date on day 31 and an observation of
  // several lines.
  cadastrar({{"nome", "=HYPERLINK(\"http://x/?\"&A1;\"clique\")"}, {"telefone", "(44) 99999-1111"},
             {"email", "a@b.com"}, {"cpf_cnpj", "123.456.789-09"}, {"plano_id", basico},
             {"fornecedor_id", distribuidora}, {"valor", 1000000}, {"custo", 999999.99}, {"vencimento", "2025-03-31"},
             {"observacao", "linha 1\nlinha \"2\"; com ponto e vírgula\n@fim"}});
  cadastrar({{"nome", "+SUM(1)"}, {"ciclo_tipo", "dias"}, {"ciclo_qtd", 45}, {"valor", 0.1}, {"observacao", "-"}});
  const long long pausado = cadastrar({{"nome", "@cmd"}, {"ciclo_qtd", 5}, {"cpf_cnpj", "12.345.678/0001-99"}});
  const long long cancelado = cadastrar({{"nome", "Élcio Ávila"}, {"ciclo_qtd", 12}, {"telefone", "(44) 3333-2222"}});
  // The states are written straight to the table, which lets the test fix the pause date without
  // going through the operations that change them.
  banco.executar("UPDATE clientes SET situacao = 'pausado', pausado_em = '2025-03-10' WHERE id = $1", Json::array({pausado}));
  banco.executar("UPDATE clientes SET situacao = 'cancelado' WHERE id = $1", Json::array({cancelado}));

  plataforma.responder(pasta / "clientes.csv");
  const Json r = chamar("exportar_clientes");
  EXPECT_EQ(r["quantidade"], 4);
  EXPECT_EQ(plataforma.registro()[0]["detalhe"]["nome"], "clientes.csv");
  const std::string bytes = ler_arquivo(pasta / "clientes.csv");
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // The name starts with "=", so an apostrophe goes before it, and inner quotes are doubled. The
  // observation gets no apostrophe even though its third line starts with "@": what counts is the
  // start of the cell, not of a line inside it.
  EXPECT_NE(bytes.find("\r\n\"'=HYPERLINK(\"\"http://x/?\"\"&A1;\"\"clique\"\")\";\"(44) 99999-1111\";\"a@b.com\";"
                       "\"123.456.789-09\";\"Básico\";\"Distribuidora X\";\"1.000.000,00\";\"999.999,99\";\"Mensal\";"
                       "\"31/03/2025\";\"Ativo\";\"linha 1\nlinha \"\"2\"\"; com ponto e vírgula\n@fim\"\r\n"),
            std::string::npos)
      << bytes;
  // A lone hyphen as observation also gets the apostrophe. The amount 0.1 is written with two
  // decimals and a comma, and the cycle in words, which the import has to read back as 45 days.
  EXPECT_NE(bytes.find("\"'+SUM(1)\";\"\";\"\";\"\";\"\";\"\";\"0,10\";\"0,00\";\"A cada 45 dias\";\"10/04/2025\";"
                       "\"Ativo\";\"'-\"\r\n"),
            std::string::npos);

  // Reads plans and suppliers by name instead of id, because the two databases number their
  // records independently. Ordering by client name lines the rows up for a direct comparison.
  const auto campos = [](Banco& b) {
    Json r = b.consultar(
        "SELECT c.nome, c.telefone, c.email, c.cpf_cnpj, p.nome AS plano, f.nome AS fornecedor, c.valor, c.custo, "
        "c.ciclo_tipo, c.ciclo_qtd, c.vencimento, c.dia_base, c.situacao, c.observacao FROM clientes c LEFT JOIN "
        "planos p ON p.id = c.plano_id LEFT JOIN fornecedores f ON f.id = c.fornecedor_id ORDER BY c.nome");
    return r;
  };
  // A second environment with its own database and platform. The fixture's SetUp does not run for
  // it, so it has no plan, supplier or client; the file is read from the first environment's
  // folder.
  AmbienteOperacoes vazio;
  vazio.plataforma.responder(pasta / "clientes.csv");
  const std::string escolha = vazio.chamar("escolher_planilha_clientes")["escolha"];
  const Json previa = vazio.chamar("previa_importacao", {{"escolha", escolha}});
  for (const auto& l : previa["linhas"]) EXPECT_TRUE(l["problemas"].empty()) << l.dump();
  // Creating plans has to be on here, as the empty database knows neither Básico nor Distribuidora
  // X and the rows would otherwise come in without them.
  EXPECT_EQ(vazio.chamar("importar_clientes",
                         {{"escolha", escolha}, {"mapeamento", nullptr}, {"criar_planos", true}, {"incluir_duplicados", false}}),
            (Json{{"importados", 4}, {"ignorados", 0}, {"duplicados", 0}, {"recusados", 0}}));
  EXPECT_EQ(campos(vazio.banco), campos(banco));
  // The new plan's value is 1,000,000 and not the original 35: the sheet carries the client's
  // value but not the plan's own, so the plan takes it from the row that names it. What survives
  // is the plan's name and its link to a supplier.
  EXPECT_EQ(vazio.banco.consultar_um("SELECT valor, fornecedor_id IS NOT NULL AS f FROM planos"),
            (Json{{"valor", 1000000.0}, {"f", 1}}));
}

// The dialog asks for its first rows only; rows with errors past them still come, up to 50.
TEST_F(Planilha, PreviaLimitadaTrazAsLinhasComErro) {
  const std::string escolha = escolher(kPlanilhas + "datas_invalidas.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}, {"limite", 2}});
  std::vector<long long> numeros;
  for (const auto& l : previa["linhas"]) numeros.push_back(l["linha"]);
  EXPECT_EQ(numeros, (std::vector<long long>{2, 3, 4, 5, 6, 7, 8, 9, 10}));  // not 11: no errors
  // The counts describe the entire sheet whatever the limit: 9 rows with errors, no duplicates and
  // 1 valid row make 10.
  EXPECT_EQ(previa["contagens"], (Json{{"linhas", 10}, {"com_erros", 9}, {"duplicados", 0}, {"validas", 1}}));
  EXPECT_EQ(erro("previa_importacao", {{"escolha", escolha}, {"limite", 0}}),
            "O limite de linhas da prévia deve ser pelo menos 1.");
}

// Origin and referrer leave in two more columns only once a client has one; the origin
// comes back with an import (a referrer, a client of another file, does not).
TEST_F(Planilha, OrigemEIndicacaoNaPlanilhaSoQuandoUsadas) {
  plataforma.responder(pasta / "sem.csv");
  chamar("exportar_clientes");
  const std::string sem = ler_arquivo(pasta / "sem.csv");
  EXPECT_EQ(sem.substr(0, sem.find("\r\n")),
            "\xEF\xBB\xBFNome;Telefone;E-mail;CPF/CNPJ;Plano;Fornecedor;Valor;Custo;Ciclo;Vencimento;Situação;Observações");

  const long long ana = guardado("Ana Souza")["id"];
  // Set after the first export, so the same clients show both forms of the header. Beto refers to
  // Ana by id, while the sheet has to carry her name.
  banco.executar("UPDATE clientes SET origem = 'Indicação', indicado_por = $1 WHERE nome = 'Beto Lima'",
                 Json::array({ana}));
  // The semicolon and quotes test the quoting of the new column: the separator must stay inside
  // the cell and the quotes be doubled.
  banco.executar("UPDATE clientes SET origem = 'Instagram; \"stories\"' WHERE nome = 'Ana Souza'");
  plataforma.responder(pasta / "com.csv");
  chamar("exportar_clientes");
  const std::string com = ler_arquivo(pasta / "com.csv");
  EXPECT_EQ(com.substr(0, com.find("\r\n")),
            "\xEF\xBB\xBFNome;Telefone;E-mail;CPF/CNPJ;Plano;Fornecedor;Valor;Custo;Ciclo;Vencimento;Situação;Observações;"
            "Origem;Indicado por");
  // Once the columns exist they are written for every row, so Ana, whom nobody referred, ends in
  // an empty cell.
  EXPECT_NE(com.find("\"Ativo\";\"\";\"Instagram; \"\"stories\"\"\";\"\"\r\n"), std::string::npos) << com;
  EXPECT_NE(com.find("\"Ativo\";\"\";\"Indicação\";\"Ana Souza\"\r\n"), std::string::npos) << com;

  AmbienteOperacoes vazio;
  vazio.plataforma.responder(pasta / "com.csv");
  const std::string escolha = vazio.chamar("escolher_planilha_clientes")["escolha"];
  vazio.chamar("importar_clientes",
               {{"escolha", escolha}, {"mapeamento", nullptr}, {"criar_planos", true}, {"incluir_duplicados", false}});
  // The referrer comes back: another row of the same file, by its name.
  EXPECT_EQ(vazio.banco.consultar("SELECT c.nome, c.origem, i.nome AS indicado_por FROM clientes c LEFT JOIN clientes i "
                                  "ON i.id = c.indicado_por ORDER BY c.nome"),
            Json::parse(R"([
      {"nome":"Ana Souza","origem":"Instagram; \"stories\"","indicado_por":null},
      {"nome":"Beto Lima","origem":"Indicação","indicado_por":"Ana Souza"},
      {"nome":"Quiteria","origem":"","indicado_por":null}])"));
}

// "Indicado por" names one client by name (accents and case aside), phone or CPF/CNPJ,
// registered or in the same file; none or more than one: left empty, said on the row.
TEST_F(Planilha, IndicadoPorUnicoAmbiguoOuAusente) {
  // These two names differ in case alone, and names are compared without it. "Lia Rocha" in the
  // sheet therefore fits both, which makes the reference ambiguous.
  cliente("Lia Rocha", "", "");
  cliente("lia rocha", "(11) 97777-0000", "");
  escrever_arquivo(pasta / "indicacoes.csv",
                   "Nome;Telefone;Indicado por\r\n"
                   "Carla Dias;(44) 98888-1111;ana souza\r\n"    // registered, by name
                   "Davi Reis;;44988881111\r\n"                 // Carla, a row above, by phone
                   "Eva Lima;;529.982.247-25\r\n"               // registered Beto, by CPF
                   "Fábio Melo;;Quitéria\r\n"                   // registered Quiteria, accents aside
                   "Gil Souto;;Zé Ninguém\r\n"                  // nobody
                   "Hugo Nunes;;Lia Rocha\r\n"                  // two registered
                   "Ivo Prado;;Ivo Prado\r\n"                   // only the row itself
                   "Juca Paz;;Lara Neves\r\n"                   // Lara, a row below
                   "Lara Neves;;\r\n");
  const std::string escolha = escolher(pasta / "indicacoes.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}});
  std::vector<std::string> avisos;
  // Rows may carry other warnings too, so just those that begin with "Indicado por" are kept;
  // rfind with position 0 tests the start of the text. The client's name is put in front to show
  // which row it came from.
  for (const auto& l : previa["linhas"])
    for (const auto& a : l["avisos"])
      if (a.get<std::string>().rfind("Indicado por", 0) == 0) avisos.push_back(l["cliente"]["nome"].get<std::string>() + ": " + a.get<std::string>());
  EXPECT_EQ(avisos, (std::vector<std::string>{"Gil Souto: Indicado por não encontrado: Zé Ninguém (fica em branco)",
                                              "Hugo Nunes: Indicado por com mais de um cliente: Lia Rocha (fica em branco)",
                                              "Ivo Prado: Indicado por não encontrado: Ivo Prado (fica em branco)"}));
  // A referrer who is already registered is given by id.
  EXPECT_EQ(previa["linhas"][0]["cliente"]["indicado_por"], guardado("Ana Souza")["id"]);
  EXPECT_EQ(previa["linhas"][1]["cliente"]["indicado_por"], (Json{{"linha", 0}}));
  // Rows with an unresolved referrer come in as well, with the reference left empty.
  EXPECT_EQ(importar(escolha)["importados"], 9);
  const auto referidos = banco.consultar(
      "SELECT c.nome, i.nome AS quem FROM clientes c JOIN clientes i ON i.id = c.indicado_por ORDER BY c.nome");
  // The inner join leaves the five clients with a referrer out of the nine imported. Juca's is
  // Lara, a row below him, so a reference cannot be filled in solely from the rows stored before
  // it.
  EXPECT_EQ(referidos, Json::parse(R"([
      {"nome":"Carla Dias","quem":"Ana Souza"},
      {"nome":"Davi Reis","quem":"Carla Dias"},
      {"nome":"Eva Lima","quem":"Beto Lima"},
      {"nome":"Fábio Melo","quem":"Quiteria"},
      {"nome":"Juca Paz","quem":"Lara Neves"}])"));
}

// A number that cannot exist is kept as it came, said so on its row, and gets no WhatsApp;
// a foreign number dialled with 00 stays foreign; a pasted dash reads as a dash.
TEST_F(Planilha, TelefonesQueNaoExistemAvisadosEGuardadosComoVieram) {
  const std::string escolha = escolher(kPlanilhas + "telefones_impossiveis.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}});
  // An assertion that stops the test, because the lines below index the rows directly.
  ASSERT_EQ(previa["linhas"].size(), 4u) << previa.dump();
  EXPECT_EQ(previa["linhas"][0]["avisos"],
            Json::array({"Telefone que não existe no Brasil: (49) 9585-2589 (Celular sem o 9 da frente: os celulares "
                         "têm 9 dígitos depois do DDD. Fica como está, sem WhatsApp)"}));
  EXPECT_EQ(previa["linhas"][1]["avisos"],
            Json::array({"Telefone que não existe no Brasil: (23) 95109-5875 (O DDD 23 não existe. Fica como está, "
                         "sem WhatsApp)"}));
  EXPECT_EQ(previa["linhas"][2]["avisos"], Json::array());
  // The 00 is turned into the + form, and no Brazilian rule about area codes or the ninth digit is
  // applied to the number.
  EXPECT_EQ(previa["linhas"][2]["cliente"]["telefone"], "+16502530000");
  EXPECT_EQ(previa["linhas"][3]["problemas"], Json::array());
  importar(escolha);
  EXPECT_EQ(guardado("Hugo Sem Nove")["telefone"], "(49) 9585-2589");
  EXPECT_EQ(guardado("Lia Colado")["telefone"], "(94) 97681-7065");
  const Json hugo = chamar("buscar_cliente", {{"id", guardado("Hugo Sem Nove")["id"]}});
  // The consequence of the warning in the preview: the client is stored, but is marked as one who
  // cannot be notified, and sending is refused as well.
  EXPECT_EQ(hugo["pode_avisar"], false);
  EXPECT_THROW(chamar("enviar_aviso", {{"id", hugo["id"]}}), ErroOperacao);
}

// Documents are never changed without a word: a CPF that lost its leading zero is flagged
// with the padded reading, which comes in only when asked for; an alphanumeric CNPJ
// keeps its letters; wrong check digits are said on the row.
TEST_F(Planilha, DocumentosConferidosSemMudarSemAvisar) {
  const std::string escolha = escolher(kPlanilhas + "documentos.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}});
  ASSERT_EQ(previa["linhas"].size(), 3u) << previa.dump();
  // Ten digits, 1234567890, are one short of a CPF. With a zero in front they become 01234567890,
  // whose check digits agree, so the row gets a question and not a silent correction.
  EXPECT_EQ(previa["linhas"][0]["avisos"],
            Json::array({"CPF sem o zero da frente? 1234567890 confere como 012.345.678-90"}));
  EXPECT_EQ(previa["linhas"][0]["cpf_com_zeros"], "012.345.678-90");
  // The client still shows the ten digits as they came, merely punctuated; the padded form is
  // offered apart, in cpf_com_zeros.
  EXPECT_EQ(previa["linhas"][0]["cliente"]["cpf_cnpj"], "123.456.789-0");
  EXPECT_EQ(previa["linhas"][1]["cliente"]["cpf_cnpj"], "12.ABC.345/01DE-35");
  EXPECT_EQ(previa["linhas"][1]["avisos"], Json::array());
  // Wrong check digits give a warning and do not refuse the row. The number ends in 24 where the
  // registered Beto's ends in 25, so it is not a duplicate either.
  EXPECT_EQ(previa["linhas"][2]["avisos"],
            Json::array({"CPF/CNPJ 529.982.247-24: CPF com dígitos verificadores que não conferem."}));
  const Json completada = chamar("previa_importacao", {{"escolha", escolha}, {"completar_zeros", true}});
  EXPECT_EQ(completada["linhas"][0]["cliente"]["cpf_cnpj"], "012.345.678-90");

  // The import is told to complete the zeros as well, so that what is stored agrees with the
  // second preview. Just the first document changes; the other two are stored as they were read.
  chamar("importar_clientes", {{"escolha", escolha},
                               {"mapeamento", nullptr},
                               {"criar_planos", false},
                               {"incluir_duplicados", false},
                               {"completar_zeros", true}});
  EXPECT_EQ(guardado("Olga Zero")["cpf_cnpj"], "012.345.678-90");
  EXPECT_EQ(guardado("Paulo Letras")["cpf_cnpj"], "12.ABC.345/01DE-35");
  EXPECT_EQ(guardado("Rita Errada")["cpf_cnpj"], "529.982.247-24");
}

// What used to come in quietly wrong is said on its row: no value, a due date long past;
// a plan the sheet creates takes the value and cycle the user sets in the preview.
TEST_F(Planilha, SemValorVencimentoAntigoEPlanoNovoDefinido) {
  const std::string escolha = escolher(kPlanilhas + "sinais.csv");
  const Json previa = chamar("previa_importacao", {{"escolha", escolha}, {"criar_planos", true}});
  ASSERT_EQ(previa["linhas"].size(), 4u) << previa.dump();
  EXPECT_EQ(previa["linhas"][0]["avisos"], Json::array({"Sem valor: entra com R$\u00a00,00"}));
  // From 15/03/2024 to the current day, 10/03/2025, is five days short of a full year of 365,
  // hence 360.
  EXPECT_EQ(previa["linhas"][3]["avisos"], Json::array({"Vencimento antigo: 15/03/2024, vencido há 360 dias"}));
  // The plan is proposed with the value 45 of the row that gives one, and with a monthly cycle
  // that the user can still replace.
  EXPECT_EQ(previa["planos_novos"],
            Json::array({{{"nome", "Anual Premium"}, {"valor", 45.0}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 1}}}));

  // Definitions are keyed by the plan's name and replace the proposed value and cycle.
  const Json anual = {{"Anual Premium", {{"valor", 480}, {"ciclo_tipo", "mensal"}, {"ciclo_qtd", 12}}}};
  const Json definida = chamar("previa_importacao", {{"escolha", escolha}, {"criar_planos", true}, {"planos_definidos", anual}});
  EXPECT_EQ(definida["planos_novos"][0]["valor"], 480.0);
  EXPECT_EQ(definida["linhas"][2]["cliente"]["valor"], 480.0);  // the row without a value takes the plan's
  EXPECT_EQ(definida["linhas"][2]["cliente"]["ciclo_qtd"], 12);
  EXPECT_EQ(definida["linhas"][1]["cliente"]["valor"], 45.0);   // a row's own value stays
  // The definitions go with the import too, so that the plan is stored with what the user set and
  // not with the proposed 45.
  chamar("importar_clientes", {{"escolha", escolha},
                               {"mapeamento", nullptr},
                               {"criar_planos", true},
                               {"incluir_duplicados", false},
                               {"planos_definidos", anual}});
  const Json plano = banco.consultar_um("SELECT * FROM planos WHERE nome = 'Anual Premium'");
  EXPECT_EQ(plano["valor"], 480.0);
  EXPECT_EQ(plano["ciclo_qtd"], 12);
  EXPECT_EQ(guardado("Val Anual")["valor"], 480.0);
  // The definitions must be an object; a plain text is refused as an operation error.
  EXPECT_THROW(chamar("previa_importacao", {{"escolha", escolha}, {"planos_definidos", "x"}}), ErroOperacao);
}

// A sheet longer than one block of the import's INSERTs: every row that comes in is stored
// once, in the sheet's order, with its own values, whatever block it falls in; refused rows
// and plans first seen in a later block change nothing around them.
TEST_F(Planilha, PlanilhaLongaGuardadaLinhaALinha) {
  banco.executar("DELETE FROM clientes");
  std::string csv = "Nome;Telefone;Plano;Valor;Vencimento;Situação\r\n";
  std::vector<std::string> esperados;
  // Builds the sheet and the expected stored rows side by side. For i = 7 the sheet has phone (44)
  // 90007-0000, value 7,50 and date 8/07/2026, and the expected row has 7.5 and 2026-07-08. Days
  // run from 1 to 28, so every date exists, and the padded number keeps the phones distinct.
  for (int i = 1; i <= 150; ++i) {
    const std::string n = std::to_string(i);
    const bool recusada = i % 37 == 0;  // rows 37, 74, 111, 148
    // Rows 100 to 149 name "Plano 2" and row 150 names "Plano 3". With rows 37 and 74 refused, row
    // 100 is the 98th accepted one, so both new plans first appear after the first block of 64.
    const std::string plano = i < 100 ? "Básico" : "Plano " + std::to_string(i / 50);
    const std::string situacao = i % 10 == 0 ? "Pausado" : "Ativo";
    csv += "Cliente " + n + ";(44) 9" + std::string(4 - n.size(), '0') + n + "-0000;" + plano + ";" +
           (recusada ? "abc" : n + ",50") + ";" + std::to_string(1 + i % 28) + "/07/2026;" + situacao + "\r\n";
    // A refused row is in the sheet but not among the expected ones, so the comparison fails if it
    // is stored or if it shifts its neighbours.
    if (recusada) continue;
    esperados.push_back("Cliente " + n + " | (44) 9" + std::string(4 - n.size(), '0') + n + "-0000 | " +
                        (i < 100 ? "Básico" : plano) + " | " + n + ".5 | 2026-07-" +
                        (1 + i % 28 < 10 ? "0" : "") + std::to_string(1 + i % 28) + " | " +
                        (i % 10 == 0 ? "pausado 2025-03-10" : "ativo -"));
  }
  salvar_binario(pasta / "longa.csv", csv);
  const std::string escolha = escolher(pasta / "longa.csv");
  // Drops the statements logged by the setup, so that the count below covers the import alone.
  log.clear();
  EXPECT_EQ(importar(escolha, true), (Json{{"importados", 146}, {"ignorados", 4}, {"duplicados", 0}, {"recusados", 4}}));
  // A few statements of many rows, not one a row: 64 + 64 + 18.
  std::vector<std::string> insercoes;
  // Takes the number of rows from a log line: the text between the first "): " and the following "
  // linha", where the 3 skips the length of that first mark.
  for (const auto& l : log)
    if (l.rfind("gravou (INSERT INTO clientes", 0) == 0) insercoes.push_back(l.substr(l.find("): ") + 3, l.find(" linha")- l.find("): ") - 3));
  EXPECT_EQ(insercoes, (std::vector<std::string>{"64", "64", "18"}));
  std::vector<std::string> guardados;
  // Ordering by id shows the order of insertion, which has to be the order of the sheet across the
  // three blocks.
  for (const auto& c : banco.consultar(
           "SELECT c.nome, c.telefone, p.nome AS plano, c.valor, c.vencimento, c.situacao, c.pausado_em "
           "FROM clientes c LEFT JOIN planos p ON p.id = c.plano_id ORDER BY c.id")) {
    guardados.push_back(c["nome"].get<std::string>() + " | " + c["telefone"].get<std::string>() + " | " +
                        c["plano"].get<std::string>() + " | " + numero(c["valor"]) + " | " +
                        c["vencimento"].get<std::string>() + " | " + c["situacao"].get<std::string>() + " " +
                        (c["pausado_em"].is_null() ? "-" : c["pausado_em"].get<std::string>()));
  }
  EXPECT_EQ(guardados, esperados);
  EXPECT_EQ(quantos("planos"), 3);  // Básico, "Plano 2", "Plano 3"
}

// An e-mail needs one "@" with something on each side and no white space.
TEST_F(Planilha, EmailsAceitosERecusados) {
  // The flag tells whether the address is accepted. A domain without a dot and accented letters
  // pass; an empty side, a second "@", a space or a tab do not.
  const std::vector<std::pair<std::string, bool>> casos = {
      {"ana@b.com", true}, {"a@b", true},      {"ANA.S+x@dominio.com.br", true}, {"@b.com", false},
      {"ana@", false},     {"a@b@c", false},   {"a b@c.com", false},           {"a@b\tc", false},
      {"sem-arroba", false}, {"ç@ã.br", true},
  };
  std::string csv = "Nome;E-mail\r\n";
  // The address is quoted, so that the tab in one of them stays part of the cell.
  for (size_t i = 0; i < casos.size(); ++i) csv += "Cliente " + std::to_string(i) + ";\"" + casos[i].first + "\"\r\n";
  salvar_binario(pasta / "emails.csv", csv);
  const Json previa = chamar("previa_importacao", {{"escolha", escolher(pasta / "emails.csv")}});
  ASSERT_EQ(previa["linhas"].size(), casos.size());
  for (size_t i = 0; i < casos.size(); ++i) {
    const Json& problemas = previa["linhas"][i]["problemas"];
    // The rows hold nothing but a name and an e-mail, so an empty problem list means the address
    // was accepted. The address and the problems are printed to tell which case failed.
    EXPECT_EQ(problemas.empty(), casos[i].second) << casos[i].first << " " << problemas.dump();
  }
}
