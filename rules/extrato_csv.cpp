// The banks' CSV (and spreadsheet) layouts, each told by its header row wherever it
// sits: preamble rows before it and balance rows among the lines are not transactions.
#include <functional>
#include <optional>

#include "rules/extrato.h"
#include "rules/extrato_interno.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

using Celulas = std::vector<std::string>;

// Column positions by title (as chave_de_nome gives it); -1 when missing.
struct Colunas {
  // Every header cell keeps its place here, even an untitled one, so a position in this list is
  // also the position of that column's cell in each row below the header.
  std::vector<std::string> titulos;
  // The whole title must match, so DATA does not find DATA LANCAMENTO. With a repeated title the
  // leftmost column wins.
  int de(const char* titulo) const {
    for (size_t i = 0; i < titulos.size(); ++i)
      if (titulos[i] == titulo) return static_cast<int>(i);
    return -1;
  }
  // For titles whose ending varies: "N DOC" also finds N DOCUMENTO. The leftmost match wins.
  int comecando(const char* prefixo) const {
    for (size_t i = 0; i < titulos.size(); ++i)
      if (titulos[i].rfind(prefixo, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

// `exigidas` holds the titles that tell this bank from the others. `ler` may also look for columns
// outside that list, and those come out as empty text when the header lacks them.
struct Layout {
  const char* banco;
  std::vector<const char*> exigidas;
  // Fills date, amount text(s), description, id and payer column of a row.
  std::function<void(const Colunas&, const Celulas&, Lancamento&, std::string& data, std::string& valor)> ler;
};

// Writes cents in a form ler_centavos reads back. The sign is set apart because whole division
// would lose it: -5 gives "-0,05", not "0,05", and 123456 gives "1234,56".
std::string texto_de_centavos(long long v) {
  const long long a = v < 0 ? -v : v;
  return std::string(v < 0 ? "-" : "") + std::to_string(a / 100) + "," + (a % 100 < 10 ? "0" : "") +
         std::to_string(a % 100);
}

// A missing column (-1) and a row shorter than its header both give empty text, so the readers
// need no checks of their own.
std::string celula(const Celulas& c, int i) { return i >= 0 && static_cast<size_t>(i) < c.size() ? c[i] : ""; }

// Joins two texts without saying the same thing twice: when the key of `b` already contains that
// of `a`, `b` stands alone. "Pix" and "Pix recebido" give "Pix recebido", while "Pix" and "Ana"
// give "Pix - Ana".
std::string juntar(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty() || chave_de_nome(b).find(chave_de_nome(a)) != std::string::npos) return b.empty() ? a : b;
  return a + " - " + b;
}

// Built once and never changed, so the reader can keep a pointer to an entry. The first layout
// whose titles are all present wins, so a new one must require some title that the headers of
// earlier banks do not satisfy.
const std::vector<Layout>& layouts() {
  static const std::vector<Layout> l = {
      {"Nubank", {"DATA", "VALOR", "IDENTIFICADOR", "DESCRICAO"},
       [](const Colunas& k, const Celulas& c, Lancamento& x, std::string& data, std::string& valor) {
         data = celula(c, k.de("DATA"));
         valor = celula(c, k.de("VALOR"));
         x.descricao = celula(c, k.de("DESCRICAO"));
         x.fitid = celula(c, k.de("IDENTIFICADOR"));
       }},
      {"Inter", {"DATA LANCAMENTO", "HISTORICO", "DESCRICAO", "VALOR"},
       [](const Colunas& k, const Celulas& c, Lancamento& x, std::string& data, std::string& valor) {
         data = celula(c, k.de("DATA LANCAMENTO"));
         valor = celula(c, k.de("VALOR"));
         const std::string historico = celula(c, k.de("HISTORICO")), descricao = celula(c, k.de("DESCRICAO"));
         x.descricao = juntar(historico, descricao);
         // Only the description goes on as the payer hint, without the HISTORICO text that was
         // joined into `descricao`.
         x.pagador = descricao;
       }},
      {"Banco do Brasil", {"DATA", "LANCAMENTO", "DETALHES", "VALOR"},
       [](const Colunas& k, const Celulas& c, Lancamento& x, std::string& data, std::string& valor) {
         data = celula(c, k.de("DATA"));
         valor = celula(c, k.de("VALOR"));
         x.descricao = juntar(celula(c, k.de("LANCAMENTO")), celula(c, k.de("DETALHES")));
         // Optional column: without it the id stays empty, and completar_extrato does not count an
         // empty id as a repeated one.
         x.fitid = celula(c, k.comecando("N DOC"));
         const std::string tipo = chave_de_nome(celula(c, k.comecando("TIPO")));
         // The direction can come from the type column alone, so an unsigned "150,00" on an
         // outgoing row becomes "-150,00". An amount already starting with a minus is left as it
         // is.
         if (tipo.rfind("SAIDA", 0) == 0 && !valor.empty() && valor[0] != '-') valor = "-" + valor;
       }},
      {"C6", {"ENTRADA R", "SAIDA R"},
       [](const Colunas& k, const Celulas& c, Lancamento& x, std::string& data, std::string& valor) {
         data = celula(c, k.comecando("DATA"));
         long long entrada = 0, saida = 0;
         const std::string e = celula(c, k.de("ENTRADA R")), s = celula(c, k.de("SAIDA R"));
         // An empty cell counts as zero here. A cell that cannot be read is handed on unchanged
         // below, so that the error raised later quotes what the statement says.
         const bool le = e.empty() || ler_centavos(e, entrada), ls = s.empty() || ler_centavos(s, saida);
         if (!le) valor = e;
         else if (!ls) valor = s;
         else if (e.empty() && s.empty()) valor = "";
         else valor = texto_de_centavos(entrada - (saida < 0 ? -saida : saida));
         // Neither TIPO nor DETALHE is required by this layout; juntar copes with either being
         // empty.
         x.descricao = juntar(celula(c, k.de("TIPO")), celula(c, k.comecando("DETALHE")));
       }},
      {"PagBank", {"CODIGO DA TRANSACAO", "DATA", "TIPO", "DESCRICAO", "VALOR"},
       [](const Colunas& k, const Celulas& c, Lancamento& x, std::string& data, std::string& valor) {
         data = celula(c, k.de("DATA"));
         valor = celula(c, k.de("VALOR"));
         const std::string descricao = celula(c, k.de("DESCRICAO"));
         x.descricao = juntar(celula(c, k.de("TIPO")), descricao);
         x.fitid = celula(c, k.de("CODIGO DA TRANSACAO"));
         x.pagador = descricao;
       }},
      {"Mercado Pago", {"RELEASE DATE", "TRANSACTION TYPE", "REFERENCE ID", "TRANSACTION NET AMOUNT"},
       [](const Colunas& k, const Celulas& c, Lancamento& x, std::string& data, std::string& valor) {
         data = celula(c, k.de("RELEASE DATE"));
         valor = celula(c, k.de("TRANSACTION NET AMOUNT"));
         x.descricao = celula(c, k.de("TRANSACTION TYPE"));
         x.fitid = celula(c, k.de("REFERENCE ID"));
       }},
  };
  return l;
}

// Column order and extra columns do not matter, only that each required title is present.
bool tem_todas(const Colunas& k, const Layout& l) {
  for (const char* t : l.exigidas)
    if (k.de(t) < 0) return false;
  return true;
}

// "Conta ;12345-6", "Período ;01/10/2025 a 31/10/2025" in a preamble.
void ler_preambulo(const Celulas& c, Extrato& e) {
  if (c.size() < 2) return;
  const std::string rotulo = chave_de_nome(c[0]);
  // The first account found stays, even if a later preamble row has the same label.
  if (rotulo == "CONTA" && e.conta.empty()) e.conta = aparar(c[1]);
  if (rotulo == "PERIODO") {
    const std::string p = c[1];
    const size_t a = p.find(" a ");
    if (a != std::string::npos) {
      // A date that cannot be read leaves its end of the period empty, and completar_extrato then
      // fills it from the lines.
      e.inicio = ler_data_extrato(p.substr(0, a));
      e.fim = ler_data_extrato(p.substr(a + 3));
    }
  }
}

}  // namespace

// Finds the header, takes account and period from the rows above it, then turns each row below
// into a line. A missing header raises ErroLayoutDesconhecido, which lets ler_extrato try another
// separator; a bad row raises plain ErroExtrato, which ends the reading.
Extrato ler_extrato_de_celulas(const TabelaDeCelulas& tabela) {
  Extrato e;
  e.formato = tabela.origem;
  const Layout* layout = nullptr;
  Colunas colunas;
  size_t cabecalho = 0;
  // Only the first 40 rows are searched, and the search stops at the first row that satisfies a
  // layout.
  for (size_t i = 0; i < tabela.linhas.size() && i < 40 && !layout; ++i) {
    Colunas k;
    for (const auto& c : tabela.linhas[i]) k.titulos.push_back(chave_de_nome(c));
    for (const auto& l : layouts())
      if (tem_todas(k, l)) {
        layout = &l;
        colunas = k;
        cabecalho = i;
        break;
      }
  }
  if (!layout) throw ErroLayoutDesconhecido("sem cabeçalho de banco conhecido");
  e.banco = layout->banco;
  for (size_t i = 0; i < cabecalho; ++i) ler_preambulo(tabela.linhas[i], e);

  for (size_t i = cabecalho + 1; i < tabela.linhas.size(); ++i) {
    const Celulas& c = tabela.linhas[i];
    // The number the user sees in the file, which differs from the index once blank rows are
    // dropped or a quoted cell spans lines.
    const long long numero = i < tabela.numeros.size() ? tabela.numeros[i] : static_cast<long long>(i + 1);
    Lancamento l;
    l.linha = numero;
    std::string data, valor;
    layout->ler(colunas, c, l, data, valor);
    // Balance rows ("Saldo Anterior", "S A L D O", "Saldo do dia") are not transactions.
    std::string sem_espacos;
    for (char ch : chave_de_nome(l.descricao))
      if (ch != ' ') sem_espacos += ch;
    // Must come before the date check, or a balance row without a readable date would make the
    // whole statement fail.
    if (sem_espacos.rfind("SALDO", 0) == 0) continue;
    if (aparar(data).empty() && aparar(valor).empty()) continue;
    const std::string onde = "A linha " + std::to_string(numero) + " do extrato ";
    l.data = ler_data_extrato(data);
    // The date is checked before a blank amount is skipped, so text in the date column that is no
    // date stops the reading even on a row without an amount.
    if (l.data.empty()) throw ErroExtrato(onde + "tem uma data que não se lê: “" + data + "”.");
    if (aparar(valor).empty()) continue;
    if (!ler_centavos(valor, l.centavos)) throw ErroExtrato(onde + "tem um valor que não se lê: “" + valor + "”.");
    e.lancamentos.push_back(std::move(l));
  }
  // Runs last because it counts repeats over all the kept lines and fills the period only where
  // the preamble left it empty.
  completar_extrato(e);
  return e;
}

}  // namespace vencora
