// The client list: status filters and their counts, the search, the nine orders, and the
// list built through the kept index and day's figures as by a pass over every row.
#include "rules/lista_clientes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "rules/ciclo.h"
#include "rules/ordenacao.h"

using namespace vencora;

namespace {

// A fixed today keeps the day states independent of the clock. With the alert window of 5 used
// below, 2025-03-01 is overdue, 2025-03-10 is due today, 2025-03-12 is near and 2025-04-30 is up
// to date.
const std::string kHoje = "2025-03-10";

// A row as listar_clientes gives it.
Json linha(long long id, const std::string& nome, const std::string& vencimento, Json extra = Json::object()) {
  // The default value of 35 and cost of 10 give a profit of 25. The totals expected in the
  // ContagensAntesDasOutrasEscolhas test count on these defaults for rows that set neither, so
  // changing them here changes those sums.
  Json c{{"id", id},           {"nome", nome},          {"telefone", ""},      {"email", ""},
         {"observacao", ""},   {"cpf_cnpj", ""},        {"valor", 35},         {"custo", 10},
         {"plano_id", nullptr}, {"plano", nullptr},     {"fornecedor_id", nullptr}, {"fornecedor", nullptr},
         {"vencimento", vencimento}, {"situacao", "ativo"}};
  // Keys in `extra` replace the defaults above, so each test states just what sets its row apart.
  c.update(extra);
  return c;
}

// Turns positions into names, keeping their order. The positions must refer to this same array: a
// list built from a reordered or longer copy gives positions that only fit that copy.
std::vector<std::string> nomes(const Json& clientes, const std::vector<size_t>& posicoes) {
  std::vector<std::string> r;
  for (size_t p : posicoes) r.push_back(clientes[p]["nome"]);
  return r;
}

// The first `limite` rows of every status in `ordem`, through the index kept with the rows.
std::vector<std::string> nomes_pelo_indice(const Json& clientes, const std::string& ordem, size_t limite) {
  // The index is built from the very rows handed to montar_lista, so a position means the same row
  // in both, and also in `clientes`, from which the names are read.
  const std::vector<ClienteLista> linhas = clientes_da_lista(clientes);
  const IndiceDaLista indice(linhas);
  EscolhasLista e;
  e.filtro = "todos";
  e.ordem = ordem;
  return nomes(clientes, montar_lista(linhas, e, 5, kHoje, limite, &indice).mostrados);
}

}  // namespace

TEST(ListaClientesFiltros, CadaSituacaoPassaNosFiltrosCertos) {
  const std::vector<std::pair<std::string, std::set<std::string>>> casos = {
      {"vencido", {"ativos", "atencao", "vencido", "todos"}},
      {"hoje", {"ativos", "atencao", "hoje", "todos"}},
      {"proximo", {"ativos", "atencao", "proximo", "todos"}},
      {"em_dia", {"ativos", "em_dia", "todos"}},
      {"pausado", {"pausado", "todos"}},
      {"cancelado", {"cancelado", "todos"}},
  };
  for (const auto& [estado, passa] : casos)
    for (const char* filtro : filtros_clientes)
      EXPECT_EQ(passa_filtro(filtro, estado), passa.count(filtro) > 0) << estado << " em " << filtro;
}

// A stored order is accepted on an exact match only: another case, a leading space or a name
// without its direction falls back to vencimento_asc instead of being mended.
TEST(ListaClientesFiltros, OrdemGuardadaDesconhecidaViraVencimento) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"valor_desc", "valor_desc"},         {"cadastro_asc", "cadastro_asc"}, {"plano_asc", "plano_asc"},
      {"", "vencimento_asc"},               {"VALOR_DESC", "vencimento_asc"}, {"nome", "vencimento_asc"},
      {" nome_asc", "vencimento_asc"},      {"plano_desc", "vencimento_asc"},
  };
  for (const auto& [guardada, esperada] : casos) EXPECT_EQ(ordem_ou_padrao(guardada), esperada) << guardada;
}

