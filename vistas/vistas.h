#pragma once
// The kept views: copies of the file's data laid out for the screens asked at every
// keystroke or page, each brought up to date from the rows our writes changed. They sit
// between the operations (api/) and the rules: they read through storage/ and answer with
// the rules' figures, so an operation asks them instead of the file. `Contexto` holds one.
#include "vistas/indicadores_guardados.h"
#include "vistas/orcamento.h"
#include "vistas/somas_faturamento.h"
#include "vistas/vista_clientes.h"

namespace vencora {

struct Vistas {
  explicit Vistas(SomasFaturamento::EscreverLinha linha_do_relatorio, size_t bytes = Orcamento::kPadrao)
      : orcamento(bytes), faturamento(std::move(linha_do_relatorio), &orcamento), indicadores(orcamento) {}

  Orcamento orcamento;           // the bytes the views below keep, at most
  VistaClientes clientes;        // the client list, the dashboard, the billing queue
  SomasFaturamento faturamento;  // the revenue report, the dashboard's month
  IndicadoresGuardados indicadores;  // the indicators page's answers
};

}  // namespace vencora
