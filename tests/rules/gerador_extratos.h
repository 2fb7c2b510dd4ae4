/*
 * Turns movements into the text of a statement, with ofx and csv each choosing the layout by a
 * branch per bank. Small helpers shared by both write the dates and amounts, cutting dates by
 * position and taking money as whole cents. Nothing is kept between calls: ids and document
 * numbers come from a counter local to the call, so equal input gives equal bytes. Text is built
 * in UTF-8, and the CSV branches that need Latin-1 convert the whole result as their last step.
 */
#pragma once
// Statements written the way each bank exports them, from a list of movements: the
// layouts and their quirks (lying charset headers, comma decimals, unsigned amounts,
// zoned dates, repeated ids, preambles, balance rows), for the reader's tests.
#include <string>
#include <vector>

namespace vencora::teste {

struct Movimento {
  std::string data;  // AAAA-MM-DD
  long long centavos;  // negative: money out
  std::string pagador;  // who paid (or was paid)
  // When empty, the layouts with an id column make one up. The Inter, Banco do Brasil and C6 CSVs
  // ignore this field.
  std::string id = "";
};

// Input must stay within U+00FF: longer sequences, such as the bullet of a masked CPF, match
// neither branch below and vanish from the result.
inline std::string latin1(const std::string& utf8) {
  std::string r;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) r += static_cast<char>(c);
    else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // Joins the low five bits of the first byte with the low six of the second: "ã" is C3 A3,
      // which gives C0 | 23 = E3.
      r += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    }
  }
  return r;
}

// Positions assume AAAA-MM-DD: "2025-11-18" gives "18/11" here, "18/11/2025" from br and
// "20251118" from compacta. A text shorter than eight characters makes substr throw.
inline std::string dd_mm(const std::string& d) { return d.substr(8, 2) + "/" + d.substr(5, 2); }
inline std::string br(const std::string& d) { return dd_mm(d) + "/" + d.substr(0, 4); }
inline std::string compacta(const std::string& d) { return d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2); }

// 1234,56 / 1.234,56 / 1234.56, with or without the sign.
inline std::string valor_txt(long long c, char decimal, bool milhar = false, bool sinal = true) {
  // The sign comes off first, since division and remainder would both carry it: -4990 must split
  // into 49 and 90.
  const long long a = c < 0 ? -c : c;
  std::string inteiro = std::to_string(a / 100);
  // Dots go in from the right, so the positions still to come do not move: 1234567 becomes
  // 1234.567 and then 1.234.567.
  if (milhar)
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<size_t>(i), ".");
  // Five cents must read "05"; a bare "5" would mean fifty.
  std::string cent = std::to_string(a % 100);
  if (cent.size() < 2) cent = "0" + cent;
  // Without sinal a debit looks like a credit, so the layout has to tell the direction in another
  // field.
  return std::string(c < 0 && sinal ? "-" : "") + inteiro + decimal + cent;
}

enum class BancoOfx { bradesco, caixa, inter, banco_do_brasil, itau };

