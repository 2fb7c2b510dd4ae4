/*
 * Builds the semicolon-separated sheets for billing, for clients and for the rows an import
 * refused. Texts pass through shared helpers that quote them and disarm formulas, while amounts
 * are quoted but otherwise left alone. The billing sheet can be written in pieces by
 * PlanilhaFaturamento: inicio, then one linha or linha_em per payment, then fim, which prints the
 * sums gathered on the way. The other two sheets are built whole in one call. Every sheet starts
 * with a UTF-8 byte order mark, so that spreadsheet programs read the accents correctly.
 */
#include "rules/planilha.h"

#include "rules/ciclo.h"
#include "rules/faturamento.h"
#include "rules/formatos.h"

#include <map>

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

// Joins the cells as they come and quotes nothing: a cell that holds a semicolon, a quote or a
// line break must arrive already quoted.
std::string linha(const std::vector<std::string>& campos) {
  std::string r;
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i) r += ';';
    r += campos[i];
  }
  return r;
}

// A cell starting with one of these may be run as a formula by a spreadsheet program, and quotes
// alone do not prevent it. The apostrophe put in front makes it text, so a phone "+55 44" is
// written as "'+55 44" inside the quotes.
bool inicio_de_formula(char c) {
  switch (c) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
  }
}

// `t` in double quotes, each quote inside it doubled, added to the end of `r`.
void acrescentar_entre_aspas(std::string& r, std::string_view t, bool com_apostrofo = false) {
  r += '"';
  if (com_apostrofo) r += '\'';
  for (const char c : t) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
}

// campo_planilha(t) added to the end of `r`.
void acrescentar_campo(std::string& r, std::string_view t) {
  acrescentar_entre_aspas(r, t, !t.empty() && inicio_de_formula(t[0]));
}

// campo_planilha(formatar_data(t)) added to the end of `r`: a plain "AAAA-MM-DD" (with
// anything after it) is turned around in place, anything else goes through formatar_data.
void acrescentar_data(std::string& r, std::string_view t) {
  // Reads t[i] without a bounds check; the size test that comes first in the condition below keeps
  // positions 0 to 9 valid.
  const auto digitos = [&](size_t de, size_t n) {
    for (size_t i = de; i < de + n; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return true;
  };
  if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !digitos(0, 4) || !digitos(5, 2) || !digitos(8, 2))
    return acrescentar_campo(r, formatar_data(std::string(t)));
  r += '"';
  // "2026-12-16 10:30" becomes "16/12/2026". The result starts with a digit, so no apostrophe is
  // needed.
  r.append(t.substr(8, 2)).append("/").append(t.substr(5, 2)).append("/").append(t.substr(0, 4));
  r += '"';
}

}  // namespace

bool parece_formula(const std::string& t) { return !t.empty() && inicio_de_formula(t[0]); }

std::string campo_planilha(const std::string& t) {
  std::string r;
  acrescentar_campo(r, t);
  return r;
}

std::string campo_valor_planilha(double valor) {
  std::string r;
  // No formula check here: a negative amount starts with "-", and an apostrophe would turn it into
  // text that cannot be summed.
  acrescentar_entre_aspas(r, formatar_numero(valor));
  return r;
}

// Ends without a line break, because each row and the total line begin with their own.
std::string PlanilhaFaturamento::inicio() const {
  return "\xEF\xBB\xBF"
         "Data;Cliente;Plano;Fornecedor;Forma;Valor;Custo;Lucro;Vencimento anterior;Novo vencimento";
}

// Appends one payment to `r` and adds it to the running totals, so each payment must be passed
// exactly once, even if the text is then thrown away.
void PlanilhaFaturamento::linha_em(std::string& r, const PagamentoPlanilha& p) {
  receita_ += p.valor;
  custos_ += p.custo;
  r += kFimDeLinha;
  acrescentar_data(r, p.data);
  for (const std::string_view t : {p.cliente_nome, p.plano_nome, p.fornecedor_nome}) {
    r += ';';
    acrescentar_campo(r, t);
  }
  r += ';';
  acrescentar_campo(r, rotulo_forma(std::string(p.forma)));
  for (const double v : {p.valor, p.custo, p.valor - p.custo}) {
    r += ';';
    acrescentar_entre_aspas(r, formatar_numero(v));  // an amount stays a number
  }
  r += ';';
  acrescentar_data(r, p.vencimento_anterior);
  r += ';';
  acrescentar_data(r, p.vencimento_novo);
}

std::string PlanilhaFaturamento::linha(const PagamentoPlanilha& p) {
  std::string r;
  linha_em(r, p);
  return r;
}

// Four empty cells put "Total" under Forma and the three sums under Valor, Custo and Lucro; the
// two empty cells at the end keep the ten columns. Call it after the last payment, since it prints
// the totals as they stand.
std::string PlanilhaFaturamento::fim() const {
  return std::string(kFimDeLinha) + ";;;;Total;" + formatar_numero(receita_) + ";" + formatar_numero(custos_) + ";" +
         formatar_numero(receita_ - custos_) + ";;";
}

std::string planilha_faturamento(const nlohmann::json& pagamentos) {
  PlanilhaFaturamento planilha;
  std::string r = planilha.inicio();
  for (const auto& p : pagamentos) {
    // An entry that is no object gives no row and adds nothing to the totals.
    if (!p.is_object()) continue;
    const std::string data = texto(p, "data"), cliente = texto(p, "cliente_nome"), plano = texto(p, "plano_nome"),
                      fornecedor = texto(p, "fornecedor_nome"), forma = texto(p, "forma"),
                      anterior = texto(p, "vencimento_anterior"), novo = texto(p, "vencimento_novo");
    r += planilha.linha({data, cliente, plano, fornecedor, forma, numero(p, "valor"), numero(p, "custo"), anterior, novo});
  }
  return r + planilha.fim();
}

