/*
 * Turns a spreadsheet of clients into rows for an import, each with the problems that block it,
 * the warnings that do not, and the client it may repeat. Headings are matched to fields, or a
 * given mapping is checked, and the mapping tells the interpretation which column holds what. Each
 * row is read field by field, with gaps filled from its plan and supplier; unregistered ones are
 * gathered in shared lists that rows point to by index. Duplicates are sought among registered
 * clients, then among earlier rows. Referrals are settled after the last row.
 */
#include "rules/importacao_clientes.h"

#include "rules/documento.h"
#include "rules/origens.h"
#include "rules/planilha.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <regex>
#include <stdexcept>

#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/ordenacao.h"
#include "rules/planilha.h"

namespace vencora {

namespace {

// Letters and digits only, without accents, in lower case; other characters become
// one space between words (or nothing, with `espacos` off).
std::string dobrar(const std::string& t, bool espacos) {
  UErrorCode erro = U_ZERO_ERROR;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(t);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(erro);
  // Decomposing splits an accented letter into the letter and its mark, so skipping the marks
  // below turns "situação" into "situacao". If ICU offers no normalizer, the text goes on
  // undecomposed.
  if (U_SUCCESS(erro)) u = nfd->normalize(u, erro);
  std::string r;
  bool separar = false;
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    if (!u_isalnum(c)) {
      // A run of separators only asks for a space, which is written when another letter or digit
      // follows, so none is left at either end: " 3 - meses " gives "3 meses".
      separar = espacos && !r.empty();
      continue;
    }
    if (separar) r += ' ';
    separar = false;
    icu::UnicodeString(u_tolower(c)).toUTF8String(r);
  }
  return r;
}

// Headings known for each field, written in the form dobrar gives with spaces off. An entry with
// an accent, a capital or a space would match nothing: "CPF / CNPJ" is looked up as "cpfcnpj".
const std::map<std::string, std::vector<std::string>>& titulos() {
  static const std::map<std::string, std::vector<std::string>> t = {
      {"nome", {"nome", "cliente", "nomedocliente", "nomecliente", "nomecompleto"}},
      {"telefone",
       {"telefone", "whatsapp", "celular", "fone", "tel", "whatsapptelefone", "telefonewhatsapp", "telefonecelular"}},
      {"email", {"email"}},
      {"cpf_cnpj", {"cpfcnpj", "cpf", "cnpj", "documento", "cpfoucnpj"}},
      {"plano", {"plano"}},
      {"fornecedor", {"fornecedor"}},
      {"valor", {"valor", "mensalidade", "preco", "valordamensalidade", "valormensal"}},
      {"custo", {"custo", "custoporrenovacao"}},
      {"vencimento", {"vencimento", "proximovencimento", "datadevencimento", "datavencimento", "primeirovencimento"}},
      {"ciclo", {"ciclo", "periodicidade", "duracaodociclo"}},
      {"situacao", {"situacao", "status"}},
      {"observacao", {"observacoes", "observacao", "obs"}},
      {"origem", {"origem", "canal", "comochegou"}},
      {"telas", {"telas", "conexoes", "telasconexoes"}},
      {"indicado_por", {"indicadopor", "indicadapor", "quemindicou", "indicacaode"}},
  };
  return t;
}

// Our own export puts an apostrophe before text a spreadsheet would run as a formula.
std::string sem_protecao(std::string t) {
  // The apostrophe goes only when what follows it passes parece_formula, so other text that begins
  // with one keeps it.
  if (t.size() > 1 && t[0] == '\'' && parece_formula(t.substr(1))) t.erase(0, 1);
  return t;
}

std::string minusculas(std::string t) {
  // Only A to Z change; the bytes of other UTF-8 letters pass as they are. It folds e-mails for
  // comparison, on the registered side and on the sheet's side alike.
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

// Money as spreadsheets write it: "R$ 1.234,50", "1234.5", "1.234.567"; nothing
// when it holds anything else.
std::optional<double> ler_dinheiro(const std::string& t) {
  std::string s;
  // `n` is the length of what was skipped; when it is 0 the byte was kept and the loop moves on by
  // one.
  for (size_t i = 0, n = 0; i < t.size(); i += n ? n : 1) {
    n = 0;
    if (espaco_em(t, i, n)) continue;
    n = 0;
    if (t.compare(i, 2, "R$") == 0) {
      n = 2;
      continue;
    }
    s += t[i];
  }
  if (s.empty()) return std::nullopt;
  // The characters are counted before ler_valor sees them because that reader drops what it does
  // not know: "12x" would pass there as 12, while here the letter makes the cell unreadable.
  size_t virgulas = 0, pontos = 0, digitos = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9')
      ++digitos;
    else if (c == ',')
      ++virgulas;
    else if (c == '.')
      ++pontos;
    else if (!(c == '-' && i == 0))
      return std::nullopt;
  }
  if (digitos == 0 || virgulas > 1) return std::nullopt;
  // Several points without a comma are taken as thousands separators: "1.234.567" becomes 1234567.
  // A single point stays, and ler_valor reads it as decimal.
  if (virgulas == 0 && pontos > 1) s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  // A double keeps 15 decimal digits, so a longer number is refused rather than altered.
  if (digitos > 15) return std::nullopt;
  return ler_valor(s);
}

// One "@" with something on each side and no white space anywhere (checked by hand: a
// regular expression here was a tenth of a large sheet's preview).
bool email_valido(const std::string& email) {
  const auto arroba = email.find('@');
  if (arroba == std::string::npos || arroba == 0 || arroba + 1 == email.size()) return false;
  if (email.find('@', arroba + 1) != std::string::npos) return false;
  return std::none_of(email.begin(), email.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  });
}

