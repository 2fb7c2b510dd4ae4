#pragma once
// The billing queue: the clients that need a reminder now, split by whether they
// were already reminded today, with the sums and the order of the reminder queue.
// Pure: the rows, today, the alert window and the WhatsApp mode come in.
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "rules/lista_clientes.h"
#include "rules/regua.h"

namespace vencora {

// Message kind → its label in the table: antes "Lembrete", hoje "Vence hoje",
// vencido "Cobrança de atraso".
extern const std::vector<std::pair<std::string, std::string>> rotulos_aviso;
std::string rotulo_aviso(const std::string& tipo);  // empty for an unknown kind

struct SelecaoCobrancas {
  Json a_avisar = Json::array();       // rows not yet reminded today
  Json avisados_hoje = Json::array();  // rows whose `ultimo_aviso` is today
  double valor_a_avisar = 0;
  double valor_avisados = 0;
  long long sem_telefone = 0;  // "A avisar" rows that cannot be reminded in this mode
  Json fila = Json::array();   // ids of the "A avisar" rows that can be reminded
};

// The same over the kept rows: positions in the queue's order instead of rows.
struct SelecaoVista {
  std::vector<size_t> a_avisar;
  std::vector<size_t> avisados_hoje;
  double valor_a_avisar = 0;
  double valor_avisados = 0;
  long long sem_telefone = 0;
  Json fila = Json::array();
};

// The candidates are the active clients that are overdue, due today or within the
// alert window (with the reminder schedule on, also those with a step due); earliest
// due date first, equal dates by name (pt-BR). A candidate reminded today is in
// "Avisados hoje"; the others are in "A avisar" when `deve_avisar` says so.
SelecaoVista selecionar_vista(const std::vector<ClienteLista>& clientes, long long dias_alerta,
                              const std::string& hoje, const std::string& modo, const Regua& regua = {});

// A candidate row with its `rotulo_aviso` and its schedule step `etapa` (null without one).
Json linha_de_cobranca(Json cliente, const std::string& hoje, const Regua& regua = {});

// selecionar_vista over JSON rows; each row gets `rotulo_aviso` and `etapa`.
SelecaoCobrancas selecionar_cobrancas(const Json& clientes, long long dias_alerta, const std::string& hoje,
                                      const std::string& modo, const Regua& regua = {});

}  // namespace vencora