// One table of searches runs through each route that can answer it: passa_busca on a raw row, then
// montar_lista with the index, without it, and with the index plus the day's states. The routes
// share one set of expected names, so a route that treats case, accents or phone digits
// differently fails by itself.
TEST(ListaClientesBusca, CamposCaixaEAcentos) {
  const Json clientes = Json::array({
      linha(1, "João Silva", "2025-03-01", {{"telefone", "(44) 99123-4567"}, {"email", "js@correio.com"}}),
      linha(2, "Maria 44", "2025-03-02", {{"telefone", "(11) 3333-2222"}}),
      linha(3, "Pedro", "2025-03-03", {{"telefone", "(21) 98765-4321"}, {"email", "PEDRO44@Exemplo.com"}}),
      linha(4, "Lia", "2025-03-04", {{"observacao", "Indicada pela Ana\nPorta 44"}}),
      linha(5, "Zé Ávila", "2025-03-05", {{"telefone", "44 9 8888-7777"}}),
      // Plan, document and value are not searched.
      linha(6, "Bruno", "2025-03-06",
            {{"telefone", "(11) 5555-0000"}, {"cpf_cnpj", "449.111.222-33"}, {"plano", "Pacote 449"}, {"valor", 449}}),
  });
  // The digits of a search are compared with the digits of the phone once there are at least 3.
  // "(44) 9" becomes 449, which is inside 44991234567 (João) and 44988887777 (Zé), whatever the
  // punctuation. "44" has only two, so it finds Maria by name, Pedro by e-mail and Lia by note,
  // but not João by area code. "e" finds João through "correio" in his e-mail.
  const std::vector<std::pair<std::string, std::vector<std::string>>> casos = {
      {"", {"João Silva", "Maria 44", "Pedro", "Lia", "Zé Ávila", "Bruno"}},
      {"   ", {"João Silva", "Maria 44", "Pedro", "Lia", "Zé Ávila", "Bruno"}},
      // Fewer than 3 digits: phones are not looked at.
      {"44", {"Maria 44", "Pedro", "Lia"}},
      {"(44) 9", {"João Silva", "Zé Ávila"}},
      {"449", {"João Silva", "Zé Ávila"}},
      {"91234567", {"João Silva"}},
      {"joão", {"João Silva"}},
      {"JOÃO", {"João Silva"}},
      {"  João ", {"João Silva"}},
      {"joao", {}},
      {"ÁVILA", {"Zé Ávila"}},
      {"avila", {}},
      {"exemplo.com", {"Pedro"}},
      {"porta 44", {"Lia"}},
      {"ana", {"Lia"}},
      {"pacote", {}},
      {"111.222", {}},
      {"JOAO silva", {}},
      {"ze", {}},
      {"e", {"João Silva", "Pedro", "Lia"}},
      // The same letters typed decomposed (a + combining tilde).
      {"joa\xCC\x83o", {"João Silva"}},
  };
  // Those are the exact search's (accents as typed). By default a search without accents
  // finds the accented texts too; one with accents finds the same as the exact one.
  const std::map<std::string, std::vector<std::string>> sem_acentos = {
      {"joao", {"João Silva"}}, {"avila", {"Zé Ávila"}}, {"JOAO silva", {"João Silva"}},
      {"ze", {"Zé Ávila"}},     {"e", {"João Silva", "Pedro", "Lia", "Zé Ávila"}},
  };
  // Picks the names expected for a search: those of the exact table, unless the search is
  // accent-blind and has an entry of its own in sem_acentos. A search missing from that map must
  // give the same result in both modes.
  const auto esperado = [&](const std::string& busca, const std::vector<std::string>& exatos, bool exata) {
    const auto it = sem_acentos.find(busca);
    return exata || it == sem_acentos.end() ? exatos : it->second;
  };
  for (const bool exata : {true, false})
    for (const auto& [busca, esperados] : casos) {
      // The search is prepared once and then tried on every row, as passa_busca takes the prepared
      // form and not the typed text.
      const Busca b = preparar_busca(busca, exata);
      std::vector<std::string> achados;
      for (const auto& c : clientes)
        if (passa_busca(c, b)) achados.push_back(c["nome"]);
      EXPECT_EQ(achados, esperado(busca, esperados, exata)) << "busca \"" << busca << "\", exata " << exata;
    }

  // The list finds the same through each of its ways: the kept index in one pass over
  // every client, the index one candidate at a time (a plan leaves few), the rows alone.
  Json com_outros = clientes;
  // The six original rows get plan 7 and stay at the front, so their positions still fit
  // `clientes`. The 30 rows added after them have plan 8 and match "joão", "ana", "449" and
  // "91234567", so a route that forgot the plan would show them at once.
  for (auto& c : com_outros) c["plano_id"] = 7;
  for (int i = 0; i < 30; ++i)
    com_outros.push_back(linha(100 + i, "Ana Joãozinho 449", "2025-03-09", {{"plano_id", 8}, {"telefone", "44 91234-5677"}}));
  const std::vector<ClienteLista> linhas = clientes_da_lista(com_outros);
  const IndiceDaLista indice(linhas);
  // The six rows alone, with their own index and day figures, serve the searches made without a
  // plan. The figures are made for the same window and day that montar_lista is given below.
  const std::vector<ClienteLista> so_os_seis = clientes_da_lista(clientes);
  const IndiceDaLista indice_dos_seis(so_os_seis);
  const DiaDaLista dia_dos_seis = dia_da_lista(so_os_seis, 5, numero_do_dia_de(kHoje));
  for (const bool exata : {true, false})
    for (const auto& [busca, exatos] : casos) {
      const auto esperados = esperado(busca, exatos, exata);
      EscolhasLista e;
      e.filtro = "todos";
      e.busca = busca;
      e.busca_exata = exata;
      e.plano_id = 7;
      // The null pointer is cast so that both elements of the braced list have one type; the loop
      // could not deduce it otherwise. The limit of 50 is above the 36 rows, so nothing is cut.
      for (const IndiceDaLista* i : {&indice, static_cast<const IndiceDaLista*>(nullptr)})
        EXPECT_EQ(nomes(com_outros, montar_lista(linhas, e, 5, kHoje, 50, i).mostrados), esperados)
            << "busca \"" << busca << "\", plano, " << (i ? "índice" : "linhas") << ", exata " << exata;
      // The plan has to be cleared before going on: the rows of `clientes` have a null plan, and a
      // choice of 7 would leave none of them.
      e.plano_id.reset();
      EXPECT_EQ(nomes(clientes, montar_lista(so_os_seis, e, 5, kHoje, 50, &indice_dos_seis).mostrados), esperados)
          << "busca \"" << busca << "\", todos, exata " << exata;
      // With the day's states kept: a first letter and a search over many rows take their own ways.
      EXPECT_EQ(nomes(clientes, montar_lista(so_os_seis, e, 5, kHoje, 50, &indice_dos_seis, &dia_dos_seis).mostrados),
                esperados)
          << "busca \"" << busca << "\", pelo dia, exata " << exata;
    }
}

