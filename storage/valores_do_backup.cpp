// The values of a backup to restore, checked with the rules the operations apply when
// the user types them: one pass over each table counts the rows of each kind of fault.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "storage/backup.h"

namespace vencora {

namespace {

struct Regra {
  const char* nome;  // how the fault is told to the user
  std::string (*condicao)(const std::string& coluna);
  std::vector<std::string> colunas;  // those of the table that hold such values
};

// An amount as the operations keep it: a finite number from 0 to 1,000,000.
std::string valor_ruim(const std::string& c) {
  return "NOT (typeof(" + c + ") IN ('integer', 'real') AND " + c + " >= 0 AND " + c + " <= 1000000)";
}
// A calendar date "AAAA-MM-DD" that exists: with a modifier the engine's date() moves
// 2026-02-30 to March, so the text comes back different.
std::string data_ruim(const std::string& c) {
  return "(" + c + " IS NOT NULL AND (typeof(" + c + ") <> 'text' OR date(" + c + ", '+0 days') IS NOT " + c + "))";
}
std::string nulo_no_texto(const std::string& c) { return "instr(CAST(" + c + " AS BLOB), x'00') > 0"; }
// Months from 1 to 120 or days from 1 to 3,650, as the plan and client forms allow.
std::string ciclo_ruim(const std::string&) {
  return "NOT (typeof(ciclo_qtd) = 'integer' AND ciclo_qtd >= 1 AND "
         "ciclo_qtd <= CASE ciclo_tipo WHEN 'dias' THEN 3650 ELSE 120 END)";
}

struct Tabela {
  const char* nome;
  std::vector<Regra> regras;
};

const std::vector<Tabela>& tabelas() {
  static const std::vector<Tabela> t = {
      {"fornecedores", {{"valor fora de 0 a 1.000.000", valor_ruim, {"custo"}}}},
      {"planos",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor"}},
        {"ciclo fora de 1 a 120 meses ou 3.650 dias", ciclo_ruim, {"ciclo_qtd"}}}},
      {"clientes",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor", "custo"}},
        {"ciclo fora de 1 a 120 meses ou 3.650 dias", ciclo_ruim, {"ciclo_qtd"}},
        {"data que não existe", data_ruim, {"vencimento", "pausado_em", "ultimo_aviso", "promessa_pagamento"}}}},
      {"pagamentos",
       {{"valor fora de 0 a 1.000.000", valor_ruim, {"valor", "custo"}},
        {"data que não existe", data_ruim, {"data", "vencimento_anterior", "vencimento_novo"}}}},
      {"avisos", {{"data que não existe", data_ruim, {"data", "vencimento"}}}},
      {"extratos", {{"data que não existe", data_ruim, {"inicio", "fim"}}}},
      {"extrato_linhas", {{"data que não existe", data_ruim, {"data"}}}},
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

std::string numero(long long n) {
  std::string s = std::to_string(n), r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && (s.size() - i) % 3 == 0) r += '.';
    r += s[i];
  }
  return r;
}

}  // namespace

std::string valores_recusados(sqlite3* db) {
  std::string resumo;
  long long linhas_ruins = 0;
  for (const auto& t : tabelas()) {
    const auto colunas = colunas_de(db, t.nome);
    if (colunas.empty()) continue;  // a table of a later migration, absent from an older backup
    auto existe = [&](const std::string& c) {
      for (const auto& [nome, tipo] : colunas)
        if (nome == c) return true;
      return false;
    };
    std::vector<std::string> nomes, condicoes;
    for (const auto& r : t.regras) {
      std::string qualquer;
      for (const auto& c : r.colunas)
        if (existe(c)) qualquer += (qualquer.empty() ? "" : " OR ") + r.condicao(c);
      if (qualquer.empty()) continue;
      nomes.push_back(r.nome);
      condicoes.push_back(qualquer);
    }
    std::string nulos;
    for (const auto& [nome, tipo] : colunas)
      if (tipo == "TEXT") nulos += (nulos.empty() ? "" : " OR ") + nulo_no_texto(nome);
    if (!nulos.empty()) {
      nomes.push_back("caractere nulo em um texto");
      condicoes.push_back(nulos);
    }
    if (condicoes.empty()) continue;
    std::string sql = "SELECT SUM(" + condicoes[0] + ")";
    for (std::size_t i = 1; i < condicoes.size(); ++i) sql += ", SUM(" + condicoes[i] + ")";
    // A row with several faults counts once in the total.
    std::string alguma = condicoes[0];
    for (std::size_t i = 1; i < condicoes.size(); ++i) alguma += " OR " + condicoes[i];
    sql += ", SUM(" + alguma + ") FROM \"" + std::string(t.nome) + "\"";

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw ErroBanco(sqlite3_errmsg(db));
    std::string desta;
    if (sqlite3_step(st) == SQLITE_ROW) {
      for (std::size_t i = 0; i < nomes.size(); ++i)
        if (const long long n = sqlite3_column_int64(st, static_cast<int>(i)); n > 0)
          desta += (desta.empty() ? "" : ", ") + numero(n) + " com " + nomes[i];
      linhas_ruins += sqlite3_column_int64(st, static_cast<int>(nomes.size()));
    } else {
      const std::string erro = sqlite3_errmsg(db);
      sqlite3_finalize(st);
      throw ErroBanco(erro);
    }
    sqlite3_finalize(st);
    if (!desta.empty()) resumo += (resumo.empty() ? "" : "; ") + std::string(t.nome) + ": " + desta;
  }
  if (resumo.empty()) return "";
  return "o backup tem " + numero(linhas_ruins) + (linhas_ruins == 1 ? " linha" : " linhas") +
         " com valores que o Vencora Pro não aceita (" + resumo + ").";
}

}  // namespace vencora
