#include "rules/planilha.h"

#include "rules/ciclo.h"
#include "rules/faturamento.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

std::string texto(const nlohmann::json& linha, const char* campo) {
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : "";
}

double numero(const nlohmann::json& linha, const char* campo) {
  const auto it = linha.find(campo);
  return it == linha.end() ? 0 : ler_valor(*it);
}

constexpr const char* kFimDeLinha = "\r\n";

std::string entre_aspas(const std::string& t) {
  std::string r = "\"";
  for (char c : t) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::string linha(const std::vector<std::string>& campos) {
  std::string r;
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i) r += ';';
    r += campos[i];
  }
  return r;
}

}  // namespace

bool parece_formula(const std::string& t) {
  if (t.empty()) return false;
  switch (t[0]) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
  }
}

std::string campo_planilha(const std::string& t) { return entre_aspas(parece_formula(t) ? "'" + t : t); }

std::string campo_valor_planilha(double valor) { return entre_aspas(formatar_numero(valor)); }

std::string planilha_faturamento(const nlohmann::json& pagamentos) {
  std::string r = "\xEF\xBB\xBF";
  r += "Data;Cliente;Plano;Fornecedor;Forma;Valor;Custo;Lucro;Vencimento anterior;Novo vencimento";
  for (const auto& p : pagamentos) {
    if (!p.is_object()) continue;
    const double valor = numero(p, "valor"), custo = numero(p, "custo");
    r += kFimDeLinha;
    r += linha({
        campo_planilha(formatar_data(texto(p, "data"))),
        campo_planilha(texto(p, "cliente_nome")),
        campo_planilha(texto(p, "plano_nome")),
        campo_planilha(texto(p, "fornecedor_nome")),
        campo_planilha(chave_forma(p)),
        campo_valor_planilha(valor),
        campo_valor_planilha(custo),
        campo_valor_planilha(valor - custo),
        campo_planilha(formatar_data(texto(p, "vencimento_anterior"))),
        campo_planilha(formatar_data(texto(p, "vencimento_novo"))),
    });
  }
  const Totais t = totais_do_periodo(pagamentos);
  r += kFimDeLinha;
  r += ";;;;Total;" + formatar_numero(t.receita) + ";" + formatar_numero(t.custos) + ";" + formatar_numero(t.lucro) +
       ";;";
  return r;
}

std::string nome_da_planilha(const std::string& chave_periodo) { return "faturamento_" + chave_periodo + ".csv"; }

const std::vector<std::string> colunas_planilha_clientes = {
    "Nome", "Telefone", "E-mail", "CPF/CNPJ", "Plano", "Fornecedor", "Valor", "Custo",
    "Ciclo", "Vencimento", "Situação", "Observações"};

std::string planilha_clientes(const nlohmann::json& clientes) {
  std::string r = "\xEF\xBB\xBF" + linha(colunas_planilha_clientes) + kFimDeLinha;
  for (const auto& c : clientes) {
    if (!c.is_object()) continue;
    const std::string situacao = texto(c, "situacao");
    r += linha({
        campo_planilha(texto(c, "nome")),
        campo_planilha(texto(c, "telefone")),
        campo_planilha(texto(c, "email")),
        campo_planilha(texto(c, "cpf_cnpj")),
        campo_planilha(texto(c, "plano")),
        campo_planilha(texto(c, "fornecedor")),
        campo_valor_planilha(numero(c, "valor")),
        campo_valor_planilha(numero(c, "custo")),
        campo_planilha(rotulo_ciclo(texto(c, "ciclo_tipo"), quantidade_de(c.value("ciclo_qtd", nlohmann::json(1))))),
        campo_planilha(formatar_data(texto(c, "vencimento"))),
        campo_planilha(situacao.empty() ? "" : situacao == "ativo" ? "Ativo" : situacao == "pausado" ? "Pausado" : "Cancelado"),
        campo_planilha(texto(c, "observacao")),
    });
    r += kFimDeLinha;
  }
  return r;
}

}  // namespace vencora
