// The client form: what it reads when it opens, and saving a new or edited client.
// A new client and its first payment are written together or not at all, so a
// failed payment never leaves a client registered without the money it brought.
#include <regex>
#include <set>

#include "api/regras_comum.h"
#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/documento.h"
#include "rules/formatos.h"
#include "rules/origens.h"
#include "rules/telas.h"
#include "rules/testes.h"
#include "storage/lote_clientes.h"
#include "storage/renovacao.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

struct DadosCliente {
  std::string nome;
  std::string telefone;
  std::string email;
  std::string cpf_cnpj;
  Json plano_id;       // id or null
  Json fornecedor_id;  // id or null
  double valor = 0;
  double custo = 0;
  std::string ciclo_tipo;
  long long ciclo_qtd = 1;
  std::string vencimento;
  std::string observacao;
  std::string origem;    // empty when not told
  Json indicado_por;     // the referring client's id or null
  long long telas = 1;
  Json teste_ate;  // "AAAA-MM-DD HH:MM" of a trial, or null
  // Optional fields the call left out: an edit keeps their stored values.
  std::set<std::string> ausentes;
};

const char* const kOpcionais[] = {"telefone", "email",  "cpf_cnpj",     "plano_id", "fornecedor_id",
                                  "observacao", "origem", "indicado_por", "telas", "teste_ate"};

Json id_opcional(const Argumentos& a, const std::string& nome) {
  const auto v = a.inteiro_opcional(nome);
  return v ? Json(*v) : Json(nullptr);
}

bool email_valido(const std::string& email) {
  static const std::regex forma(R"([^\s@]+@[^\s@]+)");
  return std::regex_match(email, forma);
}

// Checks in the order the user sees them; each stops the save before any write.
DadosCliente ler_dados(const Argumentos& a) {
  DadosCliente d;
  d.nome = aparar(a.texto("nome"));
  if (d.nome.empty()) throw ErroOperacao("Informe o nome do cliente.");
  if (aparar(a.texto("vencimento")).empty()) throw ErroOperacao("Informe a data de vencimento.");
  d.ciclo_qtd = a.inteiro("ciclo_qtd");
  if (d.ciclo_qtd < 1) throw ErroOperacao("A duração do ciclo precisa ser de pelo menos 1.");
  d.vencimento = exigir_data(a, "vencimento", "Informe a data de vencimento.", "A data de vencimento");
  d.ciclo_tipo = a.texto("ciclo_tipo");
  if (d.ciclo_tipo != "mensal" && d.ciclo_tipo != "dias")
    throw ErroOperacao("Tipo de ciclo desconhecido: \"" + d.ciclo_tipo + "\". Use \"mensal\" ou \"dias\".");
  if (d.ciclo_qtd > maximo_ciclo(d.ciclo_tipo))
    throw ErroOperacao("A duração do ciclo pode ser de no máximo " + std::to_string(maximo_ciclo(d.ciclo_tipo)) +
                       (d.ciclo_tipo == "dias" ? " dias." : " meses."));
  d.email = aparar(a.texto_opcional("email").value_or(""));
  if (!d.email.empty() && !email_valido(d.email))
    throw ErroOperacao("O e-mail \"" + d.email + "\" não é um endereço válido.");
  const std::string telefone = a.texto_opcional("telefone").value_or("");
  if (const std::string erro = erro_do_telefone(telefone); !erro.empty()) throw ErroOperacao(erro);
  d.telefone = telefone_para_guardar(telefone);
  d.cpf_cnpj = a.texto_opcional("cpf_cnpj").value_or("");
  d.plano_id = id_opcional(a, "plano_id");
  d.fornecedor_id = id_opcional(a, "fornecedor_id");
  d.valor = a.dinheiro("valor", "O valor da mensalidade");
  d.custo = a.dinheiro("custo", "O custo por renovação");
  d.observacao = a.texto_opcional("observacao").value_or("");
  const OrigemLida origem = ler_origem(a.texto_opcional("origem").value_or(""));
  if (!origem.erro.empty()) throw ErroOperacao(origem.erro);
  d.origem = origem.origem;
  d.indicado_por = id_opcional(a, "indicado_por");
  d.telas = a.inteiro_opcional("telas").value_or(kTelasMinimo);
  if (const std::string erro = erro_das_telas(d.telas); !erro.empty()) throw ErroOperacao(erro);
  if (const auto fim = a.texto_opcional("teste_ate")) {
    if (const std::string erro = erro_do_fim_do_teste(*fim); !erro.empty()) throw ErroOperacao(erro);
    d.teste_ate = *fim;
  }
  for (const char* campo : kOpcionais)
    if (!a.json().contains(campo)) d.ausentes.insert(campo);
  return d;
}

