// Clients in and out of a spreadsheet. The core runs the dialogs and reads and writes
// the files itself: the page holds only a handle to the chosen sheet.
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "api/cofre_acessos.h"
#include "api/escolhas_lista.h"
#include "api/exportacao_xlsx.h"
#include "api/identificador.h"
#include "api/plataforma.h"
#include "api/regras_comum.h"
#include "documents/leitor_xlsx.h"
#include "rules/celulas_planilha.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/importacao_clientes.h"
#include "rules/leitura_planilha.h"
#include "rules/ordenacao.h"
#include "rules/planilha.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

constexpr size_t kErrosNaPrevia = 50;

const std::vector<FiltroArquivo>& filtros_planilha() {
  static const std::vector<FiltroArquivo> f = {{"Planilha CSV", {"csv"}}};
  return f;
}

const std::vector<FiltroArquivo>& filtros_de_abrir() {
  static const std::vector<FiltroArquivo> f = {{"Planilha CSV ou XLSX", {"csv", "xlsx"}}};
  return f;
}


std::string ler_arquivo(const fs::path& caminho) {
  std::error_code ec;
  const auto tamanho = fs::file_size(caminho, ec);
  if (ec) throw ErroOperacao("Não foi possível ler a planilha: " + descricao_do_erro(ec));
  if (tamanho > kTamanhoMaximoPlanilha) throw ErroPlanilha("A planilha tem mais de 10 MB. Divida-a em arquivos menores e importe um de cada vez.");
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  if (!f) throw ErroOperacao("Não foi possível ler a planilha.");
  return s.str();
}

std::shared_ptr<const TabelaPlanilha> tabela_escolhida(Contexto& ctx, const std::string& id) {
  Escolhas& e = *ctx.escolhas;
  std::lock_guard t(e.trava_planilha);
  if (!e.planilha || e.planilha->id != id)
    throw ErroOperacao("A planilha escolhida não está mais disponível. Clique em “Importar planilha” de novo.");
  return e.planilha->tabela;
}

// What the page learns of the chosen sheet: its handle and name, and a workbook's sheets.
Json descricao(const Escolhas::Planilha& e) {
  Json r{{"escolha", e.id}, {"nome", e.nome}};
  if (e.pasta) {
    r["abas"] = e.pasta->abas();
    r["aba"] = e.aba;
  }
  return r;
}

TabelaPlanilha tabela_da_aba(const PastaXlsx& pasta, size_t aba) {
  try {
    return tabela_das_celulas(pasta.ler_aba(aba));
  } catch (const ErroPlanilha& e) {
    if (pasta.abas().size() < 2) throw;
    throw ErroPlanilha("Aba “" + pasta.abas()[aba] + "”: " + e.what());
  }
}

// A workbook opens on its first sheet that holds a table (among its first few: each
// one tried is read whole); when none does, the first one's refusal is the one shown.
Escolhas::Planilha abrir_pasta(std::string bytes) {
  auto pasta = std::make_shared<PastaXlsx>(std::move(bytes));
  std::optional<ErroPlanilha> primeiro;
  for (size_t i = 0; i < pasta->abas().size() && i < 5; ++i) {
    try {
      return Escolhas::Planilha{"", "", std::make_shared<const TabelaPlanilha>(tabela_da_aba(*pasta, i)), pasta, i};
    } catch (const ErroPlanilha& e) {
      if (!primeiro) primeiro = e;
    }
  }
  throw *primeiro;
}

// The access fields a column may feed: those of Settings while the access data is on.
std::vector<std::string> campos_de_acesso_da_importacao(Contexto& ctx) {
  std::vector<std::string> r;
  if (configuracao(ler_configuracoes(ctx.banco), "dados_acesso_ativo") != "1") return r;
  for (const auto& c : campos_configurados(ctx.banco)) r.push_back(c.nome);
  return r;
}

std::vector<std::string> mapeamento_de(Contexto& ctx, const Argumentos& a, const TabelaPlanilha& tabela) {
  const auto acessos = campos_de_acesso_da_importacao(ctx);
  if (!a.tem("mapeamento") || a.json()["mapeamento"].is_null()) return mapear_colunas(tabela.cabecalho, acessos);
  try {
    return validar_mapeamento(a.json()["mapeamento"], tabela.cabecalho.size(), acessos);
  } catch (const std::invalid_argument& e) {
    throw ErroOperacao(e.what());
  }
}

