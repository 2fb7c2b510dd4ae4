/*
 * Records and undoes renewals, proposes new due dates, and changes a client's situation. A renewal
 * touches two tables, the payment and the client's due date, so recording and undoing each run in
 * one transaction. The proposta_ functions only compute from the row and today; nothing is stored
 * until a date goes to registrar_renovacao or reativar_cliente. The single-statement functions
 * return the rows affected, 0 when no client has that id.
 */
#include "rules/renovacao.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "rules/ciclo.h"
#include "rules/formatos.h"

namespace vencora {

namespace {
// A missing field, or a row that is not an object, gives JSON null, so a client without a plan or
// supplier passes a null id on.
Json campo(const Json& linha, const char* nome) {
  if (!linha.is_object()) return nullptr;
  const auto it = linha.find(nome);
  return it == linha.end() ? Json(nullptr) : *it;
}

std::string texto(const Json& linha, const char* nome) {
  const Json v = campo(linha, nome);
  return v.is_string() ? v.get<std::string>() : "";
}
}  // namespace

long long registrar_renovacao(Banco& b, const EntradaRenovacao& e) {
  const Json& c = e.cliente;
  // The order must match $1 to $13 in the INSERT. The previous due date comes from the row the
  // caller passed and is not read again, so that row must be current; desfazer_renovacao restores
  // this value.
  const Json valores = Json::array({
      campo(c, "id"),
      texto(c, "nome"),
      campo(c, "plano_id"),
      texto(c, "plano"),
      campo(c, "fornecedor_id"),
      texto(c, "fornecedor"),
      e.data,
      arredondar(e.valor),
      arredondar(e.custo),
      e.forma,
      texto(c, "vencimento"),
      e.vencimento_novo,
      aparar(e.observacao),
  });
  // Both writes or neither: a payment without its due-date move would be counted
  // as revenue while the client still shows as owing.
  return b.transacao([&] {
    const auto r = b.executar(
        "INSERT INTO pagamentos (cliente_id, cliente_nome, plano_id, plano_nome, fornecedor_id, fornecedor_nome, data, "
        "valor, custo, forma, vencimento_anterior, vencimento_novo, observacao) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
        "$9, $10, $11, $12, $13)",
        valores);
    // A cancelled client becomes active again, while a paused one stays paused. The promise is
    // cleared because the payment has settled it.
    b.executar(
        "UPDATE clientes SET vencimento = $1, situacao = CASE WHEN situacao = 'cancelado' THEN 'ativo' ELSE situacao "
        "END, promessa_pagamento = NULL WHERE id = $2",
        Json::array({e.vencimento_novo, campo(c, "id")}));
    return r.ultimo_id.value_or(0);
  });
}

void desfazer_renovacao(Banco& b, long long id) {
  b.transacao([&] {
    const Json p = b.consultar_um("SELECT * FROM pagamentos WHERE id = $1", Json::array({id}));
    // Undoing a payment that is already gone changes nothing.
    if (p.is_null()) return;
    const Json cliente = campo(p, "cliente_id");
    if (!cliente.is_null()) {
      const Json ultimo = b.consultar_um("SELECT id FROM pagamentos WHERE cliente_id = $1 ORDER BY id DESC LIMIT 1",
                                        Json::array({cliente}));
      // Only the client's newest payment moves the date back; undoing an older one just deletes
      // it. The date must also still be the one this payment set: if a renewal moved it to
      // 2025-04-10 and it was later edited to 2025-04-15, the 15th stays.
      if (!ultimo.is_null() && ultimo["id"] == p["id"])
        b.executar("UPDATE clientes SET vencimento = $1 WHERE id = $2 AND vencimento = $3",
                   Json::array({p["vencimento_anterior"], cliente, p["vencimento_novo"]}));
    }
    b.executar("DELETE FROM pagamentos WHERE id = $1", Json::array({id}));
  });
}

PropostaRenovacao proposta_renovacao(const Json& cliente, const std::string& hoje) {
  const std::string vencimento = texto(cliente, "vencimento");
  const std::string tipo = texto(cliente, "ciclo_tipo");
  const double qtd = quantidade_de(campo(cliente, "ciclo_qtd"));
  const double dia_base = quantidade_de(campo(cliente, "dia_base"));
  PropostaRenovacao p;
  // NaN marks a base day that cannot be read and is passed as no base day. The proposal from today
  // leaves the base day out on purpose of its start: it counts from `hoje` alone.
  p.pelo_vencimento = proximo_vencimento(vencimento, tipo, qtd,
                                         std::isnan(dia_base) ? std::nullopt : std::optional<double>(dia_base));
  p.por_hoje = proximo_vencimento(hoje, tipo, qtd);
  // dias_entre is negative once the due date has passed: due on the 7th and today the 10th gives
  // -3, so 3 days late. A date still ahead is held at 0.
  p.dias_atraso = std::max<long long>(0, -dias_entre(hoje, vencimento));
  return p;
}

std::string proposta_reativacao(const Json& cliente, const std::string& hoje) {
  const std::string vencimento = texto(cliente, "vencimento");
  const std::string pausado_em = texto(cliente, "pausado_em");
  // Paused on 10 March with the due date on the 25th leaves 15 days, so a return on 1 April
  // proposes 16 April. A pause on the due date itself leaves 0, raised to 1. In other cases the
  // later of due date and today is proposed.
  if (texto(cliente, "situacao") == "pausado" && !pausado_em.empty() && pausado_em <= vencimento) {
    // Give back, from today, the days that were left when the pause began.
    const long long restantes = std::max<long long>(0, dias_entre(pausado_em, vencimento));
    return proximo_vencimento(hoje, "dias", static_cast<double>(std::max<long long>(1, restantes)));
  }
  return vencimento >= hoje ? vencimento : hoje;
}

long long pausar_cliente(Banco& b, long long id, const std::string& hoje) {
  return b.executar("UPDATE clientes SET situacao = 'pausado', pausado_em = $1 WHERE id = $2", Json::array({hoje, id}))
      .linhas_afetadas;
}

long long cancelar_cliente(Banco& b, long long id) {
  return b.executar("UPDATE clientes SET situacao = 'cancelado' WHERE id = $1", Json::array({id})).linhas_afetadas;
}

long long excluir_cliente(Banco& b, long long id) {
  return b.executar("DELETE FROM clientes WHERE id = $1", Json::array({id})).linhas_afetadas;
}

long long reativar_cliente(Banco& b, long long id, const std::string& vencimento) {
  // The base day moves to the day of the new due date, so later proposals follow it: 2025-04-16
  // stores 16.
  const auto d = ler_data(vencimento);
  const long long dia = d ? d->dia : 1;
  return b
      .executar("UPDATE clientes SET situacao='ativo', pausado_em=NULL, vencimento=$1, dia_base=$2 WHERE id=$3",
                Json::array({vencimento, dia, id}))
      .linhas_afetadas;
}

}  // namespace vencora
