// Bank statements: the file is chosen and read by the core, each credit matched to its
// client; the page confirms, and the renewals are recorded in one transaction.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "api/extratos.h"
#include "api/escolhas.h"
#include "api/identificador.h"
#include "api/recibo_cancelado.h"
#include "api/regras_comum.h"
#include "api/plataforma.h"
#include "documents/leitor_xlsx.h"
#include "rules/centavos.h"
#include "rules/celulas_planilha.h"
#include "rules/ciclo.h"
#include "rules/encargos.h"
#include "rules/extrato_pagador.h"
#include "rules/formatos.h"
#include "rules/renovacao.h"
#include "storage/renovacao.h"
#include "rules/whatsapp.h"
#include "storage/arquivos.h"
#include "storage/extratos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

const std::vector<FiltroArquivo>& filtros_extrato() {
  static const std::vector<FiltroArquivo> f = {{"Extrato bancário (OFX, CSV ou XLSX)", {"ofx", "csv", "txt", "xlsx"}}};
  return f;
}

// A statement exported as a workbook (C6, PagBank) goes through the same layouts as a
// CSV's rows: its first sheet whose rows make one (among the first few), each cell as
// the sheet shows it. Any other file is read by its text.
Extrato ler_extrato_do_arquivo(std::string bytes) {
  if (tipo_de_arquivo(bytes) == TipoDeArquivo::outro) return ler_extrato(bytes);
  try {
    const PastaXlsx pasta(std::move(bytes));
    std::optional<ErroExtrato> primeiro;
    // Tries at most five sheets and returns at the first one that reads as a statement, so later
    // sheets are not even converted.
    for (size_t i = 0; i < pasta.abas().size() && i < 5; ++i) {
      TabelaDeCelulas t;
      t.origem = "XLSX";
      for (const auto& l : pasta.ler_aba(i)) {
        std::vector<std::string> celulas;
        for (const auto& c : l.celulas) celulas.push_back(texto_da_celula(c));
        t.linhas.push_back(std::move(celulas));
        // Runs parallel to linhas: each row keeps the number the sheet gives it.
        t.numeros.push_back(l.numero);
      }
      try {
        return ler_extrato_de_celulas(t);
      } catch (const ErroExtrato& e) {
        // Only the first refusal is kept. If a second and third sheet fail as well, the user still
        // reads what was wrong with the first.
        if (!primeiro) primeiro = e;
      }
    }
    throw *primeiro;
  } catch (const ErroPlanilha& e) {
    // Turned into the statement's own error type, so the single catch in escolher_extrato covers a
    // broken workbook and an unreadable text file alike.
    throw ErroExtrato(e.what());
  }
}

std::string ler_bytes(const fs::path& caminho) {
  std::error_code ec;
  const auto tamanho = fs::file_size(caminho, ec);
  if (ec) throw ErroOperacao("Não foi possível ler o extrato: " + descricao_do_erro(ec));
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (tamanho > kTamanhoMaximoExtrato) throw ErroOperacao("O extrato tem mais de 20 MB. Exporte um período menor.");
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  // The stream is in a failed state when the file could not be opened. An empty file is not
  // refused here: it comes back as an empty string for the statement reader to judge.
  if (!f) throw ErroOperacao("Não foi possível ler o extrato.");
  return s.str();
}

// Returns a copy made under the lock. The conciliation can then run for long without holding the
// lock, and choosing another file meanwhile does not change the lines it is working on.
Escolhas::ExtratoEscolhido escolha(Contexto& ctx, const std::string& id) {
  Escolhas& e = *ctx.escolhas;
  std::lock_guard t(e.trava_extrato);
  // The handle must be that of the current choice: line numbers picked from an earlier statement
  // would otherwise point at other lines in the new one.
  if (!e.extrato || e.extrato->id != id)
    throw ErroOperacao("O extrato escolhido não está mais disponível. Clique em “Conciliar extrato” de novo.");
  return *e.extrato;
}