Importacao interpretar(Contexto& ctx, const TabelaPlanilha& tabela, const std::vector<std::string>& mapeamento,
                       bool criar_planos, const Argumentos& a) {
  EntradaImportacao e{tabela,
                      mapeamento,
                      ctx.banco.consultar("SELECT id, nome, telefone, email, cpf_cnpj FROM clientes"),
                      listar_planos(ctx.banco),
                      listar_fornecedores(ctx.banco),
                      hoje_de(ctx),
                      criar_planos};
  e.completar_zeros = a.tem("completar_zeros") && a.logico("completar_zeros");
  if (a.tem("planos_definidos") && !a.json()["planos_definidos"].is_null()) {
    if (!a.json()["planos_definidos"].is_object())
      throw ErroOperacao("O argumento \"planos_definidos\" deve ser um objeto.");
    e.planos_definidos = a.json()["planos_definidos"];
  }
  return interpretar_importacao(e);
}

bool tem_nome(const std::vector<std::string>& mapeamento) {
  return std::find(mapeamento.begin(), mapeamento.end(), "nome") != mapeamento.end();
}

// Rows per INSERT of an import: 16 values each, well under the engine's limit of values
// to one statement.
constexpr size_t kClientesPorComando = 64;

// "INSERT INTO clientes (…) VALUES ($1, …, $16), ($17, …)" for `linhas` rows.
constexpr size_t kColunasPorCliente = 19;

std::string insercao_de_clientes(size_t linhas) {
  std::string sql =
      "INSERT INTO clientes (nome, telefone, email, cpf_cnpj, plano_id, fornecedor_id, valor, ciclo_tipo, ciclo_qtd, "
      "vencimento, dia_base, observacao, custo, situacao, pausado_em, origem, telas, indicado_por, linha_painel) VALUES ";
  size_t n = 0;
  for (size_t l = 0; l < linhas; ++l) {
    sql += l ? ", (" : "(";
    for (size_t c = 0; c < kColunasPorCliente; ++c) sql += (c ? ", $" : "$") + std::to_string(++n);
    sql += ')';
  }
  return sql;
}

bool entra(const LinhaImportada& linha, bool incluir_duplicados) {
  return linha.problemas.empty() && (incluir_duplicados || linha.duplicado.empty());
}


using AcessosDosClientes = std::map<long long, std::vector<std::pair<std::string, std::string>>>;

// The clients' sheet at the path the user chose: a workbook for ".xlsx", else the CSV.
// "Telas" comes after the other columns once some client has more than one; with
// `acessos` (asked for), a column per access field after it.
Json salvar_clientes(Contexto& ctx, Json clientes, const std::filesystem::path& destino,
                     const AcessosDosClientes* acessos = nullptr) {
  std::vector<std::string> extras;
  bool com_telas = false;
  for (const auto& c : clientes) com_telas = com_telas || c.value("telas", 1LL) > 1;
  if (com_telas) extras.push_back(kColunaTelas);
  const auto campos = acessos ? campos_configurados(ctx.banco) : std::vector<CampoAcesso>{};
  for (const auto& campo : campos) extras.push_back(kPrefixoColunaAcesso + campo.nome);
  if (!extras.empty())
    for (auto& c : clientes) {
      Json linha = Json::array();
      if (com_telas) linha.push_back(std::to_string(c.value("telas", 1LL)));
      const auto it = acessos ? acessos->find(c.value("id", 0LL)) : AcessosDosClientes::const_iterator{};
      for (const auto& campo : campos) {
        std::string valor;
        if (it != acessos->end())
          for (const auto& [n, v] : it->second)
            if (n == campo.nome) valor = v;
        linha.push_back(valor);
      }
      c["extras"] = std::move(linha);
    }
  if (e_xlsx(destino)) salvar_clientes_xlsx(clientes, extras, ctx.pasta_dados, destino);
  else salvar_binario(destino, planilha_clientes(clientes, extras));
  return Json{{"caminho", texto_do_caminho(destino)}, {"quantidade", clientes.size()}};
}

}  // namespace

