// OFX as the banks export it: 1.x SGML (leaf tags never closed) or 2.x XML, read by the
// same walk over tags, ignoring the header's declared charset (decoded by the bytes).
#include <map>
#include <string>

#include "rules/extrato.h"
#include "rules/extrato_interno.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

// Only ASCII letters change, so the bytes of an accented character pass through untouched.
std::string maiusculas(std::string t) {
  for (auto& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return t;
}

// Decodes in a single pass and does not look again at what it wrote, so "&amp;lt;" becomes "&lt;"
// and not "<". An entity it does not know stays in the text as written.
std::string sem_entidades(const std::string& t) {
  if (t.find('&') == std::string::npos) return t;
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '&') {
      const size_t fim = t.find(';', i);
      // The limit leaves at most seven characters for the name, so a numeric one has at most six
      // digits and std::stol cannot overflow. It also keeps a loose '&' from pairing with a
      // far-off ';'.
      if (fim != std::string::npos && fim - i <= 8) {
        const std::string nome = t.substr(i + 1, fim - i - 1);
        std::string troca;
        if (nome == "amp") troca = "&";
        else if (nome == "lt") troca = "<";
        else if (nome == "gt") troca = ">";
        else if (nome == "quot") troca = "\"";
        else if (nome == "apos") troca = "'";
        else if (nome.size() > 1 && nome[0] == '#' && nome.find_first_not_of("0123456789", 1) == std::string::npos) {
          const long c = std::stol(nome.substr(1));
          // Only ASCII codes fit in one char: "&#38;" becomes "&", while "&#231;" is kept as it
          // is, since a lone byte 231 would not be valid UTF-8.
          if (c > 0 && c < 0x80) troca = std::string(1, static_cast<char>(c));
        }
        if (!troca.empty()) {
          r += troca;
          i = fim;
          continue;
        }
      }
    }
    r += t[i];
  }
  return r;
}

const std::map<long, const char*>& bancos_por_codigo() {
  static const std::map<long, const char*> m = {
      {1, "Banco do Brasil"}, {33, "Santander"},   {41, "Banrisul"},  {70, "BRB"},         {77, "Inter"},
      {104, "Caixa"},         {208, "BTG Pactual"}, {212, "Original"}, {237, "Bradesco"},   {260, "Nubank"},
      {290, "PagBank"},       {323, "Mercado Pago"}, {336, "C6"},      {341, "Itaú"},       {380, "PicPay"},
      {422, "Safra"},         {748, "Sicredi"},     {756, "Sicoob"}};
  return m;
}

std::string nome_do_banco(const std::string& bankid, const std::string& org) {
  const std::string digitos = so_digitos(bankid);
  // Comparing as a number drops leading zeros, so "0341" finds 341. The six-digit limit keeps
  // std::stol within range.
  if (!digitos.empty() && digitos.size() <= 6) {
    const auto it = bancos_por_codigo().find(std::stol(digitos));
    if (it != bancos_por_codigo().end()) return it->second;
  }
  if (!org.empty()) return org;
  return digitos.empty() ? "Banco" : "Banco " + digitos;
}

// Expects the type already in upper case, because the comparison is exact.
bool tipo_de_saida(const std::string& tipo) {
  for (const char* t : {"DEBIT", "PAYMENT", "CHECK", "ATM", "POS", "FEE", "SRVCHG", "DIRECTDEBIT", "REPEATPMT", "CASH"})
    if (tipo == t) return true;
  return false;
}

// The raw fields of one STMTTRN block, kept as text until the whole file has been walked, and the
// line where the block opened for the error messages.
struct Transacao {
  long long linha = 0;
  std::map<std::string, std::string> campos;
};

}  // namespace

