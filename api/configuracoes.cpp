/*
 * Checks the settings the page sends, turns each into the one form in which it is stored, and
 * hands them back without the secret ones. A write first passes the refused names, then the list
 * of known ones, then the rule for its key, which either returns the text to store or throws the
 * message for the user. `configuracao_fora_da_forma` runs the same rules without saving: a value
 * is in form when its rule gives it back unchanged.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "api/configuracoes.h"
#include "api/operacoes.h"
#include "documents/senha.h"
#include "rules/ciclo.h"
#include "rules/encargos.h"
#include "rules/formatos.h"
#include "rules/lista_clientes.h"
#include "rules/origens.h"
#include "rules/regua.h"
#include "rules/tarefas_painel.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
// The password hashes never leave the core, and only its own operations write them.
bool chave_de_senha(const std::string& chave) { return chave == "senha_hash" || chave == "senha_recuperacao_hash"; }
// The key of the sealed access data, wrapped by the password and by the recovery code.
bool chave_do_cofre(const std::string& chave) {
  return chave == "acesso_chave_senha" || chave == "acesso_chave_recuperacao";
}

// The names a write may use, besides those `chave_de_etapa` accepts. A new setting must be added
// here or it is refused as unknown, and it also needs a rule in `valor_para_guardar` unless it
// takes free text.
const std::set<std::string>& chaves_conhecidas() {
  static const std::set<std::string> c = {
      "dias_alerta", "renovar_base",  "whatsapp_modo",     "usar_recibo",    "usar_cobranca",
      "agradecer_ao_renovar", "forma_padrao", "msg_antes", "msg_hoje", "msg_vencido",
      "msg_agradecimento", "ordem_clientes", "backup_pasta", "backup_ultimo", "pix_copia_e_cola",
      "bloqueio_minutos", "regua_ativa", "regua_etapas", "regua_repetir_dias", "multa_percentual",
      "juros_mensal_percentual", "tolerancia_dias", "origens", "busca_exata", "msg_boas_vindas",
      "boas_vindas_ativa", "msg_fim_teste", "bloquear_apos_dias",
      "msg_dados_acesso", "dados_acesso_ativo"};
  return c;
}

std::string uma_de(const std::string& chave, const std::string& valor, const std::vector<std::string>& validos) {
  for (const auto& v : validos)
    if (v == valor) return valor;
  // Builds the choices for the message: web, app and copiar give "use web, app ou copiar", and two
  // choices give "use 1 ou 0".
  std::string lista;
  for (size_t i = 0; i < validos.size(); ++i)
    lista += (i == 0 ? "" : i + 1 == validos.size() ? " ou " : ", ") + validos[i];
  throw ErroOperacao("Valor inválido para a configuração " + chave + ": use " + lista + ".");
}

// The alert window in days, kept within 0..60 as the settings screen does; stored
// as the page writes numbers ("7", "7.5").
std::string dias_de_alerta_guardados(const std::string& valor) {
  const auto n = ler_valor_estrito(valor);
  // NaN needs its own test, because clamping would let it through.
  if (!n || std::isnan(*n)) throw ErroOperacao("Os dias de alerta devem ser um número de 0 a 60.");
  // Numbers out of range are pulled to the nearest limit, not refused: 75 is stored as 60 and -3
  // as 0.
  const double d = std::clamp(*n, 0.0, 60.0) + 0.0;  // -0 is stored as 0
  char buf[64];
  // `to_chars` writes the shortest text that reads back as the same number, with a dot in any
  // locale. It adds no terminator, so the string is built from the two pointers.
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// The value each key may take, as stored; keys without a rule (templates) take any text.
std::optional<std::string> valor_para_guardar(const std::string& chave, const std::string& valor) {
  using Regra = std::function<std::string(const std::string&)>;
  // Built once, on the first call, and shared from then on. Each rule takes the text received and
  // returns the text to store, or throws `ErroOperacao`.
  static const std::map<std::string, Regra> regras = [] {
    std::map<std::string, Regra> r;
    auto entre = [](std::string chave, std::vector<std::string> validos) -> Regra {
      // The captures are copies because the rule outlives the parameters of `entre`; references
      // would dangle.
      return [chave, validos](const std::string& v) { return uma_de(chave, v, validos); };
    };
    r["dias_alerta"] = dias_de_alerta_guardados;
    r["renovar_base"] = entre("renovar_base", {"vencimento", "hoje"});
    r["whatsapp_modo"] = entre("whatsapp_modo", {"web", "app", "copiar"});
    for (const char* opcao : {"usar_recibo", "usar_cobranca", "agradecer_ao_renovar", "pix_copia_e_cola", "boas_vindas_ativa",
                             "dados_acesso_ativo"})
      r[opcao] = entre(opcao, {"1", "0"});
    std::vector<std::string> formas;
    // Only the first member of each pair, the stored code, is accepted as a value.
    for (const auto& f : formas_pagamento) formas.push_back(f.first);
    r["forma_padrao"] = entre("forma_padrao", formas);
    r["bloqueio_minutos"] = entre("bloqueio_minutos", {"0", "5", "15", "30", "60"});
    r["ordem_clientes"] = entre("ordem_clientes", {ordens_clientes.begin(), ordens_clientes.end()});
    r["regua_ativa"] = entre("regua_ativa", {"1", "0"});
    r["busca_exata"] = entre("busca_exata", {"0", "1"});
    // The steps are read into a list and written out again, so what is stored is always the text
    // made by `texto_das_etapas`, not the text received.
    r["regua_etapas"] = [](const std::string& v) {
      const auto etapas = ler_etapas(v);
      if (!etapas)
        throw ErroOperacao(
            "As etapas da régua devem ser uma lista de dias inteiros de -30 a 60 em relação ao vencimento, como "
            "[-3,0,1,3,7].");
      return texto_das_etapas(*etapas);
    };
    // Stored with a dot, as the page writes numbers.
    auto numero = [](double n) {
      char buf[64];
      const auto fim = std::to_chars(buf, buf + sizeof buf, n);
      return std::string(buf, fim.ptr);
    };
    // `numero` is captured by copy, since the rule is still called after the block that defines it
    // has ended. A fine of 1.50 is stored as "1.5".
    r["multa_percentual"] = [numero](const std::string& v) {
      const auto n = ler_multa(v);
      if (!n) throw ErroOperacao("A multa por atraso deve ser de 0 a 2% (o limite da lei para o consumidor).");
      return numero(*n);
    };
    r["juros_mensal_percentual"] = [numero](const std::string& v) {
      const auto n = ler_juros(v);
      if (!n) throw ErroOperacao("Os juros de mora devem ser de 0 a 1% ao mês.");
      return numero(*n);
    };
    r["tolerancia_dias"] = [](const std::string& v) {
      const auto n = ler_tolerancia(v);
      if (!n) throw ErroOperacao("Os dias de tolerância devem ser um número inteiro de 0 a 30.");
      return std::to_string(*n);
    };
    r["bloquear_apos_dias"] = [](const std::string& v) {
      const std::string t = aparar(v);
      // Only digits, and three at most, so `stoll` below can neither fail nor overflow. "-5",
      // "7.5" and an empty text stop here.
      const bool inteiro = !t.empty() && t.size() <= 3 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
      // The range belongs to `bloquear_apos_dias_de`: a number it doesn't give back unchanged is
      // refused. The digit test must come first, as it guards the `stoll` on the same line.
      if (!inteiro || bloquear_apos_dias_de(t) != std::stoll(t))
        throw ErroOperacao("Os dias para bloquear devem ser um número inteiro de 0 a 365 (0 = nunca bloquear).");
      // Converting to a number and back drops spaces and leading zeros: "030" is stored as "30".
      return std::to_string(std::stoll(t));
    };
    r["regua_repetir_dias"] = [](const std::string& v) {
      const auto n = ler_repetir(v);
      if (!n) throw ErroOperacao("A repetição da régua deve ser um número inteiro de dias de 0 a 60 (0 = não repetir).");
      return std::to_string(*n);
    };
    r["origens"] = [](const std::string& v) {
      const OrigensLidas l = ler_origens(v);
      // The reader of the origins words its own error, which is passed on as it is.
      if (!l.erro.empty()) throw ErroOperacao(l.erro);
      return texto_das_origens(l.origens);
    };
    return r;
  }();
  const auto it = regras.find(chave);
  // No value means that the key has no rule, which differs from a rule that returns an empty text.
  if (it == regras.end()) return std::nullopt;
  return it->second(valor);
}

}  // namespace

std::string configuracao_fora_da_forma(const std::string& chave, const std::string& valor) {
  // An empty wrapping is in form, because that is what removing the password stores.
  if (chave_do_cofre(chave))
    return valor.empty() || valor.rfind("v1$", 0) == 0 ? "" : "não é uma chave guardada pelo Vencora Pro";
  if (chave_de_senha(chave))
    return valor.empty() || hash_na_forma_do_programa(valor) ? "" : "não é uma senha guardada pelo Vencora Pro";
  try {
    const auto guardado = valor_para_guardar(chave, valor);
    // A value the rule would accept but rewrite is also out of form: "7.0" for `dias_alerta` would
    // become "7", and "75" would become "60".
    return !guardado || *guardado == valor ? "" : "fora da forma em que é guardado";
  } catch (const ErroOperacao& e) {
    // A refusal by the rule isn't passed on as an exception; its message becomes the reason
    // returned.
    return e.what();
  }
}

void registrar_configuracoes(Operacoes& ops) {
  ops.registrar("ler_configuracoes", [](Contexto& ctx, const Argumentos&) -> Json {
    Json mapa = ler_configuracoes(ctx.banco);
    // Besides the hashes and the wrapped keys, `acesso_erros` and `acesso_espera_ate` stay out of
    // the answer. Erasing a name that isn't there does nothing. A new setting that must not reach
    // the page has to be added to this list.
    for (const char* chave : {"senha_hash", "senha_recuperacao_hash", "acesso_erros", "acesso_espera_ate",
                              "acesso_chave_senha", "acesso_chave_recuperacao"})
      mapa.erase(chave);
    return mapa;
  });

  ops.registrar("gravar_configuracao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string chave = a.texto("chave");
    const std::string valor = a.texto("valor");
    // These refusals come before the list of known names so that each gives its own message; the
    // password names aren't on that list and would otherwise be reported as unknown.
    if (chave_de_senha(chave) || chave_do_cofre(chave)) throw ErroOperacao("A senha de acesso só pode ser mudada na seção Senha de acesso.");
    // A folder the page typed would be written to and pruned by the automatic backup.
    if (chave == "backup_pasta" || chave == "backup_ultimo")
      throw ErroOperacao("A pasta do backup automático só pode ser mudada pelo botão Escolher pasta.");
    if (!chaves_conhecidas().count(chave) && !chave_de_etapa(chave)) throw ErroOperacao("Configuração desconhecida: " + chave + ".");
    // The rule runs before the write, so a refused value leaves the stored one untouched. Without
    // a rule, the text is stored exactly as received.
    gravar_configuracao(ctx.banco, chave, valor_para_guardar(chave, valor).value_or(valor));
    return nullptr;
  });
}

}  // namespace vencora