// The lines already recorded for this bank and account within the statement's period, in the shape
// mesma_linha compares. A statement without lines returns early, with no query.
std::vector<LinhaLancada> lancadas_de(Banco& b, const Extrato& e) {
  std::vector<LinhaLancada> r;
  if (e.lancamentos.empty()) return r;
  for (const auto& l : linhas_conciliadas(b, e.banco, e.conta, e.inicio, e.fim))
    r.push_back({l["fitid"].get<std::string>(), l["fitid_repetido"].get<long long>() != 0,
                 l["data"].get<std::string>(), l["centavos"].get<long long>(), l["descricao"].get<std::string>(),
                 l["ordem"].get<long long>()});
  return r;
}

double reais(long long centavos) { return static_cast<double>(centavos) / 100; }

Json sugestao_json(const Sugestao& s) {
  return {{"cliente", s.cliente}, {"nome", s.nome}, {"motivo", s.motivo}, {"ciclos", s.ciclos},
          {"confere", s.confere}};
}

RegrasConciliacao regras_de(Contexto& ctx) {
  const Json cfg = ler_configuracoes(ctx.banco);
  return RegrasConciliacao{encargos_de(cfg), dias_de_alerta(cfg), hoje_de(ctx)};
}

// The new due date of `ciclos` cycles paid, as the renewal dialog proposes one cycle.
std::string novo_vencimento(const Json& cliente, long long ciclos, bool pela_data_de_hoje, const std::string& hoje) {
  // The first cycle comes from proposta_renovacao, counted from today or from the current due date
  // according to pela_data_de_hoje; the remaining ones are added one at a time in the loop.
  const std::string tipo = cliente.value("ciclo_tipo", "mensal");
  const double qtd = quantidade_de(cliente.value("ciclo_qtd", Json(1)));
  const PropostaRenovacao p = proposta_renovacao(cliente, hoje);
  std::string v = pela_data_de_hoje ? p.por_hoje : p.pelo_vencimento;
  const auto d = ler_data(hoje);
  // When counting from today, the base day is today's day of the month; otherwise it is the
  // client's dia_base, where NaN stands for none and is passed on as nullopt.
  const double dia_base = pela_data_de_hoje ? static_cast<double>(d ? d->dia : 1)
                                            : quantidade_de(cliente.value("dia_base", Json(nullptr)));
  // Starts at 1 because the proposal already covers one cycle: for 3 cycles it runs twice, and for
  // 1 or fewer the proposal is returned as it is.
  for (long long k = 1; k < ciclos; ++k)
    v = proximo_vencimento(v, tipo, qtd, std::isnan(dia_base) ? std::nullopt : std::optional<double>(dia_base));
  return v;
}

}  // namespace

IndiceConciliacao indice_de_clientes(Banco& b) {
  std::vector<ClienteConciliacao> clientes;
  // Columns are read by position, 0 to 5: id, name, CPF, value, due date, status. They depend on
  // the column order of the query behind percorrer_clientes_para_conciliar.
  percorrer_clientes_para_conciliar(b, [&](const Linha& l) {
    ClienteConciliacao c;
    c.id = l.inteiro(0);
    c.nome = std::string(l.texto(1));
    c.cpf = so_digitos(std::string(l.texto(2)));
    // Rounded, not truncated, since a decimal value is rarely exact in a double: 1.15 * 100 gives
    // 114.99999999999999, which must become 115 cents.
    c.centavos = std::llround(ler_valor(l.valor(3)) * 100);
    c.vencimento = std::string(l.texto(4));
    c.ativo = l.texto(5) == "ativo";
    clientes.push_back(std::move(c));
  });
  return IndiceConciliacao(std::move(clientes), pagadores_lembrados(b));
}

