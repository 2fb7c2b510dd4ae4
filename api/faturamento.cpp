// The revenue report of a month or a year, and its spreadsheet: the core opens the
// save dialog and writes the file itself, so the page never names a path. A period is
// read as a range of the date index, once, row by row: its size never decides the
// memory held or the answer's size (the table goes to the page in parts).
#include "api/exportacao_xlsx.h"
#include "api/operacoes.h"
#include "api/plataforma.h"
#include "documents/escritor_xlsx.h"
#include "rules/ciclo.h"
#include "rules/faturamento.h"
#include "rules/formatos.h"
#include "rules/planilha.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"
#include "vistas/vistas.h"

namespace vencora {

namespace {

// Rows of the renewals table per part.
constexpr long long kParteDaTabela = 100;

// The rows of the period's table after one already sent, newest first.
const char* const kPagamentosDepoisDe =
    "SELECT * FROM pagamentos WHERE data >= $1 AND data < $2 AND data <= $3 AND (data < $3 OR id < $4)\n"
    "ORDER BY data DESC, id DESC LIMIT $5";

// An amount as the rows of consultar would give it to ler_valor.
double numero(const Linha& l, int i) { return ler_valor(l.valor(i)); }

Json faixa(const Periodo& p) {
  const std::string chave = chave_periodo(p);
  return Json::array({chave, fim_da_chave(chave)});
}

Json linhas_do_relatorio(Json linhas) {
  for (auto& l : linhas) l = linha_do_relatorio(std::move(l));
  return linhas;
}

// The period's payments as both spreadsheets (CSV and .xlsx) list them, newest first.
void percorrer_para_planilha(Banco& b, const Periodo& p, const std::function<void(const Linha&)>& f) {
  b.percorrer(
      "SELECT data, cliente_nome, plano_nome, fornecedor_nome, forma, valor, custo, vencimento_anterior, "
      "vencimento_novo FROM pagamentos WHERE data >= $1 AND data < $2 ORDER BY data DESC, id DESC",
      faixa(p), f);
}

bool periodo_tem_pagamentos(Banco& b, const Periodo& p) {
  return !b.consultar_um("SELECT 1 AS um FROM pagamentos WHERE data >= $1 AND data < $2 LIMIT 1", faixa(p)).is_null();
}

// {ano, mes} of the arguments; without them, the current month.
Periodo periodo_dos_argumentos(Contexto& ctx, const Argumentos& a) {
  const Periodo hoje = periodo_de(ctx.plataforma.hoje());
  Periodo p;
  p.ano = a.inteiro_opcional("ano").value_or(hoje.ano);
  const long long mes = a.inteiro_opcional("mes").value_or(hoje.mes);
  if (p.ano < 1 || p.ano > 9999) throw ErroOperacao("Ano inválido: " + std::to_string(p.ano) + ".");
  if (mes < 0 || mes > 12)
    throw ErroOperacao("Mês inválido: " + std::to_string(mes) + ". Use 0 para o ano inteiro ou de 1 a 12.");
  p.mes = static_cast<int>(mes);
  return p;
}

long long limite_dos_argumentos(const Argumentos& a) {
  const long long limite = a.inteiro_opcional("limite").value_or(kParteDaTabela);
  if (limite < 1) throw ErroOperacao("O limite de linhas da tabela deve ser pelo menos 1.");
  return limite;
}

}  // namespace

void registrar_faturamento(Operacoes& ops) {
  // {ano?, mes?, limite?} → the report of that period (the current month without them).
  // `pagamentos` holds the table's first `limite` rows (100 by default); every figure
  // covers the whole period, and `totais.qtd` says how many rows the table has.
  // The answer is kept whole for its period, part size and day until a row it depends on changes.
  ops.registrar_em_texto("relatorio_faturamento", [](Contexto& ctx, const Argumentos& a) -> std::string {
    const Periodo p = periodo_dos_argumentos(ctx, a);
    const long long limite = limite_dos_argumentos(a);
    const std::string hoje = ctx.plataforma.hoje();
    return ctx.vistas->faturamento.relatorio(
        ctx.banco, p, limite, hoje,
        [&](const SomaFaturamento& soma, std::string_view primeiros, const std::optional<Pendencias>& pendencias) {
          // The table's rows are kept as text: they go in place of an empty list. Inside a
          // text every quote is escaped, so only the key itself reads "pagamentos":[].
          std::string texto = texto_da_resposta(montar_relatorio(soma, Json::array(), pendencias, p, hoje));
          const std::string vazia = "\"pagamentos\":[]";
          texto.replace(texto.find(vazia) + vazia.size() - 2, 2, primeiros);
          return texto;
        });
  });

  // {ano, mes, depois_data, depois_id, limite?} → {pagamentos}: the next part of the
  // report's table, the rows after the one given, in the table's order.
  ops.registrar("pagamentos_do_periodo", [](Contexto& ctx, const Argumentos& a) -> Json {
    if (!a.tem("ano") || !a.tem("mes")) throw ErroOperacao("Informe o período da tabela.");
    const Periodo p = periodo_dos_argumentos(ctx, a);
    Json valores = faixa(p);
    valores.push_back(a.texto("depois_data"));
    valores.push_back(a.inteiro("depois_id"));
    valores.push_back(limite_dos_argumentos(a));
    return Json{{"pagamentos", linhas_do_relatorio(ctx.banco.consultar(kPagamentosDepoisDe, valores))}};
  });

  // {ano, mes} → {caminho} of the written spreadsheet, or null when the dialog was cancelled.
  ops.registrar("exportar_faturamento", [](Contexto& ctx, const Argumentos& a) -> Json {
    if (!a.tem("ano") || !a.tem("mes")) throw ErroOperacao("Informe o período a exportar.");
    const Periodo p = periodo_dos_argumentos(ctx, a);
    if (!periodo_tem_pagamentos(ctx.banco, p)) throw ErroOperacao("Nenhum pagamento neste período para exportar.");
    const auto destino = ctx.plataforma.dialogo_salvar(nome_da_planilha(chave_periodo(p)), filtros_de_exportacao());
    if (!destino) return nullptr;
    if (e_xlsx(*destino)) {
      using T = TipoColunaXlsx;
      PlanilhaXlsx planilha(ctx.pasta_dados, aba_do_faturamento(chave_periodo(p)),
                            {{"Data", T::data}, {"Cliente", T::texto}, {"Plano", T::texto}, {"Fornecedor", T::texto},
                             {"Forma", T::texto}, {"Valor", T::moeda}, {"Custo", T::moeda}, {"Lucro", T::moeda},
                             {"Vencimento anterior", T::data}, {"Novo vencimento", T::data}});
      percorrer_para_planilha(ctx.banco, p, [&](const Linha& l) {
            const double valor = numero(l, 5), custo = numero(l, 6);
            planilha.linha({std::string(l.texto(0)), std::string(l.texto(1)), std::string(l.texto(2)),
                            std::string(l.texto(3)), rotulo_forma(std::string(l.texto(4))), valor, custo,
                            valor - custo, std::string(l.texto(7)), std::string(l.texto(8))});
          });
      planilha.totais(4, "Total");
      planilha.salvar(*destino);
      return Json{{"caminho", texto_do_caminho(*destino)}};
    }
    // Read after the dialog (a renewal may have been recorded while it was open) and
    // written as it is read.
    ArquivoEmEscrita arquivo(*destino);
    PlanilhaFaturamento planilha;
    std::string bloco = planilha.inicio();
    percorrer_para_planilha(ctx.banco, p, [&](const Linha& l) {
          planilha.linha_em(bloco, {l.texto(0), l.texto(1), l.texto(2), l.texto(3), l.texto(4), numero(l, 5),
                                    numero(l, 6), l.texto(7), l.texto(8)});
          if (bloco.size() >= 64 * 1024) {
            arquivo.escrever(bloco);
            bloco.clear();
          }
        });
    arquivo.escrever(bloco + planilha.fim());
    arquivo.fechar();
    return Json{{"caminho", texto_do_caminho(*destino)}};
  });
}

}  // namespace vencora