struct Problemas {
  // Both are references to the lists of one row. An entry in `problemas` also keeps the row out of
  // the duplicate lookup and makes it unfit for referrals; one in `avisos` only informs.
  std::vector<std::string>& problemas;
  std::vector<std::string>& avisos;
};

// A money column: nothing when empty; the rounded amount, or a problem.
std::optional<double> dinheiro_da_linha(const std::string& t, const char* rotulo, Problemas& p) {
  // An empty cell and a refused one both give nothing; only the added problem tells them apart.
  // The maximum is compared after rounding, so 1000000.001 is accepted as 1000000.
  if (t.empty()) return std::nullopt;
  const auto v = ler_dinheiro(t);
  if (!v) p.problemas.push_back(std::string(rotulo) + " inválido: " + t);
  else if (*v < 0) p.problemas.push_back(std::string(rotulo) + " negativo: " + t);
  else if (arredondar(*v) > valor_maximo)
    p.problemas.push_back(std::string(rotulo) + " acima do máximo de R$ 1.000.000,00: " + t);
  else return arredondar(*v);
  return std::nullopt;
}

// Lookups of plans and suppliers by name, ignoring case and accents; an active row
// wins over an inactive one of the same name.
std::map<std::string, Json> por_nome(const Json& linhas) {
  std::map<std::string, Json> r;
  for (const auto& l : linhas) {
    const std::string chave = chave_de_colacao(aparar(texto_do_campo(l, "nome")));
    const auto it = r.find(chave);
    // The first row of a name stays unless it is inactive and a later one is active. A row without
    // `ativo` counts as active.
    if (it == r.end() || (it->second.value("ativo", 1) == 0 && l.value("ativo", 1) != 0)) r[chave] = l;
  }
  return r;
}

// Where a client was seen before: name of the client or "linha N" (kept once, the four
// lookups point to it).
struct Vistos {
  std::vector<std::string> quem;
  // Each map leads from a folded key to a position in `quem`. Since emplace leaves an existing
  // entry alone, a repeat is reported against whoever had the key first.
  std::unordered_map<std::string, size_t> telefone, documento, email, nome;

  void reservar(size_t n) {
    quem.reserve(n);
    for (auto* m : {&telefone, &documento, &email, &nome}) m->reserve(n);
  }
  void anotar(const std::string& tel, const std::string& doc, const std::string& mail, const std::string& nm,
              std::string quem_e) {
    const size_t q = quem.size();
    quem.push_back(std::move(quem_e));
    // A phone under 8 digits or a document under 11 characters is too short to identify anyone.
    // procurar applies the same limits, so the two must change together.
    if (tel.size() >= 8) telefone.emplace(tel, q);
    if (doc.size() >= 11) documento.emplace(doc, q);
    if (!mail.empty()) email.emplace(mail, q);
    if (!nm.empty()) nome.emplace(nm, q);
  }
  // "mesmo telefone de Ana Souza"; "" when nothing matches. The name counts only for
  // rows with no phone, document or e-mail to tell them apart.
  std::string procurar(const std::string& tel, const std::string& doc, const std::string& mail,
                       const std::string& nm, const std::string& de) const {
    // The phone is tried first, then the document, then the e-mail, and the first hit gives the
    // text: a row that shares both phone and e-mail is reported by its phone.
    if (tel.size() >= 8)
      if (auto it = telefone.find(tel); it != telefone.end()) return "mesmo telefone " + de + quem[it->second];
    if (doc.size() >= 11)
      if (auto it = documento.find(doc); it != documento.end()) return "mesmo CPF/CNPJ " + de + quem[it->second];
    if (!mail.empty())
      if (auto it = email.find(mail); it != email.end()) return "mesmo e-mail " + de + quem[it->second];
    if (tel.size() < 8 && doc.size() < 11 && mail.empty() && !nm.empty())
      if (auto it = nome.find(nm); it != nome.end()) return "mesmo nome " + de + quem[it->second];
    return "";
  }
};

}  // namespace