// Builds the review as finished JSON text: matches the lines, adds the totals to the given header,
// then splices the lines in one by one. It only reads the database and leaves the stored choice
// alone.
std::string revisao_do_extrato(Contexto& ctx, const Extrato& e, Json cabecalho) {
  std::vector<ResultadoLancamento> resultados;
  {
    // The clients' index is let go before the answer is written.
    const IndiceConciliacao indice = indice_de_clientes(ctx.banco);
    // The results are read by index below, so there must be one per statement line, in the
    // statement's order.
    resultados = conciliar(e, indice, lancadas_de(ctx.banco, e), regras_de(ctx));
  }
  long long creditos = 0, debitos = 0, soma_creditos = 0, soma_debitos = 0;
  for (const auto& l : e.lancamentos) {
    // A line of zero cents counts among the debits, in step with conciliar_extrato, which refuses
    // it as an outgoing line. Amounts keep their sign: 5000, -1200 and 0 give 1 credit, 2 debits,
    // 50.00 and -12.00.
    if (l.centavos > 0) ++creditos, soma_creditos += l.centavos;
    else ++debitos, soma_debitos += l.centavos;
  }
  cabecalho.update({{"formato", e.formato},
                    {"banco", e.banco},
                    {"conta", e.conta},
                    {"inicio", e.inicio},
                    {"fim", e.fim},
                    {"creditos", creditos},
                    {"debitos", debitos},
                    {"soma_creditos", reais(soma_creditos)},
                    {"soma_debitos", reais(soma_debitos)}});
  // Written line by line: thousands of lines as one JSON tree would take tens of megabytes.
  std::string texto = texto_da_resposta(cabecalho);
  // Removes the header's closing brace so the list can be appended inside the same object: {"a":1}
  // becomes {"a":1,"lancamentos":[ and is closed after the loop. The comma is correct because the
  // header is never empty here.
  texto.pop_back();
  texto += ",\"lancamentos\":[";
  for (size_t i = 0; i < e.lancamentos.size(); ++i) {
    const auto& l = e.lancamentos[i];
    const auto& r = resultados[i];
    Json candidatos = Json::array();
    for (const auto& c : r.candidatos) candidatos.push_back(sugestao_json(c));
    if (i > 0) texto += ',';
    // The page sends this number back as `lancamento`, and conciliar_extrato uses it as a position
    // starting at 1, so numbers must follow the order of e.lancamentos.
    texto += texto_da_resposta({{"id", l.numero},
                                {"linha", l.linha},
                                {"data", l.data},
                                {"valor", reais(l.centavos)},
                                {"descricao", l.descricao},
                                {"pagador", l.pagador},
                                {"estado", r.estado},
                                {"futuro", r.futuro},
                                {"sugestao", r.sugestao ? sugestao_json(*r.sugestao) : Json(nullptr)},
                                {"candidatos", candidatos}});
  }
  texto += "]}";
  return texto;
}

