// The values of a backup to restore, checked with the rules the operations apply when
// the user types them: one pass over each table counts the rows of each kind of fault.
#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/backup.h"
#include "storage/backup_exame.h"

namespace vencora {

namespace {

// One kind of fault. condicao builds an SQL test that is true for a bad value, and the tests of
// the columns present are joined with OR, so a row with both valor and custo out of range counts
// once under its rule.
struct Regra {
  const char* nome;  // how the fault is told to the user
  std::string (*condicao)(const std::string& coluna);
  std::vector<std::string> colunas;  // those of the table that hold such values
};

// An amount as the operations keep it: a finite number from 0 to 1,000,000.
std::string valor_ruim(const std::string& c) {
  // NULL is refused too: typeof gives 'null', so the AND is false whatever the comparisons yield,
  // and NOT turns it into 1. An infinity passes typeof but fails the upper limit.
  return "NOT (typeof(" + c + ") IN ('integer', 'real') AND " + c + " >= 0 AND " + c + " <= 1000000)";
}
// A calendar date "AAAA-MM-DD" that exists: with a modifier the engine's date() moves
// 2026-02-30 to March, so the text comes back different.
std::string data_ruim(const std::string& c) {
  // NULL passes as "no date". 2026-02-30 comes back as 2026-03-02 and differs. IS NOT is needed
  // instead of <> because date() gives NULL for a text it cannot read, and <> would then give
  // NULL, which SUM skips.
  return "(" + c + " IS NOT NULL AND (typeof(" + c + ") <> 'text' OR date(" + c + ", '+0 days') IS NOT " + c + "))";
}
// As a BLOB the value is searched byte by byte, beyond the first NUL. A NULL value gives NULL here
// and is not counted.
std::string nulo_no_texto(const std::string& c) { return "instr(CAST(" + c + " AS BLOB), x'00') > 0"; }
// A TEXT column holds texts (or nothing): the engine turns any number written there
// into text, so anything else was put there by hand.
std::string nao_texto(const std::string& c) { return "typeof(" + c + ") NOT IN ('text', 'null')"; }
// The function exists only after registrar_funcoes has run on the same connection; before that,
// preparing this SQL fails.
std::string utf8_ruim(const std::string& c) { return "NOT vencora_utf8_valido(" + c + ")"; }
// The forms refuse a name of white space only.
std::string nome_vazio(const std::string& c) {
  // trim without a list removes plain spaces only, so tabs, line breaks, the no-break space (160)
  // and the ideographic space (12288) are named. A NULL is not reported by this rule.
  return "(typeof(" + c + ") = 'text' AND trim(" + c + ", char(32, 9, 10, 11, 12, 13, 160, 12288)) = '')";
}
// Ids travel to the page as numbers: past 2^53 they no longer come back the same, and
// near the end of the engine's range a new row cannot be numbered at all.
std::string id_grande(const std::string& c) { return "(typeof(" + c + ") = 'integer' AND " + c + " > 9007199254740991)"; }
// Months from 1 to 120 or days from 1 to 3,650, as the plan and client forms allow.
std::string ciclo_ruim(const std::string&) {
  // The column name is ignored because the limit depends on ciclo_tipo as well: 400 passes with
  // 'dias' and fails with any other type, a NULL one included. The rule still lists ciclo_qtd so
  // that it is dropped for a table without that column.
  return "NOT (typeof(ciclo_qtd) = 'integer' AND ciclo_qtd >= 1 AND "
         "ciclo_qtd <= CASE ciclo_tipo WHEN 'dias' THEN 3650 ELSE 120 END)";
}

struct Tabela {
  const char* nome;
  std::vector<Regra> regras;
};

// The tables to check, built once on the first call. Those with no rules of their own, such as
// empresa, are listed so that valores_recusados still runs its text checks on them; a new table
// gets no such checks until it is added here.
const std::vector<Tabela>& tabelas() {
  static const std::vector<Tabela> t = {
      {"fornecedores",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"custo"}},
        {"nome vazio", nome_vazio, {"nome"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"planos",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor"}},
        {"ciclo fora de 1 a 120 meses ou 3.650 dias", ciclo_ruim, {"ciclo_qtd"}},
        {"nome vazio", nome_vazio, {"nome"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"clientes",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor", "custo"}},
        {"ciclo fora de 1 a 120 meses ou 3.650 dias", ciclo_ruim, {"ciclo_qtd"}},
        {"data que não existe", data_ruim, {"vencimento", "pausado_em", "ultimo_aviso", "promessa_pagamento"}},
        {"nome vazio", nome_vazio, {"nome"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"pagamentos",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor", "custo"}},
        {"data que não existe", data_ruim, {"data", "vencimento_anterior", "vencimento_novo"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"avisos",
       {{"data que não existe", data_ruim, {"data", "vencimento"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"extratos",
       {{"data que não existe", data_ruim, {"inicio", "fim"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"extrato_linhas",
       {{"data que não existe", data_ruim, {"data"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"movimentos_creditos",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor"}},
        {"data que não existe", data_ruim, {"data"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"tarefas_feitas",
       {{"data que não existe", data_ruim, {"data"}},
        {"número de registro grande demais", id_grande, {"id"}}}},
      {"acessos_clientes", {{"número de registro grande demais", id_grande, {"id"}}}},
      {"pagadores_lembrados", {}},
      {"empresa", {}},
      {"configuracoes", {}},
  };
  return t;
}

std::vector<std::pair<std::string, std::string>> colunas_de(sqlite3* db, const std::string& tabela) {
  std::vector<std::pair<std::string, std::string>> r;  // name, declared type
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + tabela + "\")").c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db));
  while (sqlite3_step(st) == SQLITE_ROW)
    r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
  sqlite3_finalize(st);
  return r;
}

// The text is fetched before its size, since sqlite3_column_text may convert the value and
// sqlite3_column_bytes then measures the result. Passing the size keeps any NUL inside the text; a
// NULL becomes "".
std::string texto_da_coluna(sqlite3_stmt* st, int i) {
  const auto* t = sqlite3_column_text(st, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, i))) : "";
}

void percorrer(sqlite3* db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& f) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw ErroBanco(sqlite3_errmsg(db));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) f(st);
  sqlite3_finalize(st);
  // Anything but SQLITE_DONE means the rows stopped early, on a damaged page for example. Without
  // this check a partial count would pass for the whole one.
  if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
}

// vencora_utf8_valido(x): 0 for a text that is not well-formed UTF-8, else 1.
void utf8_no_sql(sqlite3_context* ctx, int, sqlite3_value** v) {
  // Numbers, blobs and NULL are not this fault, so they pass; nao_texto reports the numbers and
  // blobs found in TEXT columns.
  if (sqlite3_value_type(v[0]) != SQLITE_TEXT) return sqlite3_result_int(ctx, 1);
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
  sqlite3_result_int(ctx, utf8_valido(std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(v[0])))));
}

// Functions belong to one connection, so valores_recusados calls this before it prepares any
// statement.
void registrar_funcoes(sqlite3* db) {
  if (sqlite3_create_function_v2(db, "vencora_utf8_valido", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, utf8_no_sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db));
}

std::string numero(long long n) {
  std::string s = std::to_string(n), r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A dot goes in wherever the digits left are a multiple of three: 1234567 has 6 left at i = 1
    // and 3 left at i = 4, giving 1.234.567. The test on i keeps 123456 from starting with a dot.
    if (i > 0 && (s.size() - i) % 3 == 0) r += '.';
    r += s[i];
  }
  return r;
}

}  // namespace

// Returns "" when nothing is refused, else a phrase for the user. Each table is scanned once with
// a single SELECT, then the settings go through configuracao and the row counters are checked; all
// three add to resumo and linhas_ruins. A failing query throws ErroBanco, so an unreadable backup
// does not look like one without faults.
std::string valores_recusados(sqlite3* db, const ConferirConfiguracao& configuracao) {
  registrar_funcoes(db);
  std::string resumo;
  long long linhas_ruins = 0;
  for (const auto& t : tabelas()) {
    const auto colunas = colunas_de(db, t.nome);
    if (colunas.empty()) continue;  // a table of a later migration, absent from an older backup
    // An older backup may also lack a column. Naming it would make the whole statement fail, so it
    // is left out, and a rule with no column left is dropped.
    auto existe = [&](const std::string& c) {
      for (const auto& [nome, tipo] : colunas)
        if (nome == c) return true;
      return false;
    };
    // The two lists grow together: entry i of both belongs to result column i of the SELECT below.
    std::vector<std::string> nomes, condicoes;
    for (const auto& r : t.regras) {
      std::string qualquer;
      for (const auto& c : r.colunas)
        if (existe(c)) qualquer += (qualquer.empty() ? "" : " OR ") + r.condicao(c);
      if (qualquer.empty()) continue;
      nomes.push_back(r.nome);
      condicoes.push_back(qualquer);
    }
    using Condicao = std::string (*)(const std::string&);
    // These rules need no column list: they cover every column declared TEXT in the backup's own
    // table.
    for (const auto& [nome_da_regra, condicao] : std::vector<std::pair<const char*, Condicao>>{
             {"caractere nulo em um texto", nulo_no_texto},
             {"texto que não é UTF-8 válido", utf8_ruim},
             {"valor que não é texto em uma coluna de texto", nao_texto}}) {
      std::string qualquer;
      for (const auto& [nome, tipo] : colunas)
        if (tipo == "TEXT") qualquer += (qualquer.empty() ? "" : " OR ") + condicao(nome);
      if (qualquer.empty()) continue;
      nomes.push_back(nome_da_regra);
      condicoes.push_back(qualquer);
    }
    if (condicoes.empty()) continue;
    // Each condition is 0, 1 or NULL for a row, so its SUM is the number of bad rows.
    std::string sql = "SELECT SUM(" + condicoes[0] + ")";
    for (std::size_t i = 1; i < condicoes.size(); ++i) sql += ", SUM(" + condicoes[i] + ")";
    // A row with several faults counts once in the total.
    std::string alguma = condicoes[0];
    // The conditions need no parentheses here: OR binds weakest in SQL, and those that use it
    // inside are plain chains of OR.
    for (std::size_t i = 1; i < condicoes.size(); ++i) alguma += " OR " + condicoes[i];
    sql += ", SUM(" + alguma + ") FROM \"" + std::string(t.nome) + "\"";

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw ErroBanco(sqlite3_errmsg(db));
    std::string desta;
    // An aggregate without GROUP BY gives one row even for an empty table, so no row means an
    // error. The sums of an empty table are NULL and read as 0.
    if (sqlite3_step(st) == SQLITE_ROW) {
      for (std::size_t i = 0; i < nomes.size(); ++i)
        if (const long long n = sqlite3_column_int64(st, static_cast<int>(i)); n > 0)
          desta += (desta.empty() ? "" : ", ") + numero(n) + " com " + nomes[i];
      // The column after those of the rules holds the rows with at least one fault.
      linhas_ruins += sqlite3_column_int64(st, static_cast<int>(nomes.size()));
    } else {
      // The message is copied before finalize because later calls on the connection may overwrite
      // it.
      const std::string erro = sqlite3_errmsg(db);
      sqlite3_finalize(st);
      throw ErroBanco(erro);
    }
    sqlite3_finalize(st);
    if (!desta.empty()) resumo += (resumo.empty() ? "" : "; ") + std::string(t.nome) + ": " + desta;
  }
  // An empty configuracao skips this step. When it is given, the table configuracoes must exist,
  // or the query throws.
  if (configuracao) {
    // Only sound values reach the rules: a text of valid UTF-8 without NUL.
    std::string fora;
    percorrer(db,
              "SELECT chave, valor FROM configuracoes WHERE typeof(chave) = 'text' AND typeof(valor) = 'text' "
              "AND vencora_utf8_valido(chave) AND vencora_utf8_valido(valor) "
              "AND instr(CAST(valor AS BLOB), x'00') = 0 ORDER BY chave",
              [&](sqlite3_stmt* st) {
                const std::string chave = texto_da_coluna(st, 0);
                // An empty answer means the setting is accepted. For a refused one the user is
                // shown the key, not the value.
                if (!configuracao(chave, texto_da_coluna(st, 1)).empty()) {
                  fora += (fora.empty() ? "" : ", ") + chave;
                  ++linhas_ruins;
                }
              });
    if (!fora.empty()) resumo += (resumo.empty() ? "" : "; ") + std::string("configuracoes: ") + fora + " fora do que o Vencora Pro grava";
  }
  // sqlite_sequence exists only in a database that has had an AUTOINCREMENT table, and a query on
  // it would otherwise fail to prepare. So its presence is looked up first.
  long long contadores = 0;
  percorrer(db,
            "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'sqlite_sequence'",
            [&](sqlite3_stmt* st) { contadores = sqlite3_column_int64(st, 0); });
  if (contadores > 0) {
    long long no_fim = 0;
    // seq is the highest id a table has given out, so its limit is the one of id_grande even when
    // the row with that id is gone. A seq that is NULL or text is counted too, since the typeof
    // test fails.
    percorrer(db, "SELECT COUNT(*) FROM sqlite_sequence WHERE NOT (typeof(seq) = 'integer' AND seq <= 9007199254740991)",
              [&](sqlite3_stmt* st) { no_fim = sqlite3_column_int64(st, 0); });
    if (no_fim > 0) {
      resumo += (resumo.empty() ? "" : "; ") + std::string("sqlite_sequence: ") + numero(no_fim) +
                " com a numeração de registros no fim";
      linhas_ruins += no_fim;
    }
  }
  if (resumo.empty()) return "";
  // One client with an impossible date and a blank name gives "1 com data que não existe, 1 com
  // nome vazio" inside the parentheses, but "1 linha" in front.
  return "ele tem " + numero(linhas_ruins) + (linhas_ruins == 1 ? " linha" : " linhas") +
         " com valores que o Vencora Pro não aceita (" + resumo + ").";
}

// Counts broken foreign keys by the table that holds them; "" when there are none. The check works
// whether or not the connection enforces foreign keys, and a NULL reference is not a broken one.
std::string referencias_quebradas(sqlite3* db) {
  std::vector<std::pair<std::string, long long>> por_tabela;
  long long total = 0;
  percorrer(db, "SELECT \"table\", COUNT(*) FROM pragma_foreign_key_check GROUP BY 1 ORDER BY 1", [&](sqlite3_stmt* st) {
    por_tabela.emplace_back(texto_da_coluna(st, 0), sqlite3_column_int64(st, 1));
    total += sqlite3_column_int64(st, 1);
  });
  if (total == 0) return "";
  std::string resumo;
  // With 3 in avisos and 1200 in pagamentos this gives "avisos: 3, pagamentos: 1.200", after a
  // total of 1.203.
  for (const auto& [tabela, n] : por_tabela) resumo += (resumo.empty() ? "" : ", ") + tabela + ": " + numero(n);
  return "ele tem " + numero(total) + (total == 1 ? " linha que aponta" : " linhas que apontam") +
         " para um cadastro que não existe (" + resumo + ").";
}

}  // namespace vencora
