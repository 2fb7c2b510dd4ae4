// The kept client rows: in the file's own order, brought up to date by every kind of write,
// each row's kept text following its row. (The list operation over them: tests/api.)
#include "vistas/vista_clientes.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <random>

#include "banco_temporario.h"
#include "storage/repositorios.h"

using namespace vencora;

namespace {

class VistaDosClientes : public BancoTemporario {
 public:
  // The names of the rows a search (of every status) finds in the view, in `ordem`, through
  // the index kept with them.
  std::vector<std::string> achados(const std::string& busca, const std::string& ordem = "vencimento_asc",
                                   size_t limite = 1000) {
    std::shared_ptr<const IndiceDaLista> indice;
    const auto linhas = vista_.atual(b(), &indice);
    EscolhasLista e;
    e.filtro = "todos";
    e.busca = busca;
    e.ordem = ordem;
    std::vector<std::string> r;
    for (const size_t i : montar_lista(*linhas, e, 5, "2025-03-10", limite, indice.get()).mostrados)
      r.push_back((*linhas)[i].nome);
    return r;
  }
  const ClienteLista* linha_de(const std::string& nome) {
    linhas_ = vista_.atual(b());
    for (const auto& c : *linhas_)
      if (c.nome == nome) return &c;
    return nullptr;
  }
  std::vector<long long> ids_da_vista() {
    std::vector<long long> ids;
    for (const auto& c : *vista_.atual(b())) ids.push_back(c.numero_id);
    return ids;
  }
  std::vector<long long> ids_do_arquivo() {
    std::vector<long long> ids;
    for (const auto& c : listar_clientes(b())) ids.push_back(c["id"].get<long long>());
    return ids;
  }
  void outro_programa(const char* sql) {
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open((pasta_ / "vencora.db").string().c_str(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(outro);
  }

  VistaClientes vista_;
  std::shared_ptr<const VistaClientes::Linhas> linhas_;
};

}  // namespace

// The kept rows are read in id order and put in the file's own due-date order: equal
// dates by id, odd texts byte by byte, a blob after every text. A changed name is never
// served from what was kept of the old one.
TEST_F(VistaDosClientes, NaOrdemDoArquivoEComONomeNovo) {
  const long long f = novo_fornecedor("Fornecedor");
  const long long ouro = novo_plano("Ouro", f);
  for (const auto& [nome, venc] : std::vector<std::pair<std::string, std::string>>{
           {"Caio", "2025-03-15"}, {"Ana", "2025-03-15"}, {"Bia", "15/03/2025"}, {"Davi", "2025-03-01"},
           {"Eva", "2025-03-15"}, {"Fabi", "2025-1-9"}, {"Gil", ""}, {"Hugo", "2025-03-01"}}) {
    novo_cliente(nome, "2025-03-15", {{"plano_id", ouro}});
    b().executar("UPDATE clientes SET vencimento = $1 WHERE nome = $2", Json::array({venc, nome}));
  }
  EXPECT_EQ(ids_da_vista(), ids_do_arquivo());

  outro_programa(
      "UPDATE clientes SET vencimento = X'2030' WHERE nome = 'Caio';"
      "UPDATE clientes SET email = 'novo@exemplo.com' WHERE nome = 'Davi'");
  EXPECT_EQ(ids_da_vista(), ids_do_arquivo());
  EXPECT_EQ(achados("caio"), std::vector<std::string>{"Caio"});
  ASSERT_NE(linha_de("Caio"), nullptr);
  EXPECT_EQ(linha_de("Caio")->vencimento, "2030");  // a blob reads as its hex
  EXPECT_EQ(achados("novo@"), std::vector<std::string>{"Davi"});

  b().executar("UPDATE clientes SET nome = 'Ângela' WHERE nome = 'Hugo'");
  EXPECT_EQ(achados("ângel"), std::vector<std::string>{"Ângela"});
  EXPECT_TRUE(achados("hugo").empty());
  b().executar("UPDATE planos SET nome = 'Bronze' WHERE id = $1", Json::array({ouro}));
  EXPECT_EQ(ids_da_vista(), ids_do_arquivo());

  // Between two readings: one gone, one new, one moved to another due date.
  b().executar("DELETE FROM clientes WHERE nome = 'Eva'");
  novo_cliente("Ivo", "2025-03-02", {{"plano_id", ouro}});
  b().executar("UPDATE clientes SET vencimento = '2025-03-01' WHERE nome = 'Ana'");  // as Davi and Ângela
  EXPECT_EQ(ids_da_vista(), ids_do_arquivo());
  EXPECT_EQ(achados("iv"), std::vector<std::string>{"Ivo"});
  EXPECT_TRUE(achados("eva").empty());
  EXPECT_EQ(vista_.atual(b())->size(), 8u);
  EXPECT_EQ(achados("", "nome_asc", 2), (std::vector<std::string>{"Ana", "Ângela"}));
  ASSERT_NE(linha_de("Ana"), nullptr);
  EXPECT_EQ(linha_de("Ana")->plano, "Bronze");
}

// A row's kept text is that of the row as it is now: kept while the row is unchanged, gone
// once it changes, and taken along when the row moves to another place. Each kept row's text
// is written here as its own id, name and due date, so a text left behind by a moved or
// changed row shows.
TEST_F(VistaDosClientes, TextoGuardadoSegueSuaLinha) {
  std::mt19937 sorte(3);
  const auto um = [&](size_t n) { return static_cast<size_t>(sorte() % n); };
  for (int i = 0; i < 40; ++i) novo_cliente("C" + std::to_string(i), "2025-03-" + std::to_string(10 + i % 15));
  const auto texto_de = [](const ClienteLista& c) {
    TextoDaLinha t;
    t.texto = std::to_string(c.numero_id) + " " + c.nome + " " + c.vencimento;
    return t;
  };
  int escritos = 0;
  for (int passo = 0; passo < 120; ++passo) {
    {
      std::shared_ptr<const VistaClientes::Textos> textos;
      const auto linhas = vista_.atual(b(), nullptr, nullptr, &textos);
      ASSERT_EQ(textos->size(), linhas->size());
      for (size_t i = 0; i < linhas->size(); ++i) {
        bool escrito = false;
        const TextoDaLinha& t = (*textos)[i].obter([&] {
          escrito = true;
          return texto_de((*linhas)[i]);
        });
        escritos += escrito;
        ASSERT_EQ(t.texto, texto_de((*linhas)[i]).texto) << "passo " << passo << ", lugar " << i;
      }
    }  // nothing holds the rows now: the next reading brings them up to date where they lie
    const std::vector<long long> ids = ids_do_arquivo();
    const long long id = ids[um(ids.size())];
    switch (um(4)) {
      case 0:
        b().executar("UPDATE clientes SET vencimento = $1 WHERE id = $2",
                     Json::array({"2025-0" + std::to_string(1 + um(9)) + "-1" + std::to_string(um(10)), id}));
        break;
      case 1:
        b().executar("UPDATE clientes SET nome = $1 WHERE id = $2", Json::array({"N" + std::to_string(passo), id}));
        break;
      case 2:
        b().executar("DELETE FROM clientes WHERE id = $1", Json::array({id}));
        break;
      default:
        novo_cliente("Novo " + std::to_string(passo), "2025-03-0" + std::to_string(1 + um(9)));
    }
  }
  // Most texts were kept from one step to the next, not written again each time.
  EXPECT_LT(escritos, 40 + 2 * 120);
  EXPECT_EQ(vista_.leituras_inteiras(), 1);
}

// Another program's change, and a plan renamed, read every row again; the texts start over.
TEST_F(VistaDosClientes, OutroProgramaLeTudoDeNovo) {
  const long long ouro = novo_plano("Ouro");
  novo_cliente("Ana", "2025-03-15", {{"plano_id", ouro}});
  vista_.atual(b());
  EXPECT_EQ(vista_.leituras(), 1);
  vista_.atual(b());
  EXPECT_EQ(vista_.leituras(), 1);
  outro_programa("UPDATE clientes SET nome = 'Ana Maria'");
  ASSERT_NE(linha_de("Ana Maria"), nullptr);
  EXPECT_EQ(vista_.leituras_inteiras(), 2);
  b().executar("UPDATE planos SET nome = 'Bronze'");
  ASSERT_NE(linha_de("Ana Maria"), nullptr);
  EXPECT_EQ(linha_de("Ana Maria")->plano, "Bronze");
  EXPECT_EQ(vista_.leituras_inteiras(), 3);
}
