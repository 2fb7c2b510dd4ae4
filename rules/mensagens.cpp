/*
 * Turns a message template and one client's data into the text to send. The tables hold the
 * default texts, their settings keys and the markers offered, and small lookups read them by
 * message kind. A client row becomes a DadosMensagem first; montar_mensagem then measures the days
 * to the due date, works out the Pix texts, gathers a value for each marker name and copies the
 * template once, swapping markers for values. Nothing is kept between calls, so the result depends
 * on the arguments alone.
 */
#include "rules/mensagens.h"

#include <algorithm>

#include <map>

#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/pix.h"

namespace vencora {

const std::vector<std::pair<std::string, std::string>> chaves_mensagem = {
    {"antes", "msg_antes"},
    {"hoje", "msg_hoje"},
    {"vencido", "msg_vencido"},
    {"agradecimento", "msg_agradecimento"},
};

// {pix_linha} follows {valor} with no line break between them, because its value brings its own
// leading break. Without a Pix key the value is empty and the line vanishes without leaving a
// blank one.
const std::vector<std::pair<std::string, std::string>> textos_padrao = {
    {"antes",
     "Olá, {nome}! Passando para lembrar que sua mensalidade vence {quando} ({vencimento}).\n\nPlano: "
     "{plano}\nValor: {valor}{pix_linha}\n\nQualquer dúvida, estou à disposição."},
    {"hoje",
     "Olá, {nome}! Sua mensalidade vence hoje ({vencimento}).\n\nPlano: {plano}\nValor: "
     "{valor}{pix_linha}\n\nAssim que pagar, me envie o comprovante, por favor."},
    {"vencido",
     "Olá, {nome}! Sua mensalidade venceu {quando} ({vencimento}).\n\nPlano: {plano}\nValor: "
     "{valor}{pix_linha}\n\nVamos regularizar? Assim que pagar, me envie o comprovante."},
    {"agradecimento",
     "Olá, {nome}! Recebemos seu pagamento de {valor}. Muito obrigado!\n\nPlano: {plano}\nPróximo vencimento: "
     "{vencimento}\n\n{empresa}"},
};

// The names carry their braces here but not in the map inside montar_mensagem. A marker added to
// this table also needs an entry there, or it stays in the message as typed.
const std::vector<std::pair<std::string, std::string>> marcadores_mensagem = {
    {"{nome}", "Nome completo do cliente"},
    {"{primeiro_nome}", "Só o primeiro nome"},
    {"{dias}", "Quantidade de dias (ex.: 3)"},
    {"{quando}", "“amanhã”, “em 3 dias”, “ontem”, “há 2 dias”"},
    {"{vencimento}", "Data do vencimento (dd/mm/aaaa)"},
    {"{valor}", "Valor da mensalidade"},
    {"{plano}", "Nome do plano"},
    {"{pix}", "Sua chave Pix"},
    {"{pix_linha}", "Linha “Chave Pix: …” (some se não houver Pix)"},
    {"{empresa}", "Nome do seu negócio"},
    {"{pix_copia_e_cola}", "Pix copia e cola com o valor da mensalidade"},
};

const std::vector<std::pair<std::string, std::string>> marcadores_encargos = {
    {"{valor_atualizado}", "Valor com multa e juros (vencido após a tolerância)"},
    {"{multa}", "Valor da multa por atraso"},
    {"{juros}", "Valor dos juros de mora"},
};

namespace {
// Linear search that returns the first match. An empty result is how both public lookups report an
// unknown kind.
std::string procurar(const std::vector<std::pair<std::string, std::string>>& tabela, const std::string& chave) {
  for (const auto& [k, v] : tabela)
    if (k == chave) return v;
  return "";
}

// ASCII only: an accent, a space or a hyphen between braces makes the text no marker at all, so it
// is copied as it stands and not reported as unfilled.
bool letra_de_nome(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

const char* const texto_boas_vindas_padrao =
    "Olá, {primeiro_nome}! Seja bem-vindo(a)! Seu cadastro está feito.\n\nPlano: {plano}\nValor: {valor}\n"
    "Primeiro vencimento: {vencimento}{pix_linha}\n\nQualquer dúvida, estou à disposição.\n{empresa}";

const char* const texto_fim_teste_padrao =
    "Olá, {primeiro_nome}! O seu teste terminou. Gostou? Para continuar com o plano {plano} por {valor}, é só "
    "responder esta mensagem.\n{empresa}";

std::string chave_mensagem(const std::string& tipo) { return procurar(chaves_mensagem, tipo); }
std::string texto_padrao(const std::string& tipo) { return procurar(textos_padrao, tipo); }

// The day count runs from today to the due date, so it is negative once the date has passed: today
// 2024-05-10 and due 2024-05-08 give -2, "vencido". The three results are also keys of the
// template tables; "agradecimento" is not chosen here.
std::string tipo_de_aviso(const std::string& vencimento, const std::string& hoje) {
  const long long d = dias_entre(hoje, vencimento);
  return d < 0 ? "vencido" : d == 0 ? "hoje" : "antes";
}

std::string texto_quando(long long d) {
  // The one-day cases come first, so the plural forms below only see two days or more: -2 becomes
  // "há 2 dias".
  if (d == 0) return "hoje";
  if (d == 1) return "amanhã";
  if (d == -1) return "ontem";
  if (d > 0) return "em " + std::to_string(d) + " dias";
  return "há " + std::to_string(-d) + " dias";
}

DadosMensagem dados_mensagem(const Json& cliente) {
  DadosMensagem d;
  d.nome = texto_do_campo(cliente, "nome");
  d.vencimento = texto_do_campo(cliente, "vencimento");
  // The field is tested before it is read, since indexing a const Json by a missing key is not
  // allowed. A row without a fee counts as 0.
  d.valor = cliente.is_object() && cliente.contains("valor") ? ler_valor(cliente["valor"]) : 0;
  d.plano = texto_do_campo(cliente, "plano");
  // Without an integer id cliente_id stays 0, and the Pix code is then made with an empty
  // reference.
  if (cliente.is_object() && cliente.contains("id") && cliente["id"].is_number_integer())
    d.cliente_id = cliente["id"].get<long long>();
  return d;
}

std::string montar_mensagem(const std::string& modelo, const DadosMensagem& dados, const Json& empresa,
                            const std::string& hoje, bool pix_na_linha, std::vector<std::string>* nao_preenchidos) {
  const long long d = dias_entre(hoje, dados.vencimento);
  const std::string nome = aparar(dados.nome);
  // The name is already trimmed, so the scan stops at the end of the first word: "Ana Maria" stops
  // at 3 and gives "Ana". A one-word name is taken whole.
  size_t fim_primeiro = 0, n = 0;
  while (fim_primeiro < nome.size() && !espaco_em(nome, fim_primeiro, n)) ++fim_primeiro;
  const std::string pix = aparar(texto_do_campo(empresa, "pix"));
  // Filling never fails: a business whose key or city cannot make a code gets none.
  // The code is made only when the template asks for it.
  const bool quer_codigo = modelo.find("{pix_copia_e_cola}") != std::string::npos ||
                           (pix_na_linha && modelo.find("{pix_linha}") != std::string::npos);
  // Stays empty when there is no key, when the template does not need a code, or when ErroPix is
  // thrown. Its marker is then replaced by nothing.
  std::string copia_e_cola;
  if (!pix.empty() && quer_codigo) {
    try {
      const std::string ref = dados.cliente_id > 0 ? referencia_pix(dados.cliente_id, dados.vencimento) : "";
      // The code charges what the text states: a text that says the fee ({valor}) and not
      // the updated amount carries a code for the fee, never one for another amount.
      const bool diz_so_a_mensalidade = modelo.find("{valor}") != std::string::npos &&
                                        modelo.find("{valor_atualizado}") == std::string::npos;
      // With a fee of 50 and an updated total of 52, a template holding only {valor} gets a code
      // for 50; one that also holds {valor_atualizado}, or neither, gets 52.
      const double valor = dados.encargos && !diz_so_a_mensalidade ? dados.encargos->total : dados.valor;
      copia_e_cola = codigo_pix_da_empresa(empresa, valor, ref);
    } catch (const ErroPix&) {
    }
  }
  // Stored templates may end their lines with CR LF: the Pix line follows them.
  const std::string quebra = modelo.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string linha_pix = pix.empty() ? "" : quebra + "Chave Pix: " + pix;
  if (pix_na_linha && !copia_e_cola.empty()) linha_pix += quebra + copia_e_cola;

  // Keyed by marker name without braces. An empty value still counts as filled, so a missing key
  // or business name removes its marker and does not report it.
  std::map<std::string, std::string> valores = {
      {"nome", nome},
      {"primeiro_nome", nome.substr(0, fim_primeiro)},
      {"dias", std::to_string(d < 0 ? -d : d)},
      {"quando", texto_quando(d)},
      {"vencimento", formatar_data(dados.vencimento)},
      {"valor", formatar_moeda(dados.valor)},
      {"plano", dados.plano.empty() ? "Mensalidade" : dados.plano},
      {"pix", pix},
      {"pix_linha", linha_pix},
      {"pix_copia_e_cola", copia_e_cola},
      {"empresa", texto_do_campo(empresa, "nome")},
  };
  // Added only when the charges are given. Otherwise these three names are not found below, so
  // their markers stay as typed and are reported like any unknown one.
  if (dados.encargos) {
    valores["valor_atualizado"] = formatar_moeda(dados.encargos->total);
    valores["multa"] = formatar_moeda(dados.encargos->multa);
    valores["juros"] = formatar_moeda(dados.encargos->juros);
  }

  // One pass from left to right: inserted values are never looked at again.
  std::string r;
  size_t i = 0;
  while (i < modelo.size()) {
    if (modelo[i] == '{') {
      size_t j = i + 1;
      while (j < modelo.size() && letra_de_nome(modelo[j])) ++j;
      // A marker needs at least one name character and a closing brace. Otherwise just this brace
      // is copied and the scan resumes at the next character, so "{{nome}" gives "{" followed by
      // the name.
      if (j > i + 1 && j < modelo.size() && modelo[j] == '}') {
        const auto it = valores.find(modelo.substr(i + 1, j - i - 1));
        const std::string marcador = modelo.substr(i, j - i + 1);
        r += it != valores.end() ? it->second : marcador;
        if (it == valores.end() && nao_preenchidos &&
            std::find(nao_preenchidos->begin(), nao_preenchidos->end(), marcador) == nao_preenchidos->end())
          nao_preenchidos->push_back(marcador);
        // Jumps past the closing brace for known and unknown markers alike.
        i = j + 1;
        continue;
      }
    }
    r += modelo[i++];
  }
  // Trimming the finished text removes line breaks left at its end, as when {empresa} closes the
  // template and has no value.
  return aparar(r);
}

}  // namespace vencora
