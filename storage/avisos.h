#pragma once
// The history of the messages handed to WhatsApp or copied, per client.
#include <optional>
#include <string>

#include "storage/banco.h"

namespace vencora {

struct AvisoEntregue {
  long long cliente_id = 0;
  std::string data;  // the day it was handed over (the hour is the engine's clock)
  std::string tipo;  // antes, hoje, vencido, agradecimento, promessa, boas_vindas or fim_teste
  std::optional<std::string> etapa;       // "D+3" when the reminder schedule chose it
  std::optional<std::string> vencimento;  // the due date it spoke of
  std::string modo;                       // web, app or copiar
  std::string texto;
};

void guardar_aviso(Banco& b, const AvisoEntregue& a);

// Newest first, at most `limite`: {data, hora, tipo, etapa, vencimento, modo, texto}.
Json avisos_do_cliente(Banco& b, long long cliente_id, long long limite);
long long quantidade_de_avisos(Banco& b, long long cliente_id);

}  // namespace vencora