// Changes only a to z and leaves the bytes of accented letters alone: "João" becomes "JOãO".
// Expected names therefore have to be compared through a key that folds accents.
inline std::string maiusculo(std::string t) {
  for (auto& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return t;
}

// OFX 1.02 SGML (or 2.x XML when `xml`), with the memo form of each bank.
inline std::string ofx(BancoOfx banco, const std::vector<Movimento>& movs, bool xml = false,
                       const std::string& inicio = "", const std::string& fim = "") {
  // Widths differ on purpose of the layouts, 0237 and 0341 with four digits and the others with
  // three, so a reader has to accept a leading zero.
  const char* bankid = banco == BancoOfx::bradesco ? "0237"
                       : banco == BancoOfx::caixa ? "104"
                       : banco == BancoOfx::inter ? "077"
                       : banco == BancoOfx::banco_do_brasil ? "001"
                                                            : "0341";
  // A single-value tag gets its closing tag only in XML; the SGML form ends it at the line break.
  // The enclosing blocks are closed in both.
  auto folha = [&](const std::string& tag, const std::string& v) {
    return "<" + tag + ">" + v + (xml ? "</" + tag + ">" : "") + "\r\n";
  };
  std::string s;
  if (xml)
    s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\"?>\r\n";
  else  // the header says 1252, the body below is UTF-8
    s = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";
  s += "<OFX>\r\n<SIGNONMSGSRSV1><SONRS>" + folha("DTSERVER", "20251120") + "</SONRS></SIGNONMSGSRSV1>\r\n";
  s += "<BANKMSGSRSV1><STMTTRNRS><STMTRS>" + folha("CURDEF", "BRL") + "<BANKACCTFROM>\r\n" + folha("BANKID", bankid) +
       folha("BRANCHID", "1234") + folha("ACCTID", "56789-0") + "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
  // An empty bound leaves its tag out, and the reader must then find the period from the lines.
  if (!inicio.empty()) s += folha("DTSTART", compacta(inicio) + "000000[-03:EST]");
  if (!fim.empty()) s += folha("DTEND", compacta(fim) + "235959[-03:EST]");
  int n = 0;
  for (const auto& m : movs) {
    ++n;
    const bool entra = m.centavos > 0;
    // Defaults for the line; each branch below replaces only what its bank writes differently. A
    // movement of zero cents counts as money out.
    std::string memo, nome, valor = valor_txt(m.centavos, '.'), tipo = entra ? "CREDIT" : "DEBIT",
                            data = compacta(m.data) + "100000[-03:EST]";
    std::string fitid = m.id.empty() ? "N" + std::to_string(10000 + n) : m.id;
    switch (banco) {
      case BancoOfx::bradesco:
        memo = entra ? "PIX RECEBIDO REM: " + maiusculo(m.pagador) + "  " + dd_mm(m.data)
                     : "PIX ENVIADO DES: " + maiusculo(m.pagador) + " " + dd_mm(m.data);
        valor = valor_txt(m.centavos, ',');
        // The type says nothing of the direction, which leaves the sign of the amount to tell it.
        tipo = "OTHER";
        break;
      case BancoOfx::caixa:
        memo = entra ? "PIX RECEBIDO CP :12345678-" + maiusculo(m.pagador) : "PIX ENVIADO " + maiusculo(m.pagador);
        valor = valor_txt(m.centavos, '.', false, false);  // no sign: TRNTYPE tells
        data = compacta(m.data) + "120000[-03:EST]";
        break;
      case BancoOfx::inter:
        memo = entra ? "Pix recebido: \"Cp :12345678-" + m.pagador + "\"" : "Pix enviado: \"" + m.pagador + "\"";
        // Inter is the one branch that fills the NAME tag; elsewhere the name has to be dug out of
        // the memo.
        nome = m.pagador;
        break;
      case BancoOfx::banco_do_brasil:
        // The time and a number stand between the date and the name, so a reader must step over
        // both to reach the payer.
        memo = entra ? "Pix - Recebido " + dd_mm(m.data) + " 14:32 00012345678 " + maiusculo(m.pagador)
                     : "Pix - Enviado " + dd_mm(m.data) + " 09:10 " + maiusculo(m.pagador);
        fitid = m.id.empty() ? "20251118" : m.id;  // the same on many lines
        break;
      case BancoOfx::itau: {
        // Cut at 14 characters (not bytes).
        std::string cortado;
        const std::string todo = maiusculo(m.pagador);
        // Here i walks bytes and k counts characters. The inner n is the byte length of one
        // character, taking in its continuation bytes (10xxxxxx), and hides the line counter n
        // only within this loop.
        for (size_t i = 0, k = 0; i < todo.size() && k < 14; ++k) {
          size_t n = 1;
          while (i + n < todo.size() && (static_cast<unsigned char>(todo[i + n]) & 0xC0) == 0x80) ++n;
          cortado += todo.substr(i, n);
          i += n;
        }
        while (!cortado.empty() && cortado.back() == ' ') cortado.pop_back();
        // The date follows with no blank, as in "PIX TRANSF MARIA APARECID18/11", so the reader
        // must split digits from letters.
        memo = entra ? "PIX TRANSF " + cortado + dd_mm(m.data) : "PIX ENVIADO " + cortado;
        break;
      }
    }
    s += "<STMTTRN>\r\n" + folha("TRNTYPE", tipo) + folha("DTPOSTED", data) + folha("TRNAMT", valor) +
         folha("FITID", fitid);
    if (banco == BancoOfx::bradesco) s += folha("CHECKNUM", std::to_string(n));
    if (!nome.empty()) s += folha("NAME", nome);
    s += folha("MEMO", memo) + "</STMTTRN>\r\n";
  }
  // The closing balance is fixed and does not add up from the movements, so it cannot serve as a
  // check on them.
  s += "</BANKTRANLIST>\r\n<LEDGERBAL>" + folha("BALAMT", "100.00") + folha("DTASOF", "20251120") +
       "</LEDGERBAL>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
  return s;
}

enum class BancoCsv { nubank, inter, banco_do_brasil, c6, pagbank, mercado_pago };

inline std::string csv(BancoCsv banco, const std::vector<Movimento>& movs) {
  std::string s;
  int n = 0;
  switch (banco) {
    case BancoCsv::nubank:
      // Fields are unquoted, so a payer must contain no comma. Credits and debits carry different
      // masked numbers, which shows whose was read.
      s = "Data,Valor,Identificador,Descrição\n";
      for (const auto& m : movs)
        s += m.data + "," + valor_txt(m.centavos, '.') + "," + (m.id.empty() ? "6543a1b2-" + std::to_string(++n) : m.id) +
             "," +
             (m.centavos > 0 ? "Transferência recebida pelo Pix - " + m.pagador +
                                   " - •••.425.936-•• - BCO SANTANDER (BRASIL) S.A. (0033) Agência: 1 Conta: 2-3"
                             : "Transferência enviada pelo Pix - " + m.pagador + " - •••.111.222-•• - NU PAGAMENTOS") +
             "\n";
      return s;
    case BancoCsv::inter:
      // The period is fixed to November 2025 whatever the movements' dates. The preamble also uses
      // semicolons, so the header row has to be recognised by its column names.
      s = "Extrato Conta Corrente \nConta ;12345678\nPeríodo ;01/11/2025 a 30/11/2025\nSaldo ;1.234,56\n\n"
          "Data Lançamento;Histórico;Descrição;Valor;Saldo\n";
      for (const auto& m : movs)
        s += br(m.data) + ";" + (m.centavos > 0 ? "Pix recebido" : "Pix enviado") + ";" + m.pagador + ";" +
             valor_txt(m.centavos, ',', true) + ";1.000,00\n";
      return latin1(s);
    case BancoCsv::banco_do_brasil:
      // Balance rows stand before and after the movements, with a date and an amount but no type,
      // and must not become entries. Movement amounts carry no sign; the last column tells Entrada
      // from Saída.
      s = "\"Data\",\"Lançamento\",\"Detalhes\",\"Nº documento\",\"Valor\",\"Tipo Lançamento\"\n"
          "\"31/10/2025\",\"Saldo Anterior\",\"\",\"\",\"1.000,00\",\"\"\n";
      for (const auto& m : movs)
        s += "\"" + br(m.data) + "\",\"" + (m.centavos > 0 ? "Pix - Recebido" : "Pix - Enviado") + "\",\"" +
             dd_mm(m.data) + " 14:32 " + m.pagador + "\",\"" + std::to_string(111 + n++) + "\",\"" +
             valor_txt(m.centavos, ',', true, false) + "\",\"" + (m.centavos > 0 ? "Entrada" : "Saída") + "\"\n";
      s += "\"30/11/2025\",\"S A L D O\",\"\",\"\",\"2.000,00\",\"\"\n";
      return latin1(s);
    case BancoCsv::c6:
      s = "Data Lançamento;Tipo;Detalhe;Entrada(R$);Saída(R$)\n";
      // The direction is the column that is filled, and the other gets "0,00". A debit is negated
      // before writing, so -4990 appears as 49,90 under Saída.
      for (const auto& m : movs)
        s += br(m.data) + ";" + (m.centavos > 0 ? "Pix recebido" : "Pix enviado") + ";" +
             (m.centavos > 0 ? "Pix recebido de " : "Pix enviado para ") + m.pagador + ";" +
             (m.centavos > 0 ? valor_txt(m.centavos, ',') : "0,00") + ";" +
             (m.centavos < 0 ? valor_txt(-m.centavos, ',') : "0,00") + "\n";
      return s;
    case BancoCsv::pagbank:
      s = "CODIGO DA TRANSACAO;DATA;TIPO;DESCRICAO;VALOR\n";
      for (const auto& m : movs)
        s += (m.id.empty() ? "PB" + std::to_string(900 + ++n) : m.id) + ";" + br(m.data) + ";" +
             (m.centavos > 0 ? "Pix recebido" : "Pix enviado") + ";" + m.pagador + ";" +
             valor_txt(m.centavos, ',') + "\n";
      return s;
    case BancoCsv::mercado_pago:
      // The summary has a header and amounts of its own, so the first row that looks like a header
      // is not the one to use.
      s = "INITIAL_BALANCE;CREDITS;DEBITS;FINAL_BALANCE\n100,00;500,00;-50,00;550,00\n\n"
          "RELEASE_DATE;TRANSACTION_TYPE;REFERENCE_ID;TRANSACTION_NET_AMOUNT;PARTIAL_BALANCE\n";
      // Dates use hyphens with the day first, 18-11-2025, and the name follows the description
      // with no mark between them.
      for (const auto& m : movs)
        s += m.data.substr(8, 2) + "-" + m.data.substr(5, 2) + "-" + m.data.substr(0, 4) + ";" +
             (m.centavos > 0 ? "Transferência Pix recebida " + m.pagador : "Pagamento com QR Pix " + m.pagador) + ";" +
             (m.id.empty() ? std::to_string(7000 + ++n) : m.id) + ";" + valor_txt(m.centavos, ',', true) + ";0,00\n";
      return s;
  }
  return s;
}

}  // namespace vencora::teste