void registrar_extratos(Operacoes& ops) {
  // The open dialog; a file that is no statement is refused here, naming what was wrong.
  ops.registrar_em_texto("escolher_extrato", [](Contexto& ctx, const Argumentos&) -> std::string {
    const auto origem = ctx.plataforma.dialogo_abrir(filtros_extrato());
    Escolhas& escolhas = *ctx.escolhas;
    {
      std::lock_guard t(escolhas.trava_extrato);
      // The previous choice is dropped even when the dialog was cancelled or the new file is
      // refused, so its handle stops working. The lock covers only this reset, not the reading and
      // matching that follow.
      escolhas.extrato.reset();
    }
    if (!origem) return "null";
    Extrato e;
    try {
      e = ler_extrato_do_arquivo(ler_bytes(*origem));
    } catch (const ErroExtrato& erro) {
      throw ErroOperacao(erro.what());
    }
    Escolhas::ExtratoEscolhido nova{identificador_aleatorio(16), texto_do_caminho(origem->filename()), std::move(e)};
    // The review is made before the choice is stored: if it throws, no statement is left behind
    // under a handle the page never received. It also has to come before the move below, which
    // empties `nova`.
    std::string r = revisao_do_extrato(ctx, nova.extrato, {{"escolha", nova.id}, {"arquivo", nova.arquivo}});
    std::lock_guard t(escolhas.trava_extrato);
    escolhas.extrato = std::move(nova);
    return r;
  });

  // {escolha, confirmar: [{lancamento, cliente}]} → {renovados, ja_lancados, extrato (null when
  // nobody renewed), pagamentos}.
  ops.registrar("conciliar_extrato", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Escolhas::ExtratoEscolhido esc = escolha(ctx, a.texto("escolha"));
    // A missing list becomes null and is refused by the array check, while an empty list is
    // accepted and renews nobody.
    const Json& confirmar = a.json().contains("confirmar") ? a.json()["confirmar"] : Json();
    if (!confirmar.is_array()) throw ErroOperacao("Informe os lançamentos a confirmar.");
    std::vector<std::pair<long long, long long>> pedidos;
    for (const auto& c : confirmar) {
      if (!c.is_object() || !c.contains("lancamento") || !c["lancamento"].is_number_integer() ||
          !c.contains("cliente") || !c["cliente"].is_number_integer())
        throw ErroOperacao("Cada lançamento a confirmar precisa do número do lançamento e do cliente.");
      pedidos.emplace_back(c["lancamento"].get<long long>(), c["cliente"].get<long long>());
    }
    const Extrato& e = esc.extrato;
    const std::string hoje = hoje_de(ctx);
    // Each request is checked against the statement before the transaction opens, so one bad line
    // refuses the whole confirmation with nothing written.
    for (const auto& [numero, cliente] : pedidos) {
      if (numero < 1 || numero > static_cast<long long>(e.lancamentos.size()))
        throw ErroOperacao("O extrato não tem o lançamento " + std::to_string(numero) + ".");
      const Lancamento& l = e.lancamentos[static_cast<size_t>(numero - 1)];
      if (l.centavos <= 0)
        throw ErroOperacao("O lançamento da linha " + std::to_string(l.linha) + " é uma saída e não renova ninguém.");
      // Compared as text, which needs both dates in the same year-first form. A line dated today
      // is accepted.
      if (l.data > hoje)
        throw ErroOperacao("O lançamento da linha " + std::to_string(l.linha) +
                           " ainda é futuro e não pode renovar ninguém.");
    }
    Banco& b = ctx.banco;
    // One transaction for all requests: an error at the fifth client also undoes the four renewals
    // before it, along with the statement's history entry.
    return b.transacao([&]() -> Json {
      const Json cfg = ler_configuracoes(b);
      const bool pela_data_de_hoje = configuracao(cfg, "renovar_base") == "hoje";
      const std::string modo = configuracao(cfg, "whatsapp_modo", "web");
      // Read inside the transaction: a line renewed by another call meanwhile is seen.
      std::vector<LinhaLancada> lancadas = lancadas_de(b, e);
      // Recorded with its first renewal: a review that renewed nobody leaves no history.
      long long extrato = 0;
      long long renovados = 0, ja_lancados = 0;
      std::set<long long> vistos;
      Json pagamentos = Json::array();
      for (const auto& [numero, id_cliente] : pedidos) {
        const Lancamento& l = e.lancamentos[static_cast<size_t>(numero - 1)];
        // insert reports false for a number already seen, so a line sent twice, even for two
        // different clients, renews only the first.
        bool lancado = !vistos.insert(numero).second;
        // Also catches the same bank line imported earlier, perhaps from another file with an
        // overlapping period.
        for (const auto& antes : lancadas) lancado = lancado || mesma_linha(l, antes);
        if (lancado) {
          // A line already recorded is counted and skipped, not treated as an error, so confirming
          // the same statement again does no harm to the rest.
          ++ja_lancados;
          continue;
        }
        const Json cliente = exigir_cliente(ctx, id_cliente);
        // A fee marked for the next renewal is what this one is paid at.
        const Json nova = valor_do_campo(cliente, "nova_mensalidade");
        // Both amounts go in as whole cents: a payment of 90.00 against a fee of 30.00 is passed
        // as 9000 and 3000. The fee is nova_mensalidade when that is a number, otherwise the
        // client's current valor.
        const long long ciclos = ciclos_pagos(
            l.centavos, std::llround(ler_valor(nova.is_number() ? nova : cliente.value("valor", Json(0))) * 100));
        EntradaRenovacao r;
        r.cliente = cliente;
        // The payment is dated by the bank's line, not by the day of the conciliation.
        r.data = l.data;
        // The amount recorded is what actually came in, while the cost below is the client's cost
        // multiplied by the cycles paid.
        r.valor = reais(l.centavos);
        r.custo = reais_vezes(ler_valor(cliente.value("custo", Json(0))), ciclos);
        r.forma = l.forma;
        r.vencimento_novo = novo_vencimento(cliente, ciclos, pela_data_de_hoje, hoje);
        r.observacao = "Extrato " + esc.arquivo + (e.banco.empty() ? "" : " (" + e.banco + ")");
        // Runs only for the first renewal; the later ones reuse the id, so the whole call shares
        // one history entry.
        if (extrato == 0) extrato = gravar_extrato(b, {esc.arquivo, e.banco, e.conta, e.inicio, e.fim});
        const long long pagamento = registrar_renovacao(b, r);
        // Ties the bank line to both the statement and the payment. Later reviews recognise the
        // line by this record.
        gravar_linha_conciliada(b, {extrato, e.banco, e.conta, l.fitid, l.fitid_repetido, l.data, l.centavos,
                                    l.descricao, l.ordem, l.pagador, id_cliente, pagamento});
        // Keeps the list current within this call, so a later request for an equivalent line is
        // also found as already recorded.
        lancadas.push_back({l.fitid, l.fitid_repetido, l.data, l.centavos, l.descricao, l.ordem});
        // A payer whose name is not the client's own is remembered for that client.
        const std::string chave = chave_de_nome(l.pagador);
        // The names are compared by their keys, not their raw spelling. A line without a payer has
        // an empty key and teaches nothing.
        if (!chave.empty() && chave != chave_de_nome(cliente.value("nome", ""))) lembrar_pagador(b, id_cliente, l.pagador, chave);
        ++renovados;
        pagamentos.push_back({{"id", pagamento},
                              {"cliente", id_cliente},
                              {"nome", cliente.value("nome", "")},
                              {"valor", r.valor},
                              {"vencimento_novo", r.vencimento_novo},
                              {"pode_avisar", pode_avisar(cliente.value("telefone", ""), modo)}});
      }
      // If three confirmed lines were all recorded before, the answer is renovados 0, ja_lancados
      // 3, extrato null and an empty pagamentos.
      return Json{{"renovados", renovados},
                  {"ja_lancados", ja_lancados},
                  {"extrato", extrato ? Json(extrato) : Json(nullptr)},
                  {"pagamentos", pagamentos}};
    });
  });

  ops.registrar("listar_extratos", [](Contexto& ctx, const Argumentos&) -> Json { return listar_extratos(ctx.banco); });

  // Undoes the statement's renewals, latest first, each by the renewal undo rules.
  ops.registrar("desfazer_conciliacao", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("extrato");
    Banco& b = ctx.banco;
    // Filled inside the transaction but used after it, so it is declared outside.
    std::vector<Json> desfeitos;
    b.transacao([&] {
      if (buscar_extrato(b, id).is_null()) throw ErroOperacao("Este extrato não está mais no histórico.");
      for (const long long p : pagamentos_do_extrato(b, id)) {
        // The payment is read before it is undone, because its data is still needed to find the
        // receipt afterwards.
        desfeitos.push_back(buscar_pagamento(b, p));
        desfazer_renovacao(b, p);
      }
      // Marked last and in the same transaction, so the statement shows as undone only if each of
      // its renewals was.
      marcar_extrato_desfeito(b, id);
    });
    // Receipts are handled only after the transaction has succeeded: if an undo fails, the
    // exception leaves before this point and no receipt is marked as cancelled for a renewal that
    // still stands.
    long long recibos = 0;
    for (const auto& p : desfeitos)
      if (marcar_recibo_cancelado(ctx, p)) ++recibos;
    return Json{{"desfeitos", static_cast<long long>(desfeitos.size())}, {"recibos_cancelados", recibos}};
  });
}

}  // namespace vencora
