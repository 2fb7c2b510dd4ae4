// What every statement format shares: the text's encoding, amounts, dates, the CSV
// split, and the lines' keys once read.
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

#include "rules/extrato.h"
#include "rules/extrato_interno.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

// U8_NEXT moves `i` past one character and gives a negative code for a malformed sequence. Plain
// ASCII and empty text count as valid.
bool utf8_valido(const std::string& t) {
  const auto* s = reinterpret_cast<const uint8_t*>(t.data());
  const int32_t n = static_cast<int32_t>(t.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

bool digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// UTF-8 is tried first because its rules reject most text in other encodings, while windows-1252
// would accept UTF-8 bytes and turn "ã" into "Ã£". The byte order mark is dropped so that it does
// not stick to the first cell or tag.
std::string texto_do_extrato(const std::string& bytes) {
  std::string t = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  if (utf8_valido(t)) return t;
  UErrorCode erro = U_ZERO_ERROR;
  // One windows-1252 byte becomes at most three UTF-8 bytes, as the euro sign does, so the result
  // fits in this buffer.
  std::string r(t.size() * 3 + 16, '\0');
  const int32_t n = ucnv_convert("UTF-8", "windows-1252", r.data(), static_cast<int32_t>(r.size()), t.data(),
                                 static_cast<int32_t>(t.size()), &erro);
  if (U_FAILURE(erro)) throw ErroExtrato("O arquivo escolhido não é um extrato: o seu texto não pôde ser lido.");
  // Cuts the unused zero bytes off the end of the buffer.
  r.resize(static_cast<size_t>(n));
  return r;
}

// Returns false and leaves `centavos` untouched when the text is no amount. Both conventions are
// read: "1.234,56" and "1,234.56" each give 123456.
bool ler_centavos(const std::string& entrada, long long& centavos) {
  std::string t = aparar(entrada);
  bool negativo = false;
  if (t.rfind("R$", 0) == 0) t = aparar(t.substr(2));
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negativo = t.front() == '-';
    t = aparar(t.substr(1));
  } else if (!t.empty() && t.back() == '-') {
    negativo = true;
    t.pop_back();
  } else if (t.size() > 2 && t.front() == '(' && t.back() == ')') {
    negativo = true;
    t = t.substr(1, t.size() - 2);
  }
  // Looked for again because the currency mark may follow the sign: "-R$ 10,00" as well as "R$
  // -10,00" gives -1000.
  if (t.rfind("R$", 0) == 0) t = aparar(t.substr(2));
  if (t.empty()) return false;
  // The last separator followed by one or two digits is the decimal one; the others group thousands.
  const size_t ultimo = t.find_last_of(".,");
  size_t decimais = 0;
  if (ultimo != std::string::npos) {
    decimais = t.size() - ultimo - 1;
    // Three digits after the last separator are a thousands group, so "1.234" is 1234 reais, or
    // 123400 cents. Four or more are refused.
    if (decimais == 3 || decimais == 0) decimais = 0;
    else if (decimais > 2) return false;
  }
  // Groups of thousands have three digits each.
  const size_t fim_inteiro = decimais > 0 ? ultimo : t.size();
  // Checks each separator before the decimal one. In "1.234,56" the group runs from position 1 to
  // 5 and has its three digits; "12.34,56" is refused because 34 has only two.
  for (size_t i = t.find_first_of(".,"); i != std::string::npos && i < fim_inteiro; i = t.find_first_of(".,", i + 1)) {
    const size_t proximo = std::min(t.find_first_of(".,", i + 1), fim_inteiro);
    if (proximo - i - 1 != 3) return false;
  }
  long long inteiro = 0, fracao = 0;
  size_t digitos = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool na_fracao = decimais > 0 && i > ultimo;
    if (digito(c)) {
      // Fifteen digits, even after the multiplication by 100, stay well within a long long.
      // Leading zeros count too.
      if (++digitos > 15) return false;
      (na_fracao ? fracao : inteiro) = (na_fracao ? fracao : inteiro) * 10 + (c - '0');
    } else if (c == '.' || c == ',') {
      if (i + 1 < t.size() && !digito(t[i + 1])) return false;
    } else if (c != ' ') {
      return false;
    }
  }
  if (digitos == 0) return false;
  // A single decimal digit means tenths: "12,5" has fraction 5, which becomes 50, giving 1250
  // cents.
  if (decimais == 1) fracao *= 10;
  centavos = inteiro * 100 + fracao;
  if (negativo) centavos = -centavos;
  return true;
}