void registrar_planilha_clientes(Operacoes& ops) {
  // The open dialog; the sheet is read and checked at once, so a file that cannot be
  // imported is refused before the dialog of the import opens.
  ops.registrar("escolher_planilha_clientes", [](Contexto& ctx, const Argumentos&) -> Json {
    const auto origem = ctx.plataforma.dialogo_abrir(filtros_de_abrir());
    Escolhas& e = *ctx.escolhas;
    {
      std::lock_guard t(e.trava_planilha);
      e.planilha.reset();
    }
    if (!origem) return nullptr;
    Escolhas::Planilha escolha;
    try {
      std::string bytes = ler_arquivo(*origem);
      if (tipo_de_arquivo(bytes) == TipoDeArquivo::outro) escolha.tabela = std::make_shared<const TabelaPlanilha>(ler_planilha(bytes));
      else escolha = abrir_pasta(std::move(bytes));
    } catch (const ErroPlanilha& e) {
      throw ErroOperacao(e.what());
    }
    escolha.id = identificador_aleatorio(16);
    escolha.nome = texto_do_caminho(origem->filename());
    std::lock_guard t(e.trava_planilha);
    e.planilha = std::move(escolha);
    return descricao(*e.planilha);
  });

  // {escolha, aba} → the same as escolher_planilha_clientes: another sheet of the chosen
  // workbook, read now; a sheet that cannot be read leaves the one in use as it was.
  ops.registrar("escolher_aba_planilha", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string id = a.texto("escolha");
    const long long aba = a.inteiro("aba");
    Escolhas& e = *ctx.escolhas;
    std::shared_ptr<PastaXlsx> pasta;
    {
      std::lock_guard t(e.trava_planilha);
      if (!e.planilha || e.planilha->id != id)
        throw ErroOperacao("A planilha escolhida não está mais disponível. Clique em “Importar planilha” de novo.");
      pasta = e.planilha->pasta;
    }
    if (!pasta) throw ErroOperacao("Esta planilha não tem abas para escolher.");
    if (aba < 0 || static_cast<size_t>(aba) >= pasta->abas().size()) throw ErroOperacao("A aba escolhida não existe nesta planilha.");
    TabelaPlanilha tabela;
    try {
      tabela = tabela_da_aba(*pasta, static_cast<size_t>(aba));
    } catch (const ErroPlanilha& erro) {
      throw ErroOperacao(erro.what());
    }
    std::lock_guard t(e.trava_planilha);
    if (!e.planilha || e.planilha->id != id)
      throw ErroOperacao("A planilha escolhida não está mais disponível. Clique em “Importar planilha” de novo.");
    e.planilha->tabela = std::make_shared<const TabelaPlanilha>(std::move(tabela));
    e.planilha->aba = static_cast<size_t>(aba);
    return descricao(*e.planilha);
  });

  // {escolha, mapeamento?, criar_planos?, completar_zeros?, planos_definidos?, limite?} → the columns, the mapping used (guessed
  // from the titles without one), the counts, and every row with what would be stored and
  // its problems.
  ops.registrar("previa_importacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const auto escolhida = tabela_escolhida(ctx, a.texto("escolha"));
    const TabelaPlanilha& tabela = *escolhida;
    const auto mapeamento = mapeamento_de(ctx, a, tabela);
    const bool criar = a.tem("criar_planos") && a.logico("criar_planos");
    const Importacao lidas = interpretar(ctx, tabela, mapeamento, criar, a);
    long long com_erros = 0, duplicados = 0, cpf_sem_zeros = 0;
    for (const auto& l : lidas.linhas) {
      if (!l.cpf_com_zeros.empty()) ++cpf_sem_zeros;
      if (!l.problemas.empty()) ++com_erros;
      else if (!l.duplicado.empty()) ++duplicados;
    }
    Json colunas = Json::array();
    for (size_t i = 0; i < tabela.cabecalho.size(); ++i) colunas.push_back({{"titulo", tabela.cabecalho[i]}, {"campo", mapeamento[i]}});
    Json campos = Json::array();
    for (const auto& [chave, rotulo] : campos_importacao) campos.push_back({{"campo", chave}, {"rotulo", rotulo}});
    for (const auto& nome : campos_de_acesso_da_importacao(ctx))
      campos.push_back({{"campo", kChaveDeAcesso + nome}, {"rotulo", kPrefixoColunaAcesso + nome}});
    Json r = Json::object();
    r["colunas"] = colunas;
    r["campos"] = campos;
    // A workbook has neither: its cells come apart already, their texts in Unicode.
    r["separador"] = tabela.separador ? std::string(1, tabela.separador) : "";
    r["codificacao"] = tabela.codificacao;
    const auto n = static_cast<long long>(lidas.linhas.size());
    r["contagens"] = {{"linhas", n}, {"com_erros", com_erros}, {"duplicados", duplicados},
                      {"validas", n - com_erros - duplicados}};
    r["falta_nome"] = !tem_nome(mapeamento);
    r["cpf_sem_zeros"] = cpf_sem_zeros;  // rows whose CPF reads right with its leading zeros back
    // With `limite` the dialog gets only what it shows: the first rows, then up to
    // 50 more rows with errors (a sheet of 20,000 rows would be megabytes otherwise).
    const auto limite = a.inteiro_opcional("limite");
    if (limite && *limite < 1) throw ErroOperacao("O limite de linhas da prévia deve ser pelo menos 1.");
    Json linhas = Json::array();
    size_t com_erro = 0;
    for (size_t i = 0; i < lidas.linhas.size(); ++i) {
      const LinhaImportada& l = lidas.linhas[i];
      if (!limite || i < static_cast<size_t>(*limite) || (!l.problemas.empty() && com_erro++ < kErrosNaPrevia))
        linhas.push_back(linha_importada_em_json(l));
    }
    r["linhas"] = std::move(linhas);
    // The plans the sheet creates, so the dialog can set their value and cycle.
    Json planos_novos = lidas.planos_novos;
    for (auto& n : planos_novos) n.erase("fornecedor_id");
    r["planos_novos"] = std::move(planos_novos);
    return r;
  });

  // {escolha, mapeamento, criar_planos, incluir_duplicados, completar_zeros?} → {importados, ignorados}:
  // the rows without problems (and, unless asked, not repeating a client) in one
  // transaction with the plans and suppliers they create. No payment is recorded.
  ops.registrar("importar_clientes", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string id = a.texto("escolha");
    const auto escolhida = tabela_escolhida(ctx, id);
    const TabelaPlanilha& tabela = *escolhida;
    const auto mapeamento = mapeamento_de(ctx, a, tabela);
    if (!tem_nome(mapeamento)) throw ErroOperacao("Escolha a coluna que tem o nome do cliente.");
    const bool criar = a.logico("criar_planos");
    const bool incluir = a.logico("incluir_duplicados");
    const std::string hoje = hoje_de(ctx);
    long long importados = 0, ignorados = 0, duplicados = 0;
    std::vector<LinhaRecusada> recusadas;
    ctx.banco.transacao([&] {
      recusadas.clear();
      duplicados = 0;
      // Read inside the transaction, so duplicates are judged against what is stored now.
      const Importacao r = interpretar(ctx, tabela, mapeamento, criar, a);
      const Json& planos_novos = r.planos_novos;
      const Json& fornecedores_novos = r.fornecedores_novos;
      std::map<size_t, long long> fornecedor_criado, plano_criado;
      // New suppliers and plans are made only when a row that comes in uses them.
      const auto fornecedor = [&](const Json& ref) -> Json {
        if (!ref.is_object()) return ref;
        const size_t i = ref["novo"].get<size_t>();
        if (!fornecedor_criado.count(i))
          fornecedor_criado[i] = ctx.banco
                                     .executar("INSERT INTO fornecedores (nome, custo) VALUES ($1, $2)",
                                               Json::array({fornecedores_novos[i]["nome"], fornecedores_novos[i]["custo"]}))
                                     .ultimo_id.value_or(0);
        return fornecedor_criado[i];
      };
      const auto plano = [&](const Json& ref) -> Json {
        if (!ref.is_object()) return ref;
        const size_t i = ref["novo"].get<size_t>();
        if (!plano_criado.count(i)) {
          const Json& p = planos_novos[i];
          plano_criado[i] = ctx.banco
                                .executar("INSERT INTO planos (nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id) VALUES "
                                          "($1, $2, $3, $4, $5)",
                                          Json::array({p["nome"], p["valor"], p["ciclo_tipo"], p["ciclo_qtd"],
                                                       fornecedor(p["fornecedor_id"])}))
                                .ultimo_id.value_or(0);
        }
        return plano_criado[i];
      };
      // The clients go in by a few statements of many rows each, in the sheet's order: a
      // statement (and a log line) a row made a large sheet's import mostly overhead.
      Json valores = Json::array();
      std::vector<size_t> entraram;  // the rows that come in, in order
      const long long ultimo_antes = ctx.banco.consultar_um("SELECT COALESCE(MAX(id), 0) AS n FROM clientes")["n"];
      size_t na_vez = 0;
      const auto gravar = [&] {
        if (na_vez == 0) return;
        ctx.banco.executar(insercao_de_clientes(na_vez), valores);
        valores = Json::array();
        na_vez = 0;
      };
      for (size_t i = 0; i < r.linhas.size(); ++i) {
        const LinhaImportada& l = r.linhas[i];
        if (!entra(l, incluir)) {
          ++ignorados;
          if (l.problemas.empty()) {
            ++duplicados;
          } else {
            std::string motivo;
            for (const auto& p : l.problemas) motivo += (motivo.empty() ? "" : "; ") + p;
            recusadas.push_back({tabela.linhas[i], motivo});
          }
          continue;
        }
        const ClienteImportado& c = l.cliente;
        const auto data = ler_data(c.vencimento);
        for (Json v : {Json(c.nome), Json(c.telefone), Json(c.email), Json(c.cpf_cnpj), plano(c.plano_id),
                       fornecedor(c.fornecedor_id), Json(c.valor), Json(c.ciclo_tipo), Json(c.ciclo_qtd),
                       Json(c.vencimento), Json(data ? data->dia : 1), Json(c.observacao), Json(c.custo),
                       Json(c.situacao), c.situacao == "pausado" ? Json(hoje) : Json(nullptr), Json(c.origem),
                       Json(c.telas), c.indicado_por.cliente ? Json(*c.indicado_por.cliente) : Json(nullptr),
                       // Clients brought from a spreadsheet already have their lines in the panel.
                       Json(c.situacao == "cancelado" ? "encerrada" : "ativa")})
          valores.push_back(std::move(v));
        entraram.push_back(i);
        ++importados;
        if (++na_vez == kClientesPorComando) gravar();
      }
      gravar();
      // The statements take the rows in order, so the new ids are those after the largest
      // before, in that order: a referrer who is another row of the sheet and each row's
      // access data go to the id it took.
      bool ligacoes = false;
      for (const size_t i : entraram)
        ligacoes = ligacoes || r.linhas[i].cliente.indicado_por.linha || !r.linhas[i].cliente.acessos.empty();
      if (!ligacoes) return;
      std::map<size_t, long long> novo_id;
      const Json novos = ctx.banco.consultar("SELECT id FROM clientes WHERE id > $1 ORDER BY id", Json::array({ultimo_antes}));
      for (size_t k = 0; k < entraram.size() && k < novos.size(); ++k) novo_id[entraram[k]] = novos[k]["id"];
      Json pares = Json::array();
      for (const size_t i : entraram)
        if (const auto& linha = r.linhas[i].cliente.indicado_por.linha; linha && novo_id.count(*linha))
          pares.push_back(Json::array({novo_id[i], novo_id[*linha]}));
      if (!pares.empty())
        ctx.banco.executar("UPDATE clientes SET indicado_por = json_extract(p.value, '$[1]') FROM json_each($1) p "
                           "WHERE clientes.id = json_extract(p.value, '$[0]')",
                           Json::array({pares.dump()}));
      for (const size_t i : entraram)
        if (const auto& acessos = r.linhas[i].cliente.acessos; !acessos.empty() && novo_id.count(i))
          gravar_valores_de_acesso(ctx, novo_id[i], acessos);
    });
    {
      Escolhas& e = *ctx.escolhas;
      std::lock_guard t(e.trava_planilha);
      if (e.planilha && e.planilha->id == id) e.planilha.reset();
      e.recusadas.reset();
      if (!recusadas.empty()) e.recusadas = Escolhas::Recusadas{id, planilha_recusadas(tabela.cabecalho, recusadas)};
    }
    return Json{{"importados", importados},
                {"ignorados", ignorados},
                {"duplicados", duplicados},
                {"recusados", static_cast<long long>(recusadas.size())}};
  });

  // {escolha} → {caminho}, or null when the dialog was cancelled: the rows the import of
  // that sheet refused, through the save dialog.
  ops.registrar("salvar_linhas_recusadas", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string id = a.texto("escolha");
    std::string bytes;
    {
      Escolhas& e = *ctx.escolhas;
      std::lock_guard t(e.trava_planilha);
      if (!e.recusadas || e.recusadas->id != id)
        throw ErroOperacao("Não há linhas recusadas desta importação para salvar.");
      bytes = e.recusadas->bytes;
    }
    const auto destino = ctx.plataforma.dialogo_salvar("linhas_recusadas.csv", filtros_planilha());
    if (!destino) return nullptr;
    salvar_binario(*destino, bytes);
    return Json{{"caminho", texto_do_caminho(*destino)}};
  });

  // Every client, all states, in name order → {caminho, quantidade}; null when the
  // dialog was cancelled. "Telas" comes after the other columns once some client has
  // more than one; the access data only with `incluir_acesso`, a column per field.
  ops.registrar("exportar_clientes", [](Contexto& ctx, const Argumentos& a) -> Json {
    if (ctx.banco.consultar_um("SELECT id FROM clientes LIMIT 1").is_null())
      throw ErroOperacao("Nenhum cliente cadastrado para exportar.");
    const bool com_acesso = a.tem("incluir_acesso") && a.logico("incluir_acesso");
    // Opened before the dialog: a locked seal refuses before anything is asked.
    const AcessosDosClientes acessos = com_acesso ? todos_os_valores_de_acesso(ctx) : AcessosDosClientes{};
    const auto destino = ctx.plataforma.dialogo_salvar("clientes.csv", filtros_de_exportacao());
    if (!destino) return nullptr;
    Json clientes = listar_clientes(ctx.banco);
    ordenar_por_texto(clientes, "nome");
    return salvar_clientes(ctx, std::move(clientes), *destino, com_acesso ? &acessos : nullptr);
  });

  // The list as it stands: the clients its choices show (the list's own arguments), in
  // its order; or, with `ids`, those clients in that order (a selection). Same columns as
  // exportar_clientes → {caminho, quantidade}; null when the dialog was cancelled.
  ops.registrar("exportar_lista_clientes", [](Contexto& ctx, const Argumentos& a) -> Json {
    std::vector<long long> ids;
    const bool selecao = a.tem("ids");
    if (selecao) {
      for (const Json& v : a.lista("ids")) {
        if (!v.is_number_integer()) throw ErroOperacao("A seleção de clientes não é uma lista de números.");
        ids.push_back(v.get<long long>());
      }
    } else {
      ids = ids_da_lista(ctx, a);
    }
    if (ids.empty())
      throw ErroOperacao(selecao ? "Nenhum cliente selecionado." : "Nenhum cliente nesta lista para exportar.");
    const auto destino = ctx.plataforma.dialogo_salvar(selecao ? "clientes_selecionados.csv" : "clientes_filtrados.csv",
                                                       filtros_de_exportacao());
    if (!destino) return nullptr;
    const Json todos = listar_clientes(ctx.banco);
    std::unordered_map<long long, const Json*> por_id;
    for (const Json& c : todos) por_id[c["id"].get<long long>()] = &c;
    Json clientes = Json::array();
    for (long long id : ids)
      if (const auto it = por_id.find(id); it != por_id.end()) clientes.push_back(*it->second);
    return salvar_clientes(ctx, clientes, *destino);
  });
}

}  // namespace vencora