// The order matters: interpretar_importacao uses the positions in this list as indexes into its
// column table, and its enum repeats them. A field added here needs the same place in the enum and
// room in that table.
const std::vector<std::pair<std::string, std::string>> campos_importacao = {
    {"nome", "Nome"},
    {"telefone", "Telefone / WhatsApp"},
    {"email", "E-mail"},
    {"cpf_cnpj", "CPF / CNPJ"},
    {"plano", "Plano"},
    {"fornecedor", "Fornecedor"},
    {"valor", "Valor da mensalidade"},
    {"custo", "Custo por renovação"},
    {"vencimento", "Vencimento"},
    {"ciclo", "Ciclo"},
    {"situacao", "Situação"},
    {"observacao", "Observações"},
    {"origem", "Origem"},
    {"telas", "Telas"},
    {"indicado_por", "Indicado por"},
};

// Suggests a field for each column, with "" where none fits. The first column whose title matches
// takes the field and `usados` bars it from the rest: of "Telefone" and "Celular" in one sheet,
// only the one further left is mapped.
std::vector<std::string> mapear_colunas(const std::vector<std::string>& cabecalho,
                                        const std::vector<std::string>& campos_acesso) {
  std::vector<std::string> r(cabecalho.size());
  std::vector<std::string> usados;
  for (size_t i = 0; i < cabecalho.size(); ++i) {
    const std::string titulo = aparar(cabecalho[i]);
    // Titles with the access prefix are settled here and leave by `continue`, so an unknown access
    // name is ignored instead of being tried as an ordinary field. The name has to match exactly,
    // accents and capitals included.
    if (titulo.rfind(kPrefixoColunaAcesso, 0) == 0) {
      const std::string nome = aparar(titulo.substr(std::string(kPrefixoColunaAcesso).size()));
      const std::string chave = kChaveDeAcesso + nome;
      if (std::find(campos_acesso.begin(), campos_acesso.end(), nome) != campos_acesso.end() &&
          std::find(usados.begin(), usados.end(), chave) == usados.end()) {
        r[i] = chave;
        usados.push_back(chave);
      }
      continue;
    }
    const std::string t = dobrar(cabecalho[i], false);
    for (const auto& [campo, nomes] : titulos()) {
      if (std::find(nomes.begin(), nomes.end(), t) == nomes.end()) continue;
      if (std::find(usados.begin(), usados.end(), campo) != usados.end()) break;
      r[i] = campo;
      usados.push_back(campo);
      break;
    }
  }
  return r;
}

// Checks a mapping given as JSON and throws invalid_argument, with a message fit to show, at the
// first entry it refuses. Null and "" both mean an ignored column and may repeat; a field may be
// given to one column only.
std::vector<std::string> validar_mapeamento(const Json& m, size_t colunas, const std::vector<std::string>& campos_acesso) {
  if (!m.is_array() || m.size() != colunas)
    throw std::invalid_argument("O mapeamento precisa indicar um campo (ou “Ignorar”) para cada uma das " +
                                std::to_string(colunas) + " colunas.");
  std::vector<std::string> r;
  for (const auto& v : m) {
    const std::string campo = v.is_string() ? v.get<std::string>() : "";
    if (!v.is_null() && !v.is_string()) throw std::invalid_argument("Mapeamento inválido: " + v.dump() + ".");
    if (campo.rfind(kChaveDeAcesso, 0) == 0) {
      const std::string nome = campo.substr(std::string(kChaveDeAcesso).size());
      if (std::find(campos_acesso.begin(), campos_acesso.end(), nome) == campos_acesso.end())
        throw std::invalid_argument("Campo desconhecido no mapeamento: " + campo + ".");
      // `r` holds only the columns before this one, so finding the field there means it was chosen
      // twice.
      if (std::find(r.begin(), r.end(), campo) != r.end())
        throw std::invalid_argument("O campo “" + nome + "” foi escolhido para mais de uma coluna.");
    } else if (!campo.empty()) {
      const auto it = std::find_if(campos_importacao.begin(), campos_importacao.end(),
                                   [&](const auto& c) { return c.first == campo; });
      if (it == campos_importacao.end()) throw std::invalid_argument("Campo desconhecido no mapeamento: " + campo + ".");
      if (std::find(r.begin(), r.end(), campo) != r.end())
        throw std::invalid_argument("O campo “" + it->second + "” foi escolhido para mais de uma coluna.");
    }
    r.push_back(campo);
  }
  return r;
}

// Gives the cycle's type and count, with months as "mensal" and days as "dias". Single words are
// looked up first, then forms with a number: "a cada 2 anos" gives mensal 24, and "0 dias" gives
// nothing. The upper limit is left to the caller.
std::optional<std::pair<std::string, long long>> ler_ciclo(const std::string& entrada) {
  const std::string t = dobrar(entrada, true);
  static const std::map<std::string, std::pair<std::string, long long>> palavras = {
      {"mensal", {"mensal", 1}},     {"bimestral", {"mensal", 2}}, {"trimestral", {"mensal", 3}},
      {"quadrimestral", {"mensal", 4}}, {"semestral", {"mensal", 6}}, {"anual", {"mensal", 12}},
      {"diario", {"dias", 1}},       {"semanal", {"dias", 7}},     {"quinzenal", {"dias", 15}},
  };
  if (const auto it = palavras.find(t); it != palavras.end()) return it->second;
  static const std::regex forma(R"(^(?:a cada )?(\d{1,5}) (dia|dias|mes|meses|ano|anos)$)");
  std::smatch m;
  if (!std::regex_match(t, m, forma)) return std::nullopt;
  // The expression lets through five digits at most, so stoll cannot overflow.
  const long long n = std::stoll(m[1].str());
  if (n < 1) return std::nullopt;
  const std::string unidade = m[2].str();
  // Testing only the beginning covers the singular and the plural at once.
  if (unidade.rfind("dia", 0) == 0) return std::make_pair(std::string("dias"), n);
  if (unidade.rfind("ano", 0) == 0) return std::make_pair(std::string("mensal"), n * 12);
  return std::make_pair(std::string("mensal"), n);
}