// Two rows due on 5 March enter as Bruno, then Ana, and both due-date orders must put Ana first:
// ties go by name, and the descending order does not reverse them. "ana" and "Ana" test a tie in
// the name itself.
TEST(ListaClientesOrdem, NoveOrdensComEmpatesEstaveis) {
  // In the due-date order of listar_clientes.
  const Json clientes = Json::array({
      linha(3, "ana", "2025-03-01", {{"valor", 50}, {"plano", "Prata"}}),
      linha(1, "Bruno", "2025-03-05", {{"valor", 30}}),
      linha(5, "Ana", "2025-03-05", {{"valor", 50}, {"plano", "Ouro"}}),
      linha(2, "Ávila", "2025-03-10", {{"valor", 30}, {"plano", "ouro"}}),
      linha(4, "Caio", "2025-03-10", {{"valor", 80}}),
      linha(6, "Élio", "2025-03-20", {{"valor", 50}, {"plano", "Prata"}}),
  });
  using Nomes = std::vector<std::string>;
  // Equal values also go by name, ascending in both directions: at 30, Ávila comes before Bruno
  // although Bruno is due earlier. The cadastro orders follow the id, so cadastro_desc reads 6, 5,
  // 4, 3, 2, 1. An unknown order gives the result of vencimento_asc.
  const std::vector<std::pair<std::string, Nomes>> casos = {
      {"vencimento_asc", {"ana", "Ana", "Bruno", "Ávila", "Caio", "Élio"}},
      {"vencimento_desc", {"Élio", "Ávila", "Caio", "Ana", "Bruno", "ana"}},
      // ana and Ana are equal: they keep their due-date order, in both directions.
      {"nome_asc", {"ana", "Ana", "Ávila", "Bruno", "Caio", "Élio"}},
      {"nome_desc", {"Élio", "Caio", "Bruno", "Ávila", "ana", "Ana"}},
      {"valor_desc", {"Caio", "ana", "Ana", "Élio", "Ávila", "Bruno"}},
      {"valor_asc", {"Ávila", "Bruno", "ana", "Ana", "Élio", "Caio"}},
      // No plan first; "Ouro" and "ouro" are one plan; then the earliest due date.
      {"plano_asc", {"Bruno", "Caio", "Ana", "Ávila", "ana", "Élio"}},
      {"cadastro_desc", {"Élio", "Ana", "Caio", "ana", "Ávila", "Bruno"}},
      {"cadastro_asc", {"Bruno", "Ávila", "ana", "Caio", "Ana", "Élio"}},
      {"desconhecida", {"ana", "Ana", "Bruno", "Ávila", "Caio", "Élio"}},
  };
  for (const auto& [ordem, esperados] : casos) {
    // Starts again from the input order for each case, because ordenar_clientes rearranges the
    // positions in place and a leftover order could change how ties come out.
    std::vector<size_t> posicoes = {0, 1, 2, 3, 4, 5};
    ordenar_clientes(clientes, posicoes, ordem);
    EXPECT_EQ(nomes(clientes, posicoes), esperados) << ordem;
    // The kept index orders by its ranks: the same rows, whole or cut short.
    EXPECT_EQ(nomes_pelo_indice(clientes, ordem, 6), esperados) << ordem;
    // A cut at 3 can fall inside a tie: in valor_desc it keeps ana and Ana and drops Élio, all
    // three at 50. Choosing just the first rows must therefore break ties as the full sort does.
    EXPECT_EQ(nomes_pelo_indice(clientes, ordem, 3), Nomes(esperados.begin(), esperados.begin() + 3)) << ordem;
  }
}