// A link to a plan or supplier deleted meanwhile would fail on the foreign key
// with the engine's English text; say it in the user's words instead.
void exigir_vinculos(Banco& b, const DadosCliente& d) {
  if (!d.plano_id.is_null() &&
      b.consultar_um("SELECT id FROM planos WHERE id = $1", Json::array({d.plano_id})).is_null())
    throw ErroOperacao("O plano escolhido não existe mais. Escolha outro plano.");
  if (!d.fornecedor_id.is_null() &&
      b.consultar_um("SELECT id FROM fornecedores WHERE id = $1", Json::array({d.fornecedor_id})).is_null())
    throw ErroOperacao("O fornecedor escolhido não existe mais. Escolha outro fornecedor.");
  if (!d.indicado_por.is_null() &&
      b.consultar_um("SELECT id FROM clientes WHERE id = $1", Json::array({d.indicado_por})).is_null())
    throw ErroOperacao("O cliente que indicou não existe mais. Escolha outro cliente.");
}

long long dia_da_data(const std::string& data) {
  const auto d = ler_data(data);
  return d ? d->dia : 1;
}

Json valores_comuns(const DadosCliente& d, long long dia_base) {
  return Json::array({d.nome, d.telefone, d.email, d.cpf_cnpj, d.plano_id, d.fornecedor_id, d.valor, d.ciclo_tipo,
                      d.ciclo_qtd, d.vencimento, dia_base, d.observacao, d.custo, d.origem, d.indicado_por,
                      d.telas});
}

// An edit that leaves an optional field out keeps what is stored; only an explicit
// empty text or null clears it.
void manter_ausentes(DadosCliente& d, const Json& guardado) {
  if (d.ausentes.count("telefone")) d.telefone = texto_do_campo(guardado, "telefone");
  if (d.ausentes.count("email")) d.email = texto_do_campo(guardado, "email");
  if (d.ausentes.count("cpf_cnpj")) d.cpf_cnpj = texto_do_campo(guardado, "cpf_cnpj");
  if (d.ausentes.count("observacao")) d.observacao = texto_do_campo(guardado, "observacao");
  if (d.ausentes.count("plano_id")) d.plano_id = guardado.value("plano_id", Json(nullptr));
  if (d.ausentes.count("fornecedor_id")) d.fornecedor_id = guardado.value("fornecedor_id", Json(nullptr));
  if (d.ausentes.count("origem")) d.origem = texto_do_campo(guardado, "origem");
  if (d.ausentes.count("indicado_por")) d.indicado_por = guardado.value("indicado_por", Json(nullptr));
  if (d.ausentes.count("telas")) d.telas = guardado.value("telas", kTelasMinimo);
  // A trial's end moves only while it is a trial; it turns into a client through converter_teste.
  const Json guardado_ate = guardado.value("teste_ate", Json(nullptr));
  if (d.teste_ate.is_null()) d.teste_ate = guardado_ate;
  else if (guardado_ate.is_null()) throw ErroOperacao("Um cliente não volta a ser teste.");
}

// The first payment of a client just registered (or of a trial just turned into one), in
// the caller's transaction: from today to the first due date, or, when that date has
// passed, the period that starts there (the client then falls due at its end).
Json primeiro_pagamento(Contexto& ctx, long long id, const DadosCliente& d, const std::string& forma,
                        const std::string& hoje) {
  // Read back so the payment copies the plan's and supplier's names.
  Json cliente = buscar_cliente(ctx.banco, id);
  if (cliente.is_null()) return nullptr;
  const bool vencido = d.vencimento < hoje;
  const std::string vencimento_novo =
      vencido ? proximo_vencimento(d.vencimento, d.ciclo_tipo, static_cast<double>(d.ciclo_qtd),
                                   static_cast<double>(dia_da_data(d.vencimento)))
              : d.vencimento;
  cliente["vencimento"] = vencido ? d.vencimento : hoje;
  EntradaRenovacao e;
  e.cliente = cliente;
  e.data = hoje;
  e.valor = d.valor;
  e.custo = d.custo;
  e.forma = forma;
  e.vencimento_novo = vencimento_novo;
  e.observacao = "Primeiro pagamento";
  return registrar_renovacao(ctx.banco, e);
}