std::string nome_da_planilha(const std::string& chave_periodo) { return "faturamento_" + chave_periodo + ".csv"; }

// The order is tied to the cells listed in planilha_clientes: a column added or moved here must be
// added or moved there too.
const std::vector<std::string> colunas_planilha_clientes = {
    "Nome", "Telefone", "E-mail", "CPF/CNPJ", "Plano", "Fornecedor", "Valor", "Custo",
    "Ciclo", "Vencimento", "Situação", "Observações"};
const std::vector<std::string> colunas_de_origem = {"Origem", "Indicado por"};
const char* const kColunaTelas = "Telas";
const char* const kPrefixoColunaAcesso = "Acesso: ";

// Goes through the whole list before any row is written, as a client may be referred by one who
// comes later. The same pass finds out whether at least one client has an origin or a referrer,
// which decides if those two columns appear.
OrigemNaPlanilha::OrigemNaPlanilha(const nlohmann::json& clientes) {
  for (const auto& c : clientes) {
    if (!c.is_object()) continue;
    if (c.contains("id") && c["id"].is_number_integer()) nomes_[c["id"].get<long long>()] = texto(c, "nome");
    com_origem_ = com_origem_ || !texto(c, "origem").empty() || c.value("indicado_por", nlohmann::json()).is_number();
  }
}

std::string OrigemNaPlanilha::indicado_por(const nlohmann::json& c) const {
  const nlohmann::json quem = c.value("indicado_por", nlohmann::json());
  // No referrer, or an id that is not among these clients, gives an empty cell.
  const auto it = quem.is_number_integer() ? nomes_.find(quem.get<long long>()) : nomes_.end();
  return it == nomes_.end() ? "" : it->second;
}

std::string planilha_clientes(const nlohmann::json& clientes) { return planilha_clientes(clientes, {}); }

std::string planilha_clientes(const nlohmann::json& clientes, const std::vector<std::string>& colunas_extras) {
  const OrigemNaPlanilha origens(clientes);
  const bool com_origem = origens.com_origem();
  // The heading is the fixed columns, then the origin pair if used, then the extras; the rows
  // below must add their cells in this same order and under the same condition.
  std::vector<std::string> colunas = colunas_planilha_clientes;
  if (com_origem) colunas.insert(colunas.end(), colunas_de_origem.begin(), colunas_de_origem.end());
  colunas.insert(colunas.end(), colunas_extras.begin(), colunas_extras.end());
  std::string r = "\xEF\xBB\xBF" + linha(colunas) + kFimDeLinha;
  for (const auto& c : clientes) {
    if (!c.is_object()) continue;
    // An empty situation stays empty in the sheet; a text other than "ativo" and "pausado" is
    // shown as "Cancelado".
    const std::string situacao = texto(c, "situacao");
    std::vector<std::string> campos({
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
    if (com_origem) {
      campos.push_back(campo_planilha(texto(c, "origem")));
      campos.push_back(campo_planilha(origens.indicado_por(c)));
    }
    const nlohmann::json extras = c.value("extras", nlohmann::json::array());
    // Extras are matched to their columns by position. The loop runs over the columns, not the
    // values, so a short list is filled with empty cells, surplus values are ignored and the row
    // keeps the width of the heading.
    for (size_t i = 0; i < colunas_extras.size(); ++i)
      campos.push_back(campo_planilha(i < extras.size() && extras[i].is_string() ? extras[i].get<std::string>() : ""));
    r += linha(campos);
    r += kFimDeLinha;
  }
  return r;
}

namespace {

// A refused cell as the import reads it back: the reading turns a CR LF inside a
// quoted cell into LF, so each LF is written as CR LF (a cell's own CR LF then reads
// back whole, as CR CR LF becomes CR LF).
std::string campo_recusado(const std::string& t) {
  std::string quebras;
  quebras.reserve(t.size());
  for (const char c : t) {
    if (c == '\n') quebras += '\r';
    quebras += c;
  }
  std::string r;
  // The formula check looks at `t`, not at `quebras`: a cell starting with LF now starts with CR,
  // and testing that would add an apostrophe the cell does not need.
  acrescentar_entre_aspas(r, quebras, parece_formula(t));
  return r;
}

}  // namespace

// Writes the refused rows back under their own heading with the reason as the last cell. The
// reason follows directly after a row's cells, so it lands under its heading only when `celulas`
// is as long as `cabecalho`.
std::string planilha_recusadas(const std::vector<std::string>& cabecalho, const std::vector<LinhaRecusada>& linhas) {
  std::vector<std::string> campos;
  for (const auto& t : cabecalho) campos.push_back(campo_planilha(t));
  campos.push_back(campo_planilha("Motivo da recusa"));
  std::string r = "\xEF\xBB\xBF" + linha(campos) + kFimDeLinha;
  for (const auto& l : linhas) {
    campos.clear();
    for (const auto& t : l.celulas) campos.push_back(campo_recusado(t));
    campos.push_back(campo_planilha(l.motivo));
    r += linha(campos) + kFimDeLinha;
  }
  return r;
}

}  // namespace vencora
