#include "rules/cobrancas.h"

#include <algorithm>

#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/mensagens.h"
#include "rules/ordenacao.h"
#include "rules/whatsapp.h"

namespace vencora {

namespace {

std::string texto(const Json& linha, const char* campo) {
  if (!linha.is_object()) return "";
  const auto it = linha.find(campo);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : "";
}

double numero(const Json& linha, const char* campo) {
  if (!linha.is_object()) return 0;
  const auto it = linha.find(campo);
  return it == linha.end() ? 0 : ler_valor(*it);
}

}  // namespace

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

SelecaoCobrancas selecionar_cobrancas(const Json& clientes, long long dias_alerta, const std::string& hoje,
                                      const std::string& modo) {
  SelecaoCobrancas s;
  if (!clientes.is_array()) return s;

  std::vector<Json> candidatos;
  for (const auto& c : clientes) {
    // Paused and cancelled clients have states of their own, never one of these.
    if (!precisa_de_atencao(situacao_vencimento(c, dias_alerta, hoje).estado)) continue;
    Json linha = c;
    linha["rotulo_aviso"] = rotulo_aviso(tipo_de_aviso(texto(c, "vencimento"), hoje));
    candidatos.push_back(std::move(linha));
  }
  // The rows come by due date; clients due on the same day go by name, so the
  // queue keeps one order from one reading to the next.
  std::stable_sort(candidatos.begin(), candidatos.end(), [](const Json& a, const Json& b) {
    const std::string va = texto(a, "vencimento"), vb = texto(b, "vencimento");
    if (va != vb) return va < vb;
    return comparar_textos(texto(a, "nome"), texto(b, "nome")) < 0;
  });

  for (auto& c : candidatos) {
    const double valor = numero(c, "valor");
    if (texto(c, "ultimo_aviso") == hoje) {
      s.valor_avisados += valor;
      s.avisados_hoje.push_back(std::move(c));
      continue;
    }
    s.valor_a_avisar += valor;
    if (pode_avisar(texto(c, "telefone"), modo)) {
      s.fila.push_back(c.value("id", Json(nullptr)));
    } else {
      s.sem_telefone += 1;
    }
    s.a_avisar.push_back(std::move(c));
  }
  return s;
}

}  // namespace vencora