// Accepts three shapes, told apart by where the first separator stands, and returns empty text for
// anything else. Whatever follows the date is ignored, so "18/11/2025 10:30" is read as its day.
std::string ler_data_extrato(const std::string& entrada) {
  const std::string t = aparar(entrada);
  // Reads exactly `n` digits from position `i`, and fails instead of going past the end. After a
  // failure `v` may hold part of a number, which is harmless because the branch that is taken
  // reads its own fields again.
  auto numero = [&](size_t i, size_t n, long long& v) {
    if (i + n > t.size()) return false;
    v = 0;
    for (size_t k = i; k < i + n; ++k) {
      if (!digito(t[k])) return false;
      v = v * 10 + (t[k] - '0');
    }
    return true;
  };
  long long a = 0, m = 0, d = 0;
  bool ok = false;
  if (numero(0, 4, a) && t.size() >= 8 && digito(t[4])) {
    ok = numero(4, 2, m) && numero(6, 2, d);  // 20251118…
  } else if (numero(0, 4, a) && t.size() >= 10 && (t[4] == '-' || t[4] == '/')) {
    ok = numero(5, 2, m) && t[7] == t[4] && numero(8, 2, d);  // 2025-11-18
  } else if (numero(0, 2, d) && t.size() >= 10 && (t[2] == '/' || t[2] == '-' || t[2] == '.')) {
    ok = numero(3, 2, m) && t[5] == t[2] && numero(6, 4, a);  // 18/11/2025
  }
  // OFX stamps carry a time and a zone after the digits ("120000[-03:EST]"): the day is
  // the one the bank wrote, whatever the zone.
  if (!ok) return "";
  const Data data{a, m, d};
  const std::string texto = texto_da_data(data);
  // Digits in the right places are not enough: a date that data_valida refuses also comes back as
  // empty text.
  return data_valida(texto) ? texto : "";
}

// Splits the text one character at a time, so a quoted cell can hold separators and line breaks.
// Rows with nothing but blank cells are left out; `linhas` and `numeros` grow together, so each
// row keeps its line number.
TabelaDeCelulas celulas_csv(const std::string& texto, char separador) {
  TabelaDeCelulas r;
  std::vector<std::string> linha;
  std::string celula;
  bool aspas = false, tem_algo = false;
  long long numero = 1, inicio = 1;
  auto fechar_linha = [&] {
    // The last cell of a row has no separator after it, so it is stored here.
    linha.push_back(aparar(celula));
    celula.clear();
    bool vazia = true;
    for (const auto& c : linha)
      if (!c.empty()) vazia = false;
    if (!vazia) {
      r.linhas.push_back(std::move(linha));
      r.numeros.push_back(inicio);
    }
    // Needed after a kept row, whose cells were moved away, and after a blank one, whose cells
    // would otherwise run into the next row.
    linha.clear();
    tem_algo = false;
  };
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (!tem_algo) inicio = numero;
    tem_algo = true;
    if (aspas) {
      if (c == '"') {
        // Two quotes in a row inside a quoted cell stand for one; the extra step keeps the second
        // from closing the cell.
        if (i + 1 < texto.size() && texto[i + 1] == '"') {
          celula += '"';
          ++i;
        } else {
          aspas = false;
        }
      } else {
        if (c == '\n') ++numero;
        celula += c;
      }
    } else if (c == '"' && aparar(celula).empty()) {
      // A quote opens a quoted cell only when nothing but blanks came before it, and those blanks
      // are dropped. Elsewhere outside quotes it is an ordinary character.
      celula.clear();
      aspas = true;
    } else if (c == separador) {
      linha.push_back(aparar(celula));
      celula.clear();
    } else if (c == '\n' || c == '\r') {
      // A CR followed by LF is one line end; counting both would shift the numbers of all later
      // rows.
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      fechar_linha();
      ++numero;
    } else {
      celula += c;
    }
  }
  // Keeps a last row that has no line break after it.
  if (tem_algo) fechar_linha();
  return r;
}

