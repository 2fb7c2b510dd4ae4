/*
 * Builds a payment receipt as a PDF, along with its amount in words and its file name.
 * desenhar_recibo reads two JSON objects through texto_de, where a missing field counts as empty
 * text, and draws from the top down with DocumentoPdf. The vertical position travels in desloc and
 * y, so a block that grows can push down those after it, while the footer is placed from the
 * bottom of the page. Font and colour are set before the texts they apply to, as measuring uses
 * the current font. A logo that can't be used doesn't stop the receipt; the reason goes into
 * logo_ignorado.
 */
#include "documents/recibo.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "documents/pdf_documento.h"
#include "documents/pdf_imagem.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

// ---- amount in words ------------------------------------------------------------

namespace {

// Indexed by the number itself up to 19, because these words aren't composed from tens and units.
constexpr std::array<const char*, 20> kUnidades = {
    "",      "um",   "dois",   "três",     "quatro",  "cinco",     "seis",      "sete",     "oito",    "nove",
    "dez",   "onze", "doze",   "treze",    "quatorze", "quinze",   "dezesseis", "dezessete", "dezoito", "dezenove"};
// Entries 0 and 1 are blank, since values below 20 come from kUnidades.
constexpr std::array<const char*, 10> kDezenas = {"",        "",         "vinte",    "trinta",  "quarenta",
                                                  "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr std::array<const char*, 10> kCentenas = {"",           "cento",      "duzentos",   "trezentos",
                                                   "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                                   "oitocentos",  "novecentos"};

// 1 to 999; nothing for 0.
std::string ate_999(long long n) {
  if (n <= 0) return "";
  // Exactly 100 is "cem"; with a remainder the table's "cento" is used, as in "cento e um".
  if (n == 100) return "cem";
  std::string centena = n >= 100 ? kCentenas[n / 100] : "";
  const long long t = n % 100;
  std::string resto;
  if (t >= 20) {
    resto = kDezenas[t / 10];
    if (t % 10) resto += std::string(" e ") + kUnidades[t % 10];
  } else if (t >= 1) {
    resto = kUnidades[t];
  }
  if (!centena.empty() && !resto.empty()) return centena + " e " + resto;
  return centena.empty() ? resto : centena;
}

// Below one hundred or a whole number of hundreds: joined to what comes before with " e ".
bool liga_com_e(long long grupo) { return grupo < 100 || grupo % 100 == 0; }

// Whole reais as words, up to 999 999 999 999. Beyond a thousand the groups of
// millions and billions follow the same joining rule as the thousands.
std::string inteiro_por_extenso(long long r) {
  // Splits the number into groups of three digits: 1234567 gives 1, 234 and 567. Groups of zero
  // are left out of the text.
  const long long bilhoes = r / 1000000000LL % 1000, milhoes = r / 1000000 % 1000, milhares = r / 1000 % 1000,
                  unidades = r % 1000;
  struct Parte {
    std::string texto;
    long long grupo;
  };
  std::vector<Parte> partes;
  if (bilhoes) partes.push_back({ate_999(bilhoes) + (bilhoes == 1 ? " bilhão" : " bilhões"), bilhoes});
  if (milhoes) partes.push_back({ate_999(milhoes) + (milhoes == 1 ? " milhão" : " milhões"), milhoes});
  if (milhares) partes.push_back({milhares == 1 ? "mil" : ate_999(milhares) + " mil", milhares});
  if (unidades) partes.push_back({ate_999(unidades), unidades});
  std::string t;
  for (size_t i = 0; i < partes.size(); ++i) {
    // Only the last group can be joined with " e ": 1050 is "mil e cinquenta" and 1500 "mil e
    // quinhentos", but 1234 is "mil duzentos e trinta e quatro".
    if (i > 0) t += i + 1 == partes.size() && liga_com_e(partes[i].grupo) ? " e " : " ";
    t += partes[i].texto;
  }
  return t;
}

}  // namespace

std::string valor_por_extenso(double valor) {
  if (!std::isfinite(valor)) return "zero reais";
  if (valor < 0) {
    const std::string positivo = valor_por_extenso(-valor);
    // An amount such as -0.001 rounds to zero, which takes no "menos".
    return positivo == "zero reais" ? positivo : "menos " + positivo;
  }
  if (valor >= 1e12) return formatar_numero(valor) + " reais";
  // The tiny addition lets a value such as 2.9999999999 count as 3 whole reais.
  long long r = static_cast<long long>(std::floor(valor + 0.000000001));
  // Rounds to the nearest cent, so the 0.56 left from 1234.56 gives 56 although binary fractions
  // hold it inexactly.
  long long c = static_cast<long long>(std::floor((valor - static_cast<double>(r)) * 100 + 0.5));
  // 0.995 would otherwise be "cem centavos"; the amount shows as R$ 1,00.
  if (c >= 100) {
    r += 1;
    c -= 100;
  }
  if (c < 0) c = 0;
  std::vector<std::string> partes;
  if (r > 0) {
    std::string reais = inteiro_por_extenso(r);
    if (r == 1) reais += " real";
    else if (r >= 1000000 && r % 1000000 == 0) reais += " de reais";  // "um milhão de reais"
    else reais += " reais";
    partes.push_back(reais);
  }
  if (c > 0) partes.push_back(ate_999(c) + (c == 1 ? " centavo" : " centavos"));
  if (partes.empty()) return "zero reais";
  return partes.size() == 1 ? partes[0] : partes[0] + " e " + partes[1];
}

// ---- file name --------------------------------------------------------------------

std::string nome_para_arquivo(const std::string& nome) {
  std::string decomposto = nome;
  UErrorCode e = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(e);
  if (U_SUCCESS(e)) {
    // Decomposing turns "ã" into "a" and a separate mark whose bytes the filter drops, so "João"
    // becomes "Joao". Without this step the whole letter would vanish.
    const icu::UnicodeString d = nfd->normalize(icu::UnicodeString::fromUTF8(nome), e);
    if (U_SUCCESS(e)) {
      decomposto.clear();
      d.toUTF8String(decomposto);
    }
  }
  // Only ASCII letters, digits, "_", "-" and white space survive: nothing a file
  // system refuses or reads as a path (no separators, dots, colons or controls).
  std::string filtrado;
  for (size_t i = 0; i < decomposto.size();) {
    size_t n = 0;
    if (espaco_em(decomposto, i, n)) {
      filtrado.append(decomposto, i, n);
      i += n;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(decomposto[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
      filtrado.push_back(static_cast<char>(c));
    ++i;
  }
  const std::string aparado = aparar(filtrado);
  std::string r;
  bool em_espaco = false;
  for (size_t i = 0; i < aparado.size();) {
    size_t n = 0;
    if (espaco_em(aparado, i, n)) {
      if (!em_espaco) r.push_back('_');
      em_espaco = true;
      i += n;
    } else {
      r.push_back(aparado[i]);
      em_espaco = false;
      ++i;
    }
  }
  return r.substr(0, 40);  // all ASCII by now: 40 bytes are 40 characters
}

std::string numero_do_recibo(long long id) {
  std::string n = std::to_string(id);
  // Pads to six digits: 42 gives "000042". Longer numbers are kept whole.
  if (n.size() < 6) n.insert(0, 6 - n.size(), '0');
  return n;
}

namespace {

// A missing field, a null and a row that isn't an object all give empty text. Integers print
// plainly and other types as their JSON, so 1.5 gives "1.5".
std::string texto_de(const Json& linha, const char* campo) {
  if (!linha.is_object()) return "";
  const auto it = linha.find(campo);
  if (it == linha.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return it->dump();
}

// Without a numeric id the result is 0, which numero_do_recibo writes as "000000".
long long id_de(const Json& pagamento) {
  const auto it = pagamento.find("id");
  if (it != pagamento.end() && it->is_number()) return it->get<long long>();
  return 0;
}

}  // namespace

std::string nome_do_arquivo_do_recibo(const Json& pagamento) {
  return "recibo_" + numero_do_recibo(id_de(pagamento)) + "_" + nome_para_arquivo(texto_de(pagamento, "cliente_nome")) +
         ".pdf";
}

// ---- drawing ----------------------------------------------------------------------

namespace {

constexpr Cor kEscuro{13, 16, 22};
constexpr Cor kCinza{100, 116, 139};
constexpr Cor kDestaque{255, 194, 26};
constexpr Cor kRegra{226, 232, 240};
constexpr Cor kCaixa{246, 247, 249};

constexpr double kMargem = 15;
constexpr double kLarguraUtil = 180;
constexpr double kDireita = 195;
constexpr double kCentro = 105;

// Distance between lines of a wrapped text, in millimetres.
double passo(double tamanho_pt, double fator) { return fator * tamanho_pt * 25.4 / 72.0; }

// Empty parts are skipped along with their separator, so a city without a state shows no "/".
std::string juntar(const std::vector<std::string>& partes, const std::string& sep) {
  std::string r;
  for (const auto& p : partes) {
    if (p.empty()) continue;
    if (!r.empty()) r += sep;
    r += p;
  }
  return r;
}

}  // namespace

Recibo desenhar_recibo(const Json& pagamento, const Json& empresa) {
  Recibo recibo;
  DocumentoPdf pdf;
  const std::string nome = texto_de(empresa, "nome");

  // Accent band.
  pdf.cor_preenchimento(kDestaque);
  pdf.retangulo(0, 0, 210, 3);

  // Logo.
  double x = kMargem;
  const std::string logo = texto_de(empresa, "logo");
  if (!logo.empty()) {
    const auto png = bytes_do_data_url(logo);
    std::string motivo;
    if (!png) recibo.logo_ignorado = "o logo não é uma imagem em Base64 (data URL)";
    else if (pdf.imagem_png(*png, 15, 12, 20, 20, motivo)) x = 39;
    else recibo.logo_ignorado = motivo;
  }

  // Business name and details. A name that wraps pushes the details down, and a
  // header taller than its usual three detail lines pushes the rest of the page down,
  // so nothing is drawn over anything else.
  pdf.fonte(true, 13);
  pdf.cor_texto(kEscuro);
  const size_t linhas_nome = pdf.texto(nome, x, 18, Alinhamento::esquerda, 110);
  // Uses the 1.15 that texto applies to wrapped lines; each extra line at 13 points adds about
  // 5.27 mm.
  const double extra_nome = linhas_nome > 1 ? passo(13, 1.15) * static_cast<double>(linhas_nome - 1) : 0;

  const std::string cpf_cnpj = texto_de(empresa, "cpf_cnpj");
  std::vector<std::string> detalhes = {
      cpf_cnpj.empty() ? "" : "CPF/CNPJ: " + cpf_cnpj,
      juntar({texto_de(empresa, "cidade"), texto_de(empresa, "estado")}, "/"),
      juntar({texto_de(empresa, "telefone"), texto_de(empresa, "email")}, "  ·  "),
  };
  pdf.fonte(false, 8.5);
  pdf.cor_texto(kCinza);
  double y_detalhe = 23.5 + extra_nome;
  // Starts at the last baseline of the name, so the header has a height even when there are no
  // details.
  double ultima_linha_cabecalho = 18 + extra_nome;
  for (const auto& d : detalhes) {
    if (d.empty()) continue;
    for (const auto& l : pdf.dividir(d, 110)) {
      pdf.linhas({l}, x, y_detalhe, Alinhamento::esquerda, 1);
      ultima_linha_cabecalho = y_detalhe;
      y_detalhe += 4.2;
    }
  }
  // 31.9 is the baseline of a third detail line, 23.5 + 2 × 4.2, when the name takes one line. A
  // fourth at 36.1 shifts what lies below the header by 4.2 mm.
  const double desloc = std::max(0.0, ultima_linha_cabecalho - 31.9);

  const double valor = ler_valor(pagamento.is_object() ? pagamento.value("valor", Json(0)) : Json(0));
  const std::string moeda = formatar_moeda(valor);

  pdf.fonte(true, 16);
  pdf.cor_texto(kEscuro);
  pdf.texto("RECIBO", kDireita, 18, Alinhamento::direita);

  pdf.fonte(false, 9);
  pdf.cor_texto(kCinza);
  pdf.texto("Nº " + numero_do_recibo(id_de(pagamento)), kDireita, 23.5, Alinhamento::direita);

  pdf.fonte(true, 14);
  pdf.cor_texto(kEscuro);
  pdf.texto(moeda, kDireita, 31, Alinhamento::direita);

  // Rule under the header.
  pdf.cor_traco(kRegra);
  pdf.linha(kMargem, 40 + desloc, kDireita, 40 + desloc, 0.4);

  // Body sentence.
  const std::string plano = texto_de(pagamento, "plano_nome");
  const std::string frase = "Recebi(emos) de " + texto_de(pagamento, "cliente_nome") + " a importância de " + moeda +
                            " (" + valor_por_extenso(valor) + "), referente à mensalidade" +
                            (plano.empty() ? "" : " do plano " + plano) + ".";
  pdf.fonte(false, 11);
  pdf.cor_texto(kEscuro);
  const LinhasPdf corpo = pdf.dividir(frase, kLarguraUtil);
  pdf.linhas(corpo, kMargem, 52 + desloc, Alinhamento::esquerda, 1.6);
  // The box starts below the sentence, counting 7 mm a line: two lines with no shift give 52 + 14
  // + 6 = 72.
  double y = 52 + desloc + 7 * static_cast<double>(corpo.size()) + 6;

  // Details box.
  pdf.cor_preenchimento(kCaixa);
  pdf.retangulo_arredondado(kMargem, y, kLarguraUtil, 38, 2);
  const std::string anterior = formatar_data(texto_de(pagamento, "vencimento_anterior"));
  const std::string novo = formatar_data(texto_de(pagamento, "vencimento_novo"));
  const std::array<std::pair<const char*, std::string>, 4> linhas_caixa = {{
      {"Data do pagamento", formatar_data(texto_de(pagamento, "data"))},
      {"Forma de pagamento", rotulo_forma(texto_de(pagamento, "forma"))},
      {"Período", anterior + " a " + novo},
      {"Próximo vencimento", novo},
  }};
  for (size_t n = 0; n < linhas_caixa.size(); ++n) {
    // The four baselines fall 9, 17, 25 and 33 mm below the top of the box, inside its height of
    // 38.
    const double base = y + 9 + 8 * static_cast<double>(n);
    pdf.fonte(false, 9);
    pdf.cor_texto(kCinza);
    pdf.texto(linhas_caixa[n].first, 20, base);
    pdf.fonte(true, 9);
    pdf.cor_texto(kEscuro);
    pdf.texto(linhas_caixa[n].second, 75, base);
  }
  y += 38 + 10;

  // Observation. A very long one still keeps clear of the signature line.
  const std::string observacao = texto_de(pagamento, "observacao");
  if (!observacao.empty()) {
    pdf.fonte(false, 9);
    pdf.cor_texto(kCinza);
    const size_t n = pdf.texto("Obs.: " + observacao, kMargem, y, Alinhamento::esquerda, kLarguraUtil);
    y = std::max(y + 10, y + passo(9, 1.15) * static_cast<double>(n - 1) - 12);
  }

  // Signature.
  y = std::max(y + 20, 150.0);
  pdf.cor_traco(kCinza);
  pdf.linha(60, y, 150, y, 0.3);
  pdf.fonte(false, 9);
  pdf.cor_texto(kCinza);
  pdf.texto(nome, kCentro, y + 5, Alinhamento::centro, kLarguraUtil);

  // Footer; a long one grows upwards rather than off the page.
  const std::string rodape = texto_de(empresa, "rodape");
  if (!rodape.empty()) {
    pdf.fonte(false, 8);
    pdf.cor_texto(kCinza);
    const LinhasPdf l = pdf.dividir(rodape, kLarguraUtil);
    // Up to four lines start at 285. Five start near 282, because 4 steps of about 3.25 are taken
    // from 295, and the last baseline then stays at 295 on the 297 mm page.
    const double topo = std::min(285.0, 295.0 - passo(8, 1.15) * static_cast<double>(l.size() - 1));
    pdf.linhas(l, kCentro, topo, Alinhamento::centro, 1.15);
  }

  // Throws if the writer has an error stored, and then no receipt is returned.
  recibo.pdf = pdf.bytes();
  return recibo;
}

}  // namespace vencora
