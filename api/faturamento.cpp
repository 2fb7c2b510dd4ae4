// The revenue report of a month or a year, and its spreadsheet: the core opens the
// save dialog and writes the file itself, so the page never names a path.
#include "api/operacoes.h"
#include "host/plataforma.h"
#include "rules/faturamento.h"
#include "rules/planilha.h"
#include "storage/arquivos.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

Json listar_pagamentos_do_periodo(Banco& b, const std::string& chave) {
  return b.consultar("SELECT * FROM pagamentos WHERE substr(data, 1, $2) = $1 ORDER BY data DESC, id DESC",
                     Json::array({chave, static_cast<long long>(chave.size())}));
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

}  // namespace

void registrar_faturamento(Operacoes& ops) {
  // {ano?, mes?} → the report of that period (the current month without them).
  ops.registrar("relatorio_faturamento", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Periodo p = periodo_dos_argumentos(ctx, a);
    const std::string hoje = ctx.plataforma.hoje();
    const Json pagamentos = listar_pagamentos_do_periodo(ctx.banco, chave_periodo(p));
    const Json clientes = p.mes == 0 ? Json::array() : listar_clientes(ctx.banco);
    return relatorio_faturamento(pagamentos, clientes, p, hoje);
  });

  // {ano, mes} → {caminho} of the written spreadsheet, or null when the dialog was cancelled.
  ops.registrar("exportar_faturamento", [](Contexto& ctx, const Argumentos& a) -> Json {
    if (!a.tem("ano") || !a.tem("mes")) throw ErroOperacao("Informe o período a exportar.");
    const Periodo p = periodo_dos_argumentos(ctx, a);
    const std::string chave = chave_periodo(p);
    if (listar_pagamentos_do_periodo(ctx.banco, chave).empty())
      throw ErroOperacao("Nenhum pagamento neste período para exportar.");
    const auto destino = ctx.plataforma.dialogo_salvar(nome_da_planilha(chave), {{"Planilha CSV", {"csv"}}});
    if (!destino) return nullptr;
    // Read again after the dialog: a renewal may have been recorded while it was open.
    salvar_binario(*destino, planilha_faturamento(listar_pagamentos_do_periodo(ctx.banco, chave)));
    return Json{{"caminho", texto_do_caminho(*destino)}};
  });
}

}  // namespace vencora
