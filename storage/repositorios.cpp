/*
 * Holds the statements that several screens share for the business row, settings, plans,
 * suppliers, clients, trials and payments. Client reads start from one common join and append
 * their own filter and order, so their rows have the same shape. A client is a trial while
 * `teste_ate` is set; some reads leave trials out and others include them, so check the filter
 * before swapping one for another.
 */
#include "storage/repositorios.h"

namespace vencora {

namespace {
// Left joins keep clients without a plan or supplier, with null names. It ends before any WHERE,
// so callers can append one, using the alias `c`.
const char* const kJuncaoClientes =
    "SELECT c.*, p.nome AS plano, f.nome AS fornecedor\n"
    "FROM clientes c LEFT JOIN planos p ON p.id = c.plano_id LEFT JOIN fornecedores f ON f.id = c.fornecedor_id";

// The order must match $1 to $9 in salvar_empresa, since values are bound by position.
const char* const kCamposEmpresa[] = {"nome", "cpf_cnpj", "telefone", "email", "cidade",
                                      "estado", "pix", "logo", "rodape"};
const std::string kListaClientes = std::string(kJuncaoClientes) + " ORDER BY c.vencimento";
// The kept client view holds no trial: trials are listed on their own (listar_testes).
const char* const kSemTestes = " WHERE c.teste_ate IS NULL";
// The clients whose ids are in the JSON list $1, in one statement.
const char* const kDosIds = " WHERE c.id IN (SELECT value FROM json_each($1))";
}  // namespace

Json ler_empresa(Banco& b) { return b.consultar_um("SELECT * FROM empresa WHERE id = 1"); }

void salvar_empresa(Banco& b, const Json& e) {
  Json valores = Json::array();
  for (const char* campo : kCamposEmpresa) {
    const auto it = e.find(campo);
    // A field that is missing or not text is saved as empty, replacing what was stored, so callers
    // must pass the whole row and not just the changes.
    valores.push_back(it != e.end() && it->is_string() ? it->get<std::string>() : std::string());
  }
  b.executar(
      "INSERT INTO empresa (id, nome, cpf_cnpj, telefone, email, cidade, estado, pix, logo, rodape)\n"
      "VALUES (1, $1, $2, $3, $4, $5, $6, $7, $8, $9)\n"
      "ON CONFLICT(id) DO UPDATE SET nome=$1, cpf_cnpj=$2, telefone=$3, email=$4, cidade=$5, estado=$6, pix=$7, "
      "logo=$8, rodape=$9",
      valores);
}

Json ler_configuracoes(Banco& b) {
  Json mapa = Json::object();
  for (const auto& linha : b.consultar("SELECT * FROM configuracoes")) mapa[linha["chave"].get<std::string>()] = linha["valor"];
  return mapa;
}

void gravar_configuracao(Banco& b, const std::string& chave, const std::string& valor) {
  b.executar(
      "INSERT INTO configuracoes (chave, valor) VALUES ($1, $2) ON CONFLICT(chave) DO UPDATE SET valor = "
      "excluded.valor",
      Json::array({chave, valor}));
}

// Both figures count active clients that aren't trials: two of them with 2 and 3 screens give
// `clientes` 2 and `telas_ativas` 5. SUM over no rows is NULL, hence the COALESCE to 0.
Json listar_planos(Banco& b) {
  return b.consultar(
      "SELECT p.*, (SELECT COUNT(*) FROM clientes c WHERE c.plano_id = p.id AND c.situacao = 'ativo' AND "
      "c.teste_ate IS NULL) AS clientes,\n"
      "(SELECT COALESCE(SUM(c.telas), 0) FROM clientes c WHERE c.plano_id = p.id AND c.situacao = 'ativo' AND "
      "c.teste_ate IS NULL) AS "
      "telas_ativas\n"
      "FROM planos p ORDER BY p.ativo DESC, p.nome COLLATE NOCASE");
}

// Unlike the plan counts, this one has no trial filter, so an active trial counts for its
// supplier.
Json listar_fornecedores(Banco& b) {
  return b.consultar(
      "SELECT f.*, (SELECT COUNT(*) FROM clientes c WHERE c.fornecedor_id = f.id AND c.situacao = 'ativo') AS "
      "clientes\n"
      "FROM fornecedores f ORDER BY f.ativo DESC, f.nome COLLATE NOCASE");
}

// Trials come along here too, unlike in the row-by-row reads below.
Json listar_clientes(Banco& b) { return b.consultar(kListaClientes); }

Json listar_testes(Banco& b) {
  return b.consultar(std::string(kJuncaoClientes) + " WHERE c.teste_ate IS NOT NULL ORDER BY c.teste_ate, c.id");
}

// The two counts are independent: from 2026-03-01 to before 2026-04-01, a trial started in
// February and converted in March adds to `convertidos` but not to `dados`. Dates compare as text,
// which works because year, month and day come in that order, and NULLs match neither range.
TestesDoPeriodo testes_do_periodo(Banco& b, const std::string& de, const std::string& antes_de) {
  const Json r = b.consultar_um(
      "SELECT (SELECT COUNT(*) FROM clientes WHERE teste_inicio >= $1 AND teste_inicio < $2) AS dados, "
      "(SELECT COUNT(*) FROM clientes WHERE teste_convertido >= $1 AND teste_convertido < $2) AS convertidos",
      Json::array({de, antes_de}));
  return {r["dados"].get<long long>(), r["convertidos"].get<long long>()};
}

bool algum_teste_dado(Banco& b) {
  return !b.consultar_um("SELECT id FROM clientes WHERE teste_inicio IS NOT NULL LIMIT 1").is_null();
}

long long contar_testes(Banco& b) {
  return b.consultar_um("SELECT COUNT(*) AS n FROM clientes WHERE teste_ate IS NOT NULL")["n"];
}

void percorrer_clientes_por_id(Banco& b, const std::function<void(const Linha&)>& f) {
  b.percorrer(std::string(kJuncaoClientes) + kSemTestes + " ORDER BY c.id", Json::array(), f);
}

void percorrer_clientes_dos_ids(Banco& b, const std::vector<int64_t>& ids, const std::function<void(const Linha&)>& f) {
  // The ids travel as one JSON text parameter, so the statement stays the same for any number of
  // them. An empty list gives no rows, and a repeated id still gives its row once.
  b.percorrer(std::string(kJuncaoClientes) + kDosIds + " AND c.teste_ate IS NULL ORDER BY c.id",
              Json::array({Json(ids).dump()}), f);
}

Json buscar_cliente(Banco& b, long long id) {
  return b.consultar_um(std::string(kJuncaoClientes) + " WHERE c.id = $1", Json::array({id}));
}

// Null can mean that the client doesn't exist, that nobody referred it, or that the referrer is
// gone.
Json quem_indicou(Banco& b, long long id) {
  return b.consultar_um("SELECT i.id, i.nome FROM clientes c JOIN clientes i ON i.id = c.indicado_por WHERE c.id = $1",
                        Json::array({id}));
}

long long indicacoes_de(Banco& b, long long id) {
  return b.consultar_um("SELECT COUNT(*) AS n FROM clientes WHERE indicado_por = $1", Json::array({id}))["n"];
}

// `ids` must be a JSON array, as it is serialized straight into json_each. Trials are included,
// unlike in percorrer_clientes_dos_ids.
Json buscar_clientes(Banco& b, const Json& ids) {
  return b.consultar(std::string(kJuncaoClientes) + kDosIds, Json::array({ids.dump()}));
}

void registrar_aviso(Banco& b, long long id, const std::string& data) {
  b.executar("UPDATE clientes SET ultimo_aviso = $1 WHERE id = $2", Json::array({data, id}));
}

Json listar_pagamentos_do_cliente(Banco& b, long long id, long long limite) {
  // SQLite takes a negative LIMIT as no limit, which is how the default of -1 returns every
  // payment.
  return b.consultar("SELECT * FROM pagamentos WHERE cliente_id = $1 ORDER BY data DESC, id DESC LIMIT $2",
                     Json::array({id, limite}));
}

Json buscar_pagamento(Banco& b, long long id) {
  return b.consultar_um("SELECT * FROM pagamentos WHERE id = $1", Json::array({id}));
}

}  // namespace vencora