void completar_extrato(Extrato& e) {
  if (e.lancamentos.size() > kLancamentosMaximosExtrato)
    throw ErroExtrato("O extrato tem mais de 50.000 lançamentos. Exporte um período menor.");
  std::map<std::string, int> fitids;
  // Counts the lines with the same date, amount and description seen so far.
  std::map<std::tuple<std::string, long long, std::string>, long long> iguais;
  std::string primeiro, ultimo;
  long long numero = 0;
  for (auto& l : e.lancamentos) {
    l.numero = ++numero;
    if (!l.fitid.empty()) ++fitids[l.fitid];
    // Two equal payments on one day get 1 and 2, which lets mesma_linha tell them apart when there
    // is no usable id. The number depends on the order of the lines in the file.
    l.ordem = ++iguais[{l.data, l.centavos, l.descricao}];
    // Dates are AAAA-MM-DD, so comparing them as text puts them in calendar order.
    if (primeiro.empty() || l.data < primeiro) primeiro = l.data;
    if (ultimo.empty() || l.data > ultimo) ultimo = l.data;
    if (l.centavos > 0) {
      // `l.pagador` comes in as the hint some layouts set and goes out as the name found.
      const Pagador p = pagador_da_descricao(l.descricao, l.pagador);
      l.pagador = p.nome;
      l.cpf = p.cpf;
      l.nome_cortado = p.cortado;
    } else {
      // Debits and zero amounts have no payer, so a hint from the layout must not remain.
      l.pagador.clear();
    }
    l.forma = forma_da_descricao(l.descricao);
  }
  // Needs a second pass: the first line with an id cannot know that the id comes again later.
  for (auto& l : e.lancamentos) l.fitid_repetido = !l.fitid.empty() && fitids[l.fitid] > 1;
  if (e.inicio.empty()) e.inicio = primeiro;
  if (e.fim.empty()) e.fim = ultimo;
}

std::string forma_da_descricao(const std::string& descricao) {
  const std::string c = chave_de_nome(descricao);
  auto tem = [&](const char* p) {
    const std::string palavra = p;
    // The added spaces make this a whole word match, even at either end: DOC is not found in
    // DOCUMENTO.
    return (" " + c + " ").find(" " + palavra + " ") != std::string::npos;
  };
  // Tested first, so "TRANSFERENCIA PIX" is a pix and not a transferencia.
  if (tem("PIX")) return "pix";
  if (tem("TED") || tem("DOC") || tem("TRANSFERENCIA") || tem("TRANSF")) return "transferencia";
  if (tem("BOLETO")) return "boleto";
  if (tem("DEPOSITO")) return "dinheiro";
  return "pix";
}

// Refuses what cannot be a text statement, decodes the rest, then sends it to the OFX reader or
// tries it as CSV.
Extrato ler_extrato(const std::string& bytes) {
  if (bytes.size() > kTamanhoMaximoExtrato)
    throw ErroExtrato("O extrato tem mais de 20 MB. Exporte um período menor.");
  // An .xlsx is a zip archive and starts with these bytes. Testing it before the search for zero
  // bytes gives the user the more helpful message.
  if (bytes.rfind("PK\x03\x04", 0) == 0)
    throw ErroExtrato("Este arquivo é uma planilha .xlsx. Exporte o extrato do banco em OFX ou CSV.");
  for (unsigned char c : bytes.substr(0, 4096))
    if (c == 0) throw ErroExtrato("O arquivo escolhido não é um extrato: não é um arquivo de texto (OFX ou CSV).");
  const std::string texto = texto_do_extrato(bytes);
  // OFX marks count only near the start of the text; without one there, the file is treated as
  // CSV.
  const std::string inicio = texto.substr(0, 2048);
  if (inicio.find("OFXHEADER") != std::string::npos || inicio.find("<OFX>") != std::string::npos ||
      inicio.find("<OFX ") != std::string::npos || inicio.find("<?OFX") != std::string::npos)
    return ler_extrato_ofx(texto);
  // The separator is the one that makes a known header.
  std::string ultimo_erro;
  // With the wrong separator the titles do not come apart, so no layout matches and the next one
  // is tried. Only that failure is caught: a bad date or amount under a known header goes straight
  // to the caller.
  for (char sep : {';', ',', '\t'}) {
    try {
      return ler_extrato_de_celulas(celulas_csv(texto, sep));
    } catch (const ErroLayoutDesconhecido&) {
    }
  }
  throw ErroExtrato(
      "O arquivo escolhido não é um extrato conhecido: não tem as tags de um OFX nem o cabeçalho de um CSV de "
      "Nubank, Inter, Banco do Brasil, C6, PagBank ou Mercado Pago.");
}

}  // namespace vencora