// Works in two stages: the walk gathers account fields and raw transactions, then each transaction
// is converted. One entry with an unreadable date or amount throws, so the caller gets a complete
// statement or none.
Extrato ler_extrato_ofx(const std::string& texto) {
  Extrato e;
  e.formato = "OFX";
  std::map<std::string, std::string> conta;  // BANKID, BRANCHID, ACCTID, ORG, DTSTART, DTEND
  std::vector<Transacao> transacoes;
  bool viu_ofx = false, em_transacao = false;
  Transacao atual;
  long long linha = 1;
  size_t i = texto.find('<');
  // Counts the header's lines, so that reported lines match the file. With no '<' at all, i is
  // npos and the size check ends the loop.
  for (size_t k = 0; k < i && k < texto.size(); ++k)
    if (texto[k] == '\n') ++linha;
  // Does nothing to the list when no transaction is open, so it can be called at every possible
  // end. The moved-from object is replaced before it is filled again.
  auto fechar_transacao = [&] {
    if (em_transacao) transacoes.push_back(std::move(atual));
    atual = Transacao{};
    em_transacao = false;
  };
  while (i != std::string::npos && i < texto.size()) {
    if (texto.compare(i, 4, "<!--") == 0) {
      const size_t fim = texto.find("-->", i);
      if (fim == std::string::npos) break;
      for (size_t k = i; k < fim; ++k)
        if (texto[k] == '\n') ++linha;
      i = texto.find('<', fim);
      continue;
    }
    const size_t fecha = texto.find('>', i);
    if (fecha == std::string::npos) break;
    std::string tag = maiusculas(aparar(texto.substr(i + 1, fecha - i - 1)));
    const size_t proximo = texto.find('<', fecha);
    // The value is whatever stands before the next '<', which is why a leaf needs no closing tag:
    // "<TRNAMT>-50.00" followed by a new line and "<FITID>" gives "-50.00".
    const std::string valor =
        sem_entidades(aparar(texto.substr(fecha + 1, (proximo == std::string::npos ? texto.size() : proximo) - fecha - 1)));
    // Saved before the count moves past the value, so it is the line of the tag itself.
    const long long linha_da_tag = linha;
    for (size_t k = i; k < (proximo == std::string::npos ? texto.size() : proximo); ++k)
      if (texto[k] == '\n') ++linha;
    i = proximo;
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    const size_t espaco = tag.find_first_of(" \t\r\n");
    if (espaco != std::string::npos) tag = tag.substr(0, espaco);
    if (tag == "OFX") viu_ofx = true;
    // A new block also closes the one before it, for files that leave out </STMTTRN>.
    if (tag == "STMTTRN") {
      fechar_transacao();
      em_transacao = true;
      atual.linha = linha_da_tag;
      continue;
    }
    if (tag == "/STMTTRN" || tag == "/BANKTRANLIST") {
      fechar_transacao();
      continue;
    }
    // Containers have no text of their own and stop here with the closing tags, so a stored field
    // is not empty at this point.
    if (tag[0] == '/' || valor.empty()) continue;
    // Inside a transaction the last of a repeated tag wins; outside, emplace keeps the first. A
    // BANKID within a transaction therefore does not replace the statement's own.
    if (em_transacao)
      atual.campos[tag] = valor;
    else if (tag == "BANKID" || tag == "BRANCHID" || tag == "ACCTID" || tag == "ORG" || tag == "DTSTART" ||
             tag == "DTEND")
      conta.emplace(tag, valor);
  }
  // Keeps a last transaction that the file ended without closing.
  fechar_transacao();
  if (!viu_ofx) throw ErroExtrato("O arquivo parece um OFX mas não tem a tag <OFX>: não é um extrato que se leia.");

  e.banco = nome_do_banco(conta["BANKID"], conta["ORG"]);
  e.conta = conta["BRANCHID"].empty() ? conta["ACCTID"] : conta["BRANCHID"] + "/" + conta["ACCTID"];
  e.inicio = ler_data_extrato(conta["DTSTART"]);
  e.fim = ler_data_extrato(conta["DTEND"]);
  for (auto& t : transacoes) {
    auto campo = [&](const char* nome) {
      const auto it = t.campos.find(nome);
      return it == t.campos.end() ? std::string() : it->second;
    };
    const std::string onde = "O lançamento da linha " + std::to_string(t.linha) + " do extrato ";
    Lancamento l;
    l.linha = t.linha;
    const std::string data = campo("DTPOSTED").empty() ? campo("DTUSER") : campo("DTPOSTED");
    if (data.empty()) throw ErroExtrato(onde + "não tem data (DTPOSTED).");
    l.data = ler_data_extrato(data);
    if (l.data.empty()) throw ErroExtrato(onde + "tem uma data que não se lê: “" + data + "”.");
    const std::string valor = campo("TRNAMT");
    if (valor.empty()) throw ErroExtrato(onde + "não tem valor (TRNAMT).");
    if (!ler_centavos(valor, l.centavos)) throw ErroExtrato(onde + "tem um valor que não se lê: “" + valor + "”.");
    // Some banks write every amount without a sign: the type says which way it went.
    if (l.centavos > 0 && tipo_de_saida(maiusculas(campo("TRNTYPE")))) l.centavos = -l.centavos;
    l.fitid = campo("FITID");
    const std::string memo = campo("MEMO"), nome = campo("NAME");
    // Joins both texts unless the memo already contains the name: "JOAO" and "PIX" give "JOAO
    // PIX", but "JOAO" and "PIX JOAO" give just "PIX JOAO".
    l.descricao = memo.empty() ? nome : (nome.empty() || memo.find(nome) != std::string::npos ? memo : nome + " " + memo);
    l.pagador = nome;  // completar_extrato falls back to it when the memo names nobody
    e.lancamentos.push_back(std::move(l));
  }
  completar_extrato(e);
  return e;
}

}  // namespace vencora
