#pragma once
// Trial lines: a client with an end (`teste_ate`, "AAAA-MM-DD HH:MM") is a trial until it
// turns into a client. Trials stay out of revenue, reminders, the billing queue and the
// due counts: every place that reads them asks `e_teste`.
#include <string>
#include <utility>
#include <vector>

namespace vencora {

// Whether a stored `teste_ate` makes the client a trial (any text; NULL reads as empty).
inline bool e_teste(const std::string& teste_ate) { return !teste_ate.empty(); }

// "" when `texto` is a real "AAAA-MM-DD HH:MM", else the error the form shows.
std::string erro_do_fim_do_teste(const std::string& texto);

enum class EstadoTeste { em_teste, acabou };
// A trial ends at its minute: from `teste_ate` on (`agora` in the same form) it has ended.
EstadoTeste estado_do_teste(const std::string& teste_ate, const std::string& agora);
const char* nome_do_estado_teste(EstadoTeste e);  // "teste", "teste_acabou"
// "Teste até 05/01 às 18:00" or "Teste acabou em 05/01 às 18:00".
std::string rotulo_do_teste(const std::string& teste_ate, const std::string& agora);

// `agora` plus whole hours, in the stored form (`agora` must read as one).
std::string fim_do_teste(const std::string& agora, long long horas);
// The lengths the form offers: hours and their label.
extern const std::vector<std::pair<long long, std::string>> duracoes_de_teste;

}  // namespace vencora
