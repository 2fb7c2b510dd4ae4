/*
 * Builds the reminder queue in two passes: the clients whose state or schedule step calls for
 * attention are gathered and sorted, then each goes to the group already reminded today or, when a
 * reminder is due, to the pending one. The passes carry positions in the client list instead of
 * rows. The JSON variant runs the same selection and turns the positions back into rows, so both
 * give the same order and sums.
 */
#include "rules/cobrancas.h"

#include <algorithm>

#include "common/json.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/mensagens.h"
#include "rules/ordenacao.h"
#include "rules/whatsapp.h"

namespace vencora {

const std::vector<std::pair<std::string, std::string>> rotulos_aviso = {
    {"antes", "Lembrete"},
    {"hoje", "Vence hoje"},
    {"vencido", "Cobrança de atraso"},
};

std::string rotulo_aviso(const std::string& tipo) {
  for (const auto& [t, r] : rotulos_aviso)
    if (t == tipo) return r;
  return "";
}

SelecaoVista selecionar_vista(const std::vector<ClienteLista>& clientes, long long dias_alerta,
                              const std::string& hoje, const std::string& modo, const Regua& regua) {
  SelecaoVista s;
  const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
  std::vector<size_t> candidatos;
  for (size_t i = 0; i < clientes.size(); ++i) {
    // Paused and cancelled clients have states of their own, never one of these.
    const ClienteLista& c = clientes[i];
    const Estado e = estado_na_lista(c, dias_alerta, dia_hoje);
    if (e == Estado::vencido || e == Estado::hoje || e == Estado::proximo ||
        (regua.ativa && e == Estado::em_dia && etapa_devida(regua, c.vencimento, hoje)))
      candidatos.push_back(i);
  }
  // The rows come by due date; clients due on the same day go by name, so the
  // queue keeps one order from one reading to the next.
  std::stable_sort(candidatos.begin(), candidatos.end(), [&](size_t a, size_t b) {
    // Due dates are compared as text, which follows the calendar for year-month-day dates.
    const ClienteLista &ca = clientes[a], &cb = clientes[b];
    if (ca.vencimento != cb.vencimento) return ca.vencimento < cb.vencimento;
    return ca.chave_nome < cb.chave_nome;
  });

  for (const size_t i : candidatos) {
    const ClienteLista& c = clientes[i];
    // Tested before deve_avisar, so a client reminded today stays listed and summed even when no
    // further reminder is due.
    if (c.ultimo_aviso == hoje) {
      s.valor_avisados += c.numero_valor;
      s.avisados_hoje.push_back(i);
      continue;
    }
    if (!deve_avisar(regua, c.vencimento, c.ultimo_aviso, c.promessa, hoje)) continue;
    s.valor_a_avisar += c.numero_valor;
    // A client that cannot be reached still counts in the sum and in a_avisar; only its id stays
    // out of fila.
    if (pode_avisar(c.telefone, modo)) {
      s.fila.push_back(c.id);
    } else {
      s.sem_telefone += 1;
    }
    s.a_avisar.push_back(i);
  }
  return s;
}

Json linha_de_cobranca(Json cliente, const std::string& hoje, const Regua& regua) {
  const std::string vencimento = texto_do_campo(cliente, "vencimento");
  cliente["rotulo_aviso"] = rotulo_aviso(tipo_de_aviso(vencimento, hoje));
  // With the schedule off the key is still written, as null.
  const auto etapa = regua.ativa ? etapa_devida(regua, vencimento, hoje) : std::nullopt;
  cliente["etapa"] = etapa ? Json(etapa->rotulo) : Json(nullptr);
  return cliente;
}

SelecaoCobrancas selecionar_cobrancas(const Json& clientes, long long dias_alerta, const std::string& hoje,
                                      const std::string& modo, const Regua& regua) {
  SelecaoCobrancas s;
  if (!clientes.is_array()) return s;
  SelecaoVista v = selecionar_vista(clientes_da_lista(clientes), dias_alerta, hoje, modo, regua);
  // The positions index the JSON array directly, so clientes_da_lista must give one entry per row,
  // in the same order.
  for (const size_t i : v.a_avisar) s.a_avisar.push_back(linha_de_cobranca(clientes[i], hoje, regua));
  for (const size_t i : v.avisados_hoje) s.avisados_hoje.push_back(linha_de_cobranca(clientes[i], hoje, regua));
  s.valor_a_avisar = v.valor_a_avisar;
  s.valor_avisados = v.valor_avisados;
  s.sem_telefone = v.sem_telefone;
  s.fila = std::move(v.fila);
  return s;
}

}  // namespace vencora
