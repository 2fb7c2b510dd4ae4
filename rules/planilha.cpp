#include "rules/planilha.h"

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

}  // namespace

std::string campo_planilha(const std::string& t) {
  std::string r = "\"";
  for (char c : t) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::string planilha_faturamento(const nlohmann::json& pagamentos) {
  std::string r = "\xEF\xBB\xBF";
  r += "Data;Cliente;Plano;Fornecedor;Forma;Valor;Custo;Lucro;Vencimento anterior;Novo vencimento";
  for (const auto& p : pagamentos) {
    if (!p.is_object()) continue;
    const double valor = numero(p, "valor"), custo = numero(p, "custo");
    const std::string campos[] = {
        formatar_data(texto(p, "data")),
        texto(p, "cliente_nome"),
        texto(p, "plano_nome"),
        texto(p, "fornecedor_nome"),
        chave_forma(p),
        formatar_numero(valor),
        formatar_numero(custo),
        formatar_numero(valor - custo),
        formatar_data(texto(p, "vencimento_anterior")),
        formatar_data(texto(p, "vencimento_novo")),
    };
    r += kFimDeLinha;
    bool primeiro = true;
    for (const auto& c : campos) {
      if (!primeiro) r += ';';
      r += campo_planilha(c);
      primeiro = false;
    }
  }
  const Totais t = totais_do_periodo(pagamentos);
  r += kFimDeLinha;
  r += ";;;;Total;" + formatar_numero(t.receita) + ";" + formatar_numero(t.custos) + ";" + formatar_numero(t.lucro) +
       ";;";
  return r;
}

std::string nome_da_planilha(const std::string& chave_periodo) { return "faturamento_" + chave_periodo + ".csv"; }

}  // namespace vencora
