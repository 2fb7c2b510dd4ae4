/*
 * Reads, labels and works out the end of a trial, held as fixed-width text. A strict reader splits
 * the text into date, hour and minute, and the error check, the label and the sum of hours go
 * through it. The trial's state is decided by comparing the texts themselves, so it holds only for
 * texts that the reader accepts.
 */
#include "rules/testes.h"

#include <cstdio>

#include "rules/formatos.h"

namespace vencora {

const std::vector<std::pair<long long, std::string>> duracoes_de_teste = {
    {4, "4 horas"}, {24, "24 horas"}, {48, "48 horas"}, {168, "7 dias"}};

namespace {
struct Momento {
  Data data;
  int hora = 0, minuto = 0;
};

// The date fills positions 0–9, the hour 11–12 and the minute 14–15. `m` may already be filled
// when this returns false, so its fields count only on true.
bool ler_momento(const std::string& t, Momento& m) {
  if (t.size() != 16 || t[10] != ' ' || t[13] != ':') return false;
  for (size_t i : {11u, 12u, 14u, 15u})
    if (t[i] < '0' || t[i] > '9') return false;
  if (!data_valida(t.substr(0, 10))) return false;
  const auto d = ler_data(t.substr(0, 10));
  m.data = *d;
  m.hora = (t[11] - '0') * 10 + (t[12] - '0');
  m.minuto = (t[14] - '0') * 10 + (t[15] - '0');
  return m.hora < 24 && m.minuto < 60;
}

std::string dia_e_hora(const std::string& t) {
  Momento m;
  if (!ler_momento(t, m)) return t;
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d às %02d:%02d", static_cast<int>(m.data.dia), static_cast<int>(m.data.mes),
                m.hora, m.minuto);
  return b;
}
}  // namespace

std::string erro_do_fim_do_teste(const std::string& texto) {
  Momento m;
  if (ler_momento(texto, m)) return "";
  return "O fim do teste \"" + texto + "\" não é uma data e hora válida (AAAA-MM-DD HH:MM).";
}

// The fixed form compares as text in time order.
EstadoTeste estado_do_teste(const std::string& teste_ate, const std::string& agora) {
  return agora >= teste_ate ? EstadoTeste::acabou : EstadoTeste::em_teste;
}

const char* nome_do_estado_teste(EstadoTeste e) { return e == EstadoTeste::acabou ? "teste_acabou" : "teste"; }

std::string rotulo_do_teste(const std::string& teste_ate, const std::string& agora) {
  return (estado_do_teste(teste_ate, agora) == EstadoTeste::acabou ? "Teste acabou em " : "Teste até ") +
         dia_e_hora(teste_ate);
}

std::string fim_do_teste(const std::string& agora, long long horas) {
  Momento m;
  if (!ler_momento(agora, m)) return "";
  // Worked in minutes since midnight of the starting day: "2025-01-31 22:30" plus 4 hours is 1350
  // + 240 = 1590, which is 1 day and 150 minutes, so the trial ends on 2025-02-01 at 02:30.
  const long long minutos = m.hora * 60 + m.minuto + horas * 60;
  const Data d = data_do_numero(numero_do_dia(m.data) + minutos / (24 * 60));
  const long long resto = minutos % (24 * 60);
  char b[8];
  std::snprintf(b, sizeof b, "%02d:%02d", static_cast<int>(resto / 60), static_cast<int>(resto % 60));
  return texto_da_data(d) + " " + b;
}

}  // namespace vencora