// The payment method of a first payment, when asked for one.
std::string forma_do_pagamento(const Argumentos& a, bool pagou) {
  if (!pagou) return "";
  const std::string forma = a.texto("forma");
  if (forma.empty()) throw ErroOperacao("Escolha a forma de pagamento.");
  if (rotulo_forma(forma) == forma) throw ErroOperacao("Forma de pagamento desconhecida: \"" + forma + "\".");
  return forma;
}

}  // namespace

void registrar_cliente_form(Operacoes& ops) {
  // Everything the form needs when it opens: today's date (the proposals count from
  // it), all plans and suppliers (inactive ones too), the preselected payment method
  // and, for an edit, the client as stored.
  ops.registrar("formulario_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string hoje = hoje_de(ctx);
    const Json cfg = ler_configuracoes(ctx.banco);
    const auto id = a.inteiro_opcional("id");
    // The trial lengths the form offers, each with the end it gives from now.
    const std::string agora = agora_de(ctx);
    Json testes = Json::array();
    for (const auto& [horas, rotulo] : duracoes_de_teste)
      testes.push_back({{"horas", horas}, {"rotulo", rotulo}, {"ate", fim_do_teste(agora, horas)}});
    return Json{
        {"hoje", hoje},
        {"agora", agora},
        {"duracoes_teste", testes},
        {"vencimento", proximo_vencimento(hoje, "mensal", 1)},
        {"forma", forma_padrao(cfg)},
        {"planos", listar_planos(ctx.banco)},
        {"fornecedores", listar_fornecedores(ctx.banco)},
        {"cliente", id ? exigir_cliente(ctx, *id) : Json(nullptr)},
        {"origens", origens_de(cfg)},
        {"indicado_por", id ? quem_indicou(ctx.banco, *id) : Json(nullptr)},
    };
  });

  // A phone box as typed: {erro} when it is refused on saving, {problema} when it is kept
  // but cannot be a Brazilian number (no WhatsApp for it), {whatsapp} the number WhatsApp
  // would get. Asked while the user types.
  ops.registrar("conferir_telefone", [](Contexto&, const Argumentos& a) -> Json {
    const std::string telefone = a.texto("telefone");
    const std::string erro = erro_do_telefone(telefone);
    return Json{{"erro", erro.empty() ? Json(nullptr) : Json(erro)},
                {"problema", erro.empty() && !problema_do_telefone(telefone).empty() ? Json(problema_do_telefone(telefone))
                                                                                     : Json(nullptr)},
                {"whatsapp", telefone_whatsapp(telefone)}};
  });

  // A CPF/CNPJ box as typed: {problema} when it cannot be one (kept as typed all the same),
  // {com_zeros} the padded reading of a CPF that lost its leading zeros.
  ops.registrar("conferir_documento", [](Contexto&, const Argumentos& a) -> Json {
    const DocumentoLido d = ler_documento(a.texto("cpf_cnpj"));
    return Json{{"problema", d.problema.empty() ? Json(nullptr) : Json(d.problema)},
                {"com_zeros", d.com_zeros.empty() ? Json(nullptr) : Json(d.com_zeros)}};
  });

  // A new client; with `primeiro_pagamento` and a value above 0 its first payment, in the
  // same transaction: from today to the first due date, or, when that date has passed,
  // the period that starts there (the client then falls due at its end).
  ops.registrar("cadastrar_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const DadosCliente d = ler_dados(a);
    const bool pagou = a.tem("primeiro_pagamento") && a.logico("primeiro_pagamento");
    if (pagou && !d.teste_ate.is_null())
      throw ErroOperacao("Um teste não tem pagamento: ele vira cliente com o primeiro pagamento.");
    const std::string forma = forma_do_pagamento(a, pagou);
    const std::string hoje = hoje_de(ctx);
    const Json teste_inicio = d.teste_ate.is_null() ? Json(nullptr) : Json(agora_de(ctx));
    return ctx.banco.transacao([&] {
      exigir_vinculos(ctx.banco, d);
      Json valores = valores_comuns(d, dia_da_data(d.vencimento));
      valores.push_back(d.teste_ate);
      valores.push_back(teste_inicio);
      const auto r = ctx.banco.executar(
          "INSERT INTO clientes (nome, telefone, email, cpf_cnpj, plano_id, fornecedor_id, valor, ciclo_tipo, "
          "ciclo_qtd, vencimento, dia_base, observacao, custo, origem, indicado_por, telas, teste_ate, teste_inicio) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18)",
          valores);
      const long long id = r.ultimo_id.value_or(0);
      const Json pagamento = pagou && d.valor > 0 ? primeiro_pagamento(ctx, id, d, forma, hoje) : Json(nullptr);
      return Json{{"id", id}, {"pagamento", pagamento}};
    });
  });

  // A trial that became a client: saved as the form has it, no longer a trial (the day is
  // kept for the month's counts), with its first payment as a new client's.
  ops.registrar("converter_teste", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    DadosCliente d = ler_dados(a);
    const bool pagou = a.tem("primeiro_pagamento") && a.logico("primeiro_pagamento");
    const std::string forma = forma_do_pagamento(a, pagou);
    const std::string hoje = hoje_de(ctx);
    return ctx.banco.transacao([&] {
      const Json antes = exigir_cliente(ctx, id);
      if (antes.value("teste_ate", Json(nullptr)).is_null()) throw ErroOperacao("Este cliente não é um teste.");
      manter_ausentes(d, antes);
      exigir_vinculos(ctx.banco, d);
      Json valores = valores_comuns(d, dia_da_data(d.vencimento));
      valores.push_back(hoje);
      valores.push_back(id);
      ctx.banco.executar(
          "UPDATE clientes SET nome=$1, telefone=$2, email=$3, cpf_cnpj=$4, plano_id=$5, fornecedor_id=$6, valor=$7, "
          "ciclo_tipo=$8, ciclo_qtd=$9, vencimento=$10, dia_base=$11, observacao=$12, custo=$13, origem=$14, "
          "indicado_por=$15, telas=$16, situacao='ativo', pausado_em=NULL, teste_ate=NULL, teste_convertido=$17 "
          "WHERE id=$18",
          valores);
      const Json pagamento = pagou && d.valor > 0 ? primeiro_pagamento(ctx, id, d, forma, hoje) : Json(nullptr);
      return Json{{"id", id}, {"pagamento", pagamento}};
    });
  });

  // An edited client. `dia_base` follows the due date only when the user moved it;
  // `pausado_em` keeps the day a pause began, across saves, until it ends.
  ops.registrar("atualizar_cliente", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    DadosCliente d = ler_dados(a);
    const std::string situacao = a.texto("situacao");
    if (situacao != "ativo" && situacao != "pausado" && situacao != "cancelado")
      throw ErroOperacao("Situação desconhecida: \"" + situacao + "\". Use ativo, pausado ou cancelado.");
    const std::string hoje = hoje_de(ctx);
    ctx.banco.transacao([&] {
      const Json antes = exigir_cliente(ctx, id);
      manter_ausentes(d, antes);
      if (d.indicado_por.is_number() && d.indicado_por.get<long long>() == id)
        throw ErroOperacao("Um cliente não pode ser indicado por ele mesmo.");
      exigir_vinculos(ctx.banco, d);
      const Json dia_base = d.vencimento != texto_do_campo(antes, "vencimento") ? Json(dia_da_data(d.vencimento))
                                                                         : antes.value("dia_base", Json(1));
      Json pausado_em = nullptr;
      if (situacao == "pausado")
        pausado_em = texto_do_campo(antes, "situacao") == "pausado" ? antes.value("pausado_em", Json(nullptr)) : Json(hoje);
      Json valores = valores_comuns(d, 0);
      valores[10] = dia_base;
      valores.push_back(situacao);
      valores.push_back(pausado_em);
      valores.push_back(d.teste_ate);
      valores.push_back(id);
      ctx.banco.executar(
          "UPDATE clientes SET nome=$1, telefone=$2, email=$3, cpf_cnpj=$4, plano_id=$5, fornecedor_id=$6, valor=$7, "
          "ciclo_tipo=$8, ciclo_qtd=$9, vencimento=$10, dia_base=$11, observacao=$12, custo=$13, origem=$14, "
          "indicado_por=$15, telas=$16, situacao=$17, pausado_em=$18, teste_ate=$19 WHERE id=$20",
          valores);
      // nova_mensalidade (optional): the fee from the next renewal on; null, or the fee
      // itself, drops one waiting. Absent, a waiting one stays.
      if (a.json().contains("nova_mensalidade")) {
        std::optional<double> nova;
        if (a.tem("nova_mensalidade")) nova = a.dinheiro("nova_mensalidade", "O valor da nova mensalidade");
        marcar_nova_mensalidade(ctx.banco, id, nova && *nova != d.valor ? Json(*nova) : Json(nullptr));
      }
    });
    return nullptr;
  });
}

}  // namespace vencora