// Comparing two precomputed keys must order texts just as comparing the texts by collation. Every
// pair is tried in both directions and each text with itself, so texts that the collation holds
// equal must also have equal keys.
TEST(ListaClientesOrdem, ChavesOrdenamComoAColacao) {
  const std::vector<std::string> textos = {"~",      "ana",    "Ana",   "ÁNA",  "Ávila", "avila", "Bruno",
                                           "João",   "joao",   "Joãozinho", "Zé", "ze",  "",      "2025-03-10",
                                           "2025-3-9", "Çamila", "camila", "Ökonom", "Plano 10", "Plano 9",
                                           "a\xCC\x81vila" /* decomposed */, "\xF0\x9F\x98\x80"};
  // Only the sign of a comparison has meaning; the two functions may return different magnitudes
  // for the same order.
  const auto sinal = [](int x) { return x < 0 ? -1 : x > 0 ? 1 : 0; };
  for (const auto& a : textos)
    for (const auto& b : textos)
      EXPECT_EQ(sinal(chave_de_colacao(a).compare(chave_de_colacao(b))), sinal(comparar_textos(a, b)))
          << "\"" << a << "\" e \"" << b << "\"";
}

// A due date that is not in the plain form is placed as text, not as a day. "2025-3-9" is a day
// earlier than "2025-03-10" but sorts after it, since "3" comes after "0", and an empty date comes
// first. The index must agree, in both directions.
TEST(ListaClientesOrdem, VencimentosForaDoFormatoPelaColacao) {
  const Json clientes = Json::array({linha(1, "A", "2025-03-10"), linha(2, "B", ""), linha(3, "C", "2025-3-9")});
  std::vector<size_t> posicoes = {0, 1, 2};
  ordenar_clientes(clientes, posicoes, "vencimento_asc");
  EXPECT_EQ(nomes(clientes, posicoes), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(nomes_pelo_indice(clientes, "vencimento_asc", 3), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(nomes_pelo_indice(clientes, "vencimento_desc", 3), (std::vector<std::string>{"C", "A", "B"}));
}

// The counts are made over all rows before the filter, plan, supplier and search narrow the list,
// so one set of counts holds for every case. The sums cover the rows shown, including paused and
// cancelled ones when the filter lets them in.
TEST(ListaClientesMontar, ContagensAntesDasOutrasEscolhasESomasDoQueAparece) {
  const Json clientes = Json::array({
      linha(1, "Ana", "2025-03-01", {{"plano_id", 7}, {"fornecedor_id", 2}, {"valor", 40}, {"custo", 15}}),
      linha(2, "Bia", "2025-03-10", {{"plano_id", 7}, {"valor", 35.1}, {"custo", 10.05}}),
      linha(3, "Caio", "2025-03-12", {{"fornecedor_id", 2}}),
      linha(4, "Davi", "2025-04-30", {{"plano_id", 7}, {"fornecedor_id", 2}}),
      linha(5, "Eva", "2025-02-01", {{"situacao", "pausado"}, {"plano_id", 7}}),
      linha(6, "Fabi", "2025-05-01", {{"situacao", "cancelado"}, {"fornecedor_id", 2}}),
  });
  // With a window of 5, Ana is overdue, Bia is due today, Caio is 2 days away and Davi is far off,
  // which makes 4 active and 3 needing attention. Eva's due date is long past, yet being paused
  // she counts as neither overdue nor active.
  const Json contagens = {{"ativos", 4},  {"atencao", 3}, {"vencido", 1},   {"hoje", 1}, {"proximo", 1},
                          {"em_dia", 1},  {"pausado", 1}, {"cancelado", 1}, {"todos", 6}};
  // `lucro` is value less cost over the rows shown. For "ativos" that is 40 + 35.1 + 35 + 35 =
  // 145.1, less 15 + 10.05 + 10 + 10 = 45.05, giving 100.05.
  struct Caso {
    EscolhasLista escolhas;
    std::vector<std::string> mostrados;
    double valor, lucro;
  };
  auto escolhas = [](std::string filtro, std::optional<long long> plano, std::optional<long long> fornecedor,
                     std::string busca) {
    EscolhasLista e;
    e.filtro = std::move(filtro);
    e.plano_id = plano;
    e.fornecedor_id = fornecedor;
    e.busca = std::move(busca);
    return e;
  };
  const std::vector<Caso> casos = {
      {escolhas("ativos", {}, {}, ""), {"Ana", "Bia", "Caio", "Davi"}, 145.1, 100.05},
      {escolhas("atencao", {}, {}, ""), {"Ana", "Bia", "Caio"}, 110.1, 75.05},
      {escolhas("todos", 7, {}, ""), {"Eva", "Ana", "Bia", "Davi"}, 145.1, 100.05},
      {escolhas("ativos", 7, 2, ""), {"Ana", "Davi"}, 75, 50},
      {escolhas("todos", {}, 2, "a"), {"Ana", "Caio", "Davi", "Fabi"}, 145, 100},
      {escolhas("pausado", {}, 2, ""), {}, 0, 0},
      {escolhas("ativos", 99, {}, ""), {}, 0, 0},
  };
  for (const auto& caso : casos) {
    const ResultadoLista r = montar_lista(clientes, caso.escolhas, 5, kHoje);
    EXPECT_EQ(r.contagens, contagens) << caso.escolhas.filtro;
    EXPECT_EQ(nomes(clientes, r.mostrados), caso.mostrados) << caso.escolhas.filtro;
    EXPECT_DOUBLE_EQ(r.soma_valor, caso.valor) << caso.escolhas.filtro;
    EXPECT_DOUBLE_EQ(r.soma_lucro, caso.lucro) << caso.escolhas.filtro;
  }
  // With no rows, each filter must still have a count, and it must be zero, so that callers can
  // look one up without testing for it.
  const ResultadoLista vazia = montar_lista(Json::array(), EscolhasLista{}, 5, kHoje);
  for (const char* f : filtros_clientes) EXPECT_EQ(vazia.contagens[f], 0) << f;
  EXPECT_TRUE(vazia.mostrados.empty());
}

// What is kept for a day and alert window (states, counts and sums by filter) and the
// kept orders give exactly what a pass over every row gives: the same rows in the same
// order, counts, and sums to the last bit (values with cents, added in the rows' order).
TEST(ListaClientesMontar, GuardadoDoDiaEOrdensComoUmaPassadaInteira) {
  // The lists below have different lengths and are walked with different steps, so names, due
  // dates and situations mix in many combinations while staying the same on each run. Repeated
  // names and dates are wanted: they force the tie rules of every order to be used.
  const char* const primeiros[] = {"Ana", "ana", "Ávila", "Bia", "Caio", "Zé", "Élio", "bia"};
  const char* const vencimentos[] = {"2025-03-01", "2025-03-09", "2025-03-10", "2025-03-10", "2025-03-12",
                                     "2025-03-14", "2025-03-20", "2025-04-30", "15/03/2025", ""};
  const char* const situacoes[] = {"ativo", "ativo", "ativo", "pausado", "ativo", "cancelado", "ativo"};
  Json clientes = Json::array();
  for (int i = 0; i < 60; ++i) {
    // Values and costs have cents that binary floating point cannot hold exactly, so adding them
    // in another order can change the last bit of a sum. That is what the exact comparisons at the
    // end look for.
    Json extra{{"valor", 19.9 + (i * 7 % 13) * 0.35},
               {"custo", (i % 4) * 3.33},
               {"situacao", situacoes[i % 7]},
               {"plano_id", i % 3 ? Json(7 + i % 3 - 1) : Json(nullptr)},
               {"plano", i % 3 ? Json(i % 3 == 1 ? "Ouro" : "prata") : Json(nullptr)},
               {"fornecedor_id", i % 5 == 0 ? Json(2) : Json(nullptr)},
               {"telefone", "(44) 9" + std::to_string(4490000 + i)}};
    if (i == 33) extra["valor"] = 0.1;  // the same name as another with another value
    if (i == 17) extra["observacao"] = "Paga em xq";  // a pair of letters only one client holds
    if (i % 2 == 0) extra["email"] = "c" + std::to_string(i) + "@exemplo.com";  // pairs most clients hold
    // Ids fall as `i` grows, so the order of registration runs against the order in which the rows
    // are made. Every eleventh name gets " Silva", which gives that search a few scattered
    // matches.
    clientes.push_back(linha(100 - i, std::string(primeiros[i * 5 % 8]) + (i % 11 ? "" : " Silva"),
                             vencimentos[i * 3 % 10], extra));
  }
  // In the due-date order the list keeps (plain dates first by value; the rest by the collation).
  std::vector<size_t> ordem(clientes.size());
  // Starts from the identity; ordenar_clientes then permutes these positions, and the rows are
  // copied out in that order. From here on a position means a place in `ordenados`, not in
  // `clientes`.
  for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  ordenar_clientes(clientes, ordem, "vencimento_asc");
  Json ordenados = Json::array();
  for (const size_t i : ordem) ordenados.push_back(clientes[i]);
  const std::vector<ClienteLista> linhas = clientes_da_lista(ordenados);
  const IndiceDaLista indice(linhas);

  // "abertos" is not among the counts expected in the test above. It is tried as well because the
  // kept figures must treat it as the whole pass does.
  const std::vector<std::string> filtros = {"ativos", "atencao", "vencido", "hoje", "proximo",
                                            "em_dia", "pausado", "cancelado", "todos", "abertos"};
  struct Outras {
    std::optional<long long> plano, fornecedor;
    std::string busca;
  };
  // Each entry is a plan, a supplier and a search. The searches range from one letter, in either
  // case or accented, through a pair that one client holds ("xq") or many do ("2@ex" and "exemplo"
  // are made of such pairs), to phone digits that match a single row and texts that match none.
  const std::vector<Outras> outras = {{{}, {}, ""},    {7, {}, ""},       {{}, 2, ""},       {8, 2, ""},
                                      {{}, {}, "bi"},  {{}, {}, "a"},     {{}, {}, "silva"}, {{}, {}, "4490033"},
                                      {7, {}, "ana"},  {{}, {}, "nada"},  {{}, {}, "xq"},    {{}, {}, "é"},
                                      {{}, {}, "Q"},   {{}, {}, "exemplo"}, {{}, {}, "2@ex"}, {{}, {}, "w"},
                                      {7, {}, "a"}};
  // The days move rows between states, and one is not written year first, so both sides must read
  // it alike. The windows matter too: 2025-03-20 is 10 days after 10 March, outside a window of 5
  // and inside one of 40.
  for (const std::string& hoje : {std::string(kHoje), std::string("2025-03-13"), std::string("31/12/2030")})
    for (const long long alerta : {0LL, 5LL, 40LL}) {
      // The day's figures belong to these rows, this window and this day, and must be made again
      // when one of them changes. They do not depend on the filter, order, plan, supplier or
      // search, so one object serves all the loops inside.
      const DiaDaLista dia = dia_da_lista(linhas, alerta, numero_do_dia_de(hoje));
      for (const std::string& filtro : filtros)
        for (const char* ordem_escolhida : ordens_clientes)
          for (const Outras& o : outras)
            for (const size_t limite : {size_t{3}, size_t{1000}}) {
              EscolhasLista e;
              e.filtro = filtro;
              e.ordem = ordem_escolhida;
              e.plano_id = o.plano;
              e.fornecedor_id = o.fornecedor;
              e.busca = o.busca;
              // The same choices go through both ways: with the kept index and day's figures, then
              // with neither, which makes the plain pass the reference.
              const ListaMontada kept = montar_lista(linhas, e, alerta, hoje, limite, &indice, &dia);
              const ListaMontada inteira = montar_lista(linhas, e, alerta, hoje, limite);
              const std::string caso = hoje + ", alerta " + std::to_string(alerta) + ", " + filtro + ", " +
                                       ordem_escolhida + ", busca \"" + o.busca + "\", limite " + std::to_string(limite);
              // Names are compared first because a failure then reads easily. The positions that
              // follow are the stricter test, since many rows share a name.
              ASSERT_EQ(nomes(ordenados, kept.mostrados), nomes(ordenados, inteira.mostrados)) << caso;
              ASSERT_EQ(kept.mostrados, inteira.mostrados) << caso;
              ASSERT_EQ(kept.quantidade, inteira.quantidade) << caso;
              ASSERT_EQ(kept.contagens, inteira.contagens) << caso;
              // ASSERT_EQ compares the doubles exactly, unlike the EXPECT_DOUBLE_EQ used above,
              // which allows a few units in the last place. A kept sum must therefore add the same
              // values in the same order as the pass over the rows.
              ASSERT_EQ(kept.soma_valor, inteira.soma_valor) << caso;
              ASSERT_EQ(kept.soma_lucro, inteira.soma_lucro) << caso;
            }
    }
}