// Gives the date as "aaaa-mm-dd", or nothing. In the forms that end with the year the day comes
// before the month, and a time after the date is accepted and dropped: "5/3/25 10:30" gives
// "2025-03-05".
std::optional<std::string> ler_data_planilha(const std::string& entrada) {
  static const std::regex br(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})(?: \d{1,2}:\d{2}(?::\d{2})?)?$)");
  static const std::regex iso(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?$)");
  const std::string t = aparar(entrada);
  std::string ano, mes, dia;
  // "31/12/2025" and "2025-12-31", as most sheets write them, without the expressions.
  const auto digitos = [&](size_t de, size_t n) {
    return std::all_of(t.begin() + static_cast<long>(de), t.begin() + static_cast<long>(de + n),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  std::smatch m;
  if (t.size() == 10 && t[4] == '-' && t[7] == '-' && digitos(0, 4) && digitos(5, 2) && digitos(8, 2)) {
    ano = t.substr(0, 4);
    mes = t.substr(5, 2);
    dia = t.substr(8, 2);
  } else if (t.size() == 10 && t[2] == '/' && t[5] == '/' && digitos(0, 2) && digitos(3, 2) && digitos(6, 4)) {
    dia = t.substr(0, 2);
    mes = t.substr(3, 2);
    ano = t.substr(6, 4);
  } else if (std::regex_match(t, m, iso)) {
    ano = m[1];
    mes = m[2];
    dia = m[3];
  } else if (std::regex_match(t, m, br)) {
    dia = m[1];
    mes = m[2];
    // A two-digit year is placed in the 2000s, so "99" means 2099.
    ano = m[3].length() == 2 ? "20" + m[3].str() : m[3].str();
  } else {
    return std::nullopt;
  }
  const auto dois = [](const std::string& s) { return s.size() == 1 ? "0" + s : s; };
  const std::string data = ano + "-" + dois(mes) + "-" + dois(dia);
  // The forms above check digits and separators only; a date that does not exist, such as
  // 31/02/2025, is stopped here.
  if (!data_valida(data)) return std::nullopt;
  return data;
}

// Reads each row of the table under the given mapping and stores nothing itself. New plans and
// suppliers come back in the result, and rows refer to them as {"novo": i}. A row with problems is
// still returned, with its messages, and its remaining fields are worked out as far as they can
// be.
Importacao interpretar_importacao(const EntradaImportacao& e) {
  const auto coluna = [&](const std::string& campo) -> long {
    const auto it = std::find(e.mapeamento.begin(), e.mapeamento.end(), campo);
    return it == e.mapeamento.end() ? -1 : static_cast<long>(it - e.mapeamento.begin());
  };
  long col[15];
  // col[i] is the column of the field at position i in campos_importacao, or -1 when the mapping
  // does not use it. The list has 15 entries, the size of `col`.
  for (size_t i = 0; i < campos_importacao.size(); ++i) col[i] = coluna(campos_importacao[i].first);
  // These names must follow the order of campos_importacao: PLANO is 4 because "plano" is the
  // fifth entry there.
  enum { NOME, TELEFONE, EMAIL, CPF, PLANO, FORNECEDOR, VALOR, CUSTO, VENCIMENTO, CICLO, SITUACAO, OBS, ORIGEM, TELAS, INDICADO };
  // The access fields' columns: their values go in as typed, never into a problem's text.
  std::vector<std::pair<std::string, size_t>> colunas_de_acesso;
  for (size_t i = 0; i < e.mapeamento.size(); ++i)
    if (e.mapeamento[i].rfind(kChaveDeAcesso, 0) == 0)
      colunas_de_acesso.emplace_back(e.mapeamento[i].substr(std::string(kChaveDeAcesso).size()), i);

  const auto planos = por_nome(e.planos);
  const auto fornecedores = por_nome(e.fornecedores);
  // These lead from a name's folded key to its index in the lists of new ones, so "Ouro" and
  // "OURO" on two rows share one new plan, spelled as in the first.
  std::map<std::string, size_t> planos_novos_idx, fornecedores_novos_idx;
  Importacao resultado;
  Json& planos_novos = resultado.planos_novos;
  Json& fornecedores_novos = resultado.fornecedores_novos;

  Vistos cadastrados, na_planilha;
  cadastrados.reservar(e.clientes.size());
  na_planilha.reservar(e.tabela.linhas.size());
  // Registered clients are noted in the same folded forms the rows use below. If one side changed
  // its form, equal phones, documents or e-mails would no longer meet.
  for (const auto& c : e.clientes)
    cadastrados.anotar(digitos_do_telefone(texto_do_campo(c, "telefone")), ler_documento(texto_do_campo(c, "cpf_cnpj")).caracteres,
                       minusculas(aparar(texto_do_campo(c, "email"))), chave_de_colacao(aparar(texto_do_campo(c, "nome"))),
                       aparar(texto_do_campo(c, "nome")));

  // The cost of a supplier reference (an id or {"novo": i}).
  const auto custo_do_fornecedor = [&](const Json& ref) -> double {
    // A new supplier is given as an object holding its index. A plain id is compared as a JSON
    // value, and one that is not in the list costs 0.
    if (ref.is_object()) return fornecedores_novos[ref["novo"].get<size_t>()].value("custo", 0.0);
    for (const auto& f : e.fornecedores)
      if (f.value("id", Json()) == ref) return ler_valor(f.value("custo", Json(0)));
    return 0;
  };

  // A sheet names the same few plans, suppliers, cycles and states on every row.
  std::unordered_map<std::string, std::string> chaves, situacoes;
  std::unordered_map<std::string, std::optional<std::pair<std::string, long long>>> ciclos;
  // The returned reference points into `chaves` and stays valid as more names are added, because
  // unordered_map does not move its elements when it grows.
  const auto chave_de = [&](const std::string& t) -> const std::string& {
    auto it = chaves.find(t);
    if (it == chaves.end()) it = chaves.emplace(t, chave_de_colacao(t)).first;
    return it->second;
  };
  // This is needed for more than speed: the pointers kept in `avisos` lead into this vector until
  // the end, and a reallocation would leave them dangling. One element is added per row of the
  // table, so the reserved room is enough.
  resultado.linhas.reserve(e.tabela.linhas.size());
  std::vector<LinhaParaIndicacao> indicacoes;
  std::vector<std::vector<std::string>*> avisos;
  for (size_t r = 0; r < e.tabela.linhas.size(); ++r) {
    const auto& celulas = e.tabela.linhas[r];
    const auto cel = [&](int campo) -> std::string {
      // A field without a column reads as an empty cell, so the code below needs no separate case
      // for it. Mapped columns are indexed directly: each row is expected to be as wide as the
      // mapping. Notes keep their outer white space; other fields are trimmed.
      if (col[campo] < 0) return "";
      const std::string& bruto = celulas[static_cast<size_t>(col[campo])];
      return sem_protecao(campo == OBS ? bruto : aparar(bruto));
    };
    LinhaImportada& saida = resultado.linhas.emplace_back();
    Problemas p{saida.problemas, saida.avisos};

    std::string nome = cel(NOME);
    if (nome.empty()) p.problemas.push_back("Sem nome");

    const std::string tel_texto = cel(TELEFONE);
    const TelefoneLido lido_tel = ler_telefone(tel_texto);
    const TipoTelefone tipo_tel = lido_tel.tipo;
    const std::string tel = digitos_do_telefone(tel_texto, lido_tel);
    // Only a phone that cannot be read is a problem. One without an area code, or one that cannot
    // exist, comes in with a warning.
    if (tipo_tel == TipoTelefone::invalido)
      p.problemas.push_back("Telefone inválido: " + tel_texto);
    else if (tipo_tel == TipoTelefone::sem_ddd)
      p.avisos.push_back("Telefone sem DDD: " + tel_texto);
    else if (!lido_tel.problema.empty())
      p.avisos.push_back("Telefone que não existe no Brasil: " + tel_texto + " (" + lido_tel.problema +
                         " Fica como está, sem WhatsApp)");

    std::string email = cel(EMAIL);
    if (!email.empty() && !email_valido(email)) p.problemas.push_back("E-mail inválido: " + email);

    const std::string doc_texto = cel(CPF);
    const DocumentoLido doc_lido = ler_documento(doc_texto);
    std::string doc = doc_lido.caracteres;
    // A filled cell that leaves no document characters, or more than the 14 of a CNPJ, is a
    // problem. Other doubts raised by ler_documento are warnings, and the document is kept as read
    // unless zeros were asked for.
    if (!doc_texto.empty() && (doc.empty() || doc.size() > 14)) {
      p.problemas.push_back("CPF/CNPJ inválido: " + doc_texto);
    } else if (!doc_lido.com_zeros.empty()) {
      // Never changed without a word: the padded reading only when asked for.
      if (e.completar_zeros) {
        p.avisos.push_back("CPF completado com zeros à esquerda: " + doc_texto + " → " + doc_lido.com_zeros);
        // so_digitos leaves the bare digits, the form that the duplicate lookup and the mask
        // further down work on.
        doc = so_digitos(doc_lido.com_zeros);
      } else {
        p.avisos.push_back("CPF sem o zero da frente? " + doc_texto + " confere como " + doc_lido.com_zeros);
      }
    } else if (!doc_lido.problema.empty()) {
      p.avisos.push_back("CPF/CNPJ " + doc_texto + ": " + doc_lido.problema);
    }

    // Both stay optional, so an empty cell can later take the plan's value or the supplier's cost
    // while a typed 0 remains 0.
    const auto valor = dinheiro_da_linha(cel(VALOR), "Valor", p);
    const auto custo = dinheiro_da_linha(cel(CUSTO), "Custo", p);

    std::optional<std::pair<std::string, long long>> ciclo;
    if (const std::string t = cel(CICLO); !t.empty()) {
      auto it = ciclos.find(t);
      // Texts that are not a cycle are remembered too, as empty, so each distinct text is parsed
      // once however many rows repeat it.
      if (it == ciclos.end()) it = ciclos.emplace(t, ler_ciclo(t)).first;
      ciclo = it->second;
      if (!ciclo) {
        p.problemas.push_back("Ciclo não reconhecido: " + t);
      } else if (ciclo->second > maximo_ciclo(ciclo->first)) {
        p.problemas.push_back("Ciclo longo demais: " + t);
        // The row goes on being worked out despite the problem, so the excessive length is dropped
        // here and the plan's cycle, or one month, stands in for it below.
        ciclo.reset();
      }
    }

    // An empty cell means active. An unknown word also leaves this default in place, with the
    // problem noted.
    std::string situacao = "ativo";
    if (const std::string t = cel(SITUACAO); !t.empty()) {
      auto it = situacoes.find(t);
      if (it == situacoes.end()) it = situacoes.emplace(t, dobrar(t, false)).first;
      const std::string& d = it->second;
      if (d == "ativo" || d == "ativa") situacao = "ativo";
      else if (d == "pausado" || d == "pausada") situacao = "pausado";
      else if (d == "cancelado" || d == "cancelada") situacao = "cancelado";
      else p.problemas.push_back("Situação não reconhecida: " + t);
    }
    long long telas = 1;
    if (const std::string t = cel(TELAS); !t.empty()) {
      const bool numero = t.size() <= 2 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
      // The limit of two digits keeps stoll in range. Any other text becomes 0, which the next
      // test refuses, as it does a typed "0".
      telas = numero ? std::stoll(t) : 0;
      if (telas < 1 || telas > 99) p.problemas.push_back("Telas fora de 1 a 99: " + t);
    }
    std::vector<std::pair<std::string, std::string>> acessos;
    for (const auto& [nome, i] : colunas_de_acesso) {
      const std::string v = i < celulas.size() ? sem_protecao(aparar(celulas[i])) : "";
      if (v.empty()) continue;
      size_t caracteres = 0;
      // Bytes of the form 10xxxxxx continue a character and are not counted, so the limit is in
      // characters: "ação" has six bytes and counts as 4.
      for (unsigned char ch : v) caracteres += (ch & 0xC0) != 0x80;
      if (caracteres > 500) p.problemas.push_back("Acesso: " + nome + " com mais de 500 caracteres");
      else if (v.find_first_of("\r\n") != std::string::npos) p.problemas.push_back("Acesso: " + nome + " com mais de uma linha");
      else acessos.emplace_back(nome, v);
    }
    OrigemLida origem = ler_origem(cel(ORIGEM));
    if (!origem.erro.empty()) {
      p.problemas.push_back("Origem com mais de " + std::to_string(kTamanhoOrigem) + " caracteres");
    }

    std::optional<std::string> vencimento;
    if (const std::string t = cel(VENCIMENTO); !t.empty()) {
      vencimento = ler_data_planilha(t);
      if (!vencimento) p.problemas.push_back("Vencimento inválido: " + t);
    }

    // Supplier: the sheet's, else the plan's (below).
    Json fornecedor_id = nullptr;
    std::string fornecedor_nome;
    // A name has three outcomes: a registered supplier is taken by its id; with criar_planos on,
    // an unknown one is created at its first mention and shared afterwards; otherwise only a
    // warning is left.
    if (const std::string t = cel(FORNECEDOR); !t.empty()) {
      const std::string& chave = chave_de(t);
      if (const auto it = fornecedores.find(chave); it != fornecedores.end()) {
        fornecedor_id = it->second["id"];
        fornecedor_nome = texto_do_campo(it->second, "nome");
      } else if (e.criar_planos) {
        size_t i;
        if (const auto f = fornecedores_novos_idx.find(chave); f != fornecedores_novos_idx.end()) {
          i = f->second;
        } else {
          i = fornecedores_novos.size();
          fornecedores_novos_idx[chave] = i;
          // The first row that names the supplier sets its cost, or 0 when that row has none. A
          // later row with its own cost uses it for its client and leaves this one unchanged.
          fornecedores_novos.push_back({{"nome", t}, {"custo", custo.value_or(0)}});
        }
        fornecedor_id = Json{{"novo", i}};
        fornecedor_nome = fornecedores_novos[i]["nome"];
        p.avisos.push_back("Fornecedor novo: " + fornecedor_nome);
      } else {
        p.avisos.push_back("Fornecedor não encontrado: " + t + " (fica sem fornecedor)");
      }
    }

    // Plan: the client takes its value, cycle and supplier where the sheet is silent.
    Json plano_id = nullptr;
    std::string plano_nome;
    const Json* plano = nullptr;  // the stored or new plan, read in place
    // This has to come after the supplier, because a new plan records the supplier found for the
    // row that creates it.
    if (const std::string t = cel(PLANO); !t.empty()) {
      const std::string& chave = chave_de(t);
      if (const auto it = planos.find(chave); it != planos.end()) {
        plano = &it->second;
        plano_id = (*plano)["id"];
      } else if (e.criar_planos) {
        size_t i;
        if (const auto n = planos_novos_idx.find(chave); n != planos_novos_idx.end()) {
          i = n->second;
        } else {
          i = planos_novos.size();
          planos_novos_idx[chave] = i;
          // The plan is built from this first row, with 0 for a missing value and one month for a
          // missing cycle.
          planos_novos.push_back({{"nome", t},
                                  {"valor", valor.value_or(0)},
                                  {"ciclo_tipo", ciclo ? ciclo->first : "mensal"},
                                  {"ciclo_qtd", ciclo ? ciclo->second : 1},
                                  {"fornecedor_id", fornecedor_id}});
          // What the user set for it in the preview wins over the first row's.
          if (const auto d = e.planos_definidos.find(t); d != e.planos_definidos.end() && d->is_object()) {
            Json& novo = planos_novos[i];
            // A value of the wrong type or outside the accepted range is passed over, and the
            // figure from the row stays.
            if (d->contains("valor") && (*d)["valor"].is_number() && valor_aceito((*d)["valor"].get<double>()))
              novo["valor"] = arredondar((*d)["valor"].get<double>());
            if (d->contains("ciclo_tipo") && (*d)["ciclo_tipo"].is_string() && d->contains("ciclo_qtd") &&
                (*d)["ciclo_qtd"].is_number_integer()) {
              // Type and count are taken together or not at all, because the largest count depends
              // on the type.
              const std::string tipo = (*d)["ciclo_tipo"];
              const long long qtd = (*d)["ciclo_qtd"];
              if ((tipo == "mensal" || tipo == "dias") && qtd >= 1 && qtd <= maximo_ciclo(tipo)) {
                novo["ciclo_tipo"] = tipo;
                novo["ciclo_qtd"] = qtd;
              }
            }
          }
        }
        // The pointer serves this row only: a later push_back on planos_novos may move the
        // elements.
        plano = &planos_novos[i];
        plano_id = Json{{"novo", i}};
        p.avisos.push_back("Plano novo: " + texto_do_campo(*plano, "nome"));
      } else {
        p.avisos.push_back("Plano não encontrado: " + t + " (fica sem plano)");
      }
    }
    if (plano) {
      plano_nome = texto_do_campo(*plano, "nome");
      // A supplier already set for the row stays. Otherwise the plan's is taken, and its name is
      // fetched from the new ones when the reference is an object, or from the registered ones
      // when it is an id.
      if (fornecedor_id.is_null() && !plano->value("fornecedor_id", Json()).is_null()) {
        fornecedor_id = (*plano)["fornecedor_id"];
        if (fornecedor_id.is_object())
          fornecedor_nome = texto_do_campo(fornecedores_novos[fornecedor_id["novo"].get<size_t>()], "nome");
        else
          for (const auto& f : e.fornecedores)
            if (f.value("id", Json()) == fornecedor_id) fornecedor_nome = texto_do_campo(f, "nome");
      }
    }

    // The row's own cell comes first, then the plan, then one month.
    const std::string ciclo_tipo = ciclo ? ciclo->first : !plano ? "mensal" : texto_do_campo(*plano, "ciclo_tipo");
    const long long ciclo_qtd =
        ciclo ? ciclo->second : !plano ? 1 : quantidade_do_ciclo(quantidade_de(plano->value("ciclo_qtd", Json(1))));
    // Since a new plan carries its first row's value, a sheet with "Ouro" at 50 and then "Ouro"
    // with an empty value gives 50 to both, unless planos_definidos sets another.
    const double valor_final = valor ? *valor : !plano ? 0 : arredondar(ler_valor(plano->value("valor", Json(0))));
    // The cost falls back on the supplier, not on the plan, so this must wait until the plan has
    // had its chance to provide one.
    const double custo_final = custo ? *custo : fornecedor_id.is_null() ? 0 : arredondar(custo_do_fornecedor(fornecedor_id));
    // The next due date is worked out only for a row that has none.
    std::string venc = vencimento ? std::move(*vencimento)
                                  : proximo_vencimento(e.hoje, ciclo_tipo.empty() ? "mensal" : ciclo_tipo,
                                                       static_cast<double>(ciclo_qtd));

    // What comes in quietly wrong is said on the row: no value at all, a due date long past.
    if (p.problemas.empty() && !(valor_final > 0)) p.avisos.push_back("Sem valor: entra com R$\u00a00,00");
    // Like the notice above, this is left off a row that has problems.
    if (const long long atraso = dias_entre(venc, e.hoje); p.problemas.empty() && atraso >= kDiasDeVencimentoAntigo)
      p.avisos.push_back("Vencimento antigo: " + formatar_data(venc) + ", vencido há " + std::to_string(atraso) + " dias");

    // The lowered copy is only for comparing; the client keeps the e-mail as typed.
    const std::string mail = minusculas(email);
    const std::string chave_nome = chave_de_colacao(nome);
    std::string duplicado;
    // Registered clients are asked first, so a row found in both places is reported against the
    // client. The last argument joins the text to the name kept: "mesmo e-mail " + "da " + "linha
    // 3".
    if (const auto d = cadastrados.procurar(tel, doc, mail, chave_nome, "de "); !d.empty())
      duplicado = "Já cadastrado: " + d;
    else if (const auto d2 = na_planilha.procurar(tel, doc, mail, chave_nome, "da "); !d2.empty())
      duplicado = "Repetido na planilha: " + d2;
    // The row is noted after its own lookup, or it would match itself. One with problems is not
    // noted, so a correct copy further down is not called a repeat of it.
    if (p.problemas.empty())
      na_planilha.anotar(tel, doc, mail, chave_nome, "linha " + std::to_string(e.tabela.numeros[r]));

    saida.linha = e.tabela.numeros[r];
    ClienteImportado& c = saida.cliente;
    // From here on the locals are moved into the result and must not be read again. `tel` and
    // `doc` are not moved, because the referral entry below still needs them.
    c.nome = std::move(nome);
    c.telefone = tipo_tel == TipoTelefone::sem_ddd ? mascara_telefone(tel) : telefone_formatado(tel_texto, lido_tel);
    c.email = std::move(email);
    c.cpf_cnpj = doc.empty() ? "" : mascara_documento(doc);
    c.plano_id = std::move(plano_id);
    c.fornecedor_id = std::move(fornecedor_id);
    c.valor = valor_final;
    c.custo = custo_final;
    // A plan without a cycle type counts as monthly, the same fallback used for the due date
    // above.
    c.ciclo_tipo = ciclo_tipo.empty() ? "mensal" : ciclo_tipo;
    c.ciclo_qtd = ciclo_qtd;
    c.vencimento = std::move(venc);
    c.situacao = std::move(situacao);
    c.observacao = cel(OBS);
    c.origem = std::move(origem.origem);
    c.telas = telas;
    c.acessos = std::move(acessos);
    saida.plano_nome = std::move(plano_nome);
    saida.fornecedor_nome = std::move(fornecedor_nome);
    saida.duplicado = std::move(duplicado);
    saida.cpf_com_zeros = doc_lido.com_zeros;
    // After the moves above: the row's own name and duplicate as kept in `saida`.
    indicacoes.push_back({c.nome, tel, doc, p.problemas.empty() && saida.duplicado.empty(), cel(INDICADO)});
    // Filled in step with `indicacoes`, so position i in both belongs to the same row.
    avisos.push_back(&saida.avisos);
  }
  // This waits for the whole sheet, since the person who referred a client may stand in a later
  // row.
  const auto quem = resolver_indicacoes(indicacoes, e.clientes, avisos);
  for (size_t i = 0; i < quem.size(); ++i) resultado.linhas[i].cliente.indicado_por = quem[i];
  return resultado;
}

namespace {
// A registered client's id, {"linha": index among the rows} for one of the sheet, or null.
Json indicacao_em_json(const Indicacao& i) {
  if (i.cliente) return *i.cliente;
  if (i.linha) return Json{{"linha", *i.linha}};
  return nullptr;
}
}  // namespace

// Builds the JSON form of one row, with the client nested under "cliente". The access values in
// `acessos` are not written, so a reader of this JSON does not see them.
Json linha_importada_em_json(const LinhaImportada& l) {
  const ClienteImportado& c = l.cliente;
  Json r = {
      {"linha", l.linha},
      {"cliente",
       {{"nome", c.nome},
        {"telefone", c.telefone},
        {"email", c.email},
        {"cpf_cnpj", c.cpf_cnpj},
        {"plano_id", c.plano_id},
        {"fornecedor_id", c.fornecedor_id},
        {"valor", c.valor},
        {"custo", c.custo},
        {"ciclo_tipo", c.ciclo_tipo},
        {"ciclo_qtd", c.ciclo_qtd},
        {"vencimento", c.vencimento},
        {"situacao", c.situacao},
        {"observacao", c.observacao},
        {"origem", c.origem},
        {"indicado_por", indicacao_em_json(c.indicado_por)},
        {"telas", c.telas}}},
      {"plano_nome", l.plano_nome},
      {"fornecedor_nome", l.fornecedor_nome},
      {"problemas", l.problemas},
      {"avisos", l.avisos},
      {"duplicado", l.duplicado},
  };
  // The key appears only when a reading padded with zeros exists, whether or not it was applied to
  // the document.
  if (!l.cpf_com_zeros.empty()) r["cpf_com_zeros"] = l.cpf_com_zeros;
  return r;
}

}  // namespace vencora
